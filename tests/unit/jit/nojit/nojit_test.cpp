// The JIT layer of a build without the compiler: -Xjit parsing with its
// defaults, checks and help, the compile policy, the inlining thresholds,
// and the answers given when no compiled code exists.
#include "jit/jit.h"
#include "jit/jitoptions.h"

#include "runtime/classblock.h"
#include "runtime/ee.h"
#include "runtime/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Runs QORJITinit on one option text and holds the result for a test. A null text asks for the
// defaults and prints nothing, while an empty string is an illegal option, so the two are not
// interchangeable.
struct JitRun {
    QORJITGlobals jit;
    int result;
    std::string err;
    JitRun(const char* text) {
        // Whatever the init leaves unset then reads as 0, both in the checks and in the
        // destructor, which also runs after a failed init.
        memset(&jit, 0, sizeof jit);
        // The capture spans just the init call. It has to be ended before the next one starts,
        // since gtest allows a single stderr capturer at a time.
        testing::internal::CaptureStderr();
        result = QORJITinit(nullptr, &jit, text);
        err = testing::internal::GetCapturedStderr();
    }
    ~JitRun() { QORJITdestroy(&jit); }
};

TEST(JitOptions, Defaults) {
    JitRun r(nullptr);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.err, "");
    const QORJITGlobals& j = r.jit;
    EXPECT_EQ(j.icost, 20);
    EXPECT_EQ(j.mcost, 50);
    EXPECT_EQ(j.bcost, 4);
    EXPECT_EQ(j.climit, 20000);
    EXPECT_EQ(j.compile, QOR_JIT_COMPILE_POLICY);
    // Bit 0x01 is virtual here: the Values rows turn 0x63 into 0x62 with "-virtual" and into 0x67
    // with "+Xvsync", which adds 0x04.
    EXPECT_EQ(j.inlineFlags, 0x63);
    EXPECT_EQ(j.maxInliningDepth, 12);
    EXPECT_EQ(j.maxInliningCodeLength, 68);
    EXPECT_EQ(j.minInliningCodeLength, 16);
    EXPECT_EQ(j.policyTriggeredDecompilations, 1);
    EXPECT_EQ(j.maxWorkingMemorySize, 1048576);
    EXPECT_EQ(j.maxCompiledMethodSize, 65535);
    EXPECT_EQ(j.codeCacheSize, 524288);
    EXPECT_EQ(j.upperCodeCacheThreshold, 95);
#if QOR_TARGET_ARM
    // The ARM build makes its code cache at start-up: the unset lower
    // threshold becomes 95 % of the upper one, and both become byte counts.
    EXPECT_EQ(j.lowerCodeCacheThreshold, 90);
    // The percentages are taken of codeCacheSize and rounded down: 524288 * 95 / 100 = 498073.6
    // gives 498073, and 524288 * 90 / 100 = 471859.2 gives 471859. The 90 is itself rounded down
    // from 95 % of 95, which is 90.25.
    EXPECT_EQ(j.upperThresholdBytes, 498073u);
    EXPECT_EQ(j.lowerThresholdBytes, 471859u);
    EXPECT_NE(j.cacheStart, 0u);
#else
    // With no cache made at start-up the lower threshold keeps its unset mark, -1, instead of
    // being derived from the upper one.
    EXPECT_EQ(j.lowerCodeCacheThreshold, -1);
    EXPECT_EQ(j.cacheStart, 0u);
#endif
    EXPECT_EQ(j.XregisterPhis, 1);
    EXPECT_EQ(j.XregisterLocals, 1);
    EXPECT_EQ(j.XcompilingCausesClassLoading, 0);
    EXPECT_EQ(j.compiling, 0);
    EXPECT_EQ(j.destroyed, 0);
}

// One option text and the one field it is checked against. A text that sets several fields, such
// as "compile=none", takes a row for each of them.
struct ValueCase {
    const char* text;
    size_t field;      // offset of the int32 field in QORJITGlobals
    int32_t want;
};

#define F(name) offsetof(QORJITGlobals, name)
// The rows cover range ends, size suffixes (64m is 64 * 1048576 = 67108864, and m may be upper
// case) and repeated options, where the last one wins. An inline list that starts with a sign
// edits the default 0x63; one that starts with a name begins from nothing, so "virtual+Xdopriv" is
// 0x01 + 0x10 = 0x11.
const ValueCase kValues[] = {
    {"icost=0", F(icost), 0},
    {"icost=32767", F(icost), 32767},
    {"climit=65535", F(climit), 65535},
    {"compile=all", F(climit), 0},            // the policy: compile on the first counted event
    {"compile=none", F(climit), 1000},        // the policy: costs never run out
    {"compile=none", F(icost), 0},
    {"compile=none", F(bcost), 0},
    {"compile=none", F(mcost), 0},
    {"compile=policy,climit=7", F(climit), 7},
    {"inline=none", F(inlineFlags), 0},
    {"inline=-virtual", F(inlineFlags), 0x62},
    {"inline=virtual+Xdopriv", F(inlineFlags), 0x11},
    {"inline=+Xvsync", F(inlineFlags), 0x67},
    {"maxWorkingMemorySize=64m", F(maxWorkingMemorySize), 67108864},
    {"codeCacheSize=32M", F(codeCacheSize), 33554432},
    {"codeCacheSize=1k", F(codeCacheSize), 1024},
    {"lowerCodeCacheThreshold=80%", F(lowerCodeCacheThreshold), 80},
    {"upperCodeCacheThreshold=100%", F(upperCodeCacheThreshold), 100},
    {"XregisterPhis=false", F(XregisterPhis), 0},
    {"XcompilingCausesClassLoading=true", F(XcompilingCausesClassLoading), 1},
    {"policyTriggeredDecompilations=false", F(policyTriggeredDecompilations), 0},
    {"icost=5,icost=6", F(icost), 6},
};
#undef F

TEST(JitOptions, Values) {
    for (const ValueCase& c : kValues) {
        JitRun r(c.text);
        ASSERT_EQ(r.result, 1) << c.text << ": " << r.err;
        // The field is known by its byte offset alone, so its four bytes are copied out; a row
        // naming a field of another width would compare garbage.
        int32_t got;
        memcpy(&got, (const char*)&r.jit + c.field, sizeof got);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

// Compared byte for byte, so a changed limit, a new option or a different order in the option
// table has to be repeated here. BadOptionsPrintTheHelp expects the same text after its error
// line.
const char kHelp[] =
    "Valid -Xjit options include:\n"
    "\ticost=<0..32767> - Interpreter transition cost\n"
    "\tmcost=<0..32767> - Mixed transition cost\n"
    "\tbcost=<0..32767> - Backwards branch cost\n"
    "\tclimit=<0..65535> - Compilation threshold\n"
    "\tcompile={none|all|policy} - When to compile\n"
    "\tinline={{+|-}{none|default|all|virtual|nonvirtual|vhints|ihints|Xvsync|Xnvsync|Xdopriv}} - What to inline\n"
    "\tmaxInliningDepth=<0..1000> - Max Inlining Depth\n"
    "\tmaxInliningCodeLength=<0..1000> - Max Inlining Code Length\n"
    "\tminInliningCodeLength=<0..1000> - Min Inlining Code Length\n"
    "\tpolicyTriggeredDecompilations={true|false} - Policy Triggered Decompilations\n"
    "\tmaxWorkingMemorySize=<0..67108864> - Max Working Memory Size\n"
    "\tmaxCompiledMethodSize=<0..65535> - Max Compiled Method Size\n"
    "\tcodeCacheSize=<0..33554432> - Code Cache Size\n"
    "\tupperCodeCacheThreshold=<0%..100%> - Upper Code Cache Threshold\n"
    "\tlowerCodeCacheThreshold=<0%..100%> - Lower Code Cache Threshold\n"
    "\tXregisterPhis={true|false} - Pass Phi values in registers\n"
    "\tXregisterLocals={true|false} - Pass locals in registers between blocks\n"
    "\tXcompilingCausesClassLoading={true|false} - Compiling Causes Class Loading\n";

TEST(JitOptions, HelpText) {
    testing::internal::CaptureStderr();
    QORJITprintOptionsHelp();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kHelp);
}

// A known option with a bad value is reported by name and value, an unknown one by its whole text.
// Values just past a limit are refused, not clamped: 33m is 34603008, above 33554432. A percentage
// needs its % sign, and an option without "=" is reported with an empty value.
TEST(JitOptions, BadOptionsPrintTheHelp) {
    struct { const char* text; const char* message; } cases[] = {
        {"icost=32768", "Illegal value for option \"icost\": \"32768\"\n"},
        {"climit=-1", "Illegal value for option \"climit\": \"-1\"\n"},
        {"compile=sometimes", "Illegal value for option \"compile\": \"sometimes\"\n"},
        {"inline=virtual+loops", "Illegal value for option \"inline\": \"virtual+loops\"\n"},
        {"codeCacheSize=33m", "Illegal value for option \"codeCacheSize\": \"33m\"\n"},
        {"upperCodeCacheThreshold=95", "Illegal value for option \"upperCodeCacheThreshold\": \"95\"\n"},
        {"XregisterPhis", "Illegal value for option \"XregisterPhis\": \"\"\n"},
        {"fast=true", "Illegal -Xjit option: \"fast=true\"\n"},
        {"", "Illegal -Xjit option: \"\"\n"},
    };
    for (auto& c : cases) {
        JitRun r(c.text);
        EXPECT_EQ(r.result, 0) << c.text;
        EXPECT_EQ(r.err, std::string(c.message) + kHelp) << c.text;
    }
}

// The expected values follow climit - climit * i * i / 36 with the quotient rounded down and i
// held at 5 from there on. For climit 20000, i = 2 gives 20000 - 2222 = 17778 and i = 5 gives
// 20000 - 13888 = 6112, which then repeats. The depth sets how many entries there are, not the
// curve, and depth 0 still has the first one.
TEST(JitOptions, InliningThresholds) {
    struct { const char* text; std::vector<int32_t> want; } cases[] = {
        {nullptr, {20000, 19445, 17778, 15000, 11112, 6112, 6112, 6112, 6112, 6112, 6112, 6112}},
        {"maxInliningDepth=0", {20000}},
        {"maxInliningDepth=3,climit=100", {100, 98, 89}},
        {"maxInliningDepth=8,climit=10", {10, 10, 9, 8, 6, 4, 4, 4}},
        {"compile=all,maxInliningDepth=2", {0, 0}},
    };
    for (auto& c : cases) {
        JitRun r(c.text);
        ASSERT_EQ(r.result, 1);
        ASSERT_NE(r.jit.inliningThresholds, nullptr);
        // As many entries are read as the row lists, so a row must not be longer than the array
        // its depth produces.
        std::vector<int32_t> got(r.jit.inliningThresholds, r.jit.inliningThresholds + c.want.size());
        EXPECT_EQ(got, c.want) << (c.text ? c.text : "(defaults)");
    }
}

// Works on a bare struct because the destructor of JitRun would destroy it a second time, and the
// fields have to be looked at after the destroy.
TEST(JitOptions, DestroyFreesAndMarks) {
    QORJITGlobals jit;
    memset(&jit, 0, sizeof jit);
    ASSERT_EQ(QORJITinit(nullptr, &jit, "icost=1"), 1);
    QORJITdestroy(&jit);
    EXPECT_EQ(jit.destroyed, 1);
    EXPECT_EQ(jit.inliningThresholds, nullptr);
    EXPECT_EQ(jit.options.count, 0);
}

// ---- No compiled code ----------------------------------------------------------------

TEST(NoJit, NothingIsCompiled) {
    JitRun r(nullptr);
    ASSERT_EQ(r.result, 1);
    QORMethodBlock mb;
    memset(&mb, 0, sizeof mb);
    // A cost of 0 stands out from QOR_JIT_COST_NEVER, so the check below shows that the refusal
    // itself changed it.
    mb.invokeCost = 0;
    QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    EXPECT_EQ(QORJITcompileMethod(ee, &mb), QOR_JIT_RESULT_CANNOT_COMPILE);
    EXPECT_EQ(mb.compiledStart, 0u);
    EXPECT_EQ(mb.invokeCost, QOR_JIT_COST_NEVER);
    EXPECT_TRUE(mb.jitFlags & QOR_JIT_FLAG_NEVER_COMPILE);
    // The first refusal marked the method for good. Both fields are reset so that the next call is
    // judged by noCompilations and not by that mark.
    mb.invokeCost = 0;
    mb.jitFlags = 0;
    ee->noCompilations = 1;
    EXPECT_EQ(QORJITcompileMethod(ee, &mb), QOR_JIT_RESULT_DISABLED);
    // Being disabled is a passing state: the cost stays as it was, unlike after
    // QOR_JIT_RESULT_CANNOT_COMPILE, so the method is not ruled out for later.
    EXPECT_EQ(mb.invokeCost, 0);
    free(ee);

    EXPECT_EQ(QORJITsetNeverCompile(nullptr, &mb), 1);
    EXPECT_EQ(mb.jitFlags & QOR_JIT_FLAG_NEVER_COMPILE, QOR_JIT_FLAG_NEVER_COMPILE);

    // Null, a data address, a real glue entry and the highest address. The glue entry is the
    // telling one: it is a glue routine at its linked address, which must not count as copied
    // glue.
    QORWord pcs[] = {0, (QORWord)&mb, (QORWord)&QORCCMletInterpreterDoInvoke, ~(QORWord)0};
    for (QORWord pc : pcs) {
        EXPECT_EQ(QORJITisCompiledCodePc(pc), 0);
        EXPECT_EQ(QORJITisCopiedGluePc(pc), 0);
        EXPECT_EQ(QORJITisCompiledStart(pc), 0);
    }
    EXPECT_EQ(QORJITpcMapCompiledToJava(&mb, (QORWord)&mb), nullptr);
    // These calls get a null environment and must simply return; the patch count shows that
    // installing did nothing.
    QORJITcodeCacheReclaim(nullptr, 0);
    QORJITinstallGcPatches(nullptr);
    QORJITremoveGcPatches(nullptr);
    EXPECT_EQ(r.jit.gcPatchesInstalled, 0);
}

TEST(NoJit, CurrentMethodIsTheTopFramesMethod) {
    QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    // The zeroed environment has no current frame, and the answer is then null rather than a read
    // through a null frame.
    EXPECT_EQ(QORCCMcurrentMethod(ee), nullptr);
    // The method blocks stay uninitialised because just their addresses are compared.
    QORMethodBlock caller, callee;
    QORJavaFrame bottom, top;
    memset(&bottom, 0, sizeof bottom);
    memset(&top, 0, sizeof top);
    bottom.header.prevX = QORframeMakeLink(nullptr, QOR_FRAME_TAG_SAME_CHUNK);
    bottom.header.method = &caller;
    top.header.prevX = QORframeMakeLink(&bottom.header, QOR_FRAME_TAG_SAME_CHUNK);
    top.header.method = &callee;
    // The same two linked frames are used twice and only currentFrame moves, so the answer must
    // come from that frame and not from following prevX.
    ee->javaStack.currentFrame = &bottom.header;
    EXPECT_EQ(QORCCMcurrentMethod(ee), &caller);
    ee->javaStack.currentFrame = &top.header;
    EXPECT_EQ(QORCCMcurrentMethod(ee), &callee);
    free(ee);
}

// Comparing a pc or a stored entry with these addresses tells the routines apart only if no two
// share one, as could happen when a linker folds functions with identical bodies.
TEST(NoJit, GlueEntriesAreDistinct) {
    QORWord e[] = {(QORWord)&QORCCMletInterpreterDoInvoke, (QORWord)&QORCCMinvokeQNIMethod,
                   (QORWord)&QORCCMinvokeJNIMethod, (QORWord)&QORCCMruntimeThrowNullPointerExceptionGlue,
                   (QORWord)&QORCCMruntimeNewGlue, (QORWord)&QORCCMruntimeNewArrayGlue,
                   (QORWord)&QORCCMruntimeANewArrayGlue};
    // Starting k behind i compares each pair once and never an entry with itself: 7 entries make
    // 21 pairs.
    for (size_t i = 0; i < QOR_ARRAY_LENGTH(e); i++)
        for (size_t k = i + 1; k < QOR_ARRAY_LENGTH(e); k++) EXPECT_NE(e[i], e[k]) << i << " " << k;
}

TEST(NoJitDeathTest, EnteringGlueIsFatal) {
    // Fork without re-running the binary: under qemu-arm it cannot be exec'ed.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The call runs in a forked child, and the pattern is matched against what the child wrote to
    // stderr. The message has to name the routine, so a wrong jump can be traced to its entry.
    EXPECT_DEATH(QORCCMletInterpreterDoInvoke(), "QORCCMletInterpreterDoInvoke entered");
    EXPECT_DEATH(QORCCMinvokeJNIMethod(), "QORCCMinvokeJNIMethod entered");
#if !QOR_TARGET_ARM
    // The ARM build has the real compiled-frame iterator.
    QORJITFrameIterator it;
    EXPECT_DEATH(QORJITframeIterInit(nullptr, &it), "no compiled code");
#endif
}

// Results must match to the last bit, so 0.1 + 0.2 is 0.30000000000000004. The last row uses the
// smallest denormal: halved it is a tie that rounds to even, 0, and divided by 0.5 it doubles to
// 1e-323. Arithmetic that flushes denormals to zero would fail there.
TEST(NoJit, DoubleArithmetic) {
    struct { double a, b, sum, diff, prod, quot; } cases[] = {
        {1.5, 2.25, 3.75, -0.75, 3.375, 0.6666666666666666},
        {0.1, 0.2, 0.30000000000000004, -0.1, 0.020000000000000004, 0.5},
        {1e308, 1e308, INFINITY, 0.0, INFINITY, 1.0},
        {1.0, 0.0, 1.0, 1.0, 0.0, INFINITY},
        {-1.0, 0.0, -1.0, -1.0, -0.0, -INFINITY},
        {4.9e-324, 0.5, 0.5, -0.5, 0.0, 1e-323},
    };
    for (auto& c : cases) {
        EXPECT_EQ(QORCCMruntimeDAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(QORCCMruntimeDSub(c.a, c.b), c.diff) << c.a << " - " << c.b;
        EXPECT_EQ(QORCCMruntimeDMul(c.a, c.b), c.prod) << c.a << " * " << c.b;
        EXPECT_EQ(QORCCMruntimeDDiv(c.a, c.b), c.quot) << c.a << " / " << c.b;
    }
    // NaN compares unequal to itself, and -0.0 compares equal to 0.0, so neither can be proved by
    // the EXPECT_EQ rows above; these checks look at the class and the sign bit instead.
    EXPECT_TRUE(std::isnan(QORCCMruntimeDDiv(0.0, 0.0)));
    EXPECT_TRUE(std::signbit(QORCCMruntimeDMul(-1.0, 0.0)));
    EXPECT_TRUE(std::isnan(QORCCMruntimeDAdd(INFINITY, -INFINITY)));
}

}  // namespace
