// Heap creation from the start-up options: -Xms, -Xmn, -Xmx with K and M
// suffixes, the -Xgc: attributes, the reported maximum and the start-up
// failure messages.
#include "gc/heap.h"
#include "runtime/globals.h"
#include "runtime/vmcreate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t M = 1024 * 1024;

// One start-up attempt. A null option text means the option was not given. The four sizes are
// compared only when ok is 1, so failing rows leave them 0.
struct InitCase {
    const char* name;
    const char *xms, *xmn, *xmx, *xgc;
    int ok;
    const char* message; // expected standard error when it fails
    uint32_t heapMax, semispace, oldCurrent, oldMax;
};

// With -Xms8m the old generation gets 8 - 1 = 7 MB. With -Xms3m it gets 2 MB, yet heapMax stays at
// the default 5 MB, so heapMax need not equal semispace plus oldMax. A youngGen of 512k is raised
// to 2 MB, leaving 16 - 2 = 14 MB. An unreadable youngGen falls back to the defaults, whereas an
// unreadable -Xms, -Xmn or -Xmx stops the start.
const InitCase kCases[] = {
    {"defaults", nullptr, nullptr, nullptr, nullptr, 1, "", 5 * M, 1 * M, 1 * M, 4 * M},
    {"Xms8m", "8m", nullptr, nullptr, nullptr, 1, "", 8 * M, 1 * M, 7 * M, 7 * M},
    {"Xms3m", "3M", nullptr, nullptr, nullptr, 1, "", 5 * M, 1 * M, 2 * M, 2 * M},
    {"Xmx64m", nullptr, nullptr, "65536k", nullptr, 1, "", 64 * M, 1 * M, 1 * M, 63 * M},
    {"youngGen", nullptr, nullptr, "16m", "youngGen=512k", 1, "", 16 * M, 2 * M, 4096, 14 * M},
    {"bad youngGen", nullptr, nullptr, nullptr, "youngGen=lots", 1, "", 5 * M, 1 * M, 1 * M, 4 * M},
    {"Xmx3x", nullptr, nullptr, "3x", nullptr, 0,
     "Cannot start VM (error parsing heap size command line option -Xmx)\n", 0, 0, 0, 0},
    {"Xms bad", "-1", nullptr, nullptr, nullptr, 0,
     "Cannot start VM (error parsing heap size command line option -Xms)\n", 0, 0, 0, 0},
    {"Xmn bad", nullptr, "2q", nullptr, nullptr, 0,
     "Cannot start VM (error parsing heap size command line option -Xmn)\n", 0, 0, 0, 0},
};

} // namespace

TEST(GCInit, HeapFromOptions) {
    for (const InitCase& c : kCases) {
        // The heap state is global and shared by all cases, so each one starts from zeroed state.
        memset(&QORglobals.heapState, 0, sizeof QORglobals.heapState);
        memset(&QORglobals.allocWords, 0, sizeof QORglobals.allocWords);
        QORVMOptions opts;
        memset(&opts, 0, sizeof opts);
        opts.xmsText = c.xms;
        opts.xmnText = c.xmn;
        opts.xmxText = c.xmx;
        opts.xgcText = c.xgc;
        testing::internal::CaptureStderr();
        int ok = QORgcInit(&opts);
        // The capture has to end before the next case begins, since googletest allows one stderr
        // capture at a time.
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << c.name;
        // Successful rows expect an empty text, so a stray warning fails them too.
        EXPECT_EQ(err, c.message) << c.name;
        QORGCHeapState* hs = &QORglobals.heapState;
        if (ok) {
            EXPECT_EQ(hs->heapMaxBytes, c.heapMax) << c.name;
            EXPECT_EQ(hs->semispaceSize, c.semispace) << c.name;
            EXPECT_EQ(hs->oldCurrentSize, c.oldCurrent) << c.name;
            EXPECT_EQ(hs->oldMaxSize, c.oldMax) << c.name;
            // The allocation words hold the address of the young generation's top, not its value.
            EXPECT_EQ(QORglobals.allocWords.allocTopAddress, (QORWord)&hs->youngGeneration->allocTop);
            // One semispace is counted, not both: the defaults give 1 + 1 = 2 MB.
            EXPECT_EQ(QORgcTotalMemory(nullptr), (int64_t)(c.semispace + c.oldCurrent)) << c.name;
            EXPECT_EQ(hs->maxStackMapsMemorySize, -1);
        }
        // This also runs after a failed start and must then leave the same cleared state.
        QORgcDestroyHeap();
        EXPECT_EQ(hs->reservationBase, 0u);
        EXPECT_EQ(hs->gcAttributes, nullptr);
    }
}

TEST(GCInit, Attributes) {
    memset(&QORglobals.heapState, 0, sizeof QORglobals.heapState);
    QORVMOptions opts;
    memset(&opts, 0, sizeof opts);
    opts.xgcText = "stat,maxStackMapsMemorySize=64k,youngGen=2m";
    ASSERT_EQ(QORgcInit(&opts), 1);
    EXPECT_EQ(QORglobals.heapState.gcStatsEnabled, 1u);
    EXPECT_EQ(QORglobals.heapState.maxStackMapsMemorySize, 65536);
    // An attribute given without a value answers with its own name, which tells it apart from a
    // missing one, answered with null.
    EXPECT_STREQ(QORgcGetAttribute("stat"), "stat");
    EXPECT_STREQ(QORgcGetAttribute("youngGen"), "2m");
    EXPECT_EQ(QORgcGetAttribute("missing"), nullptr);
    EXPECT_EQ(QORglobals.heapState.semispaceSize, 2 * M);

    // Statistics: the seven lines, in order.
    testing::internal::CaptureStderr();
    // No collection runs between the two calls, so the figures before and after are the same and
    // one free value serves for both lines.
    QORgcStatsStart();
    QORgcStatsEnd();
    std::string err = testing::internal::GetCapturedStderr();
    int total = (int)QORgcTotalMemory(nullptr), free = (int)QORgcFreeMemory(nullptr);
    // The first collection's pause is also the total; both are a few ms at most.
    int pause = -1, sum = -2;
    size_t at = err.find("Current GC pause time: ");
    // The position is used as an offset below, so the test must stop here if the text is absent.
    ASSERT_NE(at, std::string::npos);
    sscanf(err.c_str() + at, "Current GC pause time: %d ms\nTotal GC pause time: %d ms", &pause, &sum);
    // The two variables start at different values, -1 and -2, so a failed parse cannot pass as
    // equal.
    EXPECT_EQ(pause, sum);
    EXPECT_GE(pause, 0);
    EXPECT_LT(pause, 1000);
    // The pause varies from run to run, so the parsed number is put into the expected text and
    // everything else is compared exactly.
    std::string p = std::to_string(pause);
    std::string want = "\nGC Statistics\nCurrent GC pause time: " + p + " ms\nTotal GC pause time: " + p + " ms\n"
                       "Free memory before GC: " + std::to_string(free) + " bytes\n"
                       "Free memory after GC: " + std::to_string(free) + " bytes\n"
                       "Total memory: " + std::to_string(total) + " bytes\n\n";
    EXPECT_EQ(err, want);
    QORgcDestroyHeap();
}

TEST(GCInit, OldGenerationGrowsAndShrinks) {
    memset(&QORglobals.heapState, 0, sizeof QORglobals.heapState);
    QORVMOptions opts;
    memset(&opts, 0, sizeof opts);
    ASSERT_EQ(QORgcInit(&opts), 1);
    QORGCHeapState* hs = &QORglobals.heapState;
    QORGeneration* old = hs->oldGeneration;
    // 1.5 MB in use: the old generation grows to hold it with 25% free.
    old->allocTop = old->allocBase + 3 * M / 2;
    // 1.5 MB is to be 75% of the new size: 1.5 / 0.75 = 2 MB. The top was moved by hand above,
    // standing in for real allocation.
    ASSERT_EQ(QORgcOldResize(nullptr, 0, 1), 1);
    EXPECT_EQ(hs->oldCurrentSize, 2 * M);
    EXPECT_EQ(old->allocLimit, old->allocBase + 2 * M);
    *(uint8_t*)(old->allocLimit - 1) = 1; // the new part is usable
    // Growing beyond the maximum is capped.
    ASSERT_EQ(QORgcOldResize(nullptr, 64 * M, 1), 1);
    // The call still answers 1 when capped, so success does not mean that the requested 64 MB are
    // available.
    EXPECT_EQ(hs->oldCurrentSize, hs->oldMaxSize);
    // Shrinking with little in use goes back to the minimum.
    old->allocTop = old->allocBase + 4096;
    // The last argument is 0 here and 1 in the growing calls. One page in use would need far less
    // than the minimum, which is where shrinking stops.
    ASSERT_EQ(QORgcOldResize(nullptr, 0, 0), 1);
    EXPECT_EQ(hs->oldCurrentSize, hs->oldMinSize);
    EXPECT_EQ(old->heapEnd, old->allocBase + hs->oldMinSize);
    QORgcDestroyHeap();
}
