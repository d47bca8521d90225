// monitor.cpp: fast locking, inflated monitors, the monitor exit of a
// returning synchronized method, deflation and the collector's hooks over the
// records and pools of runtime/sync.h.
#include "runtime/monitor.h"

#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"

#include <cstdlib>

// ---- Tables ----------------------------------------------------------------------------

const QORSyncVector QORsyncKinds[2] = {
    {QORsyncFastTryLock, QORsyncFastLock, QORsyncFastTryUnlock, QORsyncFastUnlock, QORsyncFastWait,
     QORsyncFastNotify, QORsyncFastNotifyAll, nullptr},
    {QORsyncInflatedTryLock, QORsyncInflatedLock, QORsyncInflatedTryUnlock, QORsyncInflatedUnlock,
     QORsyncInflatedWait, QORsyncInflatedNotify, QORsyncInflatedNotifyAll, nullptr},
};

const QORLockRecord QORsyncBusyLockRecord = {nullptr, QOR_LOCKRECORD_FAST, 0, 0, nullptr, 1};

// ---- Failures ----------------------------------------------------------------------------
// The exceptions that wait, notify and notify-all raise, with their messages.

enum SyncFailure { NO_MONITOR, NOT_OWNER, INTERRUPTED, OUT_OF_MEMORY, SYNC_FAILURE_COUNT };

struct SyncFailureRow {
    void (*thrower)(QORExecutionEnv* ee, const char* fmt, ...);
    const char* message; // NULL: no message
};

// Indexed by SyncFailure.
static const SyncFailureRow failureRows[] = {
    {QORthrowIllegalMonitorStateException, "no monitor associated with object"},
    {QORthrowIllegalMonitorStateException, "thread does not own monitor"},
    {QORthrowInterruptedException, "operation interrupted"},
    {QORthrowOutOfMemoryError, nullptr},
};
static_assert(QOR_ARRAY_LENGTH(failureRows) == SYNC_FAILURE_COUNT, "one row per sync failure");

// Raises the failure's exception and returns 0. The thrower allocates and
// expects the thread GC-safe, so it runs in a GC-safe window: callers return
// the 0 at once and use no raw object pointer after it.
static int fail(QORExecutionEnv* ee, SyncFailure failure) {
    const SyncFailureRow& row = failureRows[failure];
    bool entered = QORcsEnterSafe(ee);
    if (row.message != nullptr)
        row.thrower(ee, "%s", row.message);
    else
        row.thrower(ee, nullptr);
    QORcsLeaveSafe(ee, entered);
    QOR_ASSERT_MSG(QORexceptionIsPending(ee), "a failed monitor operation leaves an exception pending");
    return 0;
}

// ---- Sync word and records ----------------------------------------------------------------

static inline QORWord loadSync(const QORObjectHeader* obj) {
    return __atomic_load_n(&obj->syncWord, __ATOMIC_RELAXED);
}
// Stores are made under the fast-lock microlock, whose release orders them.
static inline void storeSync(QORObjectHeader* obj, QORWord w) {
    __atomic_store_n(&obj->syncWord, w, __ATOMIC_RELAXED);
}
static inline QORMonitor* monitorOf(QORWord sync) { return (QORMonitor*)(sync & QOR_SYNC_POINTER_MASK); }
static inline QORLockRecord* recordOf(QORWord sync) { return (QORLockRecord*)(sync & QOR_SYNC_POINTER_MASK); }
static inline QORObjectHeader* objectIn(const QORObjectCell* cell) { return (QORObjectHeader*)cell->ref; }

static inline void microLock() { QORmicrolockAcquire(&QORglobals.fastLockMicrolock); }
static inline void microUnlock() { QORmicrolockRelease(&QORglobals.fastLockMicrolock); }

static inline QORReentrantMutex* lockOf(QORMonitor* mon) { return &mon->lock.mutex; }
static inline int ownsMonitor(QORExecutionEnv* ee, QORMonitor* mon) {
    return QORreentrantMutexIsOwner(ee, lockOf(mon));
}

static void pushOwned(QORExecutionEnv* ee, QORLockRecord* r) {
    r->next = ee->ownedLockRecords;
    ee->ownedLockRecords = r;
}
static void pushFree(QORExecutionEnv* ee, QORLockRecord* r) {
    r->next = ee->freeLockRecord;
    ee->freeLockRecord = r;
}
static QORLockRecord* takeFree(QORExecutionEnv* ee) {
    QORLockRecord* r = ee->freeLockRecord;
    if (r != nullptr) {
        ee->freeLockRecord = r->next;
        r->next = nullptr;
    }
    return r;
}
static void unlinkOwned(QORExecutionEnv* ee, QORLockRecord* r) {
    for (QORLockRecord** link = &ee->ownedLockRecords; *link != nullptr; link = &(*link)->next) {
        if (*link == r) {
            *link = r->next;
            r->next = nullptr;
            return;
        }
    }
    QOR_CHECK_MSG(false, "a lock record to release is not on its thread's owned list");
}
// A record back on the free list is an empty fast record.
static void releaseRecord(QORExecutionEnv* ee, QORLockRecord* r) {
    unlinkOwned(ee, r);
    r->kind = QOR_LOCKRECORD_FAST;
    r->object = 0;
    r->savedWord = 0;
    r->count = 0;
    pushFree(ee, r);
}
// The thread's kind-1 record standing for mon, or NULL.
static QORLockRecord* monitorRecord(QORExecutionEnv* ee, QORMonitor* mon) {
    for (QORLockRecord* r = ee->ownedLockRecords; r != nullptr; r = r->next) {
        if (r->kind == QOR_LOCKRECORD_MONITOR && r->savedWord == (QORWord)mon)
            return r;
    }
    return nullptr;
}

// Moves owned fast records whose object the collector cleared to the free list.
static void reclaimEmptiedRecords(QORExecutionEnv* ee) {
    QORLockRecord** link = &ee->ownedLockRecords;
    while (*link != nullptr) {
        QORLockRecord* r = *link;
        if (r->object == 0 && r->kind == QOR_LOCKRECORD_FAST) {
            *link = r->next;
            r->count = 0;
            r->savedWord = 0;
            pushFree(ee, r);
        } else {
            link = &r->next;
        }
    }
}

// Provides a free lock record: a new one (allocated GC-safe), else an emptied
// owned one, else in exit mode a reserve. 1, or 0 when there is none.
static int obtainLockRecord(QORExecutionEnv* ee) {
    QORcsBecomeGCSafe(ee);
    QORLockRecord* r = (QORLockRecord*)calloc(1, sizeof(QORLockRecord));
    QORcsBecomeGCUnsafe(ee);
    if (r != nullptr) {
        r->owner = ee;
        pushFree(ee, r);
        return 1;
    }
    reclaimEmptiedRecords(ee);
    if (ee->freeLockRecord != nullptr)
        return 1;
    if (ee->pinMonitors && ee->reserveLockRecords != nullptr) {
        r = ee->reserveLockRecords;
        ee->reserveLockRecords = r->next;
        pushFree(ee, r);
        return 1;
    }
    return 0;
}

// ---- Monitor ownership ------------------------------------------------------------------------

// After a first entry: the monitor is in use through a kind-1 record.
static void noteFirstEntry(QORExecutionEnv* ee, QORMonitor* mon) {
    QORLockRecord* r = takeFree(ee);
    QOR_CHECK_MSG(r != nullptr, "a monitor's first entry has a free lock record");
    mon->state = QOR_MONITOR_IN_USE;
    r->kind = QOR_LOCKRECORD_MONITOR;
    r->savedWord = (QORWord)mon;
    r->object = mon->object;
    r->count = 0;
    pushOwned(ee, r);
}

// The thread owns mon: it has locked something, and the mutex is its own.
static int ownsForUnlock(QORExecutionEnv* ee, QORMonitor* mon) {
    return ee->ownedLockRecords != nullptr && ownsMonitor(ee, mon) && lockOf(mon)->count != 0;
}

// Releases one level of an owned monitor; the last level frees the thread's
// kind-1 record and makes the monitor idle.
static void releaseMonitorLevel(QORExecutionEnv* ee, QORMonitor* mon) {
    if (lockOf(mon)->count == 1) {
        mon->state = QOR_MONITOR_IDLE;
        QORLockRecord* r = monitorRecord(ee, mon);
        QOR_ASSERT_MSG(r != nullptr, "an owned monitor has its owner's kind-1 lock record");
        if (r != nullptr)
            releaseRecord(ee, r);
    }
    QORreentrantMutexUnlock(ee, lockOf(mon));
}

// Steps after inflation or for an inflated object: enter mon, blocking
// GC-safe when another thread owns it. The caller has a free lock record.
static int acquireMonitor(QORExecutionEnv* ee, QORMonitor* mon) {
    ee->inflatingMonitor = mon;
    if (ownsMonitor(ee, mon)) {
        lockOf(mon)->count++;
    } else {
        QORcsBecomeGCSafe(ee);
        QORreentrantMutexLock(ee, lockOf(mon));
        QORcsBecomeGCUnsafe(ee);
    }
    ee->inflatingMonitor = nullptr;
    if (lockOf(mon)->count == 1)
        noteFirstEntry(ee, mon);
    return 1;
}

// ---- Fast locking (vector 0) -------------------------------------------------------------------

int QORsyncFastTryLock(QORExecutionEnv* ee, QORObjectHeader* obj) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORLockRecord* r = ee->freeLockRecord;
    if (r == nullptr)
        return 0;
    microLock();
    QORWord w = loadSync(obj);
    switch (QORsyncState(w)) {
    case QOR_SYNC_UNLOCKED:
        r->count = 1;
        r->object = (QORWord)obj;
        r->savedWord = w;
        storeSync(obj, (QORWord)r);
        microUnlock();
        takeFree(ee);
        pushOwned(ee, r);
        return 1;
    case QOR_SYNC_FAST_LOCKED: {
        // The owner is read under the microlock: while the sync word points
        // at the record its owner cannot release it. The busy marker has no
        // owner and never matches.
        QORLockRecord* held = recordOf(w);
        if (held->owner == ee) {
            held->count++;
            microUnlock();
            return 1;
        }
        microUnlock();
        return 0;
    }
    default:
        microUnlock();
        return QORsyncInflatedTryLock(ee, obj);
    }
}

int QORsyncFastTryUnlock(QORExecutionEnv* ee, QORObjectHeader* obj) {
    QOR_ASSERT_GC_UNSAFE(ee);
    microLock();
    QORWord w = loadSync(obj);
    if (QORsyncState(w) == QOR_SYNC_FAST_LOCKED) {
        QORLockRecord* r = recordOf(w);
        if (r->owner != ee) {
            microUnlock();
            return 0;
        }
        if (r->count > 1) {
            r->count--;
            microUnlock();
            return 1;
        }
        storeSync(obj, r->savedWord);
        microUnlock();
        releaseRecord(ee, r);
        return 1;
    }
    microUnlock();
    if (QORsyncState(w) == QOR_SYNC_INFLATED)
        return QORsyncInflatedTryUnlock(ee, obj);
    return 0;
}

int QORsyncFastLock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_UNSAFE(ee);
    if (ee->freeLockRecord == nullptr) {
        if (!obtainLockRecord(ee))
            return 0;
        QORObjectHeader* obj = objectIn(cell);
        if (QORsyncVectorOf(obj)->tryLock(ee, obj))
            return 1;
    }
    QORMonitor* mon = QORsyncInflate(ee, cell);
    if (mon == nullptr)
        return 0;
    return acquireMonitor(ee, mon);
}

// Runs the try-unlock of the current vector under the "fast sync lock", so a
// running inflation has finished first.
static int tryUnlockAfterInflation(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORcsBecomeGCSafe(ee);
    QORsysMutexLock(ee, &QORglobals.fastSyncLock);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = objectIn(cell);
    int ok = QORsyncVectorOf(obj)->tryUnlock(ee, obj);
    QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
    return ok;
}

int QORsyncFastUnlock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORObjectHeader* obj = objectIn(cell);
    if (QORsyncState(loadSync(obj)) != QOR_SYNC_INFLATED)
        return tryUnlockAfterInflation(ee, cell);
    return QORsyncInflatedTryUnlock(ee, obj);
}

int QORsyncFastWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis) {
    return QORsyncWait(ee, cell, millis, 1);
}

static int fastNotify(QORExecutionEnv* ee, QORObjectCell* cell, bool all) {
    QOR_ASSERT_GC_UNSAFE(ee);
    if (QORsyncState(loadSync(objectIn(cell))) == QOR_SYNC_UNLOCKED)
        return fail(ee, NO_MONITOR);
    QORMonitor* mon = QORsyncInflate(ee, cell);
    if (mon == nullptr)
        return fail(ee, OUT_OF_MEMORY);
    int ok = all ? QORreentrantCondMutexNotifyAll(ee, &mon->lock) : QORreentrantCondMutexNotify(ee, &mon->lock);
    return ok ? 1 : fail(ee, NOT_OWNER);
}

int QORsyncFastNotify(QORExecutionEnv* ee, QORObjectCell* cell) { return fastNotify(ee, cell, false); }
int QORsyncFastNotifyAll(QORExecutionEnv* ee, QORObjectCell* cell) { return fastNotify(ee, cell, true); }

// ---- Inflated monitors (vector 1) --------------------------------------------------------------

int QORsyncInflatedTryLock(QORExecutionEnv* ee, QORObjectHeader* obj) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORWord w = loadSync(obj);
    QOR_ASSERT(QORsyncState(w) == QOR_SYNC_INFLATED);
    if (ee->freeLockRecord == nullptr)
        return 0;
    QORMonitor* mon = monitorOf(w);
    if (!QORreentrantMutexTryLock(ee, lockOf(mon)))
        return 0;
    if (lockOf(mon)->count == 1)
        noteFirstEntry(ee, mon);
    return 1;
}

int QORsyncInflatedLock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_UNSAFE(ee);
    if (ee->freeLockRecord != nullptr) {
        QORWord w = loadSync(objectIn(cell));
        QOR_ASSERT(QORsyncState(w) == QOR_SYNC_INFLATED);
        return acquireMonitor(ee, monitorOf(w));
    }
    if (!obtainLockRecord(ee))
        return 0;
    // The object may have been deflated while the record was allocated.
    QORObjectHeader* obj = objectIn(cell);
    if (QORsyncVectorOf(obj)->tryLock(ee, obj))
        return 1;
    return QORsyncVectorOf(objectIn(cell))->lock(ee, cell);
}

int QORsyncInflatedTryUnlock(QORExecutionEnv* ee, QORObjectHeader* obj) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORWord w = loadSync(obj);
    QOR_ASSERT(QORsyncState(w) == QOR_SYNC_INFLATED);
    QORMonitor* mon = monitorOf(w);
    if (!ownsForUnlock(ee, mon))
        return 0;
    releaseMonitorLevel(ee, mon);
    return 1;
}

int QORsyncInflatedUnlock(QORExecutionEnv* ee, QORObjectCell* cell) {
    return QORsyncInflatedTryUnlock(ee, objectIn(cell));
}

int QORsyncInflatedWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis) {
    return QORsyncWait(ee, cell, millis, 0);
}

static int inflatedNotify(QORExecutionEnv* ee, QORObjectCell* cell, bool all) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORMonitor* mon = monitorOf(loadSync(objectIn(cell)));
    int ok = all ? QORreentrantCondMutexNotifyAll(ee, &mon->lock) : QORreentrantCondMutexNotify(ee, &mon->lock);
    return ok ? 1 : fail(ee, NOT_OWNER);
}

int QORsyncInflatedNotify(QORExecutionEnv* ee, QORObjectCell* cell) { return inflatedNotify(ee, cell, false); }
int QORsyncInflatedNotifyAll(QORExecutionEnv* ee, QORObjectCell* cell) {
    return inflatedNotify(ee, cell, true);
}

// ---- Inflation -------------------------------------------------------------------------------------

// Refills the thread's spare from the global free list (head only, and only
// when its lock has no owner), else in exit mode from the reserve. Caller
// holds the "fast sync lock".
static void refillSpare(QORExecutionEnv* ee) {
    QORMonitor* head = QORglobals.monitorsFree;
    if (head != nullptr && __atomic_load_n(&lockOf(head)->owner, __ATOMIC_RELAXED) == nullptr) {
        QORglobals.monitorsFree = head->next;
        head->next = nullptr;
        ee->spareMonitor = head;
        return;
    }
    if (ee->pinMonitors && ee->reserveMonitors != nullptr) {
        QORMonitor* mon = ee->reserveMonitors;
        ee->reserveMonitors = mon->next;
        mon->next = nullptr;
        ee->spareMonitor = mon;
    }
}

QORMonitor* QORsyncInflate(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORWord w = loadSync(objectIn(cell));
    if (QORsyncState(w) == QOR_SYNC_INFLATED)
        return monitorOf(w);

    QORcsBecomeGCSafe(ee);
    QORsysMutexLock(ee, &QORglobals.fastSyncLock);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = objectIn(cell);
    w = loadSync(obj);
    if (QORsyncState(w) == QOR_SYNC_INFLATED) {
        QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
        return monitorOf(w);
    }
    QORMonitor* mon = ee->spareMonitor;
    if (mon == nullptr) {
        QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
        return nullptr;
    }
    mon->state = QOR_MONITOR_IDLE;

    // Park the busy marker in the sync word: every other thread now sees the
    // object locked by nobody it knows and waits on the fast sync lock.
    uint32_t count = 0;
    microLock();
    w = loadSync(obj);
    QORLockRecord* r = QORsyncState(w) == QOR_SYNC_FAST_LOCKED ? recordOf(w) : nullptr;
    if (r != nullptr)
        count = r->count;
    storeSync(obj, (QORWord)&QORsyncBusyLockRecord);
    microUnlock();

    if (r != nullptr) {
        QOR_ASSERT(r != &QORsyncBusyLockRecord && count > 0);
        if (r->owner == ee) {
            int got = QORreentrantMutexTryLock(ee, lockOf(mon));
            QOR_CHECK_MSG(got && lockOf(mon)->count == 1, "a spare monitor is free");
        } else {
            // Hand the monitor over to the fast lock's owner, which may unlock
            // it later as if it had locked it itself.
            QORmutexSetOwnedBy(&ee->threadRecord, &lockOf(mon)->osMutex, &r->owner->threadRecord);
            __atomic_store_n(&lockOf(mon)->owner, r->owner, __ATOMIC_RELAXED);
        }
        lockOf(mon)->count = (int32_t)count;
        mon->savedWord = r->savedWord;
        mon->object = (QORWord)obj;
        r->kind = QOR_LOCKRECORD_MONITOR;
        r->savedWord = (QORWord)mon;
        r->object = (QORWord)obj;
        mon->state = QOR_MONITOR_IN_USE;
    } else {
        QOR_ASSERT(QORsyncState(w) == QOR_SYNC_UNLOCKED);
        mon->savedWord = w;
        mon->object = (QORWord)obj;
    }
    microLock();
    storeSync(obj, (QORWord)mon | QOR_SYNC_INFLATED);
    microUnlock();

    ee->spareMonitor = nullptr;
    mon->next = QORglobals.monitorsInUse;
    QORglobals.monitorsInUse = mon;
    ee->inflatingMonitor = mon;
    if (ee->pinMonitors && ee->pinnedMonitorCount < QOR_SYNC_PINNED_MONITORS)
        ee->pinnedMonitors[ee->pinnedMonitorCount++] = mon;

    QORcsBecomeGCSafe(ee);
    refillSpare(ee);
    QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
    if (ee->spareMonitor == nullptr) {
        QORsyncDeflateIdleMonitors(ee, 0);
        if (QORglobals.monitorsFree != nullptr) {
            QORsysMutexLock(ee, &QORglobals.fastSyncLock);
            refillSpare(ee);
            QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
        }
        if (ee->spareMonitor == nullptr)
            ee->spareMonitor = QORmonitorNew(ee);
    }
    QORcsBecomeGCUnsafe(ee);
    ee->inflatingMonitor = nullptr;
    return mon;
}

QORMonitor* QORsyncInflatePermanently(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORMonitor* mon = QORsyncInflate(ee, cell);
    if (mon != nullptr)
        mon->permanent = 1;
    return mon;
}

// ---- Waiting ---------------------------------------------------------------------------------------

int QORsyncWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis, int inflateFirst) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORMonitor* mon;
    if (inflateFirst) {
        if (QORsyncState(loadSync(objectIn(cell))) == QOR_SYNC_UNLOCKED)
            return fail(ee, NO_MONITOR);
        mon = QORsyncInflate(ee, cell);
        if (mon == nullptr)
            return fail(ee, OUT_OF_MEMORY);
    } else {
        mon = monitorOf(loadSync(objectIn(cell)));
    }
    if (!ownsMonitor(ee, mon))
        return fail(ee, NOT_OWNER);

    // As the thread's monitor in acquisition the monitor cannot be deflated
    // while the thread waits GC-safe, even though it is idle meanwhile.
    mon->state = QOR_MONITOR_IDLE;
    ee->inflatingMonitor = mon;
    QORcsBecomeGCSafe(ee);
    int rc = QORreentrantCondMutexWait(ee, &mon->lock, millis < 0 ? 0 : millis);
    QORcsBecomeGCUnsafe(ee);
    ee->inflatingMonitor = nullptr;
    mon->state = QOR_MONITOR_IN_USE;
    QOR_ASSERT(rc != 2);
    if (rc == 1) {
        QORthreadFlagsClear(ee, QOR_EE_FLAG_INTERRUPTED);
        return fail(ee, INTERRUPTED);
    }
    return 1;
}

// ---- Object-level entry points ------------------------------------------------------------------

int QORobjectLock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = objectIn(cell);
    int ok = QORsyncVectorOf(obj)->tryLock(ee, obj);
    if (!ok)
        ok = QORsyncVectorOf(objectIn(cell))->lock(ee, cell);
    QORcsBecomeGCSafe(ee);
    return ok;
}

int QORobjectUnlock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = objectIn(cell);
    int ok = QORsyncVectorOf(obj)->tryUnlock(ee, obj);
    if (!ok)
        ok = QORsyncVectorOf(objectIn(cell))->unlock(ee, cell);
    QORcsBecomeGCSafe(ee);
    return ok;
}

int QORobjectWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    int ok = QORsyncVectorOf(objectIn(cell))->wait(ee, cell, millis);
    QORcsBecomeGCSafe(ee);
    return ok;
}

int QORobjectNotify(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    int ok = QORsyncVectorOf(objectIn(cell))->notify(ee, cell);
    QORcsBecomeGCSafe(ee);
    return ok;
}

int QORobjectNotifyAll(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    int ok = QORsyncVectorOf(objectIn(cell))->notifyAll(ee, cell);
    QORcsBecomeGCSafe(ee);
    return ok;
}

// 1 or 0 for the current sync word; -1 while an inflation is under way.
static int holdsNow(QORExecutionEnv* ee, QORObjectHeader* obj) {
    microLock();
    QORWord w = loadSync(obj);
    int result;
    switch (QORsyncState(w)) {
    case QOR_SYNC_INFLATED:
        result = ownsMonitor(ee, monitorOf(w));
        break;
    case QOR_SYNC_FAST_LOCKED:
        result = recordOf(w) == &QORsyncBusyLockRecord ? -1 : recordOf(w)->owner == ee;
        break;
    default:
        result = 0;
        break;
    }
    microUnlock();
    return result;
}

int QORobjectHoldsLock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    int held = holdsNow(ee, objectIn(cell));
    if (held < 0) {
        QORcsBecomeGCSafe(ee);
        QORsysMutexLock(ee, &QORglobals.fastSyncLock);
        QORcsBecomeGCUnsafe(ee);
        held = holdsNow(ee, objectIn(cell));
        QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
    }
    QORcsBecomeGCSafe(ee);
    return held > 0;
}

// ---- Synchronized methods ----------------------------------------------------------------------------

int QORsyncExitMethodMonitor(QORExecutionEnv* ee, QORFrame* frame, QORWord* resultSlot, int resultIsReference) {
    QORWord* words = (QORWord*)frame;
    QORObjectCell* cell;
    if (frame->type == QOR_FRAME_COMPILED) {
        frame->topOfStack = words + 6;
        cell = (QORObjectCell*)&words[5];
    } else {
        QOR_ASSERT(frame->type == QOR_FRAME_JAVA);
        frame->topOfStack = words + QOR_JAVA_FRAME_WORDS;
        cell = (QORObjectCell*)&((QORJavaFrame*)frame)->syncObject;
    }
    QORObjectCell* parked = ee->scratchCells[1];
    if (resultIsReference)
        parked->ref = *resultSlot;
    int ok = QORsyncVectorOf(objectIn(cell))->unlock(ee, cell);
    if (resultIsReference) {
        *resultSlot = parked->ref;
        parked->ref = 0;
    }
    if (ok)
        return 1;
    QORframePop(&ee->javaStack);
    QORthrowIllegalMonitorStateException(ee, "%s", "current thread not owner");
    return 0;
}

// ---- Deflation -------------------------------------------------------------------------------------

// Sets (or clears) the deflation mark on every thread's monitor in
// acquisition and pinned monitors. World stopped.
static void markBusyMonitors(bool set) {
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        if (t->inflatingMonitor != nullptr) {
            if (set)
                t->inflatingMonitor->state |= QOR_MONITOR_MARK;
            else
                t->inflatingMonitor->state &= ~(uint32_t)QOR_MONITOR_MARK;
        }
        for (int i = 0; i < t->pinnedMonitorCount; i++) {
            if (set)
                t->pinnedMonitors[i]->state |= QOR_MONITOR_MARK;
            else
                t->pinnedMonitors[i]->state &= ~(uint32_t)QOR_MONITOR_MARK;
        }
    }
}

static void pushFreeMonitor(QORMonitor* mon) {
    mon->state = QOR_MONITOR_FREE;
    mon->object = 0;
    mon->savedWord = 0;
    mon->next = QORglobals.monitorsFree;
    QORglobals.monitorsFree = mon;
}

// The core of both deflations; every other thread is stopped.
static void deflateCore(QORExecutionEnv* ee) {
    markBusyMonitors(true);

    QORMonitor** link = &QORglobals.monitorsInUse;
    while (*link != nullptr) {
        QORMonitor* mon = *link;
        if (lockOf(mon)->count == 0 && mon->state == QOR_MONITOR_IDLE && !mon->permanent) {
            QORObjectHeader* obj = (QORObjectHeader*)mon->object;
            microLock();
            storeSync(obj, mon->savedWord);
            microUnlock();
            *link = mon->next;
            pushFreeMonitor(mon);
        } else {
            link = &mon->next;
        }
    }

    link = &QORglobals.monitorsOrphaned;
    while (*link != nullptr) {
        QORMonitor* mon = *link;
        if (mon->permanent) {
            link = &mon->next;
            continue;
        }
        // An orphan still held by another thread (its object died while
        // locked) stays here until that thread's own deflation, at the latest
        // the one of its exit, releases it: on the free list it would stay
        // locked and block every refill behind it.
        if (__atomic_load_n(&lockOf(mon)->owner, __ATOMIC_RELAXED) != nullptr && !ownsMonitor(ee, mon)) {
            link = &mon->next;
            continue;
        }
        if (ownsMonitor(ee, mon)) {
            QORLockRecord* r = monitorRecord(ee, mon);
            if (r != nullptr)
                releaseRecord(ee, r);
            lockOf(mon)->count = 1;
            QORreentrantMutexUnlock(ee, lockOf(mon));
        }
        *link = mon->next;
        pushFreeMonitor(mon);
    }

    reclaimEmptiedRecords(ee);
    markBusyMonitors(false);
}

void QORsyncDeflateIdleMonitors(QORExecutionEnv* ee, int freeLockRecords) {
    QOR_ASSERT_GC_SAFE(ee);
    QORsysMutexLock(ee, &QORglobals.jitLock);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    QORsysMutexLock(ee, &QORglobals.fastSyncLock);
    QORcsRendezvous(ee, QOR_CS_GC_SAFE);
    deflateCore(ee);
    if (freeLockRecords) {
        QORLockRecord* r = ee->freeLockRecord;
        ee->freeLockRecord = nullptr;
        while (r != nullptr) {
            QORLockRecord* next = r->next;
            free(r);
            r = next;
        }
    }
    QORcsResume(ee, QOR_CS_GC_SAFE);
    QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    QORsysMutexUnlock(ee, &QORglobals.jitLock);
}

void QORsyncDeflateIdleMonitorsForGC(QORExecutionEnv* ee) { deflateCore(ee); }

// ---- Collector hooks -------------------------------------------------------------------------------

void QORsyncScanMonitorObjects(QORExecutionEnv* ee, QORSyncSlotFn slotFn, void* data) {
    (void)ee;
    for (QORMonitor* mon = QORglobals.monitorsInUse; mon != nullptr; mon = mon->next)
        slotFn(&mon->object, data);
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        for (QORLockRecord* r = t->ownedLockRecords; r != nullptr; r = r->next) {
            if (r->object != 0)
                slotFn(&r->object, data);
        }
    }
}

void QORsyncScanMonitorsWeak(QORExecutionEnv* ee, QORSyncAliveFn isAlive, void* aliveData,
                             QORSyncSlotFn slotFn, void* slotData) {
    QORMonitor** link = &QORglobals.monitorsInUse;
    while (*link != nullptr) {
        QORMonitor* mon = *link;
        if (!isAlive(&mon->object, aliveData)) {
            mon->object = 0;
            mon->permanent = 0;
            *link = mon->next;
            mon->next = QORglobals.monitorsOrphaned;
            QORglobals.monitorsOrphaned = mon;
        } else {
            link = &mon->next;
        }
    }
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        for (QORLockRecord* r = t->ownedLockRecords; r != nullptr; r = r->next) {
            if (r->object != 0 && !isAlive(&r->object, aliveData))
                r->object = 0;
        }
        for (int i = 0; i < t->pinnedMonitorCount;) {
            if (t->pinnedMonitors[i]->object == 0)
                t->pinnedMonitors[i] = t->pinnedMonitors[--t->pinnedMonitorCount];
            else
                i++;
        }
    }
    QORsyncScanMonitorObjects(ee, slotFn, slotData);
}

// ---- Thread exit and teardown ------------------------------------------------------------------------

void QORsyncReleaseThreadLocks(QORExecutionEnv* ee) {
    QOR_ASSERT_GC_SAFE(ee);
    ee->pinnedMonitorCount = 0;
    // The object is held in one of the thread's own GC-visible cells while it
    // is released, since the unlock may pass through GC-safe windows.
    QORObjectCell* hold = ee->scratchCells[0];
    if (hold != nullptr) {
        for (;;) {
            QORcsBecomeGCUnsafe(ee);
            QORLockRecord* r = ee->ownedLockRecords;
            while (r != nullptr && r->object == 0)
                r = r->next;
            if (r == nullptr) {
                QORcsBecomeGCSafe(ee);
                break;
            }
            hold->ref = r->object;
            if (r->kind == QOR_LOCKRECORD_MONITOR)
                lockOf((QORMonitor*)r->savedWord)->count = 1;
            else
                r->count = 1;
            QORcsBecomeGCSafe(ee);
            if (!QORobjectUnlock(ee, hold)) {
                // Not the owner after all: drop the record's hold on the object
                // rather than try for ever.
                QOR_ASSERT_MSG(false, "thread exit cannot release a lock it holds");
                QORcsBecomeGCUnsafe(ee);
                r->object = 0;
                QORcsBecomeGCSafe(ee);
            }
        }
        hold->ref = 0;
    }
    QORsyncDeflateIdleMonitors(ee, 1);
}

void QORsyncPrepareTeardown(QORExecutionEnv* ee) {
    QOR_ASSERT_GC_SAFE(ee);
    ee->pinnedMonitorCount = 0;
    for (QORMonitor* mon = QORglobals.monitorsInUse; mon != nullptr; mon = mon->next)
        mon->permanent = 0;
    QORsyncDeflateIdleMonitors(ee, 0);
}
