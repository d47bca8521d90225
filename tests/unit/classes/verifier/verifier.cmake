# The verifier tests' inputs: the bad-class fixtures assembled with Jasmin,
# and the class library compiled in the three class-file forms the verifiers
# check. unit_classes_verifier finds them through its environment.
set(vdir ${CMAKE_CURRENT_SOURCE_DIR}/unit/classes/verifier)
set(vout ${CMAKE_BINARY_DIR}/verifier)
find_program(QOR_JASMIN jasmin)
if(NOT QOR_JASMIN)
  message(FATAL_ERROR "jasmin (Debian's jasmin-sable) is needed for the verifier fixtures")
endif()
set(vstamps)
foreach(kind classic split)
  file(GLOB jfiles CONFIGURE_DEPENDS ${vdir}/${kind}/*.j)
  if(jfiles)
    add_custom_command(OUTPUT ${vout}/${kind}.stamp
      COMMAND ${Python3_EXECUTABLE} ${vdir}/assemble.py ${vdir}/${kind} ${vout}/${kind} ${vout}/${kind}.stamp
      DEPENDS ${jfiles} ${vdir}/assemble.py
      COMMENT "Assembling the ${kind} verifier fixtures" VERBATIM)
    list(APPEND vstamps ${vout}/${kind}.stamp)
  endif()
endforeach()
file(GLOB_RECURSE vlib_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/classlib/*.java)
foreach(form jsr cldc table)
  add_custom_command(OUTPUT ${vout}/lib-${form}.stamp
    COMMAND sh ${vdir}/library.sh ${form} ${vout}/lib-${form} ${vout}/lib-${form}.stamp ${QOR_ECJ}
    DEPENDS ${vlib_srcs} ${vdir}/library.sh
    COMMENT "Compiling the class library for the verifier (${form})" VERBATIM)
  list(APPEND vstamps ${vout}/lib-${form}.stamp)
endforeach()
add_custom_target(qor_verifier_inputs DEPENDS ${vstamps})
add_dependencies(unit_classes_verifier qor_verifier_inputs)
set_tests_properties(unit/classes/verifier PROPERTIES ENVIRONMENT
  "QOR_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;QOR_VERIFIER_SOURCES=${vdir};QOR_VERIFIER_BUILT=${vout}")
