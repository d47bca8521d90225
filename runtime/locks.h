// locks.h: prefixes QORsysMutex, QORreentrantMutex, QORreentrantCondMutex,
// QORmicrolock. The VM's three kinds of lock: the twelve named, ranked,
// reentrant global locks (QORSysMutex), reentrant mutexes with a condition
// variable (the lock of every inflated monitor), and one-word microlocks for
// critical sections of a few instructions.
//
// Invariants: a thread holding a ranked lock of rank r takes only locks of a
// higher rank (the ranks are stored, not checked). Reentrancy is by the owner
// field: the owner only counts up. A waiter releases the whole recursion and
// takes it back with the same count. A microlock never blocks in the OS: it
// is taken with an acquiring exchange of 255 and released with a releasing
// store of 0, and a taker that finds it held sleeps 5 ms between exchanges,
// so it must never be held across a call that can block, allocate or reach a
// safe point. Which GC-state transitions a caller makes around a blocking
// lock is the caller's business.
#pragma once

#include "base/base.h"
#include "porting/threads.h"

struct QORExecutionEnv;

// ---- Records ------------------------------------------------------------------

struct QORReentrantMutex {
    QORExecutionEnv* owner; // owning thread, NULL when free
    int32_t count;          // recursion depth
    QORMutex osMutex;       // the porting layer's mutex
};

// The lock of an inflated monitor. Its OS mutex is the hand-over kind, so a
// monitor can be made owned by the thread that held the object fast-locked.
struct QORReentrantCondMutex {
    QORReentrantMutex mutex;
    QORCondVar cond;        // bound to mutex.osMutex
};

struct QORSysMutex {
    const char* name;
    uint8_t rank;           // 1..12 for the ranked locks, 254 for a consistent state
    QORReentrantMutex mutex;
};

// One 32-bit word: 0 free, 255 held.
typedef uint32_t QORMicrolock;

// One row of the lock table.
struct QORSysMutexTableEntry {
    QORSysMutex* lock;      // the lock inside QORglobals
    const char* name;
};

// ---- Constants -------------------------------------------------------------------

// Rank of each ranked lock (its row in locks.def, from 1), e.g. QOR_LOCK_RANK_jitLock.
#define QOR_SYSLOCK(field, name) QOR_LOCK_RANK_##field,
enum { QOR_LOCK_RANK_NONE_ = 0,
#include "runtime/locks.def"
       QOR_LOCK_COUNT_PLUS_ONE_ };
#undef QOR_SYSLOCK

enum {
    QOR_SYSLOCK_COUNT = QOR_LOCK_COUNT_PLUS_ONE_ - 1,
    QOR_LOCK_RANK_CONSISTENT_STATE = 254,
    QOR_MICROLOCK_HELD = 255,
    QOR_MICROLOCK_SLEEP_NS = 5000000,
};

static_assert(QOR_SYSLOCK_COUNT == 12, "twelve ranked locks");
static_assert(QOR_LOCK_RANK_nullClassLoaderLock == 1 && QOR_LOCK_RANK_timestampListLock == 12,
              "ranks are positions 1..12 in rank order");
static_assert(QOR_LOCK_RANK_threadListLock == 4 && QOR_LOCK_RANK_fastSyncLock == 10,
              "the ranks other modules rely on");

// The twelve ranked locks in rank order: entry i has rank i + 1.
extern const QORSysMutexTableEntry QORsysMutexTable[QOR_SYSLOCK_COUNT];

// ---- Reentrant mutex -------------------------------------------------------------

// Initialises a plain reentrant mutex with the given owner and count; with a
// count other than 0 the OS mutex is taken at once by the calling thread.
// Returns 1, or 0 when the OS mutex cannot be made.
[[nodiscard]] int QORreentrantMutexInit(QORReentrantMutex* m, QORExecutionEnv* owner, int32_t count);
void QORreentrantMutexDestroy(QORReentrantMutex* m);
// Owner: count + 1. Otherwise blocks on the OS mutex (the caller chooses its
// GC state), then owner := ee, count := 1.
void QORreentrantMutexLock(QORExecutionEnv* ee, QORReentrantMutex* m);
// As Lock, but never blocks: 1 acquired (or counted up), 0 held by another.
[[nodiscard]] int QORreentrantMutexTryLock(QORExecutionEnv* ee, QORReentrantMutex* m);
// count - 1; at 0 the mutex becomes free. The caller must be the owner.
void QORreentrantMutexUnlock(QORExecutionEnv* ee, QORReentrantMutex* m);
int QORreentrantMutexIsOwner(QORExecutionEnv* ee, const QORReentrantMutex* m);
// Releases the whole recursion, waits on cv (bound to m's OS mutex) for at
// most ms milliseconds (0: no time-out), then takes the recursion back.
// Returns 1 when notified or timed out, 0 when interrupted.
[[nodiscard]] int QORreentrantMutexWait(QORExecutionEnv* ee, QORReentrantMutex* m, QORCondVar* cv, int64_t ms);

// ---- Reentrant mutex with condition variable -----------------------------------------

// Initialises the hand-over OS mutex (taken at once when count is not 0) and
// the condition variable. Returns 1, or 0 with nothing left initialised.
[[nodiscard]] int QORreentrantCondMutexInit(QORReentrantCondMutex* m, QORExecutionEnv* owner,
                                            int32_t count);
void QORreentrantCondMutexDestroy(QORReentrantCondMutex* m);
// Returns 2 without waiting when ee is not the owner, 1 when interrupted,
// 0 when notified or timed out (ms 0: no time-out).
int QORreentrantCondMutexWait(QORExecutionEnv* ee, QORReentrantCondMutex* m, int64_t ms);
// Wake one / every waiter. Return 1, or 0 when ee is not the owner.
[[nodiscard]] int QORreentrantCondMutexNotify(QORExecutionEnv* ee, QORReentrantCondMutex* m);
int QORreentrantCondMutexNotifyAll(QORExecutionEnv* ee, QORReentrantCondMutex* m);

// ---- Ranked global locks ------------------------------------------------------------

// Stores name and rank and initialises the inner mutex free. Returns 1, or 0.
[[nodiscard]] int QORsysMutexInit(QORSysMutex* lock, const char* name, uint8_t rank);
void QORsysMutexDestroy(QORSysMutex* lock);
// The reentrant operations on the inner mutex; Lock may block (the caller
// should be GC-safe). Ranks are not checked.
void QORsysMutexLock(QORExecutionEnv* ee, QORSysMutex* lock);
void QORsysMutexUnlock(QORExecutionEnv* ee, QORSysMutex* lock);
[[nodiscard]] int QORsysMutexTryLock(QORExecutionEnv* ee, QORSysMutex* lock);
int QORsysMutexIsOwner(QORExecutionEnv* ee, const QORSysMutex* lock);
// Waits on cv (bound to the lock's OS mutex) releasing the whole recursion;
// ms 0 means no time-out. Returns 1 when woken (notified or timed out), 0
// when interrupted.
[[nodiscard]] int QORsysMutexWait(QORExecutionEnv* ee, QORSysMutex* lock, QORCondVar* cv, int64_t ms);

// Creates the twelve ranked locks of QORglobals from the lock table. Returns
// 1, or 0 with the ones created so far destroyed again.
[[nodiscard]] int QORsysMutexCreateAll(void);
// Destroys the twelve ranked locks (those that were created).
void QORsysMutexDestroyAll(void);

// The lock set of a stop-the-world collection, after the jit lock and the heap
// lock (which the collector takes itself): ranks 4, 5, 7, 8, 9, 10, 11 in that
// order; Unlock releases them in reverse.
void QORsysMutexLockAllForGC(QORExecutionEnv* ee);
void QORsysMutexUnlockAllForGC(QORExecutionEnv* ee);

// ---- Microlocks ----------------------------------------------------------------------

// word := 0. Returns 1.
int QORmicrolockInit(QORMicrolock* word);
// Nothing to release.
void QORmicrolockDestroy(QORMicrolock* word);
// The slow path: exchange 255 into the word until the old value was 0,
// sleeping 5 ms between attempts.
void QORmicrolockLock(QORMicrolock* word);

// Takes the microlock: one acquiring exchange, else the slow path.
static inline void QORmicrolockAcquire(QORMicrolock* word) {
    if (__atomic_exchange_n(word, (QORMicrolock)QOR_MICROLOCK_HELD, __ATOMIC_ACQUIRE) != 0)
        QORmicrolockLock(word);
}
// Releases it with a releasing store of 0.
static inline void QORmicrolockRelease(QORMicrolock* word) {
    __atomic_store_n(word, (QORMicrolock)0, __ATOMIC_RELEASE);
}

// The four global microlocks of QORglobals (quickening, constant-pool
// resolution, method JIT flags, 64-bit volatile fields): taken in that order,
// released in reverse.
void QORmicrolockLockAllGlobal(void);
void QORmicrolockUnlockAllGlobal(void);
