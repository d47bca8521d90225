// The GC-stress setting of debug builds: the -Xgc: attribute "stress" or
// "stress=N" (every Nth allocation collects, from-space is poisoned, the heap
// is verified around each collection), a bad value refusing start-up, and
// product builds ignoring the attribute.
#include "gc/collect.h"
#include "gc/heap.h"
#include "runtime/globals.h"
#include "runtime/vmcreate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct StressCase {
    const char* xgc;
    int ok;
    uint32_t every; // in debug builds
};

const StressCase kStress[] = {
    {nullptr, 1, 0},
    {"stat", 1, 0},
    {"stress", 1, 1},
    {"stress=7", 1, 7},
    {"youngGen=1m,stress=2k", 1, 2048},
    {"stress=0", 0, 0},
    {"stress=often", 0, 0},
};

} // namespace

TEST(GCStress, AttributeSetsTheSettingInDebugBuilds) {
    for (const StressCase& c : kStress) {
        memset(&QORglobals.heapState, 0, sizeof QORglobals.heapState);
        memset(&QORglobals.allocWords, 0, sizeof QORglobals.allocWords);
        QORVMOptions opts;
        memset(&opts, 0, sizeof opts);
        opts.xgcText = c.xgc;
        testing::internal::CaptureStderr();
        int ok = QORgcInit(&opts);
        std::string err = testing::internal::GetCapturedStderr();
        const char* what = c.xgc ? c.xgc : "(none)";
#if QOR_DEBUG
        EXPECT_EQ(ok, c.ok) << what;
        EXPECT_EQ(err, c.ok ? "" : "Cannot start VM (error parsing GC attributes command-line option)\n") << what;
        if (ok) {
            EXPECT_EQ(QORgcStressEvery(), c.every) << what;
        }
#else
        EXPECT_EQ(ok, 1) << what << ": product builds ignore the test-only attribute";
        EXPECT_EQ(QORgcStressEvery(), 0u) << what;
#endif
        QORgcDestroyHeap();
        EXPECT_EQ(QORgcStressEvery(), 0u) << what << ": teardown turns the setting off";
    }
}
