// Threads, mutexes and the FIFO condition variable, with real threads.
#include "porting/io.h"
#include "porting/threads.h"
#include "porting_test_util.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The initializer runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object and deletes it, so it must not be deleted here.
static ::testing::Environment* const portingEnv =
    ::testing::AddGlobalTestEnvironment(new PortingEnvironment);

// ---- Fixture: one condition variable, its mutex, and waiting threads ---------

struct WaitShared {
    QORMutex mutex;
    QORCondVar cv;
    int64_t ms;        // time-out each waiter uses
    int sequence;      // wake-up order counter, under mutex
};

struct Waiter {
    // Holds the thread record that the condition variable links into its queue, so a Waiter must
    // stay in scope until its thread has been joined.
    TestThread thread;
    WaitShared* shared;
    int result;        // QORcondvarWait's result
    int wokeAs;        // position in the wake-up order
    int64_t elapsedMs; // how long the wait took
    int interruptedAfter;  // interrupt flag left after the wait
};

static void waiterBody(TestThread* t) {
    Waiter* w = (Waiter*)t->data;
    WaitShared* s = w->shared;
    QORmutexLock(&s->mutex);
    int64_t start = QORtimeMillis();
    // The wait gives up the mutex while it sleeps and holds it again on return, so the counter
    // below can be raised without further locking.
    w->result = QORcondvarWait(&s->cv, &s->mutex, s->ms);
    w->elapsedMs = QORtimeMillis() - start;
    w->wokeAs = s->sequence++;
    // The second argument 0 reads the flag without clearing it, so the test sees what the wait
    // itself left behind.
    w->interruptedAfter = QORthreadIsInterrupted(&t->record, 0);
    QORmutexUnlock(&s->mutex);
}

// Whether record r is in cv's queue (read under the condition's mutex).
static bool queued(WaitShared* s, QORThreadRecord* r) {
    QORmutexLock(&s->mutex);
    bool found = false;
    // The queue is linked through the thread records themselves, so identity is a comparison of
    // addresses.
    for (QORThreadRecord* q = s->cv.head; q != nullptr; q = q->queueNext) found = found || q == r;
    QORmutexUnlock(&s->mutex);
    return found;
}

static bool queueEmpty(WaitShared* s) {
    QORmutexLock(&s->mutex);
    // The tail holds the address of the link to be filled by the next waiter, which is the head
    // itself when nobody waits. Both have to be checked: a null head with a stale tail would lose
    // the next arrival.
    bool empty = s->cv.head == nullptr && s->cv.tail == &s->cv.head;
    QORmutexUnlock(&s->mutex);
    return empty;
}

// Starts w waiting and returns once it sits in the queue.
static void startWaiter(Waiter* w, WaitShared* s) {
    memset(w, 0, sizeof *w);
    w->shared = s;
    // Neither of the wait's results, 0 and 1, so a wait that never returned can be recognised.
    w->result = -1;
    w->thread.start(waiterBody, w);
    // The queue is read under the mutex, so finding the record there means that the waiter has
    // already let go of it inside the wait. A notify sent from now on cannot come too early. A
    // failed ASSERT leaves only this helper.
    ASSERT_TRUE(eventually([&] { return queued(s, &w->thread.record); }));
}

// The condition variable's mutex may be of either kind (monitors use the
// hand-over kind), so every wait test runs with both.
class CondVarTest : public ::testing::TestWithParam<QORMutexKind> {
protected:
    WaitShared s;
    void SetUp() override {
        // Also resets sequence and ms, so that the wake-up order starts from 0 in each test.
        memset(&s, 0, sizeof s);
        if (GetParam() == QOR_MUTEX_PLAIN) {
            ASSERT_EQ(QORmutexInit(&s.mutex), 1);
        } else {
            ASSERT_EQ(QORmutexInitHandOver(&s.mutex), 1);
        }
        // The condition variable is tied to its mutex here, so the mutex must be set up first;
        // TearDown goes in the opposite order.
        ASSERT_EQ(QORcondvarInit(&s.cv, &s.mutex), 1);
    }
    void TearDown() override {
        QORcondvarDestroy(&s.cv);
        QORmutexDestroy(&s.mutex);
    }
    void notify() {
        QORmutexLock(&s.mutex);
        QORcondvarNotify(&s.cv);
        QORmutexUnlock(&s.mutex);
    }
};

INSTANTIATE_TEST_SUITE_P(MutexKinds, CondVarTest,
                         ::testing::Values(QOR_MUTEX_PLAIN, QOR_MUTEX_HANDOVER));

TEST_P(CondVarTest, NotifyWakesWaitersInArrivalOrder) {
    // Zero means no deadline, so nothing but the notifications can end these waits.
    s.ms = 0;
    Waiter w[3];
    for (int i = 0; i < 3; i++) startWaiter(&w[i], &s);
    for (int i = 0; i < 3; i++) {
        notify();
        ASSERT_TRUE(eventually([&] { return atomicLoad(&w[i].thread.finished) == 1; })) << "waiter " << i;
        EXPECT_EQ(w[i].result, 1);
        // sequence rises by one per returning waiter, so the number equals the arrival index only
        // if the order was kept.
        EXPECT_EQ(w[i].wokeAs, i);
        // The later waiters are still queued, the earliest of them first.
        for (int j = i + 1; j < 3; j++) {
            EXPECT_TRUE(queued(&s, &w[j].thread.record)) << "waiter " << j << " after notify " << i;
            EXPECT_EQ(atomicLoad(&w[j].thread.finished), 0);
        }
        if (i + 1 < 3) {
            QORmutexLock(&s.mutex);
            // The next waiter to be woken must have moved up to the head; the link is read under
            // the mutex because waiters change it.
            EXPECT_EQ(s.cv.head, &w[i + 1].thread.record);
            QORmutexUnlock(&s.mutex);
        }
        w[i].thread.join();
    }
    EXPECT_TRUE(queueEmpty(&s));
}

TEST_P(CondVarTest, NotifyWithEmptyQueueIsHarmless) {
    notify();
    EXPECT_TRUE(queueEmpty(&s));
}

TEST_P(CondVarTest, NotifyAllWakesEveryWaiter) {
    s.ms = 0;
    Waiter w[3];
    for (int i = 0; i < 3; i++) startWaiter(&w[i], &s);
    QORmutexLock(&s.mutex);
    QORcondvarNotifyAll(&s.cv);
    // The queue is emptied by the call itself: the mutex is still held here, so no waiter can have
    // returned and removed itself.
    EXPECT_EQ(s.cv.head, nullptr);
    QORmutexUnlock(&s.mutex);
    for (int i = 0; i < 3; i++) {
        w[i].thread.join();
        EXPECT_EQ(w[i].result, 1);
    }
    EXPECT_TRUE(queueEmpty(&s));
}

TEST_P(CondVarTest, TimedWaitTimesOutAndLeavesTheQueue) {
    s.ms = 250;
    Waiter w;
    startWaiter(&w, &s);
    w.thread.join();
    // A time-out gives 1, just like a notification; the tests below get 0 for an interrupt.
    EXPECT_EQ(w.result, 1);
    EXPECT_GE(w.elapsedMs, 250);
    EXPECT_TRUE(queueEmpty(&s));
    notify();  // nobody left to wake
    EXPECT_TRUE(queueEmpty(&s));
}

TEST_P(CondVarTest, TimedOutWaiterInMiddleKeepsTheOthersInOrder) {
    // w[1] times out while w[0] and w[2] wait for ever: removing it from the
    // middle must keep the queue linked.
    Waiter w[3];
    // Each waiter reads ms before it joins the queue and startWaiter returns after that, so
    // changing the shared value between calls affects just the next waiter.
    s.ms = 0;
    startWaiter(&w[0], &s);
    s.ms = 200;
    startWaiter(&w[1], &s);
    s.ms = 0;
    startWaiter(&w[2], &s);
    w[1].thread.join();
    EXPECT_EQ(w[1].result, 1);
    QORmutexLock(&s.mutex);
    // With the middle record gone the chain is head, w[0], w[2], and the tail must point at the
    // link inside w[2], or the next arrival would be attached in the wrong place.
    EXPECT_EQ(s.cv.head, &w[0].thread.record);
    EXPECT_EQ(w[0].thread.record.queueNext, &w[2].thread.record);
    EXPECT_EQ(s.cv.tail, &w[2].thread.record.queueNext);
    QORmutexUnlock(&s.mutex);
    notify();
    w[0].thread.join();
    notify();
    w[2].thread.join();
    EXPECT_EQ(w[0].result, 1);
    EXPECT_EQ(w[2].result, 1);
    EXPECT_TRUE(queueEmpty(&s));
}

// Time-outs that mean "no deadline": 0, and times too large for the clock.
class NoDeadlineTest : public ::testing::TestWithParam<int64_t> {};

// The last value is 2147483648000 ms, which is 2147483648 seconds and so one more than a 32-bit
// signed count can hold.
INSTANTIATE_TEST_SUITE_P(TimeOuts, NoDeadlineTest,
                         ::testing::Values((int64_t)0, INT64_MAX, (int64_t)1000 * ((int64_t)INT32_MAX + 1)));

TEST_P(NoDeadlineTest, WaitsUntilNotified) {
    WaitShared s;
    memset(&s, 0, sizeof s);
    ASSERT_EQ(QORmutexInit(&s.mutex), 1);
    ASSERT_EQ(QORcondvarInit(&s.cv, &s.mutex), 1);
    s.ms = GetParam();
    Waiter w;
    startWaiter(&w, &s);
    // Gives a wait that wrongly computed a deadline in the past the time to return.
    sleepMs(kStaysBlockedMs);
    EXPECT_EQ(atomicLoad(&w.thread.finished), 0) << "returned without a notify";
    QORmutexLock(&s.mutex);
    QORcondvarNotify(&s.cv);
    QORmutexUnlock(&s.mutex);
    w.thread.join();
    EXPECT_EQ(w.result, 1);
    QORcondvarDestroy(&s.cv);
    QORmutexDestroy(&s.mutex);
}

TEST(RawCondition, TimedWaitReportsTimeOut) {
    QORMutex m;
    QORCond c;
    ASSERT_EQ(QORmutexInit(&m), 1);
    ASSERT_EQ(QORcondInit(&c), 1);
    QORmutexLock(&m);
    int64_t start = QORtimeMillis();
    int rc;
    do {
        // Each turn starts a new wait of 100 ms, so the elapsed time checked below is at least
        // that long however many wake-ups came first.
        rc = QORcondTimedWait(&c, &m, 100);
    } while (rc == 0);  // a spurious wake-up may come first
    EXPECT_EQ(rc, ETIMEDOUT);
    EXPECT_GE(QORtimeMillis() - start, 100);
    QORmutexUnlock(&m);
    QORcondDestroy(&c);
    QORmutexDestroy(&m);
}

// ---- Interrupts -------------------------------------------------------------

TEST_P(CondVarTest, InterruptBeforeWaitReturnsAtOnceAndClears) {
    QORThreadRecord self;
    memset(&self, 0, sizeof self);
    // QORcondvarWait is given no record, so the calling thread needs one attached before it can
    // wait.
    ASSERT_EQ(QORthreadAttach(&self, 1), 1);
    QORthreadInterrupt(&self);  // not waiting: only sets the flag
    EXPECT_EQ(QORthreadIsInterrupted(&self, 0), 1);
    QORmutexLock(&s.mutex);
    // The time-out 0 sets no deadline: were the pending interrupt missed, this call would never
    // return. It must also leave without staying in the queue.
    EXPECT_EQ(QORcondvarWait(&s.cv, &s.mutex, 0), 0);
    EXPECT_EQ(s.cv.head, nullptr);
    QORmutexUnlock(&s.mutex);
    EXPECT_EQ(QORthreadIsInterrupted(&self, 0), 0);
    QORthreadDetach(&self);
}

TEST_P(CondVarTest, InterruptDuringWaitWakesOnlyThatThread) {
    // Covers the wait without a deadline and the timed one; 600000 ms are ten minutes, so a quick
    // return cannot be the time-out.
    for (int64_t ms : {(int64_t)0, (int64_t)600000}) {
        s.ms = ms;
        Waiter a, b;
        startWaiter(&a, &s);
        startWaiter(&b, &s);
        QORthreadInterrupt(&a.thread.record);
        a.thread.join();
        EXPECT_EQ(a.result, 0) << "time-out " << ms;
        EXPECT_EQ(a.interruptedAfter, 0);
        EXPECT_FALSE(queued(&s, &a.thread.record));
        // The second waiter must be untouched: still queued, and woken later by an ordinary
        // notify.
        EXPECT_TRUE(queued(&s, &b.thread.record));
        EXPECT_EQ(atomicLoad(&b.thread.finished), 0);
        notify();
        b.thread.join();
        EXPECT_EQ(b.result, 1);
        EXPECT_TRUE(queueEmpty(&s));
    }
}

TEST_P(CondVarTest, NotifiedAndInterruptedKeepsBoth) {
    // The notification is not lost: the wait reports it and the interrupt
    // stays pending for the thread's next wait.
    s.ms = 0;
    Waiter w;
    startWaiter(&w, &s);
    // Both calls happen under one hold of the mutex, so the waiter cannot return between them and
    // is sure to find itself notified and interrupted.
    QORmutexLock(&s.mutex);
    QORcondvarNotify(&s.cv);
    QORthreadInterrupt(&w.thread.record);
    QORmutexUnlock(&s.mutex);
    w.thread.join();
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(w.interruptedAfter, 1);
}

TEST_P(CondVarTest, WakeupEndsTheSleepAndTheWaiterLeavesTheQueue) {
    s.ms = 0;
    Waiter a, b;
    startWaiter(&a, &s);
    startWaiter(&b, &s);
    // A bare wake-up, neither notify nor interrupt: the wait ends with 1, the flag stays clear,
    // and the waiter has to take itself out of the queue.
    QORthreadWakeup(&a.thread.record);
    a.thread.join();
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.interruptedAfter, 0);
    QORmutexLock(&s.mutex);
    EXPECT_EQ(s.cv.head, &b.thread.record);
    // queuePrevLink is the address of the link that points at this record. With the first waiter
    // gone that is the head, and a stale value would break the next removal.
    EXPECT_EQ(b.thread.record.queuePrevLink, &s.cv.head);
    QORmutexUnlock(&s.mutex);
    notify();
    b.thread.join();
    EXPECT_EQ(b.result, 1);
    EXPECT_TRUE(queueEmpty(&s));
}

TEST(ThreadInterrupt, IsInterruptedClearsOnlyWhenAsked) {
    QORThreadRecord r;
    memset(&r, 0, sizeof r);
    ASSERT_EQ(QORthreadAttach(&r, 1), 1);
    EXPECT_EQ(QORthreadIsInterrupted(&r, 1), 0);
    QORthreadInterrupt(&r);
    EXPECT_EQ(QORthreadIsInterrupted(&r, 0), 1);
    // Clearing still returns the old value: this call gives 1, and the next one finds 0.
    EXPECT_EQ(QORthreadIsInterrupted(&r, 1), 1);
    EXPECT_EQ(QORthreadIsInterrupted(&r, 0), 0);
    QORthreadDetach(&r);
}

// ---- Mutexes ------------------------------------------------------------------

struct CountShared {
    QORMutex mutex;
    int counter;
    int rounds;
};

static void countBody(TestThread* t) {
    CountShared* c = (CountShared*)t->data;
    for (int i = 0; i < c->rounds; i++) {
        QORmutexLock(&c->mutex);
        // Reading and writing back are separate steps, so two threads inside at once would
        // overwrite each other's count and the total would fall short.
        int v = c->counter;
        if ((i & 63) == 0) sched_yield();  // widen the window a lost lock would show in
        c->counter = v + 1;
        QORmutexUnlock(&c->mutex);
    }
}

class MutexKindTest : public ::testing::TestWithParam<QORMutexKind> {};

INSTANTIATE_TEST_SUITE_P(MutexKinds, MutexKindTest,
                         ::testing::Values(QOR_MUTEX_PLAIN, QOR_MUTEX_HANDOVER));

TEST_P(MutexKindTest, ExcludesUnderContention) {
    CountShared c;
    memset(&c, 0, sizeof c);
    if (GetParam() == QOR_MUTEX_PLAIN) {
        ASSERT_EQ(QORmutexInit(&c.mutex), 1);
    } else {
        ASSERT_EQ(QORmutexInitHandOver(&c.mutex), 1);
    }
    // Fewer rounds on ARM. Otherwise the expected total is 4 * 20000 = 80000.
    c.rounds = QOR_TARGET_ARM ? 2000 : 20000;
    TestThread t[4];
    for (int i = 0; i < 4; i++) t[i].start(countBody, &c);
    for (int i = 0; i < 4; i++) t[i].join();
    EXPECT_EQ(c.counter, 4 * c.rounds);
    QORmutexDestroy(&c.mutex);
}

TEST_P(MutexKindTest, TryLockFailsWhileHeld) {
    QORMutex m;
    if (GetParam() == QOR_MUTEX_PLAIN) {
        ASSERT_EQ(QORmutexInit(&m), 1);
    } else {
        ASSERT_EQ(QORmutexInitHandOver(&m), 1);
    }
    ASSERT_EQ(QORmutexTryLock(&m), 1);
    struct Probe {
        QORMutex* m;
        int got;
    } probe = {&m, -1};
    TestThread t;
    t.start([](TestThread* self) {
        Probe* p = (Probe*)self->data;
        // The attempt comes from a second thread, so the result does not depend on how a lock by
        // the holder itself is treated. The -1 set beforehand would show that the body never ran.
        p->got = QORmutexTryLock(p->m);
    }, &probe);
    t.join();
    EXPECT_EQ(probe.got, 0);
    QORmutexUnlock(&m);
    EXPECT_EQ(QORmutexTryLock(&m), 1);
    QORmutexUnlock(&m);
    QORmutexDestroy(&m);
}

// ---- Mutex hand-over ------------------------------------------------------------

struct HandOver {
    QORMutex monitor;
    int release;        // tells the owner to unlock
    int ownerUnlocked;  // set by the owner just before it unlocks
    int contenderGot;   // set by the contender once it holds the mutex
    int contenderSawUnlock;
};

static void ownerBody(TestThread* t) {
    HandOver* h = (HandOver*)t->data;
    while (atomicLoad(&h->release) == 0) sleepMs(1);
    // Stored before the unlock, so whoever gets the mutex through that unlock must read 1.
    atomicStore(&h->ownerUnlocked, 1);
    QORmutexUnlock(&h->monitor);  // unlocks a mutex it never locked itself
}

static void contenderBody(TestThread* t) {
    HandOver* h = (HandOver*)t->data;
    QORmutexLock(&h->monitor);
    // Read while holding the mutex; 0 here would mean that it was acquired before the owner let
    // go.
    h->contenderSawUnlock = atomicLoad(&h->ownerUnlocked);
    atomicStore(&h->contenderGot, 1);
    QORmutexUnlock(&h->monitor);
}

TEST(MutexHandOver, ForgedOwnerUnlocksAndContenderAcquires) {
    HandOver h;
    memset(&h, 0, sizeof h);
    ASSERT_EQ(QORmutexInitHandOver(&h.monitor), 1);
    TestThread owner;
    owner.start(ownerBody, &h);

    QORThreadRecord self;
    memset(&self, 0, sizeof self);
    ASSERT_EQ(QORthreadAttach(&self, 1), 1);
    // Makes the mutex owned by the other thread without that thread ever locking it. The owner is
    // still waiting for release, so its record stays live meanwhile.
    QORmutexSetOwnedBy(&self, &h.monitor, &owner.record);
    EXPECT_EQ(QORmutexTryLock(&h.monitor), 0) << "hand-over left the mutex free";

    TestThread contender;
    contender.start(contenderBody, &h);
    sleepMs(kStaysBlockedMs);
    // The contender must be blocked although no thread has called a lock function successfully,
    // which shows that the forged ownership counts.
    EXPECT_EQ(atomicLoad(&h.contenderGot), 0) << "contender got a mutex the owner holds";

    atomicStore(&h.release, 1);
    owner.join();
    contender.join();
    EXPECT_EQ(h.contenderGot, 1);
    EXPECT_EQ(h.contenderSawUnlock, 1);
    // The contender's unlock must leave the mutex free for others.
    EXPECT_EQ(QORmutexTryLock(&h.monitor), 1);
    QORmutexUnlock(&h.monitor);
    QORmutexDestroy(&h.monitor);
    QORthreadDetach(&self);
}

// ---- Thread creation, key and stacks ---------------------------------------------

struct Created {
    // Written last and atomically; once the test reads 1, the other fields are complete.
    int ran;
    int argumentSeen;
    int selfBefore;   // QORthreadSelf was null before attach
    int selfAfter;    // QORthreadSelf is the record after attach
    int roomSmall;
    int roomHuge;
    int limitBelowLocal;
    QORThreadRecord record;
};

static void createdBody(void* argument) {
    Created* c = (Created*)argument;
    // volatile keeps a real variable on this thread's stack, whose address can be compared with
    // the limit.
    volatile char here = 0;
    c->selfBefore = QORthreadSelf() == nullptr;
    if (QORthreadAttach(&c->record, 1)) {
        c->selfAfter = QORthreadSelf() == &c->record;
        c->roomSmall = QORthreadStackHasRoom(&c->record, 4096);
        c->roomHuge = QORthreadStackHasRoom(&c->record, (size_t)1 << 30);
        // The stack grows downwards, so the limit has to lie below any local variable.
        c->limitBelowLocal = c->record.stackLimit < (QORWord)&here;
        QORthreadDetach(&c->record);
        // Keeps the earlier result only if detaching has also made QORthreadSelf null again.
        c->selfAfter = c->selfAfter && QORthreadSelf() == nullptr;
    }
    c->argumentSeen = 1;
    atomicStore(&c->ran, 1);
}

class ThreadCreateTest : public ::testing::TestWithParam<size_t> {};

// The default stack, a given one, and one the OS refuses (creation goes on
// with the default).
INSTANTIATE_TEST_SUITE_P(StackSizes, ThreadCreateTest,
                         ::testing::Values((size_t)0, (size_t)512 * 1024, (size_t)1));

TEST_P(ThreadCreateTest, RunsFunctionWithArgumentOnAttachedStack) {
    Created c;
    memset(&c, 0, sizeof c);
    pthread_t id;
    testing::internal::CaptureStderr();
    int ok = QORthreadCreate(&id, GetParam(), 0, createdBody, &c);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(ok, 1);
    // One byte is below the minimum that the system accepts: the refusal is reported on stderr,
    // yet the thread is created and all checks below hold.
    if (GetParam() == 1) {
        EXPECT_NE(err.find("pthread_attr_setstacksize"), std::string::npos) << err;
    }
    // The thread is not joined, so this flag is the sign that it has finished with c, which lives
    // on this stack.
    ASSERT_TRUE(eventually([&] { return atomicLoad(&c.ran) == 1; }));
    EXPECT_EQ(c.argumentSeen, 1);
    EXPECT_EQ(c.selfBefore, 1);
    EXPECT_EQ(c.selfAfter, 1);
    EXPECT_EQ(c.roomSmall, 1);
    EXPECT_EQ(c.roomHuge, 0);
    EXPECT_EQ(c.limitBelowLocal, 1);
}

TEST(PrimordialStack, LimitWithinTwoMegabytes) {
    volatile char here = 0;
    QORthreadInitPrimordialStack();
    QORThreadRecord r;
    memset(&r, 0, sizeof r);
    ASSERT_EQ(QORthreadAttach(&r, 1), 1);
    EXPECT_LT(r.stackLimit, (QORWord)&here);
    // Together with the line above this places the limit below the local variable by at most 2
    // MiB. That is why 16 KiB fit and 4 MiB do not, whatever larger stack the system may allow.
    EXPECT_GE(r.stackLimit + 2 * 1024 * 1024, (QORWord)&here);
    EXPECT_EQ(QORthreadStackHasRoom(&r, 16 * 1024), 1);
    EXPECT_EQ(QORthreadStackHasRoom(&r, 4 * 1024 * 1024), 0);
    EXPECT_TRUE(pthread_equal(r.thread, pthread_self()));
    QORthreadDetach(&r);
}

TEST(ThreadPriority, GetReportsWhatTheOsHolds) {
    QORThreadRecord r;
    memset(&r, 0, sizeof r);
    ASSERT_EQ(QORthreadAttach(&r, 1), 1);
    int priority = -1;
    ASSERT_EQ(QORthreadGetPriority(&r, &priority), 0);
    int policy;
    struct sched_param param;
    ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &param), 0);
    EXPECT_EQ(priority, param.sched_priority);
    QORthreadSetPriority(&r, 5);  // refused under the default policy; must not fail hard
    ASSERT_EQ(QORthreadGetPriority(&r, &priority), 0);
    QORthreadDetach(&r);
}

TEST(MutexHandOver, ForkedChildLocksUnderItsOwnThreadId) {
    QORMutex m;
    ASSERT_EQ(QORmutexInitHandOver(&m), 1);
    // Fork copies the mutex and the cached id, so the child would record the parent's id as owner
    // if the cache were not renewed.
    QORmutexLock(&m);  // caches this thread's id
    // Read while the mutex is held, as the field names the current owner only then.
    int32_t parentOwner = m.u.futex.owner;
    // Must be unlocked before the fork, or the child would wait for an owner that does not exist
    // in its process.
    QORmutexUnlock(&m);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QORmutexLock(&m);
        int32_t owner = m.u.futex.owner;
        QORmutexUnlock(&m);
        // After fork the child has a single thread, whose id equals its process id. The exit code
        // carries the verdict, since expectations in the child would not reach the parent.
        _exit(owner == (int32_t)getpid() && owner != parentOwner ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(parentOwner, (int32_t)syscall(SYS_gettid));
    QORmutexDestroy(&m);
}
