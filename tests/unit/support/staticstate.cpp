// staticstate.cpp: the process-wide state that VM creation sets up once
// (thread-local key, stack bounds, signal handlers), made once for a whole
// test executable before its first test. Linked (as object code, so that
// its registration is kept) into the executables of QOR_STATIC_STATE_UNIT_TESTS.
#include <gtest/gtest.h>

#include "porting/sysstate.h"
#include "runtime/utils.h"

#include <cstring>

namespace {

class StaticState : public testing::Environment {
  public:
    void SetUp() override {
        QORPathInfo path;
        memset(&path, 0, sizeof path);
        ASSERT_EQ(QORinitStaticState(&path), 1);
        QORdestroyPathInfo(&path);
    }
};

const testing::Environment* const staticState = testing::AddGlobalTestEnvironment(new StaticState);

} // namespace
