# The Java fixtures of the compiler's smoke group, compiled with ecj;
# unit_jit_smoke finds them through its environment.
set(jdir ${CMAKE_CURRENT_SOURCE_DIR}/unit/jit/smoke/fixtures)
set(jout ${CMAKE_BINARY_DIR}/jit-fixtures)
file(GLOB jsrcs CONFIGURE_DEPENDS ${jdir}/*.java)
add_custom_command(OUTPUT ${jout}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${jout}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${jout}
  COMMAND ${QOR_ECJ} -nowarn -encoding UTF-8 -source 1.4 -target 1.4 -bootclasspath ${QOR_CLASSLIB_CLASSES}
          -d ${jout} ${jsrcs}
  COMMAND ${CMAKE_COMMAND} -E touch ${jout}.stamp
  DEPENDS ${jsrcs} qor_classlib
  COMMENT "Compiling the compiler's Java fixtures" VERBATIM)
add_custom_target(qor_jit_fixtures DEPENDS ${jout}.stamp)
add_dependencies(unit_jit_smoke qor_jit_fixtures)
set_property(TEST unit/jit/smoke APPEND PROPERTY ENVIRONMENT "QOR_JIT_FIXTURES=${jout}")
