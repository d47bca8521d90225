# The libFuzzer targets (included by tests/fuzz/CMakeLists.txt, or by
# attach.cmake): the class-file format checker, class creation after it, and
# the archive reader. The sources under test are compiled into each target
# with the fuzzer's coverage instrumentation; the rest of the VM comes from
# qor_vm.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QOR_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()

set(QOR_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
function(qor_fuzz_target name)
  set(srcs)
  foreach(pattern ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${pattern})
    list(APPEND srcs ${found})
  endforeach()
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp ${srcs})
  target_compile_options(${name} PRIVATE ${QOR_WARNINGS} ${QOR_CXX_FLAGS} ${QOR_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE ${QOR_FUZZ_FLAGS})
  target_link_libraries(${name} PRIVATE qor_vm)
endfunction()

qor_fuzz_target(classfile_fuzz classes/formatcheck*.cpp)
qor_fuzz_target(classcreate_fuzz classes/formatcheck*.cpp classes/create.cpp)
target_link_libraries(classcreate_fuzz PRIVATE "-Wl,--whole-archive" qor_romimage "-Wl,--no-whole-archive")
qor_fuzz_target(zip_fuzz classes/zip.cpp)
