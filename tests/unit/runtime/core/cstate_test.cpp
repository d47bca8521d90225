// The GC-safe rendezvous: requests with every thread safe, threads becoming
// unsafe during a rendezvous, interrupts, repeated requests, and a stress test
// of threads looping through GC-unsafe windows while rendezvous are requested.
#include "tests/unit/support/corefixture.h"

#include "runtime/object.h"
#include "runtime/utils.h"

#include <thread>
#include <vector>

namespace {

QORConsistentState* gcSafe() { return &QORglobals.gcSafeState; }

// The requester's side, as a collector does it: thread-list lock, rendezvous.
void stopWorld(QORExecutionEnv* ee) {
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    QORcsRendezvous(ee, QOR_CS_GC_SAFE);
}

void resumeWorld(QORExecutionEnv* ee) {
    QORcsResume(ee, QOR_CS_GC_SAFE);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

// A thread that stays GC-safe (sleeping in native code) until told to end.
struct Idle {
    std::atomic<int> stop{0};
};

void idleBody(QORExecutionEnv*, void* arg) {
    Idle* idle = (Idle*)arg;
    while (!idle->stop.load())
        QORthreadYield();
}

void waitAttached(CoreVMThread& t) {
    while (t.attached.load() == 0)
        QORthreadYield();
    ASSERT_EQ(t.attached.load(), 1);
}

TEST_F(CoreTest, RendezvousWithEveryOtherThreadSafeNeedsNoWait) {
    QORExecutionEnv* ee = mainEE();
    Idle idle;
    CoreVMThread threads[3];
    for (auto& t : threads)
        t.start(idleBody, &idle);
    for (auto& t : threads)
        waitAttached(t);
    for (int round = 1; round <= 2; round++) {
        stopWorld(ee);
        EXPECT_EQ(gcSafe()->requested, 1);
        EXPECT_EQ(gcSafe()->allReached, 1);
        EXPECT_EQ(gcSafe()->awaited, 0);
        EXPECT_EQ(gcSafe()->requester, ee);
        EXPECT_EQ(gcSafe()->requestCount, round);
        EXPECT_EQ(QORglobals.jit.gcPatchesInstalled, 0); // nobody to reach through compiled code
        for (auto& t : threads)
            EXPECT_EQ(t.ee->csReported, 1);
        resumeWorld(ee);
        EXPECT_EQ(gcSafe()->requested, 0);
        EXPECT_EQ(gcSafe()->allReached, 0);
        EXPECT_EQ(gcSafe()->requester, nullptr);
    }
    idle.stop = 1;
    for (auto& t : threads)
        t.join();
}

// A thread that becomes GC-unsafe during a rendezvous blocks until the resume
// and then continues GC-unsafe.
struct LateUnsafe {
    std::atomic<int> go{0};
    std::atomic<int> inside{0};
    int safeAfter = -1;
    int interruptedAfter = -1;
    int interruptWhileBlocked = 0;
};

void lateUnsafeBody(QORExecutionEnv* ee, void* arg) {
    LateUnsafe* l = (LateUnsafe*)arg;
    while (!l->go.load())
        QORthreadYield();
    QORcsBecomeGCUnsafe(ee);
    l->inside = 1;
    l->safeAfter = ee->gcSafe;
    QORcsBecomeGCSafe(ee);
    l->interruptedAfter = QORthreadIsInterrupted(&ee->threadRecord, 1);
}

void checkLateUnsafe(QORExecutionEnv* ee, bool interrupt) {
    LateUnsafe l;
    l.interruptWhileBlocked = interrupt;
    CoreVMThread t;
    t.start(lateUnsafeBody, &l);
    waitAttached(t);
    stopWorld(ee);
    l.go = 1;
    // The thread reaches the window edge and must block there.
    int64_t until = coreNowMillis() + 100;
    int enteredWhileStopped = 0;
    while (coreNowMillis() < until && !enteredWhileStopped) {
        enteredWhileStopped = l.inside.load();
        QORthreadYield();
    }
    EXPECT_EQ(enteredWhileStopped, 0);
    if (interrupt)
        QORthreadInterrupt(&t.ee->threadRecord);
    EXPECT_EQ(l.inside.load(), 0);
    resumeWorld(ee);
    t.join();
    EXPECT_EQ(l.inside.load(), 1);
    EXPECT_EQ(l.safeAfter, 0);
    EXPECT_EQ(l.interruptedAfter, interrupt ? 1 : 0);
}

TEST_F(CoreTest, ThreadBecomingUnsafeDuringARendezvousBlocksUntilTheResume) {
    checkLateUnsafe(mainEE(), false);
}

TEST_F(CoreTest, InterruptWhileWaitingForTheResumeStaysPending) {
    checkLateUnsafe(mainEE(), true);
}

// A GC-unsafe thread is awaited: the rendezvous completes only once it
// reaches a safe point.
struct Busy {
    std::atomic<int> unsafe{0};
    std::atomic<int> release{0};
    std::atomic<int> polled{0};
};

void busyBody(QORExecutionEnv* ee, void* arg) {
    Busy* b = (Busy*)arg;
    QORcsBecomeGCUnsafe(ee);
    b->unsafe = 1;
    while (!b->release.load())
        QORthreadYield();
    QORcsSafePoint(ee);
    b->polled = 1;
    QORcsBecomeGCSafe(ee);
}

struct Requester {
    std::atomic<int> stopped{0};
    std::atomic<int> resumeNow{0};
};

void requesterBody(QORExecutionEnv* ee, void* arg) {
    Requester* r = (Requester*)arg;
    stopWorld(ee);
    r->stopped = 1;
    while (!r->resumeNow.load())
        QORthreadYield();
    resumeWorld(ee);
}

TEST_F(CoreTest, RendezvousWaitsForAnUnsafeThreadsSafePoint) {
    Busy b;
    CoreVMThread t;
    t.start(busyBody, &b);
    while (!b.unsafe.load())
        QORthreadYield();
    // The request comes from a third thread; this one stays GC-safe.
    Requester r;
    CoreVMThread req;
    req.start(requesterBody, &r);
    int64_t until = coreNowMillis() + 100;
    while (coreNowMillis() < until)
        QORthreadYield();
    EXPECT_EQ(r.stopped.load(), 0);
    EXPECT_EQ(gcSafe()->awaited, 1);
    b.release = 1;
    while (!r.stopped.load())
        QORthreadYield();
    EXPECT_EQ(gcSafe()->awaited, 0);
    EXPECT_EQ(t.ee->csReported, 1);
    EXPECT_EQ(mainEE()->csReported, 1);
    EXPECT_EQ(QORglobals.jit.gcPatchesInstalled, 1); // an unsafe thread was awaited
    until = coreNowMillis() + 50;
    int leftTheSafePoint = 0;
    while (coreNowMillis() < until && !leftTheSafePoint)
        leftTheSafePoint = b.polled.load();
    EXPECT_EQ(leftTheSafePoint, 0); // it waits at the safe point until the resume
    r.resumeNow = 1;
    req.join();
    t.join();
    EXPECT_EQ(b.polled.load(), 1);
    EXPECT_EQ(QORglobals.jit.gcPatchesInstalled, 0);
}

// The requester's own work may become GC-unsafe and safe again while the
// world is stopped, without waiting for its own resume.
void requesterWindowsBody(QORExecutionEnv* ee, void* arg) {
    std::atomic<int>* done = (std::atomic<int>*)arg;
    stopWorld(ee);
    for (int i = 0; i < 3; i++) {
        QORcsBecomeGCUnsafe(ee);
        QORcsSafePoint(ee);
        QORcsBecomeGCSafe(ee);
    }
    EXPECT_EQ(gcSafe()->requested, 1);
    EXPECT_EQ(gcSafe()->allReached, 1);
    resumeWorld(ee);
    *done = 1;
}

TEST_F(CoreTest, RequesterPassesItsOwnWindowEdgesWhileTheWorldIsStopped) {
    std::atomic<int> done{0};
    CoreVMThread t;
    t.start(requesterWindowsBody, &done);
    int64_t until = coreNowMillis() + 5000;
    while (!done.load() && coreNowMillis() < until)
        QORthreadYield();
    ASSERT_EQ(done.load(), 1) << "the requester blocked on its own rendezvous";
    t.join();
}

// ---- Stress ----------------------------------------------------------------------------------

struct Stress {
    std::atomic<int> stop{0};
    std::atomic<int> inWindow[8];
    std::atomic<long> windows[8];
    int threads = 0;
};

struct StressArg {
    Stress* s;
    int index;
};

void stressBody(QORExecutionEnv* ee, void* arg) {
    StressArg* a = (StressArg*)arg;
    Stress* s = a->s;
    int i = a->index;
    unsigned seed = 12345u + (unsigned)i;
    while (!s->stop.load(std::memory_order_relaxed)) {
        QORcsBecomeGCUnsafe(ee);
        s->inWindow[i].store(1, std::memory_order_seq_cst);
        unsigned work = (seed = seed * 1103515245u + 12345u) >> 24;
        for (unsigned k = 0; k < work; k++)
            __asm__ __volatile__("" ::: "memory");
        s->inWindow[i].store(0, std::memory_order_seq_cst);
        if (work & 1)
            QORcsSafePoint(ee); // outside the marked stretch, still GC-unsafe
        QORcsBecomeGCSafe(ee);
        s->windows[i].fetch_add(1, std::memory_order_relaxed);
        if ((work & 7) == 0)
            QORthreadYield();
    }
}

TEST_F(CoreTest, RendezvousStressNoThreadInsideAWindowWhileTheWorldIsStopped) {
    QORExecutionEnv* ee = mainEE();
#if QOR_TARGET_ARM
    const int threads = 4, rendezvous = 5000;
#else
    const int threads = 6, rendezvous = 5000;
#endif
    Stress s;
    s.threads = threads;
    for (int i = 0; i < 8; i++) {
        s.inWindow[i] = 0;
        s.windows[i] = 0;
    }
    CoreVMThread t[8];
    StressArg args[8];
    for (int i = 0; i < threads; i++) {
        args[i] = {&s, i};
        t[i].start(stressBody, &args[i]);
    }
    for (int i = 0; i < threads; i++)
        waitAttached(t[i]);
    // Attaching and detaching may stop the world themselves (monitor pools are
    // deflated); count only the loop's requests.
    const auto requestsBefore = gcSafe()->requestCount;

    int violations = 0;
    long windowsBefore = 0;
    for (int i = 0; i < threads; i++)
        windowsBefore += s.windows[i].load();
    for (int r = 0; r < rendezvous; r++) {
        stopWorld(ee);
        for (int check = 0; check < 3; check++) {
            for (int i = 0; i < threads; i++)
                violations += s.inWindow[i].load(std::memory_order_seq_cst);
            if (check == 1)
                QORthreadYield(); // give a stray thread the chance to run
        }
        resumeWorld(ee);
        if ((r & 15) == 0)
            QORthreadYield();
    }
    const auto requestsAfter = gcSafe()->requestCount;
    s.stop = 1;
    for (int i = 0; i < threads; i++)
        t[i].join();
    EXPECT_EQ(violations, 0);
    EXPECT_EQ(requestsAfter - requestsBefore, rendezvous);
    long windowsAfter = 0;
    for (int i = 0; i < threads; i++) {
        EXPECT_GT(s.windows[i].load(), 0) << "thread " << i << " never ran a window";
        windowsAfter += s.windows[i].load();
    }
    EXPECT_GT(windowsAfter, windowsBefore);
    EXPECT_EQ(gcSafe()->requested, 0);
    EXPECT_EQ(QORglobals.threadList, ee); // every stress thread detached again
    EXPECT_EQ(ee->listNext, nullptr);
}

// ---- Compiled-code hash slow path -------------------------------------------------------------

TEST_F(CoreTest, CompiledHashCodeSlowPathAssignsAStableHash) {
    QORExecutionEnv* ee = mainEE();
    QORrandomSetSeed(4711);
    alignas(8) static QORWord fakeClass[8];
    alignas(8) QORWord object[4] = {(QORWord)fakeClass, QOR_SYNC_NEW, 0, 0};
    QORObjectCell cell{(QORWord)object};
    QORcsBecomeGCUnsafe(ee); // compiled code runs GC-unsafe
    QORExecutionEnv* context[2] = {ee, nullptr};
    int32_t h = QORCCMobjectHashCode(context, &cell);
    EXPECT_FALSE(QORcsIsGCSafe(ee));
    EXPECT_EQ(QORCCMobjectHashCode(context, &cell), h);
    QORcsBecomeGCSafe(ee);
    EXPECT_NE(h, 0);
    EXPECT_NE(object[1], (QORWord)QOR_SYNC_NEW); // the hash now lives in the sync word
}

} // namespace
