# Used as CMAKE_PROJECT_qor_INCLUDE by scripts/fuzz-smoke: defines the fuzz
# target once the top-level directory has been processed (qor_vm exists
# then), unless the tree has already added tests/fuzz itself.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL cmake_language EVAL CODE [[
  if(NOT TARGET classfile_fuzz)
    include(${CMAKE_SOURCE_DIR}/tests/fuzz/target.cmake)
  endif()
]])
