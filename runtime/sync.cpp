// sync.cpp: monitor and lock-record records, per-thread pools, global free list.
#include "runtime/sync.h"

#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/monitor.h"

#include <cstdlib>

// ---- Monitors ----------------------------------------------------------------------

int QORmonitorInit(QORExecutionEnv* ee, QORMonitor* mon, QORExecutionEnv* owner, int32_t count) {
    (void)ee;
    // Fields are set one by one because the lock inside the record needs its own set-up call, made
    // last so its result becomes the result of the whole function.
    mon->savedWord = 0;
    mon->permanent = 0;
    mon->object = 0;
    mon->state = QOR_MONITOR_FREE;
    mon->next = nullptr;
    return QORreentrantCondMutexInit(&mon->lock, owner, count);
}

void QORmonitorDestroy(QORMonitor* mon) { QORreentrantCondMutexDestroy(&mon->lock); }

// A failed lock set-up is undone with plain free: the lock was not made, so QORmonitorFree, which
// destroys it first, would be the wrong call there.
QORMonitor* QORmonitorNew(QORExecutionEnv* ee) {
    QORMonitor* mon = (QORMonitor*)calloc(1, sizeof(QORMonitor));
    if (mon == nullptr)
        return nullptr;
    if (!QORmonitorInit(ee, mon, nullptr, 0)) {
        free(mon);
        return nullptr;
    }
    return mon;
}

void QORmonitorFree(QORMonitor* mon) {
    QORmonitorDestroy(mon);
    free(mon);
}

static void freeMonitorList(QORMonitor* mon) {
    while (mon != nullptr) {
        // The link lives inside the record being freed, so it is read before the free.
        QORMonitor* next = mon->next;
        QORmonitorFree(mon);
        mon = next;
    }
}

// ---- Lock records --------------------------------------------------------------------

static QORLockRecord* newLockRecord(QORExecutionEnv* ee) {
    QORLockRecord* r = (QORLockRecord*)calloc(1, sizeof(QORLockRecord));
    if (r != nullptr)
        r->owner = ee;
    return r;
}

static void freeLockRecordList(QORLockRecord* r) {
    while (r != nullptr) {
        QORLockRecord* next = r->next;
        free(r);
        r = next;
    }
}

// ---- Per-thread pools ------------------------------------------------------------------

int QORsyncInitThreadRecords(QORExecutionEnv* ee) {
    ee->spareMonitor = QORmonitorNew(ee);
    if (ee->spareMonitor == nullptr)
        goto fail;
    // Each monitor is linked into the pool before the next one is allocated. A failure at the
    // fifth, say, leaves four on the list, where the fail path finds and frees them.
    for (int i = 0; i < QOR_SYNC_RESERVE_MONITORS; i++) {
        QORMonitor* mon = QORmonitorNew(ee);
        if (mon == nullptr)
            goto fail;
        mon->next = ee->reserveMonitors;
        ee->reserveMonitors = mon;
    }
    ee->freeLockRecord = newLockRecord(ee);
    if (ee->freeLockRecord == nullptr)
        goto fail;
    for (int i = 0; i < QOR_SYNC_RESERVE_LOCKRECORDS; i++) {
        QORLockRecord* r = newLockRecord(ee);
        if (r == nullptr)
            goto fail;
        r->next = ee->reserveLockRecords;
        ee->reserveLockRecords = r;
    }
    return 1;

fail:
    QORsyncFreeThreadRecords(ee);
    return 0;
}

void QORsyncFreeThreadRecords(QORExecutionEnv* ee) {
    // Each pool pointer is cleared after its records are freed. That lets the fail path of
    // QORsyncInitThreadRecords call this with later pools still null, and makes a second call do
    // nothing.
    if (ee->spareMonitor != nullptr) {
        QORmonitorFree(ee->spareMonitor);
        ee->spareMonitor = nullptr;
    }
    freeMonitorList(ee->reserveMonitors);
    ee->reserveMonitors = nullptr;
    // A record with an object still describes a held lock, whose saved word would be lost with it,
    // so the whole list is checked before the first record goes.
    for (QORLockRecord* r = ee->ownedLockRecords; r != nullptr; r = r->next)
        QOR_CHECK_MSG(r->object == 0, "a thread's lock records are freed while it holds a lock");
    freeLockRecordList(ee->ownedLockRecords);
    ee->ownedLockRecords = nullptr;
    freeLockRecordList(ee->freeLockRecord);
    ee->freeLockRecord = nullptr;
    freeLockRecordList(ee->reserveLockRecords);
    ee->reserveLockRecords = nullptr;
    ee->pinnedMonitorCount = 0;
}

void QORsyncReleaseThreadMonitors(QORExecutionEnv* ee) {
    // Every object the thread still holds is released (waking its waiters)
    // before the records that describe those locks are freed.
    QORsyncReleaseThreadLocks(ee);
    // This must come second: QORsyncFreeThreadRecords checks that no owned record still names an
    // object.
    QORsyncFreeThreadRecords(ee);
}

// ---- Global lists -----------------------------------------------------------------------

int QORsyncPreallocateGlobalMonitors(QORExecutionEnv* ee, int count) {
    for (int i = 0; i < count; i++) {
        QORMonitor* mon = QORmonitorNew(ee);
        if (mon == nullptr)
            return 0;
        // Pushed at the head without taking a lock here, so the caller has to keep other users of
        // the free list out.
        mon->next = QORglobals.monitorsFree;
        QORglobals.monitorsFree = mon;
    }
    return 1;
}

void QORsyncDestroyGlobal(QORExecutionEnv* ee, QORVMGlobals* globals) {
    // Idle monitors go back to the free list first, so that only monitors of
    // objects still locked remain in use; the caller is the last VM thread
    // and the heap is destroyed next, so every list is freed.
    if (ee != nullptr)
        QORsyncPrepareTeardown(ee);
    // Every list pointer is cleared after its monitors are freed, so nothing reaches freed
    // monitors through the globals. A monitor is on one list at a time, because it has a single
    // next link, and so is freed once.
    freeMonitorList(globals->monitorsInUse);
    globals->monitorsInUse = nullptr;
    freeMonitorList(globals->monitorsOrphaned);
    globals->monitorsOrphaned = nullptr;
    freeMonitorList(globals->monitorsFree);
    globals->monitorsFree = nullptr;
}
