// environment.cpp: the process-wide state that JNI_CreateJavaVM sets up once
// (thread-local key, stack bounds, signal handlers), made once for the whole
// verifier test executable.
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
