// monitor.h: prefixes QORsync, QORobject. Java object locking: fast locks
// that link the owning thread's lock record into the object's sync word, full
// monitors (reentrant mutex with a condition variable) for contended, waited-on
// or permanently inflated objects, the dispatch table QORsyncKinds whose vector
// is chosen by bit 0 of the sync word, the object-level entry points the rest
// of the VM calls, deflation of idle monitors and the collector's hooks.
//
// Invariants: every change of a sync word, of a lock record's saved word and of
// a monitor's saved word happens under the fast-lock microlock. Inflation,
// deflation and the hash installer of a non-inflated object serialise on the
// "fast sync lock"; while an object is being inflated its sync word holds the
// busy marker, so other threads' fast paths fail and their slow paths wait on
// that lock. A monitor is deflated only with every other thread stopped and
// only when it is idle, unowned, not permanent, and nobody's monitor in
// acquisition (a thread blocking on or waiting for a monitor keeps it there).
// The owner's recursion count moves with the lock: from the fast record into
// the monitor on inflation, and back out only by unlocking.
//
// Exceptions: wait, notify and notify-all (in both vectors, QORsyncWait and
// the object-level entry points) fail by returning 0 with the Java exception
// pending: IllegalMonitorStateException "no monitor associated with object"
// for an unlocked object, IllegalMonitorStateException "thread does not own
// monitor" when the thread is not the owner, InterruptedException "operation
// interrupted", OutOfMemoryError without a message when no monitor can be
// had. They raise it GC-safe, so even a failing call may let a collection in.
// The lock and unlock operations, QORobjectLock and QORobjectUnlock raise
// nothing: their callers raise their own errors.
#pragma once

#include "base/base.h"
#include "runtime/object.h"
#include "runtime/sync.h"

struct QORExecutionEnv;
struct QORFrame;

// ---- Records -----------------------------------------------------------------------

// Operations of one lock kind. All run with the calling thread GC-unsafe. The
// try operations take a raw reference and never block or change GC state; the
// others take a cell because they may become GC-safe to block or allocate.
typedef int (*QORSyncTryFn)(QORExecutionEnv* ee, QORObjectHeader* obj);
typedef int (*QORSyncCellFn)(QORExecutionEnv* ee, QORObjectCell* cell);
typedef int (*QORSyncWaitFn)(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis);

// One vector of QORsyncKinds, in slot order.
struct QORSyncVector {
    QORSyncTryFn tryLock;     // 0: 1 locked (first entry or recursion), 0 the caller must call lock
    QORSyncCellFn lock;       // 1: 1, or 0 when no lock record or monitor can be had; may block GC-safe
    QORSyncTryFn tryUnlock;   // 2: 1 released one level, 0 the caller must call unlock
    QORSyncCellFn unlock;     // 3: 1, or 0 when the thread is not the owner; may wait for an inflation
    QORSyncWaitFn wait;       // 4: 1 woken or timed out, 0 with an exception pending; blocks GC-safe
    QORSyncCellFn notify;     // 5: 1, or 0 with an exception pending (raised GC-safe); may inflate
    QORSyncCellFn notifyAll;  // 6: 1, or 0 with an exception pending (raised GC-safe); may inflate
    void* empty;              // 7: always NULL
};

static_assert(sizeof(QORSyncVector) == 8 * sizeof(void*), "a lock vector has eight slots");

// Collector callbacks: visit (and maybe update) a reference slot; report
// whether the object referenced from a slot survives the collection.
typedef void (*QORSyncSlotFn)(QORWord* slot, void* data);
typedef bool (*QORSyncAliveFn)(QORWord* slot, void* data);

// ---- Constants ---------------------------------------------------------------------

// The two vectors: [0] fast locking, [1] inflated monitors.
extern const QORSyncVector QORsyncKinds[2];

// The busy marker: a read-only lock record with no owner, object or saved
// word and a count of 1. Its address stands in the sync word (fast-locked
// state) while the object is being inflated.
extern const QORLockRecord QORsyncBusyLockRecord;

// ---- Dispatch ------------------------------------------------------------------------

// The vector that the object's current sync word selects (bit 0: inflated).
static inline const QORSyncVector* QORsyncVectorOf(const QORObjectHeader* obj) {
    return &QORsyncKinds[__atomic_load_n(&obj->syncWord, __ATOMIC_RELAXED) & QOR_SYNC_INFLATED];
}

// ---- Fast locking (vector 0) -----------------------------------------------------------

// Locks without blocking: an unlocked object with the thread's first free
// record, a recursive fast lock, or a free or owned monitor of an inflated
// object. 0 without a free record or under contention. GC-unsafe.
[[nodiscard]] int QORsyncFastTryLock(QORExecutionEnv* ee, QORObjectHeader* obj);
// After a failed try-lock: obtains a lock record (allocating GC-safe, else
// reclaiming emptied records, else in exit mode a reserve), inflates and
// blocks GC-safe on the monitor. 1, or 0 without record or monitor. GC-unsafe.
[[nodiscard]] int QORsyncFastLock(QORExecutionEnv* ee, QORObjectCell* cell);
// Releases one level of a fast lock or owned monitor; 0 otherwise. GC-unsafe.
[[nodiscard]] int QORsyncFastTryUnlock(QORExecutionEnv* ee, QORObjectHeader* obj);
// After a failed try-unlock: waits for a running inflation (fast sync lock)
// and retries. 1, or 0 when the thread does not own the lock. GC-unsafe.
[[nodiscard]] int QORsyncFastUnlock(QORExecutionEnv* ee, QORObjectCell* cell);
// QORsyncWait with inflation first.
[[nodiscard]] int QORsyncFastWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis);
// Inflates, then wakes one (all) waiters. 0 with IllegalMonitorStateException
// pending for an unlocked object or another thread's lock (which is inflated
// all the same), OutOfMemoryError without a monitor.
[[nodiscard]] int QORsyncFastNotify(QORExecutionEnv* ee, QORObjectCell* cell);
[[nodiscard]] int QORsyncFastNotifyAll(QORExecutionEnv* ee, QORObjectCell* cell);

// ---- Inflated monitors (vector 1) ------------------------------------------------------

// Takes the monitor without blocking (first entry gets a kind-1 lock record);
// 0 without a free record or when another thread owns it. GC-unsafe.
[[nodiscard]] int QORsyncInflatedTryLock(QORExecutionEnv* ee, QORObjectHeader* obj);
// Blocks GC-safe on the monitor; without a free record obtains one first and
// re-dispatches on the current sync word. 1, or 0 without a record. GC-unsafe.
[[nodiscard]] int QORsyncInflatedLock(QORExecutionEnv* ee, QORObjectCell* cell);
// Release one level of an owned monitor (the last level frees the thread's
// kind-1 record); 0 when the thread is not the owner. GC-unsafe.
[[nodiscard]] int QORsyncInflatedTryUnlock(QORExecutionEnv* ee, QORObjectHeader* obj);
[[nodiscard]] int QORsyncInflatedUnlock(QORExecutionEnv* ee, QORObjectCell* cell);
// QORsyncWait on the monitor in the sync word.
[[nodiscard]] int QORsyncInflatedWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis);
// Wake one (all) waiters; 0 with IllegalMonitorStateException pending when
// the thread is not the owner.
[[nodiscard]] int QORsyncInflatedNotify(QORExecutionEnv* ee, QORObjectCell* cell);
[[nodiscard]] int QORsyncInflatedNotifyAll(QORExecutionEnv* ee, QORObjectCell* cell);

// ---- Inflation and waiting -------------------------------------------------------------

// The object's monitor, inflating it from the thread's spare (a fast lock
// held by any thread becomes that thread's monitor ownership with its count).
// NULL when no monitor could be had. GC-unsafe; becomes GC-safe inside to take
// the "fast sync lock" and to refill the spare (which may deflate).
QORMonitor* QORsyncInflate(QORExecutionEnv* ee, QORObjectCell* cell);
// Inflates and marks the monitor never to be deflated while its object
// lives. The monitor, or NULL. GC-unsafe.
[[nodiscard]] QORMonitor* QORsyncInflatePermanently(QORExecutionEnv* ee, QORObjectCell* cell);
// Object.wait: with inflateFirst an unlocked object fails and others are
// inflated (OutOfMemoryError without a monitor); IllegalMonitorStateException
// unless the thread owns the monitor. Waits GC-safe for at most millis ms (0:
// no time-out, negative treated as 0) releasing every recursion level,
// restored afterwards. 1 after a wake-up or time-out; 0 with
// InterruptedException pending when interrupted (the interrupt mark is
// cleared), and 0 with the other exceptions pending as above. GC-unsafe.
[[nodiscard]] int QORsyncWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis, int inflateFirst);

// ---- Object-level entry points -----------------------------------------------------------
// Called GC-safe: each enters a GC-unsafe window (with the safe-point check),
// runs the table operations of the current sync word, and returns GC-safe.

// Try-lock, then lock. Nonzero, or 0 when no lock record or monitor could be
// had; raises nothing (the caller raises its own error).
[[nodiscard]] int QORobjectLock(QORExecutionEnv* ee, QORObjectCell* cell);
// Try-unlock, then unlock. 1, or 0 when the thread does not own the lock
// (the caller raises IllegalMonitorStateException).
[[nodiscard]] int QORobjectUnlock(QORExecutionEnv* ee, QORObjectCell* cell);
// The wait, notify and notify-all operations: 1, or 0 with the exception
// pending.
[[nodiscard]] int QORobjectWait(QORExecutionEnv* ee, QORObjectCell* cell, int64_t millis);
[[nodiscard]] int QORobjectNotify(QORExecutionEnv* ee, QORObjectCell* cell);
[[nodiscard]] int QORobjectNotifyAll(QORExecutionEnv* ee, QORObjectCell* cell);
// 1 when the calling thread holds the object's lock (fast or inflated), else
// 0; waits out a running inflation on the "fast sync lock".
int QORobjectHoldsLock(QORExecutionEnv* ee, QORObjectCell* cell);

// ---- Synchronized methods --------------------------------------------------------------

// Releases the monitor of a returning synchronized Java method (interpreted
// frame type 0 or compiled type 6) and sets the frame's top of stack to its
// operand base; a reference result at resultSlot is kept alive across the
// release through the second scratch cell. 1, or 0 with
// IllegalMonitorStateException "current thread not owner" pending and the
// frame popped. GC-unsafe.
[[nodiscard]] int QORsyncExitMethodMonitor(QORExecutionEnv* ee, QORFrame* frame, QORWord* resultSlot,
                                           int resultIsReference);

// ---- Deflation -------------------------------------------------------------------------------

// Takes the "jit lock", the "thread-list lock" and the "fast sync lock",
// stops every other thread, deflates idle monitors, returns the monitors of
// dead objects to the free list, reclaims this thread's emptied lock records
// and, with freeLockRecords, frees its free lock records. Called GC-safe.
void QORsyncDeflateIdleMonitors(QORExecutionEnv* ee, int freeLockRecords);
// The same deflation inside a stop-the-world collection (no locks taken).
void QORsyncDeflateIdleMonitorsForGC(QORExecutionEnv* ee);

// ---- Collector hooks ---------------------------------------------------------------------------
// World stopped.

// Calls slotFn with the object field of every in-use monitor and every
// non-null object field of every thread's owned lock records.
void QORsyncScanMonitorObjects(QORExecutionEnv* ee, QORSyncSlotFn slotFn, void* data);
// Monitors of dead objects lose their object and permanence and become
// orphans; owned lock records of dead objects lose their object; pinned
// monitors without an object are dropped. Then QORsyncScanMonitorObjects.
void QORsyncScanMonitorsWeak(QORExecutionEnv* ee, QORSyncAliveFn isAlive, void* aliveData,
                             QORSyncSlotFn slotFn, void* slotData);

// ---- Thread exit and teardown --------------------------------------------------------------------

// Thread exit, before its pools are freed: clears the pinned count, fully
// releases every object the thread still holds (waking threads blocked on
// them) and deflates idle monitors, freeing its free lock records. GC-safe.
void QORsyncReleaseThreadLocks(QORExecutionEnv* ee);
// VM teardown, before the global free list is destroyed: clears the caller's
// pinned count and every in-use monitor's permanence, then deflates idle
// monitors. GC-safe.
void QORsyncPrepareTeardown(QORExecutionEnv* ee);
