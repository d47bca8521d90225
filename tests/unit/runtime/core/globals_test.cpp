// The global-state record: -Xss and -Xopt, the well-known slots, the record's
// fixed places, and creation stopping where a module it needs is missing.
#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "launcher/globalsinit.h"
#include "runtime/vmcreate.h"

#include <string>

namespace {

// Each row is one option text. A result of 1 covers both a stored size and a text that cannot be
// parsed, which only warns and leaves 0; a result of 0 is for a number that parses but lies below
// the minimum.
struct XssCase {
    const char* text;
    int result;
    int32_t stored;       // the native stack size afterwards (0: default kept)
    const char* message;  // standard error, exactly
};

class Xss : public ::testing::TestWithParam<XssCase> {};

TEST_P(Xss, Parse) {
    const XssCase& c = GetParam();
    // Starting from 0 lets the check below tell "default kept" from a size left behind by an
    // earlier row.
    QORglobals.nativeStackSize = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(QORoptParseXss(c.text), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(QORglobals.nativeStackSize, c.stored);
    QORglobals.nativeStackSize = 0;
    // Resets the thread default as well as the field, so no row's size carries over to threads
    // that later tests start.
    QORthreadSetDefaultStackSize(0);
}

// 32k is 32 * 1024 = 32768, exactly the minimum, and passes; 32767 is one below and fails. 4096m
// would be 4096 * 1048576 = 2^32, which an int32_t cannot hold, and it is expected to be reported
// like text that is no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, Xss,
    ::testing::Values(XssCase{"32k", 1, 32768, ""}, XssCase{"32768", 1, 32768, ""},
                      XssCase{"1M", 1, 1048576, ""},
                      XssCase{"32767", 0, 0, "Stack size 32767 below minimum stack size (32768)\n"},
                      XssCase{"0", 0, 0, "Stack size 0 below minimum stack size (32768)\n"},
                      XssCase{"abc", 1, 0,
                              "Warning: Could not parse stack size string \"abc\", setting default\n"},
                      XssCase{"3g", 1, 0,
                              "Warning: Could not parse stack size string \"3g\", setting default\n"},
                      XssCase{"4096m", 1, 0,
                              "Warning: Could not parse stack size string \"4096m\", setting default\n"}));

struct XoptCase {
    const char* text;
    int result;
    // Compared only when result is 1, so the zeros in the failing rows are fillers and say nothing
    // about the sizes after a failed parse.
    uint32_t chunk, min, max;
    bool printsHelp;
    const char* says = "";   // the whole standard error when it prints no help
};

class Xopt : public ::testing::TestWithParam<XoptCase> {};

TEST_P(Xopt, Parse) {
    const XoptCase& c = GetParam();
    // List and sizes are cleared first, so what is read afterwards comes from this parse alone.
    memset(&QORglobals.xoptList, 0, sizeof QORglobals.xoptList);
    QORglobals.javaStackChunkSize = QORglobals.javaStackMinSize = QORglobals.javaStackMaxSize = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(QORoptParseXopt(c.text), c.result);
    std::string err = testing::internal::GetCapturedStderr();
    if (c.result) {
        EXPECT_EQ(err, "");
        EXPECT_EQ(QORglobals.javaStackChunkSize, c.chunk);
        EXPECT_EQ(QORglobals.javaStackMinSize, c.min);
        EXPECT_EQ(QORglobals.javaStackMaxSize, c.max);
    }
    // The heading line decides whether help was printed; the full error text is compared only when
    // it is absent.
    bool help = err.find("Valid -Xopt options include:\n") != std::string::npos;
    EXPECT_EQ(help, c.printsHelp) << err;
    if (!help) {
        EXPECT_EQ(err, c.says);
    }
    // Two samples stand for the help text, an option name and a description, so other wording can
    // change without touching this test.
    if (help) {
        EXPECT_NE(err.find("stackChunkSize"), std::string::npos);
        EXPECT_NE(err.find("Java stack maximum size"), std::string::npos);
    }
    // Runs for failed parses too. The memset at the start of the next row would overwrite the list
    // head without freeing any entries.
    QORoptFreeList(&QORglobals.xoptList);
}

// The first row shows the defaults 2048, 3072 and 131072. A maximum of 1024 pulls both other sizes
// down to 1024, while 2500 lowers only the minimum from 3072 and leaves the chunk at 2048. An
// explicit 1025 over a maximum of 1024 fails with one line; an out-of-range size or an unknown key
// prints the help instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Xopt,
    ::testing::Values(XoptCase{nullptr, 1, 2048, 3072, 131072, false},
                      XoptCase{"stackChunkSize=4096,stackMinSize=100", 1, 4096, 100, 131072, false},
                      // Sizes left at their defaults follow a smaller maximum;
                      // sizes given above it fail with the reason.
                      XoptCase{"stackMaxSize=1024", 1, 1024, 1024, 1024, false},
                      XoptCase{"stackMinSize=512,stackMaxSize=1024", 1, 1024, 512, 1024, false},
                      XoptCase{"stackMaxSize=2500", 1, 2048, 2500, 2500, false},
                      XoptCase{"stackMinSize=1025,stackMaxSize=1024", 0, 0, 0, 0, false,
                               "Java stack minimum size 1025 above the Java stack maximum size 1024\n"},
                      XoptCase{"stackChunkSize=2048,stackMaxSize=1024", 0, 0, 0, 0, false,
                               "Java stack chunk size 2048 above the Java stack maximum size 1024\n"},
                      XoptCase{"stackMaxSize=512", 0, 0, 0, 0, true},
                      XoptCase{"stackChunkSize=65537", 0, 0, 0, 0, true},
                      XoptCase{"stackDepth=4", 0, 0, 0, 0, true}));

// Writes through the slot lookup and reads the two arrays directly. Rows 23 and 24 are neighbours
// by number but lie in different arrays, so an error of one in the lookup shows at this border.
TEST(CoreGlobals, WellKnownSlots) {
    memset(&QORglobals, 0, sizeof QORglobals);
    QORMethodBlock a{}, b{};
    *QORglobalsWellKnownSlot(QOR_WK_threadNextThreadNum) = &a; // row 23: last of the first group
    *QORglobalsWellKnownSlot(QOR_WK_appClassLoaderSetExtInfo) = &b; // row 24: first of the second
    EXPECT_EQ(QORglobals.wellKnownMethodsFirst[QOR_WELLKNOWN_FIRST_GROUP_ROWS - 1], &a);
    EXPECT_EQ(QORglobals.wellKnownMethodsSecond[0], &b);
    EXPECT_EQ(QOR_WK_doPrivilegedAction, 0);
    EXPECT_EQ(QOR_WK_classLoaderCheckCerts, QOR_WELLKNOWN_COUNT - 1);
    // Also drops the pointers to a and b, which would dangle in the global record once this test
    // returns.
    memset(&QORglobals, 0, sizeof QORglobals);
}

TEST(CoreGlobals, FixedPlaces) {
    EXPECT_EQ(offsetof(QORVMGlobals, allocWords), 0u);
    // The two offsets add up to the place of the requested word within the whole record. It must
    // equal the size of the allocation words, so that the request word follows them with no gap.
    EXPECT_EQ(offsetof(QORVMGlobals, gcSafeState) + offsetof(QORConsistentState, requested),
              sizeof(QORGCAllocWords));
    EXPECT_EQ((QORWord)&QORglobals % alignof(QORWord), 0u);
}

// Creation stops at the first module this build lacks, with its reason, and
// teardown handles the partial state (the sanitizer build checks for leaks).
TEST(CoreGlobals, CreationStopsWithItsReasonAndTeardownHandlesThePartialState) {
    QORVMOptions options;
    QORvmOptionsInit(&options);
    testing::internal::CaptureStderr();
    EXPECT_EQ(QORinitVMGlobalState(&QORglobals, &options), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Cannot start VM (the built-in class image is not part of this build)\n");
    // A non-zero progress mark shows that creation got part of the way, so the teardown below has
    // real state to undo.
    EXPECT_NE(QORglobals.initProgress, 0u);
    EXPECT_NE(QORglobals.randomSeed, 0u);
    // Must run before the memset, which would wipe the record of what has been set up. The
    // environment passed in is the one embedded in the record itself.
    QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    EXPECT_EQ(QORglobals.initProgress, 0u);
    EXPECT_EQ(QORglobals.threadList, nullptr);
    memset(&QORglobals, 0, sizeof QORglobals);
}

} // namespace
