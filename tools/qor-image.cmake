# Injected with -DCMAKE_PROJECT_qor_INCLUDE=tools/qor-image.cmake in a helper's
# own build tree, so that tools/ is built and linked into the image tests
# before the top-level CMakeLists.txt adds it itself: the rules are included
# at the end of the top-level directory, unless add_subdirectory(tools) has
# already brought them in.
macro(qor_image_include_once)
  if(NOT TARGET qor_image_fixture)
    include(${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  endif()
endmacro()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qor_image_include_once)
