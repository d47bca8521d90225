// vm_test.cpp: the parts of the natives' VM interface that need no running
// VM: raw monitors (reentrant per thread, exclusive between threads, usable
// by threads unknown to the VM), the JNI version check, the NaN test and the
// last-error text.
#include <gtest/gtest.h>

#include "native/vm.h"
#include "runtime/rawmonitor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace {

TEST(RawMonitor, OneThreadEntersAgainAndKeepsItUntilTheLastExit) {
    QORRawMonitor* m = QORrawMonitorCreate();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(QORrawMonitorEnter(m), 0);
    EXPECT_EQ(QORrawMonitorEnter(m), 0); // would deadlock if not reentrant
    EXPECT_EQ(m->count, 2);
    QORrawMonitorExit(m);
    EXPECT_EQ(m->count, 1);
    EXPECT_NE(m->owner, nullptr);
    QORrawMonitorExit(m);
    EXPECT_EQ(m->count, 0);
    EXPECT_EQ(m->owner, nullptr);
    QORrawMonitorDestroy(m);
}

TEST(RawMonitor, AnotherThreadWaitsUntilTheOwnerLeavesAllLevels) {
    QORRawMonitor* m = QORrawMonitorCreate();
    ASSERT_NE(m, nullptr);
    QORrawMonitorEnter(m);
    QORrawMonitorEnter(m);
    QORrawMonitorExit(m);

    std::atomic<bool> entered{false};
    std::thread t([&] {
        QORrawMonitorEnter(m);
        entered = true;
        QORrawMonitorExit(m);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered); // still held at one level
    QORrawMonitorExit(m);
    t.join();
    EXPECT_TRUE(entered);
    // Free again: this thread takes it at once.
    QORrawMonitorEnter(m);
    EXPECT_EQ(m->count, 1);
    QORrawMonitorExit(m);
    QORrawMonitorDestroy(m);
}

TEST(RawMonitor, DestroyOfNullIsHarmless) { QORrawMonitorDestroy(nullptr); }

TEST(VmInterface, SupportedJNIVersions) {
    struct Case {
        uint32_t version;
        bool supported;
    };
    const Case cases[] = {
        {0x00010001, true},  {0x00010002, true}, {0x00010004, true}, {0x00010003, false},
        {0x00010000, false}, {0x00010006, false}, {0x00020001, false}, {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QORvmIsSupportedJNIVersion((jint)c.version) != JNI_FALSE, c.supported) << std::hex << c.version;
}

TEST(VmInterface, NaNTest) {
    EXPECT_TRUE(QORvmIsNaN(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(QORvmIsNaN(-std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(QORvmIsNaN(0.0));
    EXPECT_FALSE(QORvmIsNaN(-0.0));
    EXPECT_FALSE(QORvmIsNaN(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(QORvmIsNaN(1.5e300));
}

TEST(VmInterface, LastErrorText) {
    char buf[128];
    errno = 0;
    EXPECT_EQ(QORvmGetLastErrorString(buf, sizeof buf), 0);
    errno = ENOENT;
    int n = QORvmGetLastErrorString(buf, sizeof buf);
    EXPECT_EQ(n, (int)strlen(strerror(ENOENT)));
    EXPECT_STREQ(buf, strerror(ENOENT));
    // A short buffer gets a cut, terminated text.
    errno = ENOENT;
    char small[5];
    n = QORvmGetLastErrorString(small, sizeof small);
    EXPECT_LE(n, 4);
    EXPECT_EQ(strlen(small), (size_t)n);
    EXPECT_EQ(std::string(small), std::string(strerror(ENOENT)).substr(0, (size_t)n));
    errno = ENOENT;
    EXPECT_EQ(QORvmGetLastErrorString(buf, 0), 0);
}

TEST(VmInterface, InterfaceVersionAndStubs) {
    EXPECT_EQ(QORvmGetInterfaceVersion(), 4);
    EXPECT_EQ(QORvmIdentityStub((QORWord)0x1234), (QORWord)0x1234);
    EXPECT_EQ(QORvmTrueStub(), 1);
}

} // namespace
