// sync.h: prefixes QORsync, QORmonitor. The records of Java object locking:
// the lock record of a fast (uninflated) lock or of an owned inflated monitor,
// the inflated monitor, each thread's pools of them (kept in its execution
// environment), and the global monitor lists' free-list set-up and teardown.
//
// Invariants: only the owning thread touches its own lists, except while the
// world is stopped. Per thread: 1 spare monitor and 16 reserve monitors, 1
// free lock record and 3 reserve lock records are made when its execution
// environment is set up; the reserves are used only in exit mode (the thread
// running the VM's full shutdown, pinMonitors set). Monitor and lock-record
// lists are linked through their next fields. The global lists of monitors in
// use, orphaned and free are guarded by the "fast sync lock".
#pragma once

#include "base/base.h"
#include "runtime/locks.h"

struct QORExecutionEnv;
struct QORVMGlobals;

// ---- Records ------------------------------------------------------------------

// One per lock a thread holds (or ready for use on its free list).
struct QORLockRecord {
    QORExecutionEnv* owner; // the thread that owns the record, fixed for its life
    uint32_t kind;          // QOR_LOCKRECORD_FAST or QOR_LOCKRECORD_MONITOR
    QORWord object;         // the locked object (weak for the collector), 0 when free
    QORWord savedWord;      // fast: the object's sync word before locking; monitor: the QORMonitor
    QORLockRecord* next;    // next record on the owned, free or reserve list
    uint32_t count;         // fast: recursion count (1 for the first acquisition)
};

// An inflated monitor; its first word is the saved sync word.
struct QORMonitor {
    QORWord savedWord;            // the object's sync word before inflation
    QORReentrantCondMutex lock;   // owner, count, hand-over OS mutex, condition
    uint32_t permanent;           // 1: never deflated
    QORWord object;               // 0 when free or orphaned
    uint32_t state;               // QOR_MONITOR_FREE / IDLE / IN_USE, + QOR_MONITOR_MARK while deflating
    QORMonitor* next;             // link of whichever list the monitor is on
};

// ---- Constants -------------------------------------------------------------------

enum : uint32_t {
    QOR_LOCKRECORD_FAST = 0,
    QOR_LOCKRECORD_MONITOR = 1,

    QOR_MONITOR_FREE = 0,
    QOR_MONITOR_IDLE = 1,
    QOR_MONITOR_IN_USE = 2,
    QOR_MONITOR_MARK = 4,
};

enum {
    QOR_SYNC_RESERVE_MONITORS = 16,
    QOR_SYNC_RESERVE_LOCKRECORDS = 3,
    QOR_SYNC_THREAD_MONITORS = 1 + QOR_SYNC_RESERVE_MONITORS,       // 17
    QOR_SYNC_THREAD_LOCKRECORDS = 1 + QOR_SYNC_RESERVE_LOCKRECORDS, // 4
    QOR_SYNC_PINNED_MONITORS = 16,
    QOR_SYNC_GLOBAL_MONITORS = 10,
};

static_assert(offsetof(QORMonitor, savedWord) == 0, "a monitor's first word is the saved sync word");
#if QOR_TARGET_ARM
static_assert(sizeof(QORLockRecord) == 24, "ARM lock record: six words");
static_assert(offsetof(QORLockRecord, count) == 20, "ARM lock record: count is word 5");
#endif
static_assert(alignof(QORLockRecord) >= 4 && alignof(QORMonitor) >= 4,
              "lock records and monitors leave the sync word's two state bits free");

// ---- Monitors ----------------------------------------------------------------------

// Initialises a zero-filled monitor: free, not permanent, no object, its lock
// owned by owner with count (owner NULL and count 0 for a free one). Returns
// 1, or 0 when the lock cannot be made.
[[nodiscard]] int QORmonitorInit(QORExecutionEnv* ee, QORMonitor* mon, QORExecutionEnv* owner,
                                 int32_t count);
// Destroys the monitor's mutex and condition variable (the memory stays).
void QORmonitorDestroy(QORMonitor* mon);
// Allocates and initialises a free monitor; NULL when memory runs out.
QORMonitor* QORmonitorNew(QORExecutionEnv* ee);
// Destroys and frees a monitor made by QORmonitorNew.
void QORmonitorFree(QORMonitor* mon);

// ---- Per-thread pools ------------------------------------------------------------------

// Allocates the thread's 17 monitors (1 spare, 16 reserve) and 4 lock records
// (1 free, 3 reserve), owned by ee. Returns 1, or 0 with everything
// allocated so far freed (the thread cannot be set up). Runs GC-safe.
[[nodiscard]] int QORsyncInitThreadRecords(QORExecutionEnv* ee);

// Frees the thread's pools: the spare and reserve monitors, the free and
// reserve lock records, and any lock record left on the owned list (which
// must hold no object). Safe on a partly set-up or already freed pool.
void QORsyncFreeThreadRecords(QORExecutionEnv* ee);

// Thread exit: releases every object the thread still holds
// (QORsyncReleaseThreadLocks: waiters woken, idle monitors deflated), then
// frees its records. GC-safe; needs the global locks and consistent state.
void QORsyncReleaseThreadMonitors(QORExecutionEnv* ee);

// ---- Global lists ----------------------------------------------------------------------

// Puts count new monitors on the global free list. Returns 1, or 0 when
// memory runs out (the monitors made so far stay on the list).
[[nodiscard]] int QORsyncPreallocateGlobalMonitors(QORExecutionEnv* ee, int count);

// VM teardown by the last VM thread (ee, which should hold no object lock):
// QORsyncPrepareTeardown (pinned count cleared, idle monitors deflated), then
// destroys and frees every monitor of the in-use, orphan and free lists. A
// NULL ee skips the deflation (nothing but the lists exists).
void QORsyncDestroyGlobal(QORExecutionEnv* ee, QORVMGlobals* globals);
