// Object locking: fast locks and their recursion, inflation under contention
// with the owner's count kept, unlocking by the owner after inflation, the
// not-owner failures, wait and notify hand-off, timed and interrupted waits,
// the exceptions that failing wait and notify calls leave pending,
// holds-lock, deflation (hash kept), permanent monitors and dead objects,
// thread exit with locks held, the monitor exit of a returning synchronized
// method, and a stress run with concurrent deflation.
#include "sync_fixture.h"

#include "runtime/frames.h"
#include "runtime/stacks.h"
#include "runtime/utils.h"

#include <vector>

namespace {

// Sync word of an unlocked object with a hash and an age.
const QORWord kHashedSync = QORsyncWithAge(QORsyncWithHash(QOR_SYNC_NEW, 0xABCDEF), 9);

// Three nested locks share one lock record whose count goes 1, 2, 3, and three unlocks take it
// back to none. The object starts with a hash and an age, so a release that merely marked it
// unlocked would lose bits and fail the final comparison.
TEST_F(SyncTest, RecursiveFastLockRestoresTheSyncWordExactly) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init(kHashedSync);
    for (uint32_t depth = 1; depth <= 3; depth++) {
        ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
        ASSERT_EQ(o.state(), (unsigned)QOR_SYNC_FAST_LOCKED) << "uncontended locks stay fast";
        EXPECT_EQ(o.record()->owner, ee);
        EXPECT_EQ(o.record()->count, depth);
        // The saved word must stay the original one at every depth. If the second lock saved the
        // already locked word instead, the last unlock would write back a stale reference to the
        // record.
        EXPECT_EQ(o.record()->savedWord, kHashedSync);
        EXPECT_EQ(ee->ownedLockRecords, o.record());
    }
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 1);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    EXPECT_EQ(o.sync(), kHashedSync) << "hash and age come back with the sync word";
    EXPECT_EQ(ee->ownedLockRecords, nullptr);
    // The fourth unlock finds no record of this thread for the object. It has to report 0 and
    // leave the word alone, not take a count below zero.
    EXPECT_EQ(QORobjectUnlock(ee, &o.cell), 0) << "one unlock too many";
    EXPECT_EQ(o.sync(), kHashedSync);
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 0);
}

// Each locked object has its own record, and the release order differs from the lock order: locked
// a, b, c and released b, a, c. A release that simply popped the newest record would free c first.
TEST_F(SyncTest, NestedLocksOnSeveralObjectsUseOneRecordEach) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &a = fresh(), &b = fresh(), &c = fresh();
    a.init();
    b.init();
    c.init(kHashedSync);
    ASSERT_EQ(QORobjectLock(ee, &a.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &b.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &c.cell), 1);
    EXPECT_NE(a.record(), b.record());
    EXPECT_NE(b.record(), c.record());
    // Released out of order: each record is found by its object.
    ASSERT_EQ(QORobjectUnlock(ee, &b.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &a.cell), 1);
    // c was locked last, and both earlier records are gone by now. Its own record must have
    // survived their removal with its saved word intact.
    EXPECT_EQ(c.state(), (unsigned)QOR_SYNC_FAST_LOCKED);
    ASSERT_EQ(QORobjectUnlock(ee, &c.cell), 1);
    EXPECT_EQ(a.sync(), (QORWord)QOR_SYNC_NEW);
    EXPECT_EQ(b.sync(), (QORWord)QOR_SYNC_NEW);
    EXPECT_EQ(c.sync(), kHashedSync);
}

// This thread holds the object twice with a fast lock when a second thread asks for it. The second
// thread inflates the lock on the owner's behalf, so the owner's count of 2 and its existing
// record have to be carried over to the monitor before the second thread blocks.
TEST_F(SyncTest, ContentionInflatesAndTheOwnerKeepsItsCount) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init(kHashedSync);
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    // Fetched while the object is still fast locked. After the inflation the object leads to a
    // monitor, and this pointer is how the test shows that the same record was converted.
    QORLockRecord* mine = o.record();

    std::atomic<int> got{0};
    // Starts at -1 so that a thread that never got the lock can be told from one for which
    // holds-lock answered 0.
    std::atomic<int> heldInside{-1};
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        if (QORobjectLock(tee, &o.cell) != 1)
            return;
        heldInside = QORobjectHoldsLock(tee, &o.cell);
        got = 1;
        EXPECT_EQ(QORobjectUnlock(tee, &o.cell), 1);
    });
    // Both conditions are needed. The monitor alone shows that the object is inflated, while
    // inflatingMonitor shows that the second thread has published which monitor it is after. The
    // environment pointer is tested for null first, because it may not be set yet when polling
    // begins.
    ASSERT_TRUE(syncEventually([&] {
        QORExecutionEnv* tee = t.ee.load();
        return o.monitor() != nullptr && tee != nullptr &&
               __atomic_load_n(&tee->inflatingMonitor, __ATOMIC_SEQ_CST) == o.monitor();
    })) << "the second thread inflates and blocks on the monitor";
    QORMonitor* mon = o.monitor();
    EXPECT_EQ(mon->lock.mutex.owner, ee) << "the fast lock's owner owns the monitor";
    EXPECT_EQ(mon->lock.mutex.count, 2) << "with its recursion count";
    EXPECT_EQ(mine->kind, (uint32_t)QOR_LOCKRECORD_MONITOR);
    // A record of the monitor kind keeps the monitor's address in savedWord. The object's original
    // word has moved to the monitor's own savedWord, from where deflation takes it back.
    EXPECT_EQ(mine->savedWord, (QORWord)mon);
    EXPECT_EQ(mon->savedWord, kHashedSync);
    EXPECT_EQ(mon->state, (uint32_t)QOR_MONITOR_IN_USE);
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 1);
    EXPECT_EQ(got.load(), 0);

    // The count drops from 2 to 1 here, so the second thread must go on waiting. Only the next
    // unlock lets it in.
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    EXPECT_EQ(mon->lock.mutex.count, 1);
    EXPECT_EQ(got.load(), 0) << "one level is still held";
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    EXPECT_EQ(ee->ownedLockRecords, nullptr);
    // The second thread may or may not have taken the lock by now. The result is 0 either way,
    // since this thread owns nothing in both cases.
    EXPECT_EQ(QORobjectUnlock(ee, &o.cell), 0) << "no longer the owner";
    t.join();
    EXPECT_EQ(got.load(), 1);
    EXPECT_EQ(heldInside.load(), 1);

    // Idle now: the deflation of the second thread's exit has put the saved
    // word back, hash included.
    EXPECT_EQ(o.sync(), kHashedSync);
    // The monitor's memory is still there after deflation: it is marked free for reuse, which is
    // why the old pointer can be read here.
    EXPECT_EQ(mon->state, (uint32_t)QOR_MONITOR_FREE);
    EXPECT_EQ(QORglobals.monitorsInUse, nullptr);
}

// The owner itself inflates a lock it holds three times. The fast count of 3 becomes the monitor's
// count, a further lock makes it 4, and four unlocks bring it to 0.
TEST_F(SyncTest, RecursionCarriesAcrossInflationByTheOwner) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init();
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    // QORsyncInflate is called in the GC-unsafe state, whereas the lock and unlock calls around it
    // are made GC-safe. The result is checked after switching back, so a failing assertion does
    // not leave the test in the unsafe state.
    QORcsBecomeGCUnsafe(ee);
    QORMonitor* mon = QORsyncInflate(ee, &o.cell);
    QORcsBecomeGCSafe(ee);
    ASSERT_NE(mon, nullptr);
    EXPECT_EQ(o.monitor(), mon);
    EXPECT_EQ(mon->lock.mutex.owner, ee);
    EXPECT_EQ(mon->lock.mutex.count, 3);
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1) << "a fourth level on the monitor";
    EXPECT_EQ(mon->lock.mutex.count, 4);
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1) << i;
    EXPECT_EQ(QORobjectUnlock(ee, &o.cell), 0);
    // Nothing deflates the object in this test, so the monitor can still be inspected: it has no
    // levels left, although the object was locked both before and after the inflation.
    EXPECT_EQ(mon->lock.mutex.count, 0);
    // Inflation uses up the thread's spare monitor. A thread left without one cannot inflate its
    // next fast lock, so the spare has to be replaced.
    EXPECT_NE(ee->spareMonitor, nullptr) << "the spare was refilled";
}

// A second thread that owns nothing tries each operation on an object that is unlocked, one that
// is fast locked and one that is inflated, the last two held by this thread. Every attempt must
// fail without changing who owns what.
TEST_F(SyncRaiseTest, NotOwnerFailures) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &unlocked = fresh(), &fast = fresh(), &inflated = fresh();
    unlocked.init();
    fast.init();
    inflated.init();
    ASSERT_EQ(QORobjectLock(ee, &fast.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &inflated.cell), 1);
    QORcsBecomeGCUnsafe(ee);
    ASSERT_NE(QORsyncInflate(ee, &inflated.cell), nullptr);
    QORcsBecomeGCSafe(ee);

    // raises: whether the failure comes with an exception (lock and unlock
    // leave raising to their callers); then its class and message.
    const char* const kNoMonitor = "no monitor associated with object";
    const char* const kNotOwner = "thread does not own monitor";
    const unsigned kIMSE = QOR_EXC_IllegalMonitorStateException;
    // The kind and message are looked at only when raises is set. The operations capture the
    // objects by reference and receive the calling thread as an argument, so the table is built
    // here but run by the other thread.
    struct Case { const char* what; std::function<int(QORExecutionEnv*)> op; bool raises; unsigned kind; const char* message; };
    std::vector<Case> cases = {
        {"unlock unlocked", [&](QORExecutionEnv* t) { return QORobjectUnlock(t, &unlocked.cell); }, false, 0, nullptr},
        {"unlock fast", [&](QORExecutionEnv* t) { return QORobjectUnlock(t, &fast.cell); }, false, 0, nullptr},
        {"unlock inflated", [&](QORExecutionEnv* t) { return QORobjectUnlock(t, &inflated.cell); }, false, 0, nullptr},
        {"wait unlocked", [&](QORExecutionEnv* t) { return QORobjectWait(t, &unlocked.cell, 0); }, true, kIMSE, kNoMonitor},
        {"notify unlocked", [&](QORExecutionEnv* t) { return QORobjectNotify(t, &unlocked.cell); }, true, kIMSE, kNoMonitor},
        {"notifyAll unlocked", [&](QORExecutionEnv* t) { return QORobjectNotifyAll(t, &unlocked.cell); }, true, kIMSE, kNoMonitor},
        {"wait inflated", [&](QORExecutionEnv* t) { return QORobjectWait(t, &inflated.cell, 0); }, true, kIMSE, kNotOwner},
        {"notify inflated", [&](QORExecutionEnv* t) { return QORobjectNotify(t, &inflated.cell); }, true, kIMSE, kNotOwner},
        {"notifyAll inflated", [&](QORExecutionEnv* t) { return QORobjectNotifyAll(t, &inflated.cell); }, true, kIMSE, kNotOwner},
        // Last, because they inflate the fast-locked object.
        {"notify fast", [&](QORExecutionEnv* t) { return QORobjectNotify(t, &fast.cell); }, true, kIMSE, kNotOwner},
        {"wait fast", [&](QORExecutionEnv* t) { return QORobjectWait(t, &fast.cell, 0); }, true, kIMSE, kNotOwner},
    };
    QORWord before[3];
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        for (const Case& c : cases) {
            // Taken again before each case, so that a change is pinned on the operation that made
            // it. The fast-locked object is not compared, since the last two cases are expected to
            // change its word.
            before[0] = unlocked.sync();
            before[2] = inflated.sync();
            // Drops what an earlier case raised, so that the class and message checked below
            // belong to this case alone.
            forgetRaise();
            int result = c.op(tee);
            if (c.raises) {
                expectRaised(tee, result, c.kind, c.message, c.what);
            } else {
                EXPECT_EQ(result, 0) << c.what;
                EXPECT_EQ(lastRaise().cls, nullptr) << c.what << " raises nothing";
                EXPECT_FALSE(QORexceptionIsPending(tee)) << c.what;
            }
            EXPECT_EQ(unlocked.sync(), before[0]) << c.what << " changes nothing";
            EXPECT_EQ(inflated.sync(), before[2]) << c.what;
            // A failed operation must not leave a lock record behind, even when it inflated the
            // object on the way. A leftover record would make the thread look like an owner when
            // it exits.
            EXPECT_EQ(tee->ownedLockRecords, nullptr) << c.what;
            EXPECT_EQ(QORobjectHoldsLock(tee, &fast.cell), 0);
            EXPECT_EQ(QORobjectHoldsLock(tee, &inflated.cell), 0);
        }
    });
    t.join();
    // The notify case inflates the object before it can tell that the caller is not the owner, so
    // the wait case after it already meets an inflated object.
    EXPECT_EQ(fast.state(), (unsigned)QOR_SYNC_INFLATED) << "a notify by a non-owner still inflates";
    EXPECT_EQ(QORobjectHoldsLock(ee, &fast.cell), 1) << "the owner keeps the lock across that inflation";
    EXPECT_EQ(QORobjectUnlock(ee, &fast.cell), 1);
    EXPECT_EQ(QORobjectUnlock(ee, &inflated.cell), 1);
}

// The table's own wait, notify and notify-all, called GC-unsafe as compiled
// code and the interpreter may call them: each failure raises its exception
// itself and returns GC-unsafe again.
TEST_F(SyncRaiseTest, VectorOperationsRaiseTheirOwnExceptions) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &unlocked = fresh(), &inflated = fresh(), &fast = fresh();
    // The hash and age make the later checks strict: any stray write to the word would show, not
    // just a change of its lock state.
    unlocked.init(kHashedSync);
    inflated.init();
    fast.init(kHashedSync);
    ASSERT_EQ(QORobjectLock(ee, &inflated.cell), 1);
    QORcsBecomeGCUnsafe(ee);
    ASSERT_NE(QORsyncInflate(ee, &inflated.cell), nullptr);
    QORcsBecomeGCSafe(ee);
    ASSERT_EQ(QORobjectLock(ee, &fast.cell), 1);

    struct Case { const char* what; std::function<int(QORExecutionEnv*)> op; unsigned kind; const char* message; };
    const unsigned kIMSE = QOR_EXC_IllegalMonitorStateException;
    const unsigned kOOME = QOR_EXC_OutOfMemoryError;
    // Entry 0 serves objects that are not inflated and entry 1 inflated ones. The test picks the
    // entry by hand, so each object must already be in the state that its entry expects.
    const QORSyncVector& fastVec = QORsyncKinds[0];
    const QORSyncVector& inflatedVec = QORsyncKinds[1];
    // Run by this thread, which owns inflated and fast.
    std::vector<Case> mine = {
        {"fast wait on an unlocked object", [&](QORExecutionEnv* t) { return fastVec.wait(t, &unlocked.cell, 0); },
         kIMSE, "no monitor associated with object"},
        {"fast notify on an unlocked object", [&](QORExecutionEnv* t) { return fastVec.notify(t, &unlocked.cell); },
         kIMSE, "no monitor associated with object"},
        {"fast notifyAll on an unlocked object",
         [&](QORExecutionEnv* t) { return fastVec.notifyAll(t, &unlocked.cell); }, kIMSE,
         "no monitor associated with object"},
        {"QORsyncWait on an unlocked object", [&](QORExecutionEnv* t) { return QORsyncWait(t, &unlocked.cell, 0, 1); },
         kIMSE, "no monitor associated with object"},
        // Without a spare monitor the owner's fast lock cannot be inflated.
        {"fast wait without a monitor", [&](QORExecutionEnv* t) { return fastVec.wait(t, &fast.cell, 0); }, kOOME,
         nullptr},
        {"fast notify without a monitor", [&](QORExecutionEnv* t) { return fastVec.notify(t, &fast.cell); }, kOOME,
         nullptr},
        {"fast notifyAll without a monitor", [&](QORExecutionEnv* t) { return fastVec.notifyAll(t, &fast.cell); },
         kOOME, nullptr},
    };
    QORMonitor* spare = ee->spareMonitor;
    // With the spare gone, the three cases on the fast-locked object run out of monitors. The
    // cases on the unlocked object still report the missing monitor, which shows that they fail
    // before they need a spare.
    ee->spareMonitor = nullptr;
    for (const Case& c : mine) {
        forgetRaise();
        bool unsafeAfter = false;
        // The state is sampled inside the wrapper, straight after the operation. Once the wrapper
        // has returned, the thread's state no longer tells what the operation left behind.
        int result = syncUnsafe(ee, [&] {
            int r = c.op(ee);
            unsafeAfter = !QORcsIsGCSafe(ee);
            return r;
        });
        EXPECT_TRUE(unsafeAfter) << c.what << " returns GC-unsafe";
        expectRaised(ee, result, c.kind, c.message, c.what);
    }
    // Put back before anything else may need to inflate. The pointer is kept in a local meanwhile,
    // so the monitor is not lost to the thread.
    ee->spareMonitor = spare;
    EXPECT_EQ(unlocked.sync(), kHashedSync) << "the unlocked object is left alone";
    EXPECT_EQ(fast.state(), (unsigned)QOR_SYNC_FAST_LOCKED) << "no inflation without a monitor";
    // Running out of monitors is reported to the caller, but the lock itself must survive: the
    // same thread still owns it and unlocks it at the end.
    EXPECT_EQ(fast.record()->owner, ee);

    // Run by another thread, which owns nothing.
    std::vector<Case> theirs = {
        {"inflated wait by a non-owner", [&](QORExecutionEnv* t) { return inflatedVec.wait(t, &inflated.cell, 0); },
         kIMSE, "thread does not own monitor"},
        {"inflated notify by a non-owner", [&](QORExecutionEnv* t) { return inflatedVec.notify(t, &inflated.cell); },
         kIMSE, "thread does not own monitor"},
        {"inflated notifyAll by a non-owner",
         [&](QORExecutionEnv* t) { return inflatedVec.notifyAll(t, &inflated.cell); }, kIMSE,
         "thread does not own monitor"},
        {"QORsyncWait by a non-owner", [&](QORExecutionEnv* t) { return QORsyncWait(t, &inflated.cell, 0, 0); },
         kIMSE, "thread does not own monitor"},
    };
    SyncVMThread t;
    // Only the inflated object is used here. Its owner stays in the main thread for the whole run,
    // so each call reaches the ownership check and fails there.
    t.start([&](QORExecutionEnv* tee) {
        for (const Case& c : theirs) {
            forgetRaise();
            bool unsafeAfter = false;
            int result = syncUnsafe(tee, [&] {
                int r = c.op(tee);
                unsafeAfter = !QORcsIsGCSafe(tee);
                return r;
            });
            EXPECT_TRUE(unsafeAfter) << c.what << " returns GC-unsafe";
            expectRaised(tee, result, c.kind, c.message, c.what);
        }
    });
    t.join();
    EXPECT_EQ(QORobjectHoldsLock(ee, &inflated.cell), 1);
    EXPECT_EQ(QORobjectUnlock(ee, &inflated.cell), 1);
    EXPECT_EQ(QORobjectUnlock(ee, &fast.cell), 1);
    // The fast-locked object was never inflated, so a plain fast unlock has to bring back its
    // word, hash and age included.
    EXPECT_EQ(fast.sync(), kHashedSync);
}

// Two threads pass a counter back and forth under one lock, each advancing it only on its own
// parity. With 200 rounds each it ends at 400, and a lost wake-up would leave both waiting.
TEST_F(SyncTest, WaitNotifyHandOff) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init();
    const int kRounds = 200;
    int turn = 0; // guarded by o's lock: even for main, odd for the other
    std::atomic<int> errors{0};
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        if (QORobjectLock(tee, &o.cell) != 1) {
            // Failures in the worker are counted rather than asserted, because a fatal assertion
            // would leave only this lambda and the main thread would go on waiting for a partner
            // that is gone.
            errors++;
            return;
        }
        for (int i = 0; i < kRounds; i++) {
            // The condition is tested again after every wait, under the lock. This also covers a
            // notify sent before this thread began to wait: the turn is odd by then and no wait
            // takes place.
            while (turn % 2 == 0) {
                if (QORobjectWait(tee, &o.cell, 0) != 1)
                    errors++;
            }
            turn++;
            // There are only two threads, so at most one is waiting when the other notifies. A
            // single notify is therefore enough here, and notify-all in the main thread wakes the
            // same lone waiter.
            if (QORobjectNotify(tee, &o.cell) != 1)
                errors++;
        }
        if (QORobjectUnlock(tee, &o.cell) != 1)
            errors++;
    });
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    for (int i = 0; i < kRounds; i++) {
        while (turn % 2 == 1)
            ASSERT_EQ(QORobjectWait(ee, &o.cell, 0), 1);
        turn++;
        ASSERT_EQ(QORobjectNotifyAll(ee, &o.cell), 1);
    }
    // The main thread's last step takes the turn from 398 to 399, and the worker's last takes it
    // to 400. The main thread waits for that step, so it does not rely on the join alone to see
    // the end of the exchange.
    while (turn < 2 * kRounds)
        ASSERT_EQ(QORobjectWait(ee, &o.cell, 0), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    t.join();
    EXPECT_EQ(turn, 2 * kRounds);
    EXPECT_EQ(errors.load(), 0);
}

// A wait has to give up every level of a recursive lock and bring all of them back before it
// returns, also when it ends by timeout. The lock is taken twice so that restoring a single level
// would be noticed.
TEST_F(SyncTest, TimedWaitReturnsWithTheRecursionRestored) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init(kHashedSync);
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    const int64_t kTimeouts[] = {1, 50, 120};
    for (int64_t ms : kTimeouts) {
        int64_t start = syncNowMillis();
        ASSERT_EQ(QORobjectWait(ee, &o.cell, ms), 1) << ms;
        int64_t took = syncNowMillis() - start;
        // One millisecond of slack allows for the rounding of the clock, and the upper bound is
        // wide to suit a busy machine. For a timeout of 50, any duration from 49 to 2049 is
        // accepted.
        EXPECT_GE(took, ms - 1) << "timed wait of " << ms;
        EXPECT_LT(took, ms + 2000);
        ASSERT_NE(o.monitor(), nullptr);
        EXPECT_EQ(o.monitor()->lock.mutex.owner, ee);
        EXPECT_EQ(o.monitor()->lock.mutex.count, 2);
        EXPECT_EQ(o.monitor()->state, (uint32_t)QOR_MONITOR_IN_USE);
    }
    // Another thread can take the lock while this one waits.
    std::atomic<int> tookIt{0};
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        // This can succeed only while the main thread is inside a wait, since it holds the lock
        // twice at all other times. Getting in proves that the wait released both levels.
        if (QORobjectLock(tee, &o.cell) == 1) {
            tookIt = 1;
            EXPECT_EQ(QORobjectNotify(tee, &o.cell), 1);
            EXPECT_EQ(QORobjectUnlock(tee, &o.cell), 1);
        }
    });
    // Short waits in a loop make the test independent of when the other thread starts. If it is
    // late, a wait times out after 20 milliseconds and the next one gives it another chance.
    while (tookIt.load() == 0)
        ASSERT_EQ(QORobjectWait(ee, &o.cell, 20), 1);
    t.join();
    EXPECT_EQ(o.monitor()->lock.mutex.count, 2);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    // The monitor can be deflated only now that the last level is released. Its saved word then
    // goes back into the object.
    QORsyncDeflateIdleMonitors(ee, 0);
    EXPECT_EQ(o.sync(), kHashedSync);
}

// The monitor exit of a returning synchronized method, on a hand-made
// interpreted frame holding the lock: the frame's top of stack drops to its
// operand base and a reference result survives the release through the second
// scratch cell, which is empty again; a frame whose monitor the thread does
// not own any more is popped with the error pending.
TEST_F(SyncRaiseTest, ExitMethodMonitorOfAnInterpretedFrame) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &lockObj = fresh(), &value = fresh();
    ASSERT_EQ(QORobjectLock(ee, &lockObj.cell), 1);
    QORcsBecomeGCUnsafe(ee);
    QORStack* stack = &ee->javaStack;
    QORFrame* base = stack->currentFrame;
    // The new frame is laid out directly at the current frame's top of stack, where the next frame
    // of an interpreted call would begin.
    QORJavaFrame* jf = (QORJavaFrame*)base->topOfStack;
    // Clears the fields that the test does not set, so that the exit code does not read leftovers
    // from earlier use of this stack memory.
    memset(jf, 0, sizeof *jf);
    // The link holds both the caller's frame and a tag saying that it lies in the same stack
    // chunk. The failing exit below needs it to get back to base.
    jf->header.prevX = QORframeMakeLink(base, QOR_FRAME_TAG_SAME_CHUNK);
    jf->header.type = QOR_FRAME_JAVA;
    jf->syncObject = lockObj.cell.ref;
    QORWord* result = QORjavaFrameOperandBase(jf);
    *result = value.cell.ref;
    // The result occupies one operand word, so the top of stack is one word above the operand
    // base. A successful exit has to lower it by that word.
    jf->header.topOfStack = result + 1;
    // The frame becomes current only after its link, type, lock object and operand are in place,
    // so no walk of the stack can meet a half-built frame.
    stack->currentFrame = &jf->header;
    // The final argument is 1 because the result is a reference. Releasing the lock may block, and
    // the raw reference in the operand area is kept in a scratch cell meanwhile, then written back
    // to the same place.
    EXPECT_EQ(QORsyncExitMethodMonitor(ee, &jf->header, result, 1), 1);
    EXPECT_EQ(*result, value.cell.ref);
    EXPECT_EQ(ee->scratchCells[1]->ref, 0u);
    EXPECT_EQ(jf->header.topOfStack, QORjavaFrameOperandBase(jf));
    EXPECT_EQ(stack->currentFrame, &jf->header) << "a successful exit leaves the frame to its caller";
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(QORobjectHoldsLock(ee, &lockObj.cell), 0);
    // Not owned any more: the frame is popped and the error pending.
    QORcsBecomeGCUnsafe(ee);
    // The same frame is used again although its lock was released by the first call. This is the
    // failing path: the frame is removed, and the exception belongs to the caller's frame.
    int r = QORsyncExitMethodMonitor(ee, &jf->header, result, 0);
    EXPECT_EQ(stack->currentFrame, base);
    QORcsBecomeGCSafe(ee);
    expectRaised(ee, r, QOR_EXC_IllegalMonitorStateException, "current thread not owner", "exit of a monitor not owned");
}

// The interrupt arrives before the wait begins. The wait must notice it, raise the exception,
// clear the mark and still return with the lock held.
TEST_F(SyncRaiseTest, InterruptBeforeWait) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init();
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    syncInterrupt(ee);
    int64_t start = syncNowMillis();
    forgetRaise();
    // A timeout of 0 means no time limit. Nobody notifies this object, so without the pending
    // interrupt the call would not come back.
    int result = QORobjectWait(ee, &o.cell, 0);
    EXPECT_LT(syncNowMillis() - start, 2000) << "an interrupt pending before the wait ends it at once";
    expectRaised(ee, result, QOR_EXC_InterruptedException, "operation interrupted", "an interrupted wait");
    // The mark is checked twice, in the thread's flags and through the interrupted query. A mark
    // left in place would make the next wait fail as well, which the short timed wait below would
    // reveal.
    EXPECT_EQ(QORthreadFlagsGet(ee) & QOR_EE_FLAG_INTERRUPTED, 0u) << "the interrupt mark is cleared";
    EXPECT_EQ(QORthreadIsInterrupted(&ee->threadRecord, 0), 0);
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 1) << "the lock is held again";
    // Nothing pending now: a short timed wait times out normally.
    EXPECT_EQ(QORobjectWait(ee, &o.cell, 5), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
}

// The interrupt reaches a thread that is already waiting without a limit and holds the lock twice.
// The wait ends with the exception, and both levels come back before it returns.
TEST_F(SyncRaiseTest, InterruptDuringWait) {
    SyncFakeObject &o = fresh();
    o.init();
    // The starting values cannot be mistaken for results: 0 is the expected answer of the wait,
    // and all bits set would fail the check that the mark is clear.
    std::atomic<int> result{-1};
    std::atomic<int> depth{-1};
    std::atomic<uint32_t> flagsAfter{~0u};
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        if (QORobjectLock(tee, &o.cell) != 1 || QORobjectLock(tee, &o.cell) != 1)
            return;
        forgetRaise();
        result = QORobjectWait(tee, &o.cell, 0);
        expectRaised(tee, result.load(), QOR_EXC_InterruptedException, "operation interrupted",
                     "a wait interrupted by another thread");
        flagsAfter = QORthreadFlagsGet(tee) & QOR_EE_FLAG_INTERRUPTED;
        // Read before the unlocks below take the levels away. The count is used only if this
        // thread owns the monitor, and any other state is reported as 0.
        depth = o.monitor() != nullptr && o.monitor()->lock.mutex.owner == tee ? o.monitor()->lock.mutex.count : 0;
        EXPECT_EQ(QORobjectUnlock(tee, &o.cell), 1);
        EXPECT_EQ(QORobjectUnlock(tee, &o.cell), 1);
    });
    // Waits until the other thread is marked as waiting on an inflated object. Interrupting it
    // earlier would test the same path as an interrupt that is pending before the wait.
    ASSERT_TRUE(syncEventually([&] {
        QORExecutionEnv* tee = t.ee.load();
        return tee != nullptr && o.monitor() != nullptr &&
               __atomic_load_n(&tee->threadRecord.inWait, __ATOMIC_SEQ_CST) == 1;
    }));
    // The environment is still valid here, because the thread sits in a wait without a time limit
    // and cannot exit before this interrupt.
    syncInterrupt(t.ee.load());
    t.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(flagsAfter.load(), 0u);
    EXPECT_EQ(depth.load(), 2) << "the recursion comes back after the interrupted wait";
}

// Asks holds-lock about an object that is unlocked, fast locked, permanently inflated while held,
// and released again with its monitor still attached.
TEST_F(SyncTest, HoldsLockInEveryState) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh();
    o.init();
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 0);
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 1);
    std::atomic<int> other{-1};
    SyncVMThread t;
    // A thread that does not own the fast lock must get 0, so the answer has to depend on the
    // record's owner and not just on the object being locked.
    t.start([&](QORExecutionEnv* tee) { other = QORobjectHoldsLock(tee, &o.cell); });
    t.join();
    EXPECT_EQ(other.load(), 0);
    QORcsBecomeGCUnsafe(ee);
    // Inflation by the owner moves the ownership to the monitor, so the answer must stay 1
    // although it now comes from a different place.
    ASSERT_NE(QORsyncInflatePermanently(ee, &o.cell), nullptr);
    QORcsBecomeGCSafe(ee);
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    // The permanent monitor stays attached after the release. Being inflated must not be taken for
    // being locked.
    EXPECT_EQ(QORobjectHoldsLock(ee, &o.cell), 0);
}

// Follows a permanent monitor from inflation to the free list. Deflation passes it over while its
// object lives; once a collection finds the object dead, the monitor becomes an orphan, loses its
// permanent mark and is reclaimed.
TEST_F(SyncTest, PermanentMonitorStaysUntilItsObjectDies) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &o = fresh(), &plain = fresh();
    o.init(kHashedSync);
    plain.init();
    QORcsBecomeGCUnsafe(ee);
    QORMonitor* mon = QORsyncInflatePermanently(ee, &o.cell);
    QORMonitor* plainMon = QORsyncInflate(ee, &plain.cell);
    QORcsBecomeGCSafe(ee);
    ASSERT_NE(mon, nullptr);
    ASSERT_NE(plainMon, nullptr);
    // Neither object has been locked, so the inflation gives a monitor without an owner. That
    // makes both candidates for deflation, and only the permanent mark sets them apart.
    EXPECT_EQ(mon->state, (uint32_t)QOR_MONITOR_IDLE);
    // The identity hash is read from the monitor's saved word.
    QORcsBecomeGCUnsafe(ee);
    // The object's own word now names the monitor, so the hash bits have to come from the saved
    // word. The expected value mixes the class word with 0xABCDEF, the hash that was put into the
    // word at the start.
    EXPECT_EQ(QORobjectGetHashNoSet(ee, &o.header), QORobjectMixHash(o.header.classWord, 0xABCDEF));
    QORcsBecomeGCSafe(ee);
    QORsyncDeflateIdleMonitors(ee, 0);
    EXPECT_EQ(o.monitor(), mon) << "a permanent monitor is not deflated";
    EXPECT_EQ(plain.sync(), (QORWord)QOR_SYNC_NEW) << "an ordinary idle one is";

    // A collection finds o dead: its monitor becomes an orphan, and the next
    // deflation returns it to the free list.
    struct Scan {
        QORWord dead;
        int visited;
    } scan = {(QORWord)&o.header, 0};
    // Lambdas without captures convert to plain function pointers, so the state they need travels
    // through the data argument. This one reports every object alive except o.
    QORSyncAliveFn alive = [](QORWord* slot, void* data) { return *slot != ((Scan*)data)->dead; };
    QORSyncSlotFn visit = [](QORWord*, void* data) { ((Scan*)data)->visited++; };
    QORsyncScanMonitorsWeak(ee, alive, &scan, visit, &scan);
    EXPECT_EQ(mon->object, (QORWord)0);
    // The mark has to go together with the object. Deflation spares permanent monitors, so an
    // orphan that kept it would not be returned to the free list.
    EXPECT_EQ(mon->permanent, 0u);
    EXPECT_EQ(QORglobals.monitorsOrphaned, mon);
    // The ordinary monitor was deflated above and the permanent one counted as dead, so no live
    // slot is left to be visited.
    EXPECT_EQ(scan.visited, 0) << "nothing else is in use";
    QORsyncDeflateIdleMonitorsForGC(ee);
    EXPECT_EQ(QORglobals.monitorsOrphaned, nullptr);
    bool onFreeList = false;
    // Searches the whole list rather than its head, because the place at which a reclaimed monitor
    // is put in is not part of what is tested.
    for (QORMonitor* m = QORglobals.monitorsFree; m != nullptr; m = m->next)
        onFreeList |= (m == mon);
    EXPECT_TRUE(onFreeList);
    EXPECT_EQ(mon->state, (uint32_t)QOR_MONITOR_FREE);
}

// The collector has to find a locked object through the lock structures, since they may refer to
// it when nothing else does. A fast lock contributes one slot and an inflated one two.
TEST_F(SyncTest, CollectorScanSeesMonitorsAndLockRecords) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &fast = fresh(), &inflated = fresh();
    fast.init();
    inflated.init();
    ASSERT_EQ(QORobjectLock(ee, &fast.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &inflated.cell), 1);
    QORcsBecomeGCUnsafe(ee);
    ASSERT_NE(QORsyncInflate(ee, &inflated.cell), nullptr);
    QORcsBecomeGCSafe(ee);
    // Counts the visited slots by the object they hold. The two addresses are stored alongside,
    // because the callback gets nothing but the slot and this structure.
    struct Seen {
        int fast, inflated, other;
        QORWord f, i;
    } seen = {0, 0, 0, (QORWord)&fast.header, (QORWord)&inflated.header};
    QORsyncScanMonitorObjects(ee, [](QORWord* slot, void* data) {
        Seen* s = (Seen*)data;
        if (*slot == s->f) s->fast++;
        else if (*slot == s->i) s->inflated++;
        else s->other++;
    }, &seen);
    EXPECT_EQ(seen.fast, 1) << "the fast record";
    // Inflation keeps the thread's lock record, so the object is named twice: by the monitor
    // itself and by the record that now refers to that monitor. Missing either slot would leave a
    // reference that the collector does not know of.
    EXPECT_EQ(seen.inflated, 2) << "the monitor and its kind-1 record";
    EXPECT_EQ(seen.other, 0);
    ASSERT_EQ(QORobjectUnlock(ee, &fast.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &inflated.cell), 1);
}

// A thread ends while holding a fast lock and an inflated one, three levels each. Its exit must
// release all levels of both, or the main thread would block for good.
TEST_F(SyncTest, ThreadExitReleasesItsLocks) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &fast = fresh(), &inflated = fresh();
    fast.init(kHashedSync);
    inflated.init();
    std::atomic<int> holding{0};
    std::atomic<int> release{0};
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(QORobjectLock(tee, &fast.cell), 1);
            EXPECT_EQ(QORobjectLock(tee, &inflated.cell), 1);
        }
        QORcsBecomeGCUnsafe(tee);
        EXPECT_NE(QORsyncInflate(tee, &inflated.cell), nullptr);
        QORcsBecomeGCSafe(tee);
        holding = 1;
        // Keeps the thread alive and holding until the main thread has seen it in this state. It
        // spins GC-safe, so it does not hold up a collection.
        while (release.load() == 0)
            sched_yield();
        // Ends holding both, three levels each.
    });
    ASSERT_TRUE(syncEventually([&] { return holding.load() == 1; }));
    release = 1;
    // Blocks until the exiting thread has released it.
    ASSERT_EQ(QORobjectLock(ee, &fast.cell), 1);
    ASSERT_EQ(QORobjectLock(ee, &inflated.cell), 1);
    t.join();
    // Checked again after the join, when the exit is complete: the late steps of the exiting
    // thread must not disturb locks that already belong to this one.
    EXPECT_EQ(QORobjectHoldsLock(ee, &fast.cell), 1);
    EXPECT_EQ(QORobjectHoldsLock(ee, &inflated.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &fast.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &inflated.cell), 1);
    // One lock and one unlock have gone by. A success here would mean that levels of the dead
    // thread had been added to the new owner's count.
    EXPECT_EQ(QORobjectUnlock(ee, &fast.cell), 0);
    // The fast lock may have been inflated by this thread's attempt to take it, depending on
    // timing. After the deflation the word is the original one in either case.
    QORsyncDeflateIdleMonitors(ee, 0);
    EXPECT_EQ(fast.sync(), kHashedSync);
    EXPECT_EQ(inflated.sync(), (QORWord)QOR_SYNC_NEW);
}

// Four threads work on three shared objects while the main thread deflates idle monitors under
// them. Each object protects a plain counter, so a moment of missing exclusion shows up as a lost
// increment.
TEST_F(SyncTest, ContentionStressWithDeflation) {
    QORExecutionEnv* ee = mainEE();
    const int kObjects = 3;
    const int kThreads = 4;
    const int kIterations = 3000;
    SyncFakeObject* objs = freshArray(kObjects);
    long counters[kObjects] = {0, 0, 0}; // each guarded by its object's lock
    // One plain word, one with a hash and an age and one with a hash only, so that the round trip
    // through records and monitors is checked for different contents.
    const QORWord syncs[kObjects] = {QOR_SYNC_NEW, kHashedSync, QORsyncWithHash(QOR_SYNC_NEW, 0x123)};
    for (int i = 0; i < kObjects; i++)
        objs[i].init(syncs[i]);
    std::atomic<int> failures{0};
    std::atomic<int> running{kThreads};
    std::vector<SyncVMThread> threads(kThreads);
    for (int n = 0; n < kThreads; n++) {
        // The thread number is captured by value, since the loop variable changes while the
        // threads start. Everything else is shared by reference and outlives the threads, which
        // are joined below.
        threads[n].start([&, n](QORExecutionEnv* tee) {
            for (int i = 0; i < kIterations; i++) {
                // Each thread starts at a different offset, and they keep meeting on the same
                // objects: thread 0 at step 1 and thread 1 at step 0 both use object 1.
                SyncFakeObject& o = objs[(i + n) % kObjects];
                long* counter = &counters[(i + n) % kObjects];
                bool twice = (i % 5) == 0;
                if (QORobjectLock(tee, &o.cell) != 1 || (twice && QORobjectLock(tee, &o.cell) != 1)) {
                    failures++;
                    continue;
                }
                // The read and the write are kept apart, with a yield between them on every
                // seventh step. Two threads inside at once would then both store the same value
                // and lose an increment.
                long v = *counter;
                if (QORobjectHoldsLock(tee, &o.cell) != 1)
                    failures++;
                if (i % 7 == 0)
                    sched_yield();
                *counter = v + 1;
                // Nobody waits, so this wakes no one, but notify-all needs a monitor and so
                // inflates even an uncontended lock. It gives the deflation in the main thread
                // something to take away again.
                if (i % 50 == 0 && QORobjectNotifyAll(tee, &o.cell) != 1)
                    failures++;
                // On every fifth step the lock was taken twice, and the extra level is released
                // first. The number of unlocks matches the number of locks, so the object is free
                // when the next thread gets it.
                if ((twice && QORobjectUnlock(tee, &o.cell) != 1) || QORobjectUnlock(tee, &o.cell) != 1)
                    failures++;
            }
            running--;
        });
    }
    // Deflate while they run: monitors come and go under the workers.
    int deflations = 0;
    while (running.load() > 0) {
        QORsyncDeflateIdleMonitors(ee, 0);
        deflations++;
        // Two milliseconds between deflations, which leaves the workers time to inflate again.
        struct timespec ts = {0, 2000000};
        nanosleep(&ts, nullptr);
    }
    for (SyncVMThread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    long total = 0;
    for (long c : counters)
        total += c;
    // Each thread adds one per iteration, so the three counters together must reach 4 times 3000,
    // that is 12000.
    EXPECT_EQ(total, (long)kThreads * kIterations) << "no increment lost under the locks";
    // All workers have exited, so no monitor is held and this pass can empty the list of monitors
    // in use and restore each word.
    QORsyncDeflateIdleMonitors(ee, 0);
    for (int i = 0; i < kObjects; i++)
        EXPECT_EQ(objs[i].sync(), syncs[i]) << "object " << i << " after " << deflations << " deflations";
    EXPECT_EQ(QORglobals.monitorsInUse, nullptr);
}

TEST_F(SyncTest, VectorsAreChosenByBitZeroOfTheSyncWord) {
    SyncFakeObject &o = fresh();
    o.init();
    EXPECT_EQ(QORsyncVectorOf(&o.header), &QORsyncKinds[0]);
    // Any aligned address with the inflated bit set will do, since the choice looks at that bit
    // and the pointer is not followed here.
    o.header.syncWord = (QORWord)&o | QOR_SYNC_INFLATED;
    EXPECT_EQ(QORsyncVectorOf(&o.header), &QORsyncKinds[1]);
    EXPECT_EQ(QORsyncKinds[0].tryLock, &QORsyncFastTryLock);
    EXPECT_EQ(QORsyncKinds[1].tryLock, &QORsyncInflatedTryLock);
    EXPECT_EQ(QORsyncKinds[0].empty, nullptr);
    EXPECT_EQ(QORsyncKinds[1].empty, nullptr);
}

} // namespace

namespace {

// During an inflation the sync word briefly holds a busy marker instead of the owner. Holds-lock
// cannot answer from that, so it has to wait, while the try operations must fail at once.
TEST_F(SyncTest, HoldsLockWaitsOutAnInflation) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject& o = fresh();
    // Stand in for an inflation under way: the fast sync lock held and the
    // busy marker in the sync word.
    QORsysMutexLock(ee, &QORglobals.fastSyncLock);
    o.header.syncWord = (QORWord)&QORsyncBusyLockRecord;
    std::atomic<int> answer{-1};
    SyncVMThread t;
    // Runs against the marker, so its first call blocks until the main thread has restored the
    // word and released the mutex.
    t.start([&](QORExecutionEnv* tee) {
        answer = QORobjectHoldsLock(tee, &o.cell);
        // The busy marker never matches a thread's fast path either.
        EXPECT_EQ(syncUnsafe(tee, [&] { return QORsyncFastTryLock(tee, &o.header); }), 1)
            << "unlocked by the time the inflation has ended";
        EXPECT_EQ(QORobjectUnlock(tee, &o.cell), 1);
    });
    // Gives the other thread 30 milliseconds to reach holds-lock. An answer that did not wait
    // would have replaced the -1 by then.
    struct timespec ts = {0, 30000000};
    nanosleep(&ts, nullptr);
    EXPECT_EQ(answer.load(), -1) << "holds-lock waits for the inflation to end";
    // The try operations report 0 and do not block, which matters here because this very thread
    // holds the mutex.
    EXPECT_EQ(syncUnsafe(ee, [&] { return QORsyncFastTryLock(ee, &o.header); }), 0);
    EXPECT_EQ(syncUnsafe(ee, [&] { return QORsyncFastTryUnlock(ee, &o.header); }), 0);
    // The word is made plain before the mutex is released. In the other order the waiting thread
    // could wake up and meet the marker again.
    o.header.syncWord = QOR_SYNC_NEW;
    QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
    t.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(o.sync(), (QORWord)QOR_SYNC_NEW);
}

// With pinning on, a thread records each monitor it inflates, and deflation leaves those alone.
// The free list is emptied as well, so new spares have to come from the thread's reserve.
TEST_F(SyncTest, ExitModePinsMonitorsAndUsesTheReserves) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject &a = fresh(), &b = fresh();
    // Empty the global free list so that the refill must use a reserve.
    QORMonitor* saved = QORglobals.monitorsFree;
    QORglobals.monitorsFree = nullptr;
    int reserves = 0;
    for (QORMonitor* m = ee->reserveMonitors; m != nullptr; m = m->next)
        reserves++;
    ASSERT_EQ(reserves, QOR_SYNC_RESERVE_MONITORS);
    ee->pinMonitors = 1;
    QORcsBecomeGCUnsafe(ee);
    // The first inflation uses the spare and replaces it with a reserve monitor. The second uses
    // that one and takes another reserve, so two reserves are gone and a spare is still there.
    QORMonitor* ma = QORsyncInflate(ee, &a.cell);
    QORMonitor* mb = QORsyncInflate(ee, &b.cell);
    QORcsBecomeGCSafe(ee);
    ASSERT_NE(ma, nullptr);
    ASSERT_NE(mb, nullptr);
    int left = 0;
    for (QORMonitor* m = ee->reserveMonitors; m != nullptr; m = m->next)
        left++;
    EXPECT_EQ(left, reserves - 2) << "each refill took a reserve monitor";
    EXPECT_NE(ee->spareMonitor, nullptr);
    ASSERT_EQ(ee->pinnedMonitorCount, 2);
    EXPECT_EQ(ee->pinnedMonitors[0], ma);
    EXPECT_EQ(ee->pinnedMonitors[1], mb);
    QORsyncDeflateIdleMonitors(ee, 0);
    EXPECT_EQ(a.monitor(), ma) << "pinned monitors are not deflated";
    EXPECT_EQ(b.monitor(), mb);
    // Deflation marks a candidate before it decides. On finding it pinned it must undo the mark,
    // or the monitor would stay unusable although it is still attached.
    EXPECT_EQ(ma->state, (uint32_t)QOR_MONITOR_IDLE) << "the deflation mark is removed again";
    // Both are reset: the flag, so that no more monitors are pinned, and the count, so that the
    // two recorded ones lose their protection in the next pass.
    ee->pinMonitors = 0;
    ee->pinnedMonitorCount = 0;
    QORsyncDeflateIdleMonitors(ee, 0);
    EXPECT_EQ(a.sync(), (QORWord)QOR_SYNC_NEW);
    EXPECT_EQ(b.sync(), (QORWord)QOR_SYNC_NEW);
    // Give the deflated monitors back behind the saved free list.
    QORMonitor** tail = &QORglobals.monitorsFree;
    // Walks to the link that ends the list, so the saved list can be hung on there. Going through
    // the address of the link also covers an empty list, where the global head itself is the link.
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = saved;
}

// While three threads lock and unlock the object, its hash is created and then read 300 times.
// Wherever the sync word is kept at that moment, in the object, a record or a monitor, every read
// must give the same value.
TEST_F(SyncTest, IdentityHashAgreesUnderLockingAndInflation) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject& o = fresh();
    QORrandomSetSeed(4242);
    const int kThreads = 3;
    std::atomic<int> stop{0};
    std::atomic<int> failures{0};
    std::vector<SyncVMThread> lockers(kThreads);
    for (SyncVMThread& t : lockers) {
        t.start([&](QORExecutionEnv* tee) {
            while (stop.load() == 0) {
                if (QORobjectLock(tee, &o.cell) != 1 || QORobjectUnlock(tee, &o.cell) != 1)
                    failures++;
            }
        });
    }
    // The first call creates the hash while the lockers keep replacing the sync word. The hash
    // must land in the copy that gets restored, or a later read would create a different one.
    int32_t first = QORobjectGetHashSafe(ee, &o.cell);
    EXPECT_NE(first, 0);
    for (int i = 0; i < 300; i++) {
        ASSERT_EQ(QORobjectGetHashSafe(ee, &o.cell), first) << "round " << i;
        // Deflates in rounds 0, 50, 100, 150, 200 and 250, so that the word also moves back from a
        // monitor between two reads.
        if (i % 50 == 0)
            QORsyncDeflateIdleMonitors(ee, 0);
    }
    stop = 1;
    for (SyncVMThread& t : lockers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    QORsyncDeflateIdleMonitors(ee, 0);
    EXPECT_EQ(o.state(), (unsigned)QOR_SYNC_UNLOCKED);
    // Only the low 24 bits are compared, as the mask shows, because the sync word keeps just that
    // much of the hash.
    EXPECT_EQ(QORsyncHash(o.sync()), (uint32_t)first & 0xFFFFFF) << "the hash ends up in the sync word";
}

} // namespace

namespace {

// The object is found dead while another thread still holds its monitor twice. The monitor has to
// stay off the free list until its owner lets go, because reusing it earlier would hand out a
// locked monitor.
TEST_F(SyncTest, AnOrphanHeldByAnotherThreadIsReleasedByItsOwner) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject& o = fresh();
    std::atomic<int> holding{0};
    std::atomic<int> finish{0};
    // A plain pointer is enough: the thread writes it before it sets holding, and the main thread
    // reads it only after seeing holding at 1, which orders the two accesses.
    QORMonitor* mon = nullptr;
    SyncVMThread t;
    t.start([&](QORExecutionEnv* tee) {
        EXPECT_EQ(QORobjectLock(tee, &o.cell), 1);
        EXPECT_EQ(QORobjectLock(tee, &o.cell), 1);
        QORcsBecomeGCUnsafe(tee);
        mon = QORsyncInflate(tee, &o.cell);
        QORcsBecomeGCSafe(tee);
        holding = 1;
        while (finish.load() == 0)
            sched_yield();
        // Exits still holding the monitor of a dead object.
    });
    ASSERT_TRUE(syncEventually([&] { return holding.load() == 1; }));
    ASSERT_NE(mon, nullptr);
    // A collection finds the object dead while the other thread holds it.
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    // The rendezvous brings the threads to a GC-safe state, which the spinning owner is already
    // in. It is done under the thread list lock, and the two are undone in reverse order.
    QORcsRendezvous(ee, QOR_CS_GC_SAFE);
    // The callback declares every object dead, so the monitor loses its object even though its
    // owner has not released it.
    QORsyncScanMonitorsWeak(ee, [](QORWord*, void*) { return false; }, nullptr, [](QORWord*, void*) {},
                            nullptr);
    QORsyncDeflateIdleMonitorsForGC(ee);
    QORcsResume(ee, QOR_CS_GC_SAFE);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    EXPECT_EQ(QORglobals.monitorsOrphaned, mon) << "still locked: it stays an orphan";
    for (QORMonitor* m = QORglobals.monitorsFree; m != nullptr; m = m->next)
        EXPECT_NE(m, mon);
    finish = 1;
    t.join();
    // The exiting owner finds the monitor through its own lock records, not through the dead
    // object. It drops both levels and then returns the orphan to the free list.
    EXPECT_EQ(QORglobals.monitorsOrphaned, nullptr) << "the owner's exit released it";
    bool onFreeList = false;
    for (QORMonitor* m = QORglobals.monitorsFree; m != nullptr; m = m->next)
        onFreeList |= (m == mon);
    EXPECT_TRUE(onFreeList);
    EXPECT_EQ(mon->lock.mutex.owner, nullptr);
    EXPECT_EQ(mon->lock.mutex.count, 0);
    // The sync word still names the monitor, as for any dead object; make the
    // fake object plain again for the teardown.
    o.header.syncWord = QOR_SYNC_NEW;
}

} // namespace

namespace {

// Three threads wait on one object. A single notify may release just one of them, and notify-all
// must release the two that remain.
TEST_F(SyncTest, NotifyWakesOneWaiterAndNotifyAllTheRest) {
    QORExecutionEnv* ee = mainEE();
    SyncFakeObject& o = fresh();
    const int kWaiters = 3;
    std::atomic<int> woken{0};
    std::atomic<int> errors{0};
    std::vector<SyncVMThread> waiters(kWaiters);
    for (SyncVMThread& t : waiters) {
        t.start([&](QORExecutionEnv* tee) {
            if (QORobjectLock(tee, &o.cell) != 1) {
                errors++;
                return;
            }
            // Waits once, without a condition loop, so every return from the wait is counted as a
            // wake-up. The count is raised while the lock is held again.
            if (QORobjectWait(tee, &o.cell, 0) != 1)
                errors++;
            woken++;
            if (QORobjectUnlock(tee, &o.cell) != 1)
                errors++;
        });
    }
    // Counts the threads whose record says that they are in a wait. A thread that has not yet set
    // its environment counts as not waiting.
    auto waiting = [&] {
        int n = 0;
        for (SyncVMThread& t : waiters) {
            QORExecutionEnv* tee = t.ee.load();
            n += tee != nullptr && __atomic_load_n(&tee->threadRecord.inWait, __ATOMIC_SEQ_CST) == 1;
        }
        return n;
    };
    // All three must be waiting first, because a notify does nothing for a thread that starts to
    // wait later. To get the lock after this, the main thread also needs every waiter to have
    // given it up.
    ASSERT_TRUE(syncEventually([&] { return waiting() == kWaiters; }));
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectNotify(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    ASSERT_TRUE(syncEventually([&] { return woken.load() == 1; }));
    // Allows 50 milliseconds for a second waiter to come through by mistake. Without the pause the
    // check could pass merely because that thread had not run yet.
    struct timespec ts = {0, 50000000};
    nanosleep(&ts, nullptr);
    EXPECT_EQ(woken.load(), 1) << "notify wakes exactly one waiter";
    ASSERT_EQ(QORobjectLock(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectNotifyAll(ee, &o.cell), 1);
    ASSERT_EQ(QORobjectUnlock(ee, &o.cell), 1);
    for (SyncVMThread& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), kWaiters);
    EXPECT_EQ(errors.load(), 0);
}

} // namespace
