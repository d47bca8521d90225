// locks.cpp: the ranked global locks, reentrant mutexes and microlocks.
#include "runtime/locks.h"

#include "runtime/globals.h"

#include <cstdio>
#include <ctime>

// ---- Lock table -------------------------------------------------------------------

#define QOR_SYSLOCK(field, name) {&QORglobals.field, name},
// Implements locking in layers: a ranked global lock wraps a reentrant mutex, which adds an owner
// and a depth to one OS mutex. The OS mutex is taken once per ownership however deep the
// recursion, and the owner field lets a thread recognise its own lock without touching it. Waiting
// gives up the whole depth and restores it afterwards. The ranked locks must be created from this
// table before use, and debug builds check their order per thread. Microlocks stand apart as
// single words taken by atomic exchange.
const QORSysMutexTableEntry QORsysMutexTable[QOR_SYSLOCK_COUNT] = {
#include "runtime/locks.def"
};
#undef QOR_SYSLOCK

// ---- Reentrant mutex ----------------------------------------------------------------

static inline QORExecutionEnv* ownerOf(const QORReentrantMutex* m) {
    // Lock paths read the owner without holding the OS mutex, so the access must be atomic.
    // Relaxed order is enough because a thread only compares the value with itself; on a mismatch
    // the OS mutex supplies the ordering.
    return __atomic_load_n(&m->owner, __ATOMIC_RELAXED);
}

static inline void setOwner(QORReentrantMutex* m, QORExecutionEnv* ee) {
    __atomic_store_n(&m->owner, ee, __ATOMIC_RELAXED);
}

// The OS mutex is locked once for any nonzero count: starting at 3, it takes three unlocks to free
// it.
static void takeInitialOwnership(QORReentrantMutex* m, QORExecutionEnv* owner, int32_t count) {
    setOwner(m, owner);
    m->count = count;
    if (count != 0)
        QORmutexLock(&m->osMutex);
}

int QORreentrantMutexInit(QORReentrantMutex* m, QORExecutionEnv* owner, int32_t count) {
    if (!QORmutexInit(&m->osMutex))
        return 0;
    takeInitialOwnership(m, owner, count);
    return 1;
}

void QORreentrantMutexDestroy(QORReentrantMutex* m) {
    setOwner(m, nullptr);
    m->count = 0;
    QORmutexDestroy(&m->osMutex);
}

void QORreentrantMutexLock(QORExecutionEnv* ee, QORReentrantMutex* m) {
    // A free mutex has a null owner, so without the null test a caller with a null ee would pass
    // for the owner and count up without taking the OS mutex.
    if (ownerOf(m) == ee && ee != nullptr) {
        m->count++;
        return;
    }
    QORmutexLock(&m->osMutex);
    // Owner and count are written only once the OS mutex is held; count is a plain field because
    // it belongs to the holder.
    setOwner(m, ee);
    m->count = 1;
}

int QORreentrantMutexTryLock(QORExecutionEnv* ee, QORReentrantMutex* m) {
    if (ownerOf(m) == ee && ee != nullptr) {
        m->count++;
        return 1;
    }
    if (!QORmutexTryLock(&m->osMutex))
        return 0;
    setOwner(m, ee);
    m->count = 1;
    return 1;
}

void QORreentrantMutexUnlock(QORExecutionEnv* ee, QORReentrantMutex* m) {
    (void)ee;
    QOR_ASSERT_MSG(ownerOf(m) == ee && m->count > 0, "unlock by a thread that does not own the mutex");
    if (--m->count == 0) {
        // Clear the owner while the OS mutex is still held; done after the unlock, it could erase
        // the next holder's mark.
        setOwner(m, nullptr);
        QORmutexUnlock(&m->osMutex);
    }
}

int QORreentrantMutexIsOwner(QORExecutionEnv* ee, const QORReentrantMutex* m) {
    return ee != nullptr && ownerOf(m) == ee;
}

int QORreentrantMutexWait(QORExecutionEnv* ee, QORReentrantMutex* m, QORCondVar* cv, int64_t ms) {
    QOR_ASSERT_MSG(ownerOf(m) == ee, "wait by a thread that does not own the mutex");
    // The depth is kept on the waiter's stack, since other threads use count while it sleeps. A
    // wait at depth 3 sets count to 0 and puts 3 back on return.
    int32_t saved = m->count;
    setOwner(m, nullptr);
    m->count = 0;
    int woken = QORcondvarWait(cv, &m->osMutex, ms);
    // Ownership is restored on every outcome, interruption included, so the caller must still
    // unlock as often as it locked.
    setOwner(m, ee);
    m->count = saved;
    return woken;
}

// ---- Reentrant mutex with condition variable ---------------------------------------------

int QORreentrantCondMutexInit(QORReentrantCondMutex* m, QORExecutionEnv* owner, int32_t count) {
    // The mutex comes first because the condition variable is bound to it.
    QORmutexInitHandOver(&m->mutex.osMutex);
    if (!QORcondvarInit(&m->cond, &m->mutex.osMutex)) {
        QORmutexDestroy(&m->mutex.osMutex);
        return 0;
    }
    // Ownership is taken last, so the failure path above never destroys a locked mutex.
    takeInitialOwnership(&m->mutex, owner, count);
    return 1;
}

void QORreentrantCondMutexDestroy(QORReentrantCondMutex* m) {
    // The condition variable goes before the mutex it is bound to.
    QORcondvarDestroy(&m->cond);
    QORreentrantMutexDestroy(&m->mutex);
}

int QORreentrantCondMutexWait(QORExecutionEnv* ee, QORReentrantCondMutex* m, int64_t ms) {
    if (!QORreentrantMutexIsOwner(ee, &m->mutex))
        return 2;
    // The result is inverted here: the inner wait's 1 (notified or timed out) becomes 0, and its 0
    // (interrupted) becomes 1.
    return QORreentrantMutexWait(ee, &m->mutex, &m->cond, ms) ? 0 : 1;
}

int QORreentrantCondMutexNotify(QORExecutionEnv* ee, QORReentrantCondMutex* m) {
    if (!QORreentrantMutexIsOwner(ee, &m->mutex))
        return 0;
    QORcondvarNotify(&m->cond);
    return 1;
}

int QORreentrantCondMutexNotifyAll(QORExecutionEnv* ee, QORReentrantCondMutex* m) {
    if (!QORreentrantMutexIsOwner(ee, &m->mutex))
        return 0;
    QORcondvarNotifyAll(&m->cond);
    return 1;
}

// ---- Ranked global locks ------------------------------------------------------------------

int QORsysMutexInit(QORSysMutex* lock, const char* name, uint8_t rank) {
    lock->name = name;
    lock->rank = rank;
    return QORreentrantMutexInit(&lock->mutex, nullptr, 0);
}

void QORsysMutexDestroy(QORSysMutex* lock) {
    QORreentrantMutexDestroy(&lock->mutex);
    // A null name marks the lock as destroyed, which makes QORsysMutexDestroyAll skip it.
    lock->name = nullptr;
}

#if QOR_DEBUG
// Debug builds keep, per thread, the ranks of the ranked locks it holds, and
// check that a lock newly taken ranks above every one held. Locks of rank
// above 12 (a consistent state's) may be taken under any ranked lock.
static thread_local uint16_t heldRankCounts[QOR_SYSLOCK_COUNT + 1];

static void debugNoteLocked(QORSysMutex* lock, bool check) {
    if (lock->rank == 0 || lock->rank > QOR_SYSLOCK_COUNT)
        return;
    // Retaking a rank already held cannot block, so it is exempt: with 4 and 7 held, taking 4
    // again passes, while a first take of 5 is reported against 7.
    if (check && heldRankCounts[lock->rank] == 0) {
        for (int r = lock->rank + 1; r <= QOR_SYSLOCK_COUNT; r++) {
            if (heldRankCounts[r] != 0) {
                static char text[160];
                snprintf(text, sizeof text, "\"%s\" taken while holding \"%s\"", lock->name,
                         QORsysMutexTable[r - 1].name);
                QORassertFail(__FILE__, __LINE__, "ranked locks are taken in rank order", text);
            }
        }
    }
    heldRankCounts[lock->rank]++;
}

static void debugNoteUnlocked(QORSysMutex* lock) {
    // Must ignore the same ranks as debugNoteLocked, or the counts would not balance.
    if (lock->rank == 0 || lock->rank > QOR_SYSLOCK_COUNT)
        return;
    QOR_CHECK(heldRankCounts[lock->rank] > 0);
    heldRankCounts[lock->rank]--;
}
#else
static inline void debugNoteLocked(QORSysMutex*, bool) {}
static inline void debugNoteUnlocked(QORSysMutex*) {}
#endif

void QORsysMutexLock(QORExecutionEnv* ee, QORSysMutex* lock) {
    // Noted before the lock is attempted, so a wrong order is reported even when the attempt
    // itself would deadlock.
    debugNoteLocked(lock, true);
    QORreentrantMutexLock(ee, &lock->mutex);
}

void QORsysMutexUnlock(QORExecutionEnv* ee, QORSysMutex* lock) {
    QORreentrantMutexUnlock(ee, &lock->mutex);
    debugNoteUnlocked(lock);
}

int QORsysMutexTryLock(QORExecutionEnv* ee, QORSysMutex* lock) {
    if (!QORreentrantMutexTryLock(ee, &lock->mutex))
        return 0;
    debugNoteLocked(lock, false); // a try never deadlocks

    return 1;
}

int QORsysMutexIsOwner(QORExecutionEnv* ee, const QORSysMutex* lock) {
    return QORreentrantMutexIsOwner(ee, &lock->mutex);
}

int QORsysMutexWait(QORExecutionEnv* ee, QORSysMutex* lock, QORCondVar* cv, int64_t ms) {
    return QORreentrantMutexWait(ee, &lock->mutex, cv, ms);
}

int QORsysMutexCreateAll(void) {
    for (unsigned i = 0; i < QOR_SYSLOCK_COUNT; i++) {
        // Rank is the table position plus one: row 0 gets rank 1, row 11 rank 12.
        if (!QORsysMutexInit(QORsysMutexTable[i].lock, QORsysMutexTable[i].name, (uint8_t)(i + 1))) {
            // Undo only the earlier rows: a failure at i = 3 destroys rows 2, 1 and 0.
            while (i-- > 0)
                QORsysMutexDestroy(QORsysMutexTable[i].lock);
            return 0;
        }
    }
    return 1;
}

void QORsysMutexDestroyAll(void) {
    for (unsigned i = 0; i < QOR_SYSLOCK_COUNT; i++) {
        if (QORsysMutexTable[i].lock->name != nullptr)
            QORsysMutexDestroy(QORsysMutexTable[i].lock);
    }
}

// The collector's set, in rank order (the jit and heap locks come before it).
static QORSysMutex* const gcLockSet[] = {
    &QORglobals.threadListLock,      &QORglobals.classTableLock, &QORglobals.globalRootsLock,
    &QORglobals.weakGlobalRootsLock, &QORglobals.typeidLock,     &QORglobals.fastSyncLock,
    &QORglobals.internTableLock,
};

// The set is listed by ascending rank, so taking it front to back keeps the rank order.
void QORsysMutexLockAllForGC(QORExecutionEnv* ee) {
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(gcLockSet); i++)
        QORsysMutexLock(ee, gcLockSet[i]);
}

void QORsysMutexUnlockAllForGC(QORExecutionEnv* ee) {
    // The test sees the old index and the body the decremented one, so seven entries run from 6
    // down to 0 without the unsigned index wrapping.
    for (unsigned i = QOR_ARRAY_LENGTH(gcLockSet); i-- > 0;)
        QORsysMutexUnlock(ee, gcLockSet[i]);
}

// ---- Microlocks -------------------------------------------------------------------------

int QORmicrolockInit(QORMicrolock* word) {
    __atomic_store_n(word, (QORMicrolock)0, __ATOMIC_RELEASE);
    return 1;
}

void QORmicrolockDestroy(QORMicrolock* word) { (void)word; }

void QORmicrolockLock(QORMicrolock* word) {
    // Only the taker that gets 0 back has won; a loser writes 255 over 255, which changes nothing.
    // The acquire order pairs with the releasing store, so the winner sees the previous holder's
    // writes.
    while (__atomic_exchange_n(word, (QORMicrolock)QOR_MICROLOCK_HELD, __ATOMIC_ACQUIRE) != 0) {
        struct timespec pause = {0, QOR_MICROLOCK_SLEEP_NS};
        nanosleep(&pause, nullptr);
    }
}

static QORMicrolock* const globalMicrolocks[] = {
    &QORglobals.quickenMicrolock,
    &QORglobals.cpResolveMicrolock,
    &QORglobals.jitFlagsMicrolock,
    &QORglobals.volatile64Microlock,
};

// The fixed order keeps two threads that both take the whole set from each holding a microlock the
// other needs.
void QORmicrolockLockAllGlobal(void) {
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(globalMicrolocks); i++)
        QORmicrolockAcquire(globalMicrolocks[i]);
}

void QORmicrolockUnlockAllGlobal(void) {
    for (unsigned i = QOR_ARRAY_LENGTH(globalMicrolocks); i-- > 0;)
        QORmicrolockRelease(globalMicrolocks[i]);
}
