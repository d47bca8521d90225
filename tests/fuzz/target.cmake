# The libFuzzer target of the class-file format checker (included by
# tests/fuzz/CMakeLists.txt, or by attach.cmake). The checker's own sources
# are compiled into the target with the fuzzer's coverage instrumentation;
# the rest of the VM comes from qor_vm.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QOR_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()

file(GLOB QOR_FORMATCHECK_SRCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/classes/formatcheck*.cpp)
set(QOR_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_executable(classfile_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/classfile_fuzz.cpp ${QOR_FORMATCHECK_SRCS})
target_compile_options(classfile_fuzz PRIVATE ${QOR_WARNINGS} ${QOR_CXX_FLAGS} ${QOR_FUZZ_FLAGS})
target_link_options(classfile_fuzz PRIVATE ${QOR_FUZZ_FLAGS})
target_link_libraries(classfile_fuzz PRIVATE qor_vm)
