// The ranked global locks (table, recursion, waits), reentrant condition
// mutexes, and microlocks (exclusion and hand-off).
#include "tests/unit/support/corefixture.h"

#include <thread>
#include <vector>

namespace {

// Index i of the table must hold the lock of rank i + 1, and the name is kept twice, in the table
// row and in the lock, so both are compared.
TEST_F(CoreTest, LockTableIsInRankOrder) {
    static const char* const expected[] = {
        "NULL classloader lock", "jit lock",          "heap lock",
        "thread-list lock",      "class table lock",  "loader cache lock",
        "global roots lock",     "weak global roots lock", "typeid lock",
        "fast sync lock",        "intern table lock", "timestamp list lock",
    };
    // Asserted before the loop because the loop indexes expected by the table's count; a longer
    // table would read past the array.
    ASSERT_EQ(QOR_ARRAY_LENGTH(expected), (size_t)QOR_SYSLOCK_COUNT);
    for (int i = 0; i < QOR_SYSLOCK_COUNT; i++) {
        EXPECT_STREQ(QORsysMutexTable[i].name, expected[i]) << i;
        EXPECT_STREQ(QORsysMutexTable[i].lock->name, expected[i]) << i;
        EXPECT_EQ(QORsysMutexTable[i].lock->rank, i + 1) << i;
    }
    // Rank constants start at 1 and table indexes at 0, hence the subtraction.
    EXPECT_EQ(QORsysMutexTable[QOR_LOCK_RANK_threadListLock - 1].lock, &QORglobals.threadListLock);
    EXPECT_EQ(QORsysMutexTable[QOR_LOCK_RANK_fastSyncLock - 1].lock, &QORglobals.fastSyncLock);
    // The gc-safe lock is not one of the 12 table rows. Its rank of 254 places it above all of
    // them.
    EXPECT_EQ(QORglobals.gcSafeState.lock.rank, 254);
    EXPECT_STREQ(QORglobals.gcSafeState.lock.name, "gc-safe");
}

// Whether another thread (with its own environment) can take the lock now.
struct TryFromOther {
    QORSysMutex* lock;
    // Stays -1 if the thread body never ran, which keeps that case apart from 0, a refused lock.
    int got = -1;
};

void tryFromOtherBody(QORExecutionEnv* ee, void* arg) {
    TryFromOther* t = (TryFromOther*)arg;
    // A successful try is undone at once by the same thread, so the probe leaves the lock as it
    // found it.
    t->got = QORsysMutexTryLock(ee, t->lock);
    if (t->got)
        QORsysMutexUnlock(ee, t->lock);
}

int otherThreadCanTake(QORSysMutex* lock) {
    TryFromOther t{lock};
    CoreVMThread th;
    th.start(tryFromOtherBody, &t);
    // The join keeps t alive for as long as the thread uses it, and makes reading got afterwards
    // free of a race.
    th.join();
    return t.got;
}

class SysMutexRecursion : public CoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(SysMutexRecursion, FreedOnlyAtTheLastUnlock) {
    int depth = GetParam();
    QORExecutionEnv* ee = mainEE();
    QORSysMutex* lock = &QORglobals.classTableLock;
    for (int i = 0; i < depth; i++) {
        // Even steps use the try call and odd steps the blocking one, so both must count recursion
        // alike. Depth 3 runs try, lock, try and ends with a count of 3.
        if (i % 2)
            QORsysMutexLock(ee, lock);
        else
            ASSERT_EQ(QORsysMutexTryLock(ee, lock), 1);
    }
    EXPECT_EQ(lock->mutex.count, depth);
    EXPECT_EQ(lock->mutex.owner, ee);
    EXPECT_TRUE(QORsysMutexIsOwner(ee, lock));
    for (int i = depth; i > 0; i--) {
        // Probed before each unlock: with depth 3 the other thread is refused three times and gets
        // the lock only after the third unlock.
        EXPECT_EQ(otherThreadCanTake(lock), 0) << "held at depth " << i;
        QORsysMutexUnlock(ee, lock);
    }
    EXPECT_EQ(lock->mutex.owner, nullptr);
    EXPECT_EQ(lock->mutex.count, 0);
    EXPECT_EQ(otherThreadCanTake(lock), 1);
}

INSTANTIATE_TEST_SUITE_P(Depths, SysMutexRecursion, ::testing::Values(1, 2, 3, 7));

// A waiter with a recursion count of 3 releases the lock for other threads and
// returns with the count 3 again.
struct WaitShare {
    QORCondVar cv;
    // Set by the waiter while it already holds the lock, so the notifier does not compete for it
    // too early.
    std::atomic<int> waiting{0};
    std::atomic<int> notifierHeldIt{0};
    int result = -1;
    int countAfter = -1;
};

void notifierBody(QORExecutionEnv* ee, void* arg) {
    WaitShare* w = (WaitShare*)arg;
    while (!w->waiting.load())
        QORthreadYield();
    // Blocks until the wait has given up all three levels. If the wait released only one, this
    // call would never return and the test would hang.
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    w->notifierHeldIt = QORsysMutexIsOwner(ee, &QORglobals.loaderCacheLock);
    // Sent with the lock held. The notifier can hold it only once the waiter is inside its wait,
    // so the notification cannot come too early and be lost.
    QORcondvarNotify(&w->cv);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
}

TEST_F(CoreTest, WaitReleasesTheWholeRecursionAndRestoresIt) {
    QORExecutionEnv* ee = mainEE();
    QORSysMutex* lock = &QORglobals.loaderCacheLock;
    WaitShare w;
    // The condition variable is tied to the OS mutex inside the ranked lock, the same one the wait
    // below releases.
    ASSERT_EQ(QORcondvarInit(&w.cv, &lock->mutex.osMutex), 1);
    for (int i = 0; i < 3; i++)
        QORsysMutexLock(ee, lock);
    CoreVMThread th;
    th.start(notifierBody, &w);
    w.waiting = 1; // the notifier can only take the lock once the wait released it
    // A time-out of 0 sets no time limit here, so the wait relies on the notifier to end it.
    w.result = QORsysMutexWait(ee, lock, &w.cv, 0);
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(lock->mutex.count, 3);
    EXPECT_EQ(lock->mutex.owner, ee);
    for (int i = 0; i < 3; i++)
        QORsysMutexUnlock(ee, lock);
    // The notifier uses w, which lives on this stack, so it must have finished before the
    // condition variable is destroyed.
    th.join();
    EXPECT_EQ(w.notifierHeldIt.load(), 1);
    QORcondvarDestroy(&w.cv);
}

TEST_F(CoreTest, TimedWaitReturnsWokenAfterTheTimeOut) {
    QORExecutionEnv* ee = mainEE();
    QORSysMutex* lock = &QORglobals.typeidLock;
    QORCondVar cv;
    ASSERT_EQ(QORcondvarInit(&cv, &lock->mutex.osMutex), 1);
    QORsysMutexLock(ee, lock);
    QORsysMutexLock(ee, lock);
    int64_t t0 = coreNowMillis();
    // Nobody notifies this condition, and still the result is 1, the same as for a notification. A
    // caller cannot tell the two apart and has to test its own condition again.
    EXPECT_EQ(QORsysMutexWait(ee, lock, &cv, 50), 1);
    int64_t waited = coreNowMillis() - t0;
    // The bound is 45 rather than 50 to allow for rounding in the two millisecond clock readings.
    EXPECT_GE(waited, 45);
    // The time-out path must restore the recursion count too, here 2.
    EXPECT_EQ(lock->mutex.count, 2);
    QORsysMutexUnlock(ee, lock);
    QORsysMutexUnlock(ee, lock);
    QORcondvarDestroy(&cv);
}

TEST_F(CoreTest, WaitWithAnInterruptPendingReturnsInterrupted) {
    QORExecutionEnv* ee = mainEE();
    QORSysMutex* lock = &QORglobals.typeidLock;
    QORCondVar cv;
    ASSERT_EQ(QORcondvarInit(&cv, &lock->mutex.osMutex), 1);
    QORsysMutexLock(ee, lock);
    QORthreadInterrupt(&ee->threadRecord);
    // No other thread will notify, so a wait that overlooked the pending interrupt would hang
    // here. For this call 0 means interrupted and 1 woken.
    EXPECT_EQ(QORsysMutexWait(ee, lock, &cv, 0), 0);
    // The wait has used up the interrupt, so a later wait does not end because of it.
    EXPECT_EQ(QORthreadIsInterrupted(&ee->threadRecord, 0), 0);
    EXPECT_EQ(lock->mutex.count, 1);
    QORsysMutexUnlock(ee, lock);
    QORcondvarDestroy(&cv);
}

// ---- Reentrant condition mutex (the lock of a monitor) -----------------------------------

struct CondShare {
    QORReentrantCondMutex m;
    std::atomic<int> phase{0};
    int waitResult = -1;
    int notifyByOther = -1;
    int waitByOther = -1;
};

// Makes the two calls that need ownership without having it, then takes the mutex and notifies
// properly. The first two results are stored and checked by the main thread after the join.
void condOtherBody(QORExecutionEnv* ee, void* arg) {
    CondShare* c = (CondShare*)arg;
    c->notifyByOther = QORreentrantCondMutexNotify(ee, &c->m); // not the owner
    c->waitByOther = QORreentrantCondMutexWait(ee, &c->m, 0);  // not the owner: 2 at once
    while (c->phase.load() != 1)
        QORthreadYield();
    // The main thread holds the mutex twice when it sets phase to 1, so this lock succeeds only
    // once the main thread's wait has released both levels.
    QORreentrantMutexLock(ee, &c->m.mutex);
    EXPECT_EQ(QORreentrantCondMutexNotifyAll(ee, &c->m), 1);
    QORreentrantMutexUnlock(ee, &c->m.mutex);
}

TEST_F(CoreTest, ReentrantCondMutexOwnerRules) {
    QORExecutionEnv* ee = mainEE();
    CondShare c;
    // The owner and the count are arguments, so a mutex can be created on behalf of a thread that
    // already holds it; two unlocks must follow.
    ASSERT_EQ(QORreentrantCondMutexInit(&c.m, ee, 2), 1); // made already held twice
    EXPECT_EQ(c.m.mutex.owner, ee);
    EXPECT_EQ(c.m.mutex.count, 2);
    CoreVMThread th;
    th.start(condOtherBody, &c);
    c.phase = 1;
    // The result codes differ from those of QORsysMutexWait: here 0 means woken or timed out, 1
    // interrupted and 2 not the owner.
    c.waitResult = QORreentrantCondMutexWait(ee, &c.m, 0);
    EXPECT_EQ(c.waitResult, 0);
    EXPECT_EQ(c.m.mutex.count, 2);
    th.join();
    EXPECT_EQ(c.notifyByOther, 0);
    EXPECT_EQ(c.waitByOther, 2);
    QORreentrantMutexUnlock(ee, &c.m.mutex);
    QORreentrantMutexUnlock(ee, &c.m.mutex);
    // After the second unlock the main thread no longer owns the mutex, so its own notify is
    // refused as well.
    EXPECT_EQ(QORreentrantCondMutexNotify(ee, &c.m), 0);
    QORreentrantCondMutexDestroy(&c.m);
}

TEST_F(CoreTest, ReentrantCondMutexWaitInterrupted) {
    QORExecutionEnv* ee = mainEE();
    QORReentrantCondMutex m;
    // A null owner with a count of 0 creates the mutex free, so it has to be locked before the
    // waits.
    ASSERT_EQ(QORreentrantCondMutexInit(&m, nullptr, 0), 1);
    QORreentrantMutexLock(ee, &m.mutex);
    QORthreadInterrupt(&ee->threadRecord);
    EXPECT_EQ(QORreentrantCondMutexWait(ee, &m, 0), 1);
    // Ends by its time-out instead of returning 1 again, which shows that the first wait consumed
    // the interrupt. The mutex is still held once after both waits.
    EXPECT_EQ(QORreentrantCondMutexWait(ee, &m, 20), 0); // timed out
    QORreentrantMutexUnlock(ee, &m.mutex);
    QORreentrantCondMutexDestroy(&m);
}

// ---- The collector's lock set ------------------------------------------------------------------

TEST_F(CoreTest, LockAllForGCTakesTheCollectorsSet) {
    QORExecutionEnv* ee = mainEE();
    QORsysMutexLockAllForGC(ee);
    // Ranks, not indexes. Left out are 1, 2, 3, 6 and 12: the NULL classloader, jit, heap, loader
    // cache and timestamp list locks. A change to the collector's set has to be made here too.
    static const int inSet[] = {4, 5, 7, 8, 9, 10, 11};
    for (int rank = 1; rank <= QOR_SYSLOCK_COUNT; rank++) {
        bool expectHeld = false;
        for (int r : inSet)
            expectHeld |= r == rank;
        QORSysMutex* lock = QORsysMutexTable[rank - 1].lock;
        // Checks both directions: a lock in the set is held exactly once and every other lock not
        // at all.
        EXPECT_EQ(QORsysMutexIsOwner(ee, lock), expectHeld ? 1 : 0) << lock->name;
        EXPECT_EQ(lock->mutex.count, expectHeld ? 1 : 0) << lock->name;
    }
    QORsysMutexUnlockAllForGC(ee);
    for (int rank = 1; rank <= QOR_SYSLOCK_COUNT; rank++)
        EXPECT_EQ(QORsysMutexTable[rank - 1].lock->mutex.owner, nullptr);
}

#if QOR_DEBUG
// The set-up runs inside the death statement, so the environment it creates belongs to the child
// process that dies. The intern table lock has rank 11 and the heap lock rank 3, so the second
// call breaks the order.
TEST(CoreLockRanksDeathTest, TakingALowerRankWhileHoldingAHigherOneIsCaught) {
    EXPECT_DEATH(
        {
            coreSetUp();
            QORExecutionEnv* ee = &QORglobals.mainEE;
            QORsysMutexLock(ee, &QORglobals.internTableLock);
            QORsysMutexLock(ee, &QORglobals.heapLock);
        },
        "\"heap lock\" taken while holding \"intern table lock\"");
}
#endif

// ---- Microlocks ---------------------------------------------------------------------------

TEST_F(CoreTest, MicrolockInitAndGlobalSet) {
    // Starts from a non-zero value so that the 0 seen after the init call must have been written
    // by it.
    QORMicrolock w = 7;
    EXPECT_EQ(QORmicrolockInit(&w), 1);
    EXPECT_EQ(w, 0u);
    QORmicrolockAcquire(&w);
    // A held microlock reads 255 and a free one 0.
    EXPECT_EQ(w, 255u);
    QORmicrolockRelease(&w);
    EXPECT_EQ(w, 0u);

    QORmicrolockLockAllGlobal();
    EXPECT_EQ(QORglobals.quickenMicrolock, 255u);
    EXPECT_EQ(QORglobals.cpResolveMicrolock, 255u);
    EXPECT_EQ(QORglobals.jitFlagsMicrolock, 255u);
    EXPECT_EQ(QORglobals.volatile64Microlock, 255u);
    // The fast-lock microlock is not part of the global set and must stay free while the four
    // others are held.
    EXPECT_EQ(QORglobals.fastLockMicrolock, 0u);
    QORmicrolockUnlockAllGlobal();
    EXPECT_EQ(QORglobals.quickenMicrolock, 0u);
    EXPECT_EQ(QORglobals.volatile64Microlock, 0u);
}

struct HandOff {
    QORMicrolock word = 0;
    std::atomic<int> waiterStarted{0};
    std::atomic<int64_t> releasedAt{0};
    std::atomic<int64_t> acquiredAt{0};
};

TEST_F(CoreTest, MicrolockHeldByAnotherThreadIsObtainedSoonAfterItsRelease) {
    HandOff h;
    // Taken before the waiter thread exists, so its acquire is certain to meet a held lock.
    QORmicrolockAcquire(&h.word);
    std::thread waiter([&] {
        h.waiterStarted = 1;
        QORmicrolockAcquire(&h.word);
        h.acquiredAt = coreNowMillis();
        QORmicrolockRelease(&h.word);
    });
    while (!h.waiterStarted.load())
        std::this_thread::yield();
    struct timespec d = {0, 30 * 1000000};
    nanosleep(&d, nullptr); // the waiter sleeps between exchanges meanwhile
    // Still 0 after the 30 ms sleep: the waiter has not got past its acquire while the lock is
    // held here.
    EXPECT_EQ(h.acquiredAt.load(), 0);
    // The time is read before the release. Read afterwards, it could be later than the waiter's
    // own time and make the delay negative.
    h.releasedAt = coreNowMillis();
    QORmicrolockRelease(&h.word);
    waiter.join();
    int64_t delay = h.acquiredAt.load() - h.releasedAt.load();
    EXPECT_GE(delay, 0);
    EXPECT_LE(delay, 200); // one 5 ms sleep, with ample slack for loaded and emulated hosts
    EXPECT_EQ(h.word, 0u);
}

TEST_F(CoreTest, MicrolockExcludesOtherThreads) {
    QORMicrolock word = 0;
    long counter = 0; // plain: only the microlock orders the increments
    const int threads = 4, rounds = 2000;
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; t++) {
        ts.emplace_back([&] {
            for (int i = 0; i < rounds; i++) {
                QORmicrolockAcquire(&word);
                // Read and write are split on purpose. If two threads were inside together, both
                // could read 10 and both write 11, and one increment would be lost.
                long v = counter;
                // True for i = 0, 64, 128 and so on, 32 times in 2000 rounds, often enough to
                // provoke an overlap without slowing every round.
                if ((i & 63) == 0)
                    std::this_thread::yield(); // invite a competitor inside
                counter = v + 1;
                QORmicrolockRelease(&word);
            }
        });
    }
    for (auto& t : ts)
        t.join();
    // 4 threads of 2000 rounds must give 8000; a lost increment leaves the counter lower.
    EXPECT_EQ(counter, (long)threads * rounds);
}

} // namespace
