// The compile driver's retries by error code, driven by a code generator of
// the test's own that fails attempts as a script says; the checks before
// the first attempt; and the default back end, which cannot generate code.
#include "front_fixture.h"

#include "jit/backend.h"
#include "jit/driver.h"
#include "vmglobals.h"

namespace {

// One scripted attempt: the error the generator raises (1: succeed), the
// inlining depth it claims to have used, and the buffer size it asks for.
struct Step {
    int32_t error;
    int32_t deepest;
    uint32_t asked;
    // Spill words that genLayout reports; 256 makes the driver refuse a method whose code was
    // generated without error.
    uint32_t spill;
};

// The state that the back end's functions and the tests share through g_script. genGenerate takes
// one step per attempt and advances next; the counters tell the test afterwards how many attempts
// were committed or discarded.
struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    int discards = 0;
    int commits = 0;
    uint32_t lastAsked = 0;
    alignas(8) uint8_t code[256];
};

// The back end's functions get no argument for the test's own data, so they reach the script
// through this global. It must point to a live Script before the driver runs with kScripted.
Script* g_script;

void genEnsure(QORJITContext*) {}
void genGenerate(QORJITContext* c) {
    Script* s = g_script;
    // Past the end of the script the method cannot be compiled.
    Step st = s->next < s->steps.size() ? s->steps[s->next] : Step{2, 0, 0, 0};
    // next moves on before the error is raised, so from here on the current attempt's step is
    // steps[next - 1]; genLayout relies on that.
    s->next++;
    if (st.deepest > c->deepestInlining) c->deepestInlining = st.deepest;
    s->lastAsked = st.asked;
    c->ee->jitBranchOffset = 99; // the driver restores the thread's request
    // Raised last: the depth and the buffer size must already be stored when the driver handles
    // the error.
    if (st.error != 1) QORJITerror(c, st.error);
}
void genMaps(QORJITContext*) {}
void genLayout(QORJITContext* c, QORJITCodeLayout* l) {
    (void)c;
    Script* s = g_script;
    // The code starts 64 bytes into the block, which leaves room below it for the header of the
    // compiled method.
    QORWord start = (QORWord)(s->code + 64);
    l->codeStart = start;
    l->interpreterEntry = start + 8;
    l->pcMap = start + 32;
    l->stackMaps = start + 40;
    l->codeBlock = (QORWord)s->code;
    // There is no range check here: an attempt past the end of the script raises error 2 and so
    // must not get as far as the layout.
    l->spillWords = s->steps[s->next - 1].spill;
}
void genCommit(QORJITContext*) { g_script->commits++; }
void genDiscard(QORJITContext*) { g_script->discards++; }
uint32_t genAsked(QORJITContext*) { return g_script->lastAsked; }

int genCan() { return 1; }

const QORJITBackEnd kScripted = {genEnsure, genGenerate, genMaps, genLayout, genCommit, genDiscard, genAsked, genCan};

// One attempt as the driver's trace reports it. The code is the outcome after the layout too, so
// the step {1, 0, 0, 256} is seen as 2.
struct Seen {
    int32_t code, depthLimit, extraSteps;
    uint32_t minimumSize;
};

void traceAttempt(QORJITDriverTrace* t, QORJITContext* c, int32_t code, int32_t depthLimit, int32_t extra,
                  uint32_t minimum) {
    (void)c;
    ((std::vector<Seen>*)t->data)->push_back(Seen{code, depthLimit, extra, minimum});
}

class JitDriver : public ::testing::Test {
protected:
    void SetUp() override {
        vmCoreSetUp();
        vmCoreAttachMain();
        ee = &QORglobals.mainEE;
        memset(&jit, 0, sizeof jit);
        jit.maxWorkingMemorySize = 1048576;
        jit.maxInliningDepth = 12;
        jit.climit = 20000;
        jit.XregisterPhis = jit.XregisterLocals = 1;
        QORglobals.clinitMemberID = 0x00070001u;
    }
    void TearDown() override {
        (void)QORJITsetBackEnd(nullptr);
        vmCoreTearDown();
    }
    QORExecutionEnv* ee = nullptr;
    QORJITGlobals jit;
};

struct RetryCase {
    const char* name;
    std::vector<Step> steps;
    int result;
    std::vector<Seen> seen;
    uint16_t cost;       // the method's cost afterwards
    bool neverCompile;
};

TEST_F(JitDriver, RetriesByErrorCode) {
    // Buffers: the first step asks for 400, so the second attempt runs with 2 extra steps and a
    // minimum of 400; it asks for 300, which is less, so the third has 4 extra steps and still
    // 400. Size limit: the first attempt may go 12 deep but used 3, so the next limit is 2, then
    // 1. Phi conflict: a used depth of 4 gives limit 1, not 3, then 0; a failure at 0 ends the
    // retries with error 8.
    const RetryCase cases[] = {
        {"installed at once", {{1, 0, 0, 0}}, 1, {{1, 12, 0, 0}}, 0, false},
        {"buffer too small twice: larger buffers",
         {{5, 0, 400, 0}, {5, 0, 300, 0}, {1, 0, 0, 0}}, 1,
         {{5, 12, 0, 0}, {5, 12, 2, 400}, {1, 12, 4, 400}}, 0, false},
        {"size limit while inlining: less inlining each time",
         {{6, 3, 0, 0}, {6, 2, 0, 0}, {1, 0, 0, 0}}, 1,
         {{6, 12, 0, 0}, {6, 2, 0, 0}, {1, 1, 0, 0}}, 0, false},
        {"phi conflict: at most one level, then none, then give up",
         {{8, 4, 0, 0}, {8, 1, 0, 0}, {8, 0, 0, 0}}, 8,
         {{8, 12, 0, 0}, {8, 1, 0, 0}, {8, 0, 0, 0}}, 40000, false},
        {"phi conflict, then installed", {{8, 2, 0, 0}, {1, 0, 0, 0}}, 1, {{8, 12, 0, 0}, {1, 1, 0, 0}}, 0, false},
        {"no resources: wait", {{3, 0, 0, 0}}, 3, {{3, 12, 0, 0}}, 40000, false},
        {"cannot compile: never again", {{2, 0, 0, 0}}, 2, {{2, 12, 0, 0}}, 0xffff, true},
        {"more than 255 spill words", {{1, 0, 0, 256}}, 2, {{2, 12, 0, 0}}, 0xffff, true},
    };
    for (const RetryCase& k : cases) {
        // Each case needs a new method, as the driver leaves its outcome in the method block: the
        // cost, the flags and the address of the code.
        FakeMethod fm(1, 1, QOR_METHOD_ACC_STATIC, {0xb1});
        QORMethodBlock* mb = fm.mb();
        mb->invokeCost = 0;
        Script script;
        script.steps = k.steps;
        g_script = &script;
        (void)QORJITsetBackEnd(&kScripted);
        std::vector<Seen> seen;
        QORJITDriverTrace trace{traceAttempt, &seen};
        // genGenerate overwrites this with 99, so finding 7 afterwards shows that the driver put
        // the value back, after failures as well as after success.
        ee->jitBranchOffset = 7;
        uint32_t attemptsBefore = jit.compileAttempts;
        uint32_t neverBefore = jit.neverCompileCount;
        EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), k.result) << k.name;
        EXPECT_EQ(jit.compileAttempts, attemptsBefore + 1) << k.name;
        EXPECT_EQ(jit.neverCompileCount, neverBefore + (k.result == 2 ? 1u : 0u)) << k.name;
        EXPECT_EQ(jit.compiling, 0) << k.name;
        EXPECT_EQ(ee->jitBranchOffset, 7) << k.name;
        ASSERT_EQ(seen.size(), k.seen.size()) << k.name;
        for (size_t i = 0; i < seen.size(); i++) {
            EXPECT_EQ(seen[i].code, k.seen[i].code) << k.name << " attempt " << i;
            EXPECT_EQ(seen[i].depthLimit, k.seen[i].depthLimit) << k.name << " attempt " << i;
            EXPECT_EQ(seen[i].extraSteps, k.seen[i].extraSteps) << k.name << " attempt " << i;
            EXPECT_EQ(seen[i].minimumSize, k.seen[i].minimumSize) << k.name << " attempt " << i;
        }
        EXPECT_EQ(mb->invokeCost, k.cost) << k.name;
        EXPECT_EQ((mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE) != 0, k.neverCompile) << k.name;
        if (k.result == 1) {
            QORWord start = (QORWord)(script.code + 64);
            EXPECT_EQ(mb->compiledStart, start) << k.name;
            EXPECT_EQ(mb->compiledEntry, start) << k.name;
            EXPECT_EQ(script.commits, 1) << k.name;
            QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(start);
            EXPECT_EQ(h->useCount, 2) << k.name;
            EXPECT_EQ(h->method, (QORWord)mb) << k.name;
            // Offsets count from the header, which ends where the code starts, so 8 bytes into the
            // code is the header's size plus 8. pcMap and blockOffset are kept in units of two
            // bytes, hence the doubling in their checks.
            EXPECT_EQ(h->interpreterEntry, sizeof(QORJITCompiledMethodHeader) + 8) << k.name;
            EXPECT_EQ(h->pcMap * 2, (int)(sizeof(QORJITCompiledMethodHeader) + 32)) << k.name;
            EXPECT_EQ(h->inliningTable, 0) << k.name;
            EXPECT_EQ(h->frameWords, 1 + 1 + 8) << k.name; // the root frame: capacity
            EXPECT_EQ(h->locals, 1) << k.name;
            EXPECT_EQ((QORWord)h + h->blockOffset * 2, (QORWord)script.code) << k.name;
        } else {
            EXPECT_EQ(mb->compiledStart, 0u) << k.name;
            EXPECT_EQ(script.commits, 0) << k.name;
        }
        // A failed attempt is discarded once and an installed one is not: three attempts that end
        // in success make two discards.
        EXPECT_EQ(script.discards, (int)seen.size() - (k.result == 1 ? 1 : 0)) << k.name;
    }
}

// The checks run on one method and one jit, so each step undoes the state of the one before, while
// the counters carry on. The script's single step would succeed, so an empty seen at the end shows
// that no attempt got through.
TEST_F(JitDriver, ChecksBeforeTheFirstAttempt) {
    Script script;
    script.steps = {{1, 0, 0, 0}};
    g_script = &script;
    (void)QORJITsetBackEnd(&kScripted);
    std::vector<Seen> seen;
    QORJITDriverTrace trace{traceAttempt, &seen};
    FakeMethod fm(1, 1, QOR_METHOD_ACC_STATIC, {0xb1});
    QORMethodBlock* mb = fm.mb();
    // Compilations disabled for the thread: not even the lock is taken.
    ee->noCompilations = 1;
    EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), QOR_JIT_RESULT_DISABLED);
    EXPECT_EQ(jit.compileAttempts, 0u);
    ee->noCompilations = 0;
    // Already compiled: untouched.
    mb->compiledStart = 0x1234;
    mb->invokeCost = 55;
    EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), QOR_JIT_RESULT_COMPILED);
    EXPECT_EQ(mb->invokeCost, 55);
    // This request is counted although the method was already compiled; the one above, with
    // compilations disabled, was not.
    EXPECT_EQ(jit.compileAttempts, 1u);
    mb->compiledStart = 0;
    // Marked never-compile.
    mb->jitFlags = QOR_JIT_FLAG_NEVER_COMPILE;
    EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), QOR_JIT_RESULT_CANNOT_COMPILE);
    EXPECT_EQ(mb->invokeCost, QOR_JIT_COST_NEVER);
    // A class initialiser is never compiled and gets marked on the first request.
    mb->jitFlags = 0;
    mb->memberID = QORglobals.clinitMemberID;
    EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), QOR_JIT_RESULT_CANNOT_COMPILE);
    EXPECT_EQ(mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE, QOR_JIT_FLAG_NEVER_COMPILE);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(jit.neverCompileCount, 0u);
}

// Without a code generator no attempt is made (not even the front end's
// translation): the method gets the outcome of error 2 at once.
TEST_F(JitDriver, WithoutACodeGeneratorNothingIsInstalled) {
    (void)QORJITsetBackEnd(nullptr);
    std::vector<Seen> seen;
    QORJITDriverTrace trace{traceAttempt, &seen};
    // iload_0, iconst_1, iadd, ireturn: the front end would translate it.
    FakeMethod fm(1, 2, QOR_METHOD_ACC_STATIC, {0x1a, 0x04, 0x60, 0xac});
    QORMethodBlock* mb = fm.mb();
    uint32_t attemptsBefore = jit.compileAttempts;
    EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), QOR_JIT_RESULT_CANNOT_COMPILE);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(jit.compileAttempts, attemptsBefore + 1);
    EXPECT_EQ(mb->compiledStart, 0u);
    EXPECT_EQ(mb->compiledEntry, 0u);
    EXPECT_EQ(mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE, QOR_JIT_FLAG_NEVER_COMPILE);
    EXPECT_EQ(mb->invokeCost, QOR_JIT_COST_NEVER);
    EXPECT_EQ(jit.neverCompileCount, 1u);
}

// A method without compiled code is marked, with result 1. With compiled code the result is 0 and
// the flags stay as they were, but a native method gives 1 even though compiledStart is still set
// from the step before.
TEST_F(JitDriver, NeverCompileMark) {
    FakeMethod fm(1, 1, QOR_METHOD_ACC_STATIC, {0xb1});
    QORMethodBlock* mb = fm.mb();
    EXPECT_EQ(QORJITmarkNeverCompile(ee, mb), 1);
    EXPECT_TRUE(mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE);
    mb->jitFlags = 0;
    mb->compiledStart = 0x1000;
    EXPECT_EQ(QORJITmarkNeverCompile(ee, mb), 0);
    EXPECT_EQ(mb->jitFlags, 0);
    mb->invokerAndAccess |= QOR_METHOD_ACC_NATIVE;
    EXPECT_EQ(QORJITmarkNeverCompile(ee, mb), 1);
}

} // namespace
