# The translation smoke also translates the compiled Java test programs:
# unit_jit_smoke finds their class folders through its environment, and the
# build compiles them before the executable.
if(QOR_JAVA_TEST_CLASS_DIRS AND TARGET unit_jit_smoke)
  string(REPLACE ";" ":" smoke_dirs "${QOR_JAVA_TEST_CLASS_DIRS}")
  add_dependencies(unit_jit_smoke qor_java_test_classes)
  set_property(TEST unit/jit/smoke APPEND PROPERTY ENVIRONMENT "QOR_JIT_SMOKE_CLASSES=${smoke_dirs}")
endif()
