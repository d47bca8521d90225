// sync_fixture.h: the runtime core that object locking needs, set up the way
// global-state creation does it (ranked locks, thread list, the "gc-safe"
// consistent state, the global free monitors, the test thread attached as the
// main thread), plus native threads attached as execution environments and
// fake objects: two header words with a class word the locks never read.
// SyncRaiseTest adds what the exception throwers need (a small heap, a
// stand-in class per thrower, an observer of every raise) for the operations
// that fail with an exception pending.
#pragma once

#include <gtest/gtest.h>

#include "runtime/classblock.h"
#include "gc/heap.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/options.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/sync.h"
#include "tests/unit/support/vmglobals.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <vector>

inline int64_t syncNowMillis() { return vmNowMillis(); }

// Polls cond (yielding) for up to five seconds.
inline bool syncEventually(const std::function<bool()>& cond) {
    int64_t end = syncNowMillis() + 5000;
    while (!cond()) {
        if (syncNowMillis() > end)
            return false;
        struct timespec ts = {0, 1000000};
        nanosleep(&ts, nullptr);
    }
    return true;
}

// A fake object: class word and sync word, 16-byte aligned.
struct alignas(16) SyncFakeObject {
    QORObjectHeader header;
    QORObjectCell cell;
    void init(QORWord sync = QOR_SYNC_NEW) {
        alignas(16) static QORWord fakeClass[4];
        header.classWord = (QORWord)fakeClass;
        header.syncWord = sync;
        cell.ref = (QORWord)&header;
    }
    QORWord sync() const { return __atomic_load_n(&header.syncWord, __ATOMIC_SEQ_CST); }
    unsigned state() const { return QORsyncState(sync()); }
    QORMonitor* monitor() const {
        return state() == QOR_SYNC_INFLATED ? (QORMonitor*)(sync() & QOR_SYNC_POINTER_MASK) : nullptr;
    }
    QORLockRecord* record() const {
        return state() == QOR_SYNC_FAST_LOCKED ? (QORLockRecord*)(sync() & QOR_SYNC_POINTER_MASK) : nullptr;
    }
};

inline void syncSetUp() {
    vmCoreSetUp();
    vmCoreAttachMain();
    ASSERT_EQ(QORsyncPreallocateGlobalMonitors(&QORglobals.mainEE, QOR_SYNC_GLOBAL_MONITORS), 1);
}

inline void syncTearDown() {
    vmCoreTearDown(
        [](QORExecutionEnv* ee) {
            QORsyncReleaseThreadLocks(ee);
            QORsyncPrepareTeardown(ee);
        },
        [](QORExecutionEnv* ee) { QORsyncDestroyGlobal(ee, &QORglobals); });
}

// A native thread with its own attached environment for the duration of
// body(ee); its locks are released at exit as thread detach does.
struct SyncVMThread {
    pthread_t thread{};
    std::function<void(QORExecutionEnv*)> body;
    std::atomic<QORExecutionEnv*> ee{nullptr};
    std::atomic<int> state{0}; // 1 attached, 2 body done, -1 failed

    static void* run(void* p) {
        SyncVMThread* t = (SyncVMThread*)p;
        QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        QORThreadStartInfo start{};
        if (ee == nullptr || !QORthreadInitEE(nullptr, ee, &start)) {
            free(ee);
            t->state = -1;
            return nullptr;
        }
        if (!QORthreadAttachEE(ee, 1)) {
            QORthreadDestroyEE(ee);
            free(ee);
            t->state = -1;
            return nullptr;
        }
        t->ee = ee;
        t->state = 1;
        t->body(ee);
        t->state = 2;
        QORsyncReleaseThreadLocks(ee);
        QORthreadDetachEE(ee);
        QORthreadDestroyEE(ee);
        t->ee = nullptr;
        free(ee);
        return nullptr;
    }
    void start(std::function<void(QORExecutionEnv*)> b) {
        body = std::move(b);
        ASSERT_EQ(pthread_create(&thread, nullptr, run, this), 0);
        ASSERT_TRUE(syncEventually([&] { return state.load() != 0; }));
        ASSERT_GE(state.load(), 1) << "the thread could not attach";
    }
    void join() { pthread_join(thread, nullptr); }
};

// The Thread.interrupt of the class library: the environment's interrupt
// mark, then the porting layer's interrupt, which wakes a waiting thread.
inline void syncInterrupt(QORExecutionEnv* target) {
    QORthreadFlagsSet(target, QOR_EE_FLAG_INTERRUPTED);
    QORthreadInterrupt(&target->threadRecord);
}

// Runs a table operation GC-unsafe, as the interpreter does.
template <typename F> int syncUnsafe(QORExecutionEnv* ee, F f) {
    QORcsBecomeGCUnsafe(ee);
    int r = f();
    QORcsBecomeGCSafe(ee);
    return r;
}

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override { syncSetUp(); }
    void TearDown() override { syncTearDown(); }
    QORExecutionEnv* mainEE() { return &QORglobals.mainEE; }
    // Objects live in the fixture, so that the deflation of the teardown can
    // still write their sync words back.
    SyncFakeObject& fresh() { return *freshArray(1); }
    SyncFakeObject* freshArray(int n) {
        EXPECT_LE(used + n, kPool);
        SyncFakeObject* o = &pool[used];
        used += n;
        for (int i = 0; i < n; i++)
            o[i].init();
        return o;
    }
    static constexpr int kPool = 16;
    SyncFakeObject pool[kPool];
    int used = 0;
};

// One exception raise as the exception module's observer saw it.
struct SyncRaise {
    QORClassBlock* cls = nullptr;  // NULL: nothing was raised
    bool hasMessage = false;
    std::string message;
};

// SyncTest with exceptions: stand-in classes for every thrower (instances
// of a few reference fields, allocated from a small heap that does not
// collect) and an observer that records the last raise of any thread.
class SyncRaiseTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        QORgcBindGlobalState(&QORglobals.allocWords, &QORglobals.heapState);
        ASSERT_EQ(QORgcHeapCreate(&QORglobals.heapState, 0x200000, 0x200000, 0x500000, 1, 1, 1, -1), 1);
        names = vmThrowerClassNames();
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++) {
            QORClassBlock* cb = &excClasses[k].cb;
            memset(cb, 0, sizeof *cb);
            cb->classTypeID = 0x100 + k;
            cb->instanceSize = (uint16_t)((2 + kExceptionFields) * sizeof(QORWord));
            cb->gcMap = (((QORWord)1 << kExceptionFields) - 1) << 2;
            cb->stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED;
            QORexceptionSetClass(k, cb);
        }
        QORexceptionSetObserverForTesting(observe, this);
    }
    void TearDown() override {
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++)
            QORexceptionSetClass(k, nullptr);
        QORexceptionClear(mainEE());
        QORgcHeapDestroy(&QORglobals.heapState);
        SyncTest::TearDown();
    }

    // The stand-in class of a thrower, e.g. QOR_EXC_InterruptedException.
    QORClassBlock* excClass(unsigned kind) { return &excClasses[kind].cb; }
    // The '/' name of a stand-in class, or "nothing" for NULL.
    std::string nameOf(const QORClassBlock* cb) const {
        for (unsigned k = 0; k < QOR_EXC_COUNT; k++)
            if (cb == &excClasses[k].cb)
                return names[k];
        return cb == nullptr ? "nothing" : "an unknown class";
    }

    // The last raise since forgetRaise.
    SyncRaise lastRaise() {
        std::lock_guard<std::mutex> hold(raiseLock);
        return raise;
    }
    void forgetRaise() {
        std::lock_guard<std::mutex> hold(raiseLock);
        raise = SyncRaise();
    }

    // Class of the exception pending on ee (which must be the calling
    // thread's environment), or NULL.
    static QORClassBlock* pendingClass(QORExecutionEnv* ee) {
        QORcsBecomeGCUnsafe(ee);
        QORObjectHeader* obj = QORexceptionPendingObject(ee);
        QORClassBlock* cb = obj != nullptr ? QORobjectClass(obj) : nullptr;
        QORcsBecomeGCSafe(ee);
        return cb;
    }

    // Checks that op's result 0 came with the exception of class kind and the
    // message (NULL: none) pending on ee, then clears it.
    void expectRaised(QORExecutionEnv* ee, int result, unsigned kind, const char* message, const std::string& what) {
        SyncRaise r = lastRaise();
        EXPECT_EQ(result, 0) << what;
        EXPECT_EQ(r.cls, excClass(kind)) << what << " raised " << nameOf(r.cls) << ", not " << names[kind];
        EXPECT_EQ(r.hasMessage, message != nullptr) << what << ": " << r.message;
        if (message != nullptr) {
            EXPECT_EQ(r.message, message) << what;
        }
        EXPECT_TRUE(QORexceptionIsPending(ee)) << what << " leaves its exception pending";
        EXPECT_EQ(pendingClass(ee), excClass(kind)) << what << ": the pending exception is " << nameOf(pendingClass(ee));
        QORexceptionClear(ee);
        forgetRaise();
    }

private:
    static constexpr unsigned kExceptionFields = 4;
    struct alignas(16) ExcClass {
        QORClassBlock cb;
    };
    ExcClass excClasses[QOR_EXC_COUNT];
    std::vector<std::string> names;
    std::mutex raiseLock;
    SyncRaise raise;

    static void observe(QORClassBlock* cb, const char* message, void* data) {
        SyncRaiseTest* t = (SyncRaiseTest*)data;
        std::lock_guard<std::mutex> hold(t->raiseLock);
        t->raise.cls = cb;
        t->raise.hasMessage = message != nullptr;
        t->raise.message = message != nullptr ? message : "";
    }
};
