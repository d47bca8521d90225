// The fast internal natives of ost.misc.QOR that run without Java code: the
// constant answers, the thread and exception flags, the field accessors, the
// unchecked copies, and the option texts behind the parsers.
#include "tests/unit/support/corefixture.h"

#include "native/java/lang/thread.h"
#include "native/ost/misc/qor.h"
#include "runtime/assertion.h"

#include <cstring>

namespace {

// Each native gets its arguments as words in args and writes its result back over the same words.
// The return value is the number of result words: 0 for none, 1 for an int or a reference, 2 for a
// long as in nanoTime. It is -4 when an exception is pending.
typedef int32_t (*Qni)(QORExecutionEnv*, QORWord*, QORMethodBlock**);

class QorNativesTest : public CoreTest {
protected:
    // The assertion option tests hang directives on lists in QORglobals, which outlive a single
    // test. Without this a later test would find them, and AssertionOptionsSetDefaults expects an
    // empty class list.
    void TearDown() override {
        QORassertionFreeList(&QORglobals.assertionClassList);
        QORassertionFreeList(&QORglobals.assertionPackageList);
        CoreTest::TearDown();
    }
    // Runs one native on the main environment in the GC-unsafe state, since the words in args are
    // raw object addresses rather than cells. The method block starts as null for each call and
    // whatever the native leaves in it is dropped; only the return value and args carry results.
    int32_t call(Qni fn, QORWord* args) {
        QORMethodBlock* mb = nullptr;
        QORcsBecomeGCUnsafe(mainEE());
        int32_t r = fn(mainEE(), args, &mb);
        QORcsBecomeGCSafe(mainEE());
        return r;
    }
};

// A fake array: header words, then n elements of size bytes.
struct FakeArray {
    // Room for 64 elements of 8 bytes after the header. No length is ever stored, so the indices
    // and the count a test passes must stay within this space themselves. The bytes start out
    // uninitialised, which is why a test that checks the neighbours of a copy clears the
    // destination first.
    alignas(16) unsigned char bytes[sizeof(QORArrayObject) + 64 * 8];
    QORArrayObject* array() { return (QORArrayObject*)bytes; }
    template <typename T> T* elements() { return (T*)QORarrayElements(array()); }
};

// Lays out the five words the copy natives read: source, source index, destination, destination
// index, count. Indices and count are in elements, not bytes.
void copyArgs(QORWord* args, FakeArray& src, int32_t srcIdx, FakeArray& dst, int32_t dstIdx, int32_t n) {
    args[0] = (QORWord)src.array();
    QORslotSetInt(&args[1], srcIdx);
    args[2] = (QORWord)dst.array();
    QORslotSetInt(&args[3], dstIdx);
    QORslotSetInt(&args[4], n);
}

} // namespace

TEST_F(QorNativesTest, ConstantAnswers) {
    const struct {
        Qni fn;
        int32_t value;
        const char* name;
    } cases[] = {
        {QNIost_misc_QOR_checkDebugFlags, 0, "checkDebugFlags"},
        {QNIost_misc_QOR_setDebugFlags, 0, "setDebugFlags"},
        {QNIost_misc_QOR_clearDebugFlags, 0, "clearDebugFlags"},
        {QNIost_misc_QOR_restoreDebugFlags, 0, "restoreDebugFlags"},
        {QNIost_misc_QOR_checkDebugJITFlags, 0, "checkDebugJITFlags"},
        {QNIost_misc_QOR_setDebugJITFlags, 0, "setDebugJITFlags"},
        {QNIost_misc_QOR_clearDebugJITFlags, 0, "clearDebugJITFlags"},
        {QNIost_misc_QOR_restoreDebugJITFlags, 0, "restoreDebugJITFlags"},
        {QNIost_misc_QOR_callerCLIsMIDCLs, 0, "callerCLIsMIDCLs"},
        {QNIost_misc_QOR_callerIsMidlet, 0, "callerIsMidlet"},
        {QNIost_misc_QOR_isMIDPContext, 0, "isMIDPContext"},
        {QNIost_misc_QOR_inMainLVM, 1, "inMainLVM"},
        {QNIost_misc_QOR_isCompilerSupported, 1, "isCompilerSupported"},
        {QNIost_misc_QOR_agentlibSupported, 0, "agentlibSupported"},
        {QNIost_misc_QOR_agentlibInitialize, 0, "agentlibInitialize"},
        {QNIost_misc_QOR_xrunSupported, 0, "xrunSupported"},
        {QNIost_misc_QOR_xrunInitialize, 0, "xrunInitialize"},
        {QNIost_misc_QOR_xdebugSet, 0, "xdebugSet"},
        {QNIost_misc_QOR_simpleLockGrab, 0, "simpleLockGrab"},
        {QNIost_misc_QOR_initializeAOTCode, 1, "initializeAOTCode"},
    };
    for (const auto& c : cases) {
        // The first word holds a nonzero pattern, so an expected 0 can only be there if the native
        // wrote it. The array is made anew for each row because the answer overwrites it.
        QORWord args[2] = {(QORWord)0x5a5a5a5a, 7};
        EXPECT_EQ(call(c.fn, args), 1) << c.name;
        EXPECT_EQ(QORslotGetInt(&args[0]), c.value) << c.name;
    }
}

TEST_F(QorNativesTest, EnableRemoteExceptionsReportsAPendingException) {
    QORWord args[1] = {0};
    EXPECT_EQ(call(QNIost_misc_QOR_enableRemoteExceptions, args), 0);
    mainEE()->exceptionPending = 1;
    EXPECT_EQ(call(QNIost_misc_QOR_enableRemoteExceptions, args), -4);
    // Disabling answers 0 even though the exception is still pending; only enabling reports it.
    EXPECT_EQ(call(QNIost_misc_QOR_disableRemoteExceptions, args), 0);
    // The flag belongs to the environment, not to this test's locals, so it is reset by hand.
    mainEE()->exceptionPending = 0;
}

TEST_F(QorNativesTest, ThrowLocalExceptionMakesTheArgumentPending) {
    alignas(8) QORWord throwable[4] = {0, 0, 0, 0};
    QORWord args[1] = {(QORWord)throwable};
    QORObjectCell cell = {0};
    QORObjectCell* saved = mainEE()->pendingExceptionCell;
    // The native stores the throwable through this cell. An environment that has none borrows a
    // local one for the test, and the saved pointer goes back at the end so that the environment
    // does not keep the address of a dead local.
    if (saved == nullptr)
        mainEE()->pendingExceptionCell = &cell;
    EXPECT_EQ(call(QNIost_misc_QOR_throwLocalException, args), -4);
    EXPECT_EQ(mainEE()->pendingExceptionCell->ref, (QORWord)throwable);
    EXPECT_EQ(mainEE()->throwing, 1);
    EXPECT_EQ(mainEE()->exceptionPending, 1);
    // The cell may be the environment's own, so the address of the local throwable is removed from
    // it before the saved pointer is put back.
    mainEE()->pendingExceptionCell->ref = 0;
    mainEE()->throwing = 0;
    mainEE()->exceptionPending = 0;
    mainEE()->pendingExceptionCell = saved;
}

TEST_F(QorNativesTest, NanoTimeHasMillisecondResolution) {
    QORWord a[2] = {0, 0}, b[2] = {0, 0};
    EXPECT_EQ(call(QNIost_misc_QOR_nanoTime, a), 2);
    EXPECT_EQ(call(QNIost_misc_QOR_nanoTime, b), 2);
    int64_t first = QORslotGetLong(a), second = QORslotGetLong(b);
    EXPECT_GT(first, 0);
    // The result is in nanoseconds but moves in whole milliseconds, so it is a multiple of
    // 1,000,000. Two calls within one millisecond give the same number, hence the comparison below
    // that accepts equality.
    EXPECT_EQ(first % 1000000, 0);
    EXPECT_EQ(second % 1000000, 0);
    EXPECT_GE(second, first);
}

TEST_F(QorNativesTest, NoCompilationsFlagFollowsTheArgument) {
    QORWord args[1] = {1};
    EXPECT_EQ(call(QNIost_misc_QOR_setThreadNoCompilationsFlag, args), 0);
    EXPECT_EQ(mainEE()->noCompilations, 1);
    args[0] = 0;
    EXPECT_EQ(call(QNIost_misc_QOR_setThreadNoCompilationsFlag, args), 0);
    EXPECT_EQ(mainEE()->noCompilations, 0);
}

// The previous state comes back in args[0], over the argument. Masking is a flag and not a count:
// after mask, mask, unmask the flag is 0, and the next mask answers 0 again.
TEST_F(QorNativesTest, MaskInterruptsAnswersThePreviousState) {
    QORWord args[1] = {0};
    EXPECT_EQ(call(QNIost_misc_QOR_maskInterrupts, args), 1);
    EXPECT_EQ(QORslotGetInt(&args[0]), 0) << "not masked before";
    EXPECT_EQ(call(QNIost_misc_QOR_maskInterrupts, args), 1);
    EXPECT_EQ(QORslotGetInt(&args[0]), 1) << "already masked";
    EXPECT_EQ(call(QNIost_misc_QOR_unmaskInterrupts, args), 0);
    EXPECT_EQ(mainEE()->interruptsMasked, 0);
    EXPECT_EQ(call(QNIost_misc_QOR_maskInterrupts, args), 1);
    EXPECT_EQ(QORslotGetInt(&args[0]), 0);
    EXPECT_EQ(call(QNIost_misc_QOR_unmaskInterrupts, args), 0);
}

TEST_F(QorNativesTest, IgnoreInterruptedExceptionSetsTheTargetsFlag) {
    // An all-zero Thread object has a null eetop, so the first call finds no environment to mark.
    // Once eetop names the main environment, the same call sets that environment's flag.
    alignas(8) QORWord thread[12] = {};
    QORWord args[1] = {(QORWord)thread};
    EXPECT_EQ(call(QNIost_misc_QOR_ignoreInterruptedException, args), 0);
    EXPECT_EQ(mainEE()->ignoreInterruptedException, 0) << "a thread without eetop is not touched";
    QORthreadNativeSetEETop((QORObjectHeader*)thread, mainEE());
    args[0] = (QORWord)thread;
    EXPECT_EQ(call(QNIost_misc_QOR_ignoreInterruptedException, args), 0);
    EXPECT_EQ(mainEE()->ignoreInterruptedException, 1);
}

// The fake objects are plain word arrays, so this test pins the field positions: the back trace in
// word 2 of a throwable, the starter class in word 6 of a thread, the flag in word 2 of a group. A
// change of layout must change these indices too. The two getters replace the object in args[0]
// with the field's value; the marker values are only compared here.
TEST_F(QorNativesTest, FieldAccessors) {
    alignas(8) QORWord throwable[6] = {};
    throwable[2] = (QORWord)0x1230;
    QORWord args[2] = {(QORWord)throwable, 0};
    EXPECT_EQ(call(QNIost_misc_QOR_getExceptionBackTrace, args), 1);
    EXPECT_EQ(args[0], (QORWord)0x1230);

    alignas(8) QORWord thread[12] = {};
    thread[6] = (QORWord)0x4560;
    args[0] = (QORWord)thread;
    EXPECT_EQ(call(QNIost_misc_QOR_getThreadStarterClass, args), 1);
    EXPECT_EQ(args[0], (QORWord)0x4560);

    alignas(8) QORWord group[6] = {};
    args[0] = (QORWord)group;
    args[1] = 1;
    EXPECT_EQ(call(QNIost_misc_QOR_setSaveThreadStarterClassFlag, args), 0);
    EXPECT_EQ(QORslotGetInt(&group[2]), 1);
}

// The flag lives in word 4 of the loader. Under level remote the argument 1 is stored; under level
// all the argument 0 is ignored, so the word still reads 1. Using the opposite value for the
// second call is what makes an unwanted store visible.
TEST_F(QorNativesTest, SetNoVerificationIsIgnoredUnderLevelAll) {
    alignas(8) QORWord loader[8] = {};
    QORWord args[2] = {(QORWord)loader, 1};
    QORglobals.verificationLevel = QOR_QOR_VERIFY_REMOTE;
    EXPECT_EQ(call(QNIost_misc_QOR_setNoVerification, args), 0);
    EXPECT_EQ(QORslotGetInt(&loader[4]), 1);
    QORglobals.verificationLevel = QOR_QOR_VERIFY_ALL;
    args[0] = (QORWord)loader;
    args[1] = 0;
    EXPECT_EQ(call(QNIost_misc_QOR_setNoVerification, args), 0);
    EXPECT_EQ(QORslotGetInt(&loader[4]), 1) << "unchanged under level all";
}

TEST_F(QorNativesTest, PrimitiveCopiesAreOverlapSafe) {
    FakeArray a;
    int32_t* ints = a.elements<int32_t>();
    for (int i = 0; i < 10; i++)
        ints[i] = i;
    QORWord args[5];
    // Elements 0 to 4 move to places 2 to 6, which share places 2 to 4 with the source. A plain
    // ascending loop would read places it had already overwritten and leave 0, 1, 0, 1, 0, 1, 0 at
    // the front instead of 0, 1, 0, 1, 2, 3, 4.
    copyArgs(args, a, 0, a, 2, 5); // forward overlap
    EXPECT_EQ(call(QNIost_misc_QOR_copyIntArray, args), 0);
    const int32_t expected[10] = {0, 1, 0, 1, 2, 3, 4, 7, 8, 9};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(ints[i], expected[i]) << i;

    // Place 3 now holds 1, so copying even one element would turn ints[0] from 0 into 1.
    copyArgs(args, a, 3, a, 0, 0); // count 0
    EXPECT_EQ(call(QNIost_misc_QOR_copyIntArray, args), 0);
    EXPECT_EQ(ints[0], 0);

    FakeArray s, d;
    memset(d.bytes, 0, sizeof d.bytes);
    for (int i = 0; i < 8; i++)
        s.elements<int64_t>()[i] = (int64_t)0x1122334455667700LL + i;
    // Elements 1 to 4 go to places 3 to 6. The zeros at places 2 and 7 show that nothing is
    // written on either side.
    copyArgs(args, s, 1, d, 3, 4);
    EXPECT_EQ(call(QNIost_misc_QOR_copyLongArray, args), 0);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(d.elements<int64_t>()[3 + i], s.elements<int64_t>()[1 + i]);
    EXPECT_EQ(d.elements<int64_t>()[2], 0);
    EXPECT_EQ(d.elements<int64_t>()[7], 0);
}

TEST_F(QorNativesTest, NarrowCopiesMoveTheirUnit) {
    FakeArray s, d;
    memset(d.bytes, 0, sizeof d.bytes);
    const char text[] = "abcdefgh";
    memcpy(s.elements<char>(), text, 8);
    QORWord args[5];
    // Bytes 2 to 4, "cde", land at places 1 to 3. The comparison covers five bytes so that the
    // zeros before and after them are checked as well.
    copyArgs(args, s, 2, d, 1, 3);
    EXPECT_EQ(call(QNIost_misc_QOR_copyByteArray, args), 0);
    EXPECT_EQ(memcmp(d.elements<char>(), "\0cde\0", 5), 0);

    FakeArray cs, cd;
    memset(cd.bytes, 0, sizeof cd.bytes);
    for (int i = 0; i < 6; i++)
        cs.elements<uint16_t>()[i] = (uint16_t)(0x100 + i);
    // The count 2 means two 16-bit units. If it were taken as bytes, the copy would stop after
    // 0x104 and the second place would stay 0.
    copyArgs(args, cs, 4, cd, 0, 2);
    EXPECT_EQ(call(QNIost_misc_QOR_copyCharArray, args), 0);
    EXPECT_EQ(cd.elements<uint16_t>()[0], 0x104);
    EXPECT_EQ(cd.elements<uint16_t>()[1], 0x105);
    EXPECT_EQ(cd.elements<uint16_t>()[2], 0);
}

// Only the exact lower-case words are known. Everything else tried here, including the empty text,
// another case and a word with a letter too many, gives 3.
TEST(QorOptionTexts, VerificationLevels) {
    const struct {
        const char* text;
        int level;
    } cases[] = {{"none", 0}, {"remote", 1}, {"all", 2}, {"ALL", 3}, {"", 3}, {"nonee", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(QORqorVerificationLevelParse(c.text), c.level) << c.text;
}

TEST(QorOptionTexts, SplitVerifyIsCaseSensitive) {
    // Starting from 7 proves that both 1 and 0 are written by the parser. A text it does not know
    // returns 0 and leaves the flag as the last accepted text set it.
    int32_t flag = 7;
    EXPECT_EQ(QORqorParseSplitVerify("true", &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(QORqorParseSplitVerify("false", &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(QORqorParseSplitVerify("TRUE", &flag), 0);
    EXPECT_EQ(flag, 0) << "unchanged";
    EXPECT_EQ(QORqorParseSplitVerify("", &flag), 0);
}

// The rows are a chain, each applied to the state the one before left, so their order matters. For
// example "-dsa" expects 1, 0 because the application default is still on, and "-da" expects 0, 1
// because "-enablesystemassertions" came just before it.
TEST_F(QorNativesTest, AssertionOptionsSetDefaults) {
    const struct {
        const char* text;
        int32_t app, sys;
    } cases[] = {
        {"-ea", 1, 0}, {"-disableassertions", 0, 0}, {"-enableassertions", 1, 0},
        {"-esa", 1, 1}, {"-dsa", 1, 0},  {"-enablesystemassertions", 1, 1},
        {"-da", 0, 1},  {"-disablesystemassertions", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QORqorApplyAssertionOption(c.text), 1) << c.text;
        EXPECT_EQ(QORglobals.assertionsEnabled, c.app) << c.text;
        EXPECT_EQ(QORglobals.systemAssertionsEnabled, c.sys) << c.text;
    }
    // An option that has nothing to do with assertions also answers 1, but changes no default and
    // adds no directive.
    EXPECT_EQ(QORqorApplyAssertionOption("-verbose"), 1);
    EXPECT_EQ(QORglobals.assertionsEnabled, 0);
    EXPECT_EQ(QORglobals.assertionClassList, nullptr);
}

// A name after the colon becomes a directive with its dots turned into slashes. A trailing "..."
// is cut off and sends the name to the package list, so "a.b..." is stored as "a/b"; other names
// go to the class list.
TEST_F(QorNativesTest, AssertionOptionsWithNamesAddDirectives) {
    EXPECT_EQ(QORqorApplyAssertionOption("-disableassertions:com.x.Y"), 1);
    ASSERT_NE(QORglobals.assertionClassList, nullptr);
    EXPECT_STREQ(QORglobals.assertionClassList->name, "com/x/Y");
    EXPECT_EQ(QORglobals.assertionClassList->enabled, 0);
    EXPECT_EQ(QORqorApplyAssertionOption("-ea:a.b..."), 1);
    ASSERT_NE(QORglobals.assertionPackageList, nullptr);
    EXPECT_STREQ(QORglobals.assertionPackageList->name, "a/b");
    EXPECT_EQ(QORglobals.assertionPackageList->enabled, 1);
    EXPECT_EQ(QORqorApplyAssertionOption("-enableassertions:p.Q"), 1);
    // New directives go to the front of the list: "p/Q" is now ahead of "com/x/Y", and "Z" will be
    // ahead of both.
    EXPECT_STREQ(QORglobals.assertionClassList->name, "p/Q");
    EXPECT_EQ(QORqorApplyAssertionOption("-da:Z"), 1);
    EXPECT_STREQ(QORglobals.assertionClassList->name, "Z");
    EXPECT_EQ(QORglobals.assertionClassList->enabled, 0);
    EXPECT_EQ(QORglobals.assertionsEnabled, 0) << "named forms leave the defaults";
}
