# compile-classes.cmake: compiles Java sources into a class directory with ecj
# for the image builder's inputs (cmake -P script).
#   -DECJ=path -DOUT=dir -DSOURCES="dir1|dir2|..." [-DCLASSPATH=dir]
#   [-DFINAL=dir] [-DDELETE="rel/path.class;..."] [-DJAVA_TARGET=1.4]
# The source directories are overlaid in order (a later file replaces an
# earlier one of the same path) and compiled as one set; FINAL's sources are
# then compiled on top against the result, and DELETE's files removed. The
# classes are compiled for version 48 (or JAVA_TARGET's) without jsr.
set(stage "${OUT}.src")
file(REMOVE_RECURSE "${OUT}" "${stage}")
file(MAKE_DIRECTORY "${OUT}" "${stage}")
string(REPLACE "|" ";" SOURCES "${SOURCES}")
foreach(dir ${SOURCES})
  # Copied file by file: a later directory's file always replaces an earlier
  # one (file(COPY) would skip a file with the same time stamp).
  file(GLOB_RECURSE files RELATIVE "${dir}" "${dir}/*.java")
  foreach(f ${files})
    get_filename_component(sub "${stage}/${f}" DIRECTORY)
    file(MAKE_DIRECTORY "${sub}")
    file(COPY_FILE "${dir}/${f}" "${stage}/${f}")
  endforeach()
endforeach()
file(GLOB_RECURSE srcs "${stage}/*.java")
set(cp "${OUT}")
if(CLASSPATH)
  set(cp "${CLASSPATH}:${OUT}")
endif()
if(NOT JAVA_TARGET)
  set(JAVA_TARGET 1.4)
endif()
set(JAVA_SOURCE ${JAVA_TARGET})
if(JAVA_TARGET VERSION_LESS 1.4)
  set(JAVA_SOURCE 1.3)
endif()
set(flags -source ${JAVA_SOURCE} -target ${JAVA_TARGET} -inlineJSR -nowarn -encoding UTF-8 -proceedOnError)
execute_process(COMMAND "${ECJ}" ${flags} -bootclasspath "${cp}" -d "${OUT}" ${srcs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ecj failed:\n${out}${err}")
endif()
if(FINAL)
  file(GLOB_RECURSE finals "${FINAL}/*.java")
  execute_process(COMMAND "${ECJ}" ${flags} -bootclasspath "${cp}" -d "${OUT}" ${finals}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ecj failed:\n${out}${err}")
  endif()
endif()
foreach(f ${DELETE})
  file(REMOVE "${OUT}/${f}")
endforeach()
file(REMOVE_RECURSE "${stage}")
file(WRITE "${OUT}.stamp" "")
