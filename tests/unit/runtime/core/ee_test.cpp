// Execution environments: set-up, attach and detach from native threads, the
// thread list and counts, pools, cells, interrupt masking and GetEnv.
#include "tests/unit/support/corefixture.h"

#include <thread>
#include <vector>

namespace {

int threadListLength() {
    int n = 0;
    for (QORExecutionEnv* e = QORglobals.threadList; e != nullptr; e = e->listNext)
        n++;
    return n;
}

bool threadListHolds(QORExecutionEnv* ee) {
    for (QORExecutionEnv* e = QORglobals.threadList; e != nullptr; e = e->listNext)
        if (e == ee)
            return true;
    return false;
}

// Checks the doubly linked list: each listPrev points at the link that points here.
void checkThreadListLinks() {
    QORExecutionEnv** link = &QORglobals.threadList;
    for (QORExecutionEnv* e = QORglobals.threadList; e != nullptr; e = e->listNext) {
        ASSERT_EQ(e->listPrev, link);
        link = &e->listNext;
    }
}

int countMonitors(QORMonitor* m) {
    int n = 0;
    for (; m != nullptr; m = m->next)
        n++;
    return n;
}

int countRecords(QORLockRecord* r, QORExecutionEnv* owner) {
    int n = 0;
    for (; r != nullptr; r = r->next) {
        EXPECT_EQ(r->owner, owner);
        EXPECT_EQ(r->object, 0u);
        n++;
    }
    return n;
}

TEST_F(CoreTest, MainEnvironmentIsSetUpAndCurrent) {
    QORExecutionEnv* ee = mainEE();
    EXPECT_EQ(QORthreadCurrentEE(), ee);
    EXPECT_EQ(QORglobals.threadList, ee);
    EXPECT_EQ(ee->threadNumber, 0);
    EXPECT_EQ(ee->nonDaemon, 1);
    EXPECT_EQ(ee->gcSafe, 1);
    EXPECT_EQ(ee->csReported, 1);
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_EQ(QORthreadEEFromEnv(&ee->jniEnv), ee);

    // Java stack: base JNI frame without method; the cells are its slots.
    QORJNIFrame* base = (QORJNIFrame*)ee->javaStack.currentFrame;
    EXPECT_EQ(base->header.type, QOR_FRAME_JNI);
    EXPECT_EQ(base->header.method, nullptr);
    EXPECT_EQ(QORframePrev(&base->header), nullptr);
    EXPECT_EQ(base->liveCount, 7u);
    EXPECT_EQ(base->freeList, 0u);
    QORWord* slots = QORjniFrameSlots(base);
    QORObjectCell* cells[] = {ee->threadCell,       ee->scratchCells[0],     ee->scratchCells[1],
                              ee->scratchCells[2],  ee->allocRetryCell,      ee->pendingExceptionCell,
                              ee->currentExceptionCell};
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(cells); i++) {
        EXPECT_EQ((QORWord*)cells[i], slots + i) << i;
        EXPECT_EQ(cells[i]->ref, 0u);
    }
    EXPECT_EQ(base->header.topOfStack, slots + QOR_ARRAY_LENGTH(cells));
    EXPECT_EQ(ee->javaStack.maxSize, (uint32_t)QOR_JAVA_STACK_MAX_DEFAULT);
    EXPECT_EQ(ee->javaStack.minChunkSize, (uint32_t)QOR_JAVA_STACK_CHUNK_DEFAULT);
    EXPECT_EQ(ee->javaStack.totalSize, (uint32_t)QOR_JAVA_STACK_MIN_DEFAULT);

    // Local-root stack: 20 words, up to 60, with a local-root frame.
    EXPECT_EQ(ee->localRootStack.totalSize, 20u);
    EXPECT_EQ(ee->localRootStack.maxSize, 60u);
    EXPECT_EQ(ee->localRootStack.currentFrame->type, QOR_FRAME_LOCAL_ROOT);

    // Pools: 1 spare and 16 reserve monitors, 1 free and 3 reserve lock records.
    ASSERT_NE(ee->spareMonitor, nullptr);
    EXPECT_EQ(ee->spareMonitor->state, QOR_MONITOR_FREE);
    EXPECT_EQ(ee->spareMonitor->lock.mutex.owner, nullptr);
    EXPECT_EQ(countMonitors(ee->spareMonitor), 1);
    EXPECT_EQ(countMonitors(ee->reserveMonitors), 16);
    EXPECT_EQ(countRecords(ee->freeLockRecord, ee), 1);
    EXPECT_EQ(countRecords(ee->reserveLockRecords, ee), 3);
    EXPECT_EQ(ee->ownedLockRecords, nullptr);
}

TEST_F(CoreTest, JavaStackSizesComeFromTheXoptValues) {
    QORglobals.javaStackMinSize = 100;
    QORglobals.javaStackMaxSize = 1000;
    QORglobals.javaStackChunkSize = 64;
    QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    ASSERT_EQ(QORthreadInitEE(mainEE(), ee, nullptr), 1);
    EXPECT_EQ(ee->javaStack.totalSize, 100u);
    EXPECT_EQ(ee->javaStack.maxSize, 1000u);
    EXPECT_EQ(ee->javaStack.minChunkSize, 64u);
    QORthreadDestroyEE(ee);
    free(ee);
}

TEST_F(CoreTest, InitFailureLeavesNothingBuilt) {
    // A Java stack whose minimum exceeds its maximum cannot be made.
    QORglobals.javaStackMinSize = 4000;
    QORglobals.javaStackMaxSize = 2000;
    QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    EXPECT_EQ(QORthreadInitEE(mainEE(), ee, nullptr), 0);
    EXPECT_EQ(ee->javaStack.firstChunk, nullptr);
    EXPECT_EQ(ee->localRootStack.firstChunk, nullptr);
    EXPECT_EQ(ee->spareMonitor, nullptr);
    EXPECT_EQ(ee->freeLockRecord, nullptr);
    free(ee); // the leak checker of the sanitizer build sees anything left
}

// ---- Native threads --------------------------------------------------------------------

struct Seen {
    QORExecutionEnv* current = nullptr;
    int threadNumber = -1;
    int inList = 0;
    int nonDaemon = -1;
    uint32_t liveCount = 0;
    uint32_t nonDaemonCount = 0;
    std::atomic<int>* release = nullptr;
    std::atomic<int>* ready = nullptr;
};

void recordBody(QORExecutionEnv* ee, void* arg) {
    Seen* s = (Seen*)arg;
    s->current = QORthreadCurrentEE();
    s->threadNumber = ee->threadNumber;
    s->nonDaemon = ee->nonDaemon;
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    s->inList = threadListHolds(ee);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    if (s->ready)
        s->ready->fetch_add(1);
    if (s->release)
        while (!s->release->load())
            QORthreadYield();
}

struct AttachCase {
    const char* name;
    int threads;
    int daemons; // the first `daemons` threads are daemons
};

class AttachDetach : public CoreTest, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(AttachDetach, EnvironmentsOfNativeThreads) {
    const AttachCase& c = GetParam();
    std::atomic<int> release{0}, ready{0};
    std::vector<Seen> seen((size_t)c.threads);
    std::vector<CoreVMThread> threads((size_t)c.threads);
    for (int i = 0; i < c.threads; i++) {
        seen[i].release = &release;
        seen[i].ready = &ready;
        threads[i].daemon = i < c.daemons;
        threads[i].start(recordBody, &seen[i]);
    }
    while (ready.load() < c.threads)
        QORthreadYield();

    // All attached at once: the list holds them all, newest first, numbered in order.
    QORsysMutexLock(mainEE(), &QORglobals.threadListLock);
    EXPECT_EQ(threadListLength(), c.threads + 1);
    checkThreadListLinks();
    int prevNumber = 1 << 30;
    for (QORExecutionEnv* e = QORglobals.threadList; e != nullptr; e = e->listNext) {
        EXPECT_LT(e->threadNumber, prevNumber);
        prevNumber = e->threadNumber;
    }
    EXPECT_EQ(prevNumber, 0); // the main thread is last
    QORsysMutexUnlock(mainEE(), &QORglobals.threadListLock);
    // Counted by the fixture's threads (main counts 1 of each).
    EXPECT_EQ(QORglobals.liveThreadCount, (uint32_t)c.threads + 1);
    EXPECT_EQ(QORglobals.nonDaemonCount, (uint32_t)(c.threads - c.daemons) + 1);

    release = 1;
    for (auto& t : threads)
        t.join();

    std::vector<int> numbers;
    for (int i = 0; i < c.threads; i++) {
        EXPECT_EQ(seen[i].current, threads[i].ee) << i;
        EXPECT_EQ(seen[i].inList, 1) << i;
        EXPECT_EQ(seen[i].nonDaemon, i < c.daemons ? 0 : 1) << i;
        EXPECT_GE(seen[i].threadNumber, 1) << i;
        EXPECT_LE(seen[i].threadNumber, c.threads) << i;
        for (int n : numbers)
            EXPECT_NE(n, seen[i].threadNumber);
        numbers.push_back(seen[i].threadNumber);
    }
    // Detached again: only the main thread is left, counts back where they were.
    EXPECT_EQ(QORglobals.threadList, mainEE());
    EXPECT_EQ(threadListLength(), 1);
    checkThreadListLinks();
    EXPECT_EQ(QORglobals.liveThreadCount, 1u);
    EXPECT_EQ(QORglobals.nonDaemonCount, 1u);
    EXPECT_EQ(QORglobals.nextThreadNumber, c.threads + 1);
    EXPECT_EQ(QORthreadCurrentEE(), mainEE());
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachDetach,
                         ::testing::Values(AttachCase{"one", 1, 0}, AttachCase{"oneDaemon", 1, 1},
                                           AttachCase{"eight", 8, 0}, AttachCase{"mixed", 8, 3}),
                         [](const ::testing::TestParamInfo<AttachCase>& i) {
                             return std::string(i.param.name);
                         });

// Threads that detach in an order other than the list order unlink cleanly.
void detachOrderBody(QORExecutionEnv*, void* arg) {
    std::atomic<int>* gate = (std::atomic<int>*)arg;
    while (!gate->load())
        QORthreadYield();
}

TEST_F(CoreTest, UnlinkingFromTheMiddleOfTheThreadList) {
    std::atomic<int> gates[3];
    CoreVMThread t[3];
    for (int i = 0; i < 3; i++) {
        gates[i] = 0;
        t[i].start(detachOrderBody, &gates[i]);
        while (t[i].attached.load() == 0)
            QORthreadYield();
    }
    int order[] = {1, 0, 2}; // middle, then last-attached-but-one, then head
    int left = 4;
    for (int i : order) {
        gates[i] = 1;
        t[i].join();
        left--;
        QORsysMutexLock(mainEE(), &QORglobals.threadListLock);
        EXPECT_EQ(threadListLength(), left);
        checkThreadListLinks();
        QORsysMutexUnlock(mainEE(), &QORglobals.threadListLock);
    }
}

void exitLaterBody(QORExecutionEnv*, void* arg) {
    struct timespec d = {0, 50 * 1000000};
    nanosleep(&d, nullptr);
    *(int*)arg = 1;
}

TEST_F(CoreTest, WaitForAllThreadsReturnsWhenTheOthersHaveEnded) {
    int done[3] = {0, 0, 0};
    CoreVMThread t[3];
    for (int i = 0; i < 3; i++) {
        t[i].daemon = i == 2;
        t[i].start(exitLaterBody, &done[i]);
        while (t[i].attached.load() == 0)
            QORthreadYield();
    }
    QORthreadWaitForAllThreads(mainEE());
    EXPECT_EQ(QORglobals.liveThreadCount, 1u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(done[i], 1);
        t[i].join();
    }
}

TEST_F(CoreTest, ThreadCountsWithTheNonDaemonFlag) {
    QORExecutionEnv* ee = mainEE();
    struct {
        int nonDaemon;
        uint32_t live, nonDaemonCount;
    } steps[] = {{1, 2, 2}, {0, 3, 2}, {1, 4, 3}};
    for (auto& s : steps) {
        QORthreadCountIncrement(ee, s.nonDaemon);
        EXPECT_EQ(QORglobals.liveThreadCount, s.live);
        EXPECT_EQ(QORglobals.nonDaemonCount, s.nonDaemonCount);
    }
    for (int i = QOR_ARRAY_LENGTH(steps) - 1; i >= 0; i--)
        QORthreadCountDecrement(ee, steps[i].nonDaemon);
    EXPECT_EQ(QORglobals.liveThreadCount, 1u);
    EXPECT_EQ(QORglobals.nonDaemonCount, 1u);
}

// ---- Interrupts -------------------------------------------------------------------------

TEST_F(CoreTest, InterruptMaskHoldsAnInterruptBackUntilUnmask) {
    QORExecutionEnv* ee = mainEE();
    QORThreadRecord* rec = &ee->threadRecord;
    // Pending before masking: moved into savedInterrupt.
    QORthreadInterrupt(rec);
    EXPECT_EQ(QORthreadMaskInterrupts(ee), 0);
    EXPECT_EQ(ee->interruptsMasked, 1);
    EXPECT_EQ(ee->savedInterrupt, 1);
    EXPECT_EQ(QORthreadIsInterrupted(rec, 0), 0);
    // Masking again reports the earlier mask and keeps the saved interrupt.
    EXPECT_EQ(QORthreadMaskInterrupts(ee), 1);
    EXPECT_EQ(ee->savedInterrupt, 1);
    QORthreadUnmaskInterrupts(ee);
    EXPECT_EQ(ee->interruptsMasked, 0);
    EXPECT_EQ(ee->savedInterrupt, 0);
    EXPECT_EQ(QORthreadIsInterrupted(rec, 1), 1); // delivered at unmask
    // Nothing pending: unmask delivers nothing.
    EXPECT_EQ(QORthreadMaskInterrupts(ee), 0);
    EXPECT_EQ(ee->savedInterrupt, 0);
    QORthreadUnmaskInterrupts(ee);
    EXPECT_EQ(QORthreadIsInterrupted(rec, 0), 0);
}

TEST_F(CoreTest, FlagsWordChangesByBits) {
    QORExecutionEnv* ee = mainEE();
    QORthreadFlagsSet(ee, QOR_EE_FLAG_INTERRUPTED);
    QORthreadFlagsSet(ee, QOR_EE_FLAG_IN_NATIVE);
    EXPECT_EQ(QORthreadFlagsGet(ee), QOR_EE_FLAG_INTERRUPTED | QOR_EE_FLAG_IN_NATIVE);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_IN_NATIVE);
    EXPECT_EQ(QORthreadFlagsGet(ee), (uint32_t)QOR_EE_FLAG_INTERRUPTED);
    QORthreadFlagsSet(ee, QOR_EE_FLAG_WAITING_TIMED);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_WAIT_STATES);
    EXPECT_EQ(QORthreadFlagsGet(ee), (uint32_t)QOR_EE_FLAG_INTERRUPTED);
    QORthreadFlagsClear(ee, QOR_EE_FLAG_INTERRUPTED);
    EXPECT_EQ(QORthreadFlagsGet(ee), 0u);

    QORthreadPostExit(ee);
    QORthreadPostExit(ee);
    EXPECT_EQ(ee->exitPosted, 1);
}

// ---- Exceptions without allocation -----------------------------------------------------------

TEST_F(CoreTest, PreallocatedErrorsBecomePending) {
    QORExecutionEnv* ee = mainEE();
    EXPECT_EQ(QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell), 1);
    EXPECT_EQ(ee->exceptionPending, 1);
    EXPECT_EQ(ee->throwing, 1);
    EXPECT_EQ(ee->pendingExceptionCell->ref, (QORWord)coreFakeErrors().oomObject);
    EXPECT_TRUE(QORcsIsGCSafe(ee));
    ee->exceptionPending = 0;
    ee->throwing = 0;
    ee->pendingExceptionCell->ref = 0;
    // Before the heap exists there is no error object to raise.
    QORObjectCell empty{0};
    EXPECT_EQ(QORthreadRaisePreallocated(ee, &empty), 0);
    EXPECT_EQ(QORthreadRaisePreallocated(ee, nullptr), 0);
    EXPECT_EQ(ee->exceptionPending, 0);
}

// ---- GetEnv ------------------------------------------------------------------------------------

struct EnvCase {
    jint version;
    jint result;
};

class GetEnvVersions : public CoreTest, public ::testing::WithParamInterface<EnvCase> {};

TEST_P(GetEnvVersions, Result) {
    void* env = (void*)1;
    EXPECT_EQ(QORjniGetEnv(&QORglobals.javaVM, &env, GetParam().version), GetParam().result);
    EXPECT_EQ(env, GetParam().result == 0 ? (void*)&mainEE()->jniEnv : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, GetEnvVersions,
                         ::testing::Values(EnvCase{0x10001, 0}, EnvCase{0x10002, 0}, EnvCase{0x10004, 0},
                                           EnvCase{0x10003, -3}, EnvCase{0x10006, -3}, EnvCase{0, -3}));

TEST(CoreInvocation, DefaultInitArgsAreNotOffered) {
    JavaVMInitArgs args{};
    EXPECT_EQ(QORjniGetDefaultJavaVMInitArgs(&args), -1);
}

TEST_F(CoreTest, GetEnvOnAThreadUnknownToTheVM) {
    void* env = (void*)1;
    jint result = 1;
    std::thread t([&] { result = QORjniGetEnv(&QORglobals.javaVM, &env, 0x10002); });
    t.join();
    EXPECT_EQ(result, -2);
    EXPECT_EQ(env, nullptr);
}

} // namespace

namespace {

TEST_F(CoreTest, GlobalMonitorFreeListIsFilledAndReleased) {
    QORExecutionEnv* ee = mainEE();
    ASSERT_EQ(QORsyncPreallocateGlobalMonitors(ee, QOR_SYNC_GLOBAL_MONITORS), 1);
    int n = 0;
    for (QORMonitor* m = QORglobals.monitorsFree; m != nullptr; m = m->next) {
        EXPECT_EQ(m->state, QOR_MONITOR_FREE);
        EXPECT_EQ(m->object, 0u);
        EXPECT_EQ(m->lock.mutex.owner, nullptr);
        EXPECT_EQ(m->lock.mutex.count, 0);
        n++;
    }
    EXPECT_EQ(n, 10);
    ee->pinnedMonitorCount = 3;
    QORsyncDestroyGlobal(ee, &QORglobals);
    EXPECT_EQ(QORglobals.monitorsFree, nullptr);
    EXPECT_EQ(ee->pinnedMonitorCount, 0);
}

TEST_F(CoreTest, MonitorMadeOwnedIsHeldUntilReleased) {
    QORExecutionEnv* ee = mainEE();
    QORMonitor* m = (QORMonitor*)calloc(1, sizeof(QORMonitor));
    ASSERT_EQ(QORmonitorInit(ee, m, ee, 1), 1);
    EXPECT_EQ(m->lock.mutex.owner, ee);
    EXPECT_EQ(m->lock.mutex.count, 1);
    EXPECT_EQ(QORreentrantMutexTryLock(ee, &m->lock.mutex), 1); // recursion
    EXPECT_EQ(m->lock.mutex.count, 2);
    QORreentrantMutexUnlock(ee, &m->lock.mutex);
    QORreentrantMutexUnlock(ee, &m->lock.mutex);
    EXPECT_EQ(m->lock.mutex.owner, nullptr);
    QORmonitorDestroy(m);
    free(m);
}

} // namespace
