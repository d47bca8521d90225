// exit_test.cpp: exit procedures (newest first, once, a late registration
// dropped), VM exit through the exit hook and the process exit status, the
// safe exit's conditions, abort's hook called once, and detach refusals.
#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "launcher/javastart.h"

#include <pthread.h>

#include <cstdio>
#include <string>

namespace {

// Each procedure appends its letter, so the string records the order of calls. It has no lock, so
// the multi-threaded tests count with g_runs instead.
std::string g_trace;

void procA() { g_trace += "A"; }
void procB() { g_trace += "B"; }
void procLate() { g_trace += "L"; }
// Registering from inside a run still returns 0, although procLate is then never called.
void procRegistering() {
    g_trace += "R";
    EXPECT_EQ(QORregisterExitProcedure(procLate), 0);
}

class Exit : public testing::Test {
  protected:
    void SetUp() override {
        coreSetUp();
        g_trace.clear();
    }
    // Drains what a test left registered, for instance after a failed ASSERT, before the core
    // state goes.
    void TearDown() override {
        QORrunExitProcedures();
        coreTearDown();
    }
};

TEST_F(Exit, ProceduresRunNewestFirstAndOnce) {
    ASSERT_EQ(QORregisterExitProcedure(procA), 0);
    ASSERT_EQ(QORregisterExitProcedure(procB), 0);
    QORrunExitProcedures();
    EXPECT_EQ(g_trace, "BA");
    EXPECT_EQ(QORglobals.exitProcedures, (QORWord)0);
    QORrunExitProcedures();
    EXPECT_EQ(g_trace, "BA");
}

// procRegistering sits between the other two, so "BRA" shows that the older procA still runs after
// the registration. The second run adds no "L", so the late procedure is not merely deferred.
TEST_F(Exit, ProcedureRegisteredWhileRunningIsDropped) {
    ASSERT_EQ(QORregisterExitProcedure(procA), 0);
    ASSERT_EQ(QORregisterExitProcedure(procRegistering), 0);
    ASSERT_EQ(QORregisterExitProcedure(procB), 0);
    QORrunExitProcedures();
    EXPECT_EQ(g_trace, "BRA");
    EXPECT_EQ(QORglobals.exitProcedures, (QORWord)0);
    QORrunExitProcedures();
    EXPECT_EQ(g_trace, "BRA");
}

// ---- Exit procedures from several threads ----------------------------------------------

int g_runs;
// Atomic because runAll calls it from several threads at once; a plain increment could lose counts
// and fail the totals.
void countingProcedure() { __atomic_fetch_add(&g_runs, 1, __ATOMIC_SEQ_CST); }

enum { kPerThread = 2000, kThreads = 4 };

void* registerMany(void*) {
    // EXPECT rather than ASSERT in the loop, since a failing ASSERT returns without a value and
    // does not compile in a function returning void*.
    for (int i = 0; i < kPerThread; i++)
        EXPECT_EQ(QORregisterExitProcedure(countingProcedure), 0);
    return nullptr;
}

void* runAll(void*) {
    QORrunExitProcedures();
    return nullptr;
}

// Threads registering at once lose no node: each procedure runs once.
TEST_F(Exit, ConcurrentRegistrationsAllRunOnce) {
    g_runs = 0;
    pthread_t t[kThreads];
    for (auto& th : t)
        ASSERT_EQ(pthread_create(&th, nullptr, registerMany, nullptr), 0);
    for (auto& th : t)
        pthread_join(th, nullptr);
    // Runs only after all joins, so the list is complete: 4 threads x 2000 registrations give 8000
    // runs.
    QORrunExitProcedures();
    EXPECT_EQ(g_runs, kPerThread * kThreads);
    EXPECT_EQ(QORglobals.exitProcedures, (QORWord)0);
}

// Threads exiting at once share the list out: no procedure runs twice (nor
// is a node freed twice, which the sanitizer build would report).
TEST_F(Exit, ConcurrentRunsRunEachProcedureOnce) {
    g_runs = 0;
    // All 8000 registrations happen on one thread before the runners start, so only the running is
    // contended.
    for (int i = 0; i < kPerThread * kThreads; i++)
        ASSERT_EQ(QORregisterExitProcedure(countingProcedure), 0);
    pthread_t t[kThreads];
    for (auto& th : t)
        ASSERT_EQ(pthread_create(&th, nullptr, runAll, nullptr), 0);
    for (auto& th : t)
        pthread_join(th, nullptr);
    // Read after every join, because one thread may still be running its share when another finds
    // nothing left. Below 8000 a procedure was lost, above it one ran twice.
    EXPECT_EQ(g_runs, kPerThread * kThreads);
    EXPECT_EQ(QORglobals.exitProcedures, (QORWord)0);
}

void printingProcedure() { fprintf(stderr, "procedure ran\n"); }
// Returns instead of exiting, so QORvmExit itself has to end the process with the status.
void returningExitHook(int status) { fprintf(stderr, "exit hook %d\n", status); }

// EXPECT_EXIT runs the block in a child process, so the hook and the registration do not reach
// later tests. The pattern needs both lines on stderr, the procedure's directly before the hook's.
TEST_F(Exit, VmExitRunsProceduresThenTheHookThenExitsWithTheStatus) {
    EXPECT_EXIT(
        {
            QORglobals.exitHook = returningExitHook;
            (void)QORregisterExitProcedure(printingProcedure);
            QORvmExit(7);
        },
        testing::ExitedWithCode(7), "procedure ran\nexit hook 7\n");
}

TEST_F(Exit, VmExitWithoutHook) {
    EXPECT_EXIT(QORvmExit(3), testing::ExitedWithCode(3), "");
}

int g_destroyCalls;
int g_hookStatus;
jint JNICALL countingDestroy(JavaVM*) {
    g_destroyCalls++;
    return JNI_OK;
}
void recordingSafeExitHook(int status) { g_hookStatus = status; }

TEST_F(Exit, SafeExitOnlyForTheMainThreadWithAHook) {
    struct JNIInvokeInterface_ table;
    // Every entry but DestroyJavaVM stays null, so the safe exit can call no other function of
    // this table.
    memset(&table, 0, sizeof table);
    table.DestroyJavaVM = countingDestroy;
    QORglobals.javaVM = &table;
    g_destroyCalls = 0;
    // -1 is not a status passed here, so it shows that the hook was not called.
    g_hookStatus = -1;

    // Only its address matters, as an environment different from mainEE; its fields are never set.
    QORExecutionEnv other;
    EXPECT_EQ(QORthreadSafeExit(&QORglobals.mainEE, 4), 0);   // no hook
    QORglobals.safeExitHook = recordingSafeExitHook;
    EXPECT_EQ(QORthreadSafeExit(&other, 4), 0);                // not the main thread
    EXPECT_EQ(g_destroyCalls, 0);
    EXPECT_EQ(g_hookStatus, -1);

    // With a hook and the main thread's environment, the VM is destroyed once and the hook
    // receives 4. The result 1 can be seen only because this hook returns.
    EXPECT_EQ(QORthreadSafeExit(&QORglobals.mainEE, 4), 1);   // the hook returned
    EXPECT_EQ(g_destroyCalls, 1);
    EXPECT_EQ(g_hookStatus, 4);
}

int g_abortCalls;
void countingAbortHook() { g_abortCalls++; }

// With a hook that returns, QORabort returns too, which is what makes a second call possible; the
// count stays 1.
TEST_F(Exit, AbortCallsItsHookOnce) {
    g_abortCalls = 0;
    QORglobals.abortHook = countingAbortHook;
    QORabort();
    QORabort();
    EXPECT_EQ(g_abortCalls, 1);
}

TEST_F(Exit, AbortWithoutHookAbortsTheProcess) {
    EXPECT_DEATH(QORabort(), "");
}

// ---- Attach and detach -------------------------------------------------------------

TEST_F(Exit, AttachOfAnAttachedThreadGivesItsOwnEnvAndCountsNothing) {
    uint32_t live = QORglobals.liveThreadCount;
    uint32_t nonDaemon = QORglobals.nonDaemonCount;
    // Both the plain and the daemon form are tried; neither may change a count for a thread that
    // is already attached.
    for (int daemon = 0; daemon < 2; daemon++) {
        void* env = nullptr;
        EXPECT_EQ(QORjniAttachThread(nullptr, &env, nullptr, daemon), JNI_OK);
        EXPECT_EQ(env, (void*)&QORglobals.mainEE.jniEnv);
        EXPECT_EQ(QORglobals.liveThreadCount, live);
        EXPECT_EQ(QORglobals.nonDaemonCount, nonDaemon);
    }
}

struct AttachResult {
    jint rc;
    void* env;
    QORExecutionEnv* currentAfter;
};

void* attachWithoutThreadClass(void* out) {
    AttachResult* r = (AttachResult*)out;
    // Starts as a non-null address, so the null found afterwards proves that the failed attach
    // cleared it.
    r->env = (void*)&r;
    r->rc = QORjniAttachCurrentThread(nullptr, &r->env, nullptr);
    // Has to be read on this thread, because the answer depends on the calling thread.
    r->currentAfter = QORthreadCurrentEE();
    return nullptr;
}

// Without java.lang.Thread's attach methods the attach fails and undoes
// everything: no environment for the thread, counts and thread list as before.
TEST_F(Exit, FailedAttachUndoesEverything) {
    uint32_t live = QORglobals.liveThreadCount;
    uint32_t nonDaemon = QORglobals.nonDaemonCount;
    AttachResult r = {};
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, attachWithoutThreadClass, &r), 0);
    pthread_join(t, nullptr);
    EXPECT_EQ(r.rc, JNI_ERR);
    EXPECT_EQ(r.env, nullptr);
    EXPECT_EQ(r.currentAfter, nullptr);
    EXPECT_EQ(QORglobals.liveThreadCount, live);
    EXPECT_EQ(QORglobals.nonDaemonCount, nonDaemon);
    // The list is back to one entry: mainEE is its head and has no successor.
    EXPECT_EQ(QORglobals.threadList, &QORglobals.mainEE);
    EXPECT_EQ(QORglobals.mainEE.listNext, nullptr);
}

// ---- Detach ----------------------------------------------------------------------

void* detachFromUnknownThread(void* out) {
    *(jint*)out = QORjniDetachCurrentThread(nullptr);
    return nullptr;
}

TEST_F(Exit, DetachOfAThreadUnknownToTheVM) {
    // Starts at 0, which is JNI_OK, so a result that was never stored fails the check.
    jint rc = 0;
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, nullptr, detachFromUnknownThread, &rc), 0);
    pthread_join(t, nullptr);
    EXPECT_EQ(rc, JNI_EDETACHED);
}

TEST_F(Exit, DetachRefusedWhileAJavaFrameIsOnTheStack) {
    QORExecutionEnv* ee = &QORglobals.mainEE;
    QORMethodBlock mb;
    memset(&mb, 0, sizeof mb);
    // The frame is pushed in the GC-unsafe state, and the thread is GC-safe again before it calls
    // detach.
    QORcsBecomeGCUnsafe(ee);
    QORTransitionFrame* tf = QORpushTransitionFrame(ee, &mb);
    QORcsBecomeGCSafe(ee);
    ASSERT_NE(tf, nullptr);
    const uint8_t types[] = {QOR_FRAME_JAVA, QOR_FRAME_COMPILED};
    for (uint8_t type : types) {
        // One transition frame is relabelled as each Java frame type in turn, so no real Java code
        // is needed. A refusal must leave the thread current, counted and listed.
        tf->header.type = type;
        uint32_t live = QORglobals.liveThreadCount;
        EXPECT_EQ(QORjniDetachCurrentThread(nullptr), JNI_ERR);
        EXPECT_EQ(QORthreadCurrentEE(), ee);
        EXPECT_EQ(QORglobals.liveThreadCount, live);
        EXPECT_EQ(QORglobals.threadList, ee);
    }
    // The real type is put back so that the frame is popped as the kind it was pushed as.
    tf->header.type = QOR_FRAME_TRANSITION;
    QORframePop(&ee->javaStack);
}

}  // namespace
