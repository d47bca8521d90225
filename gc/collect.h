// collect.h: prefix QORgc. The stop-the-world collector: the driver that
// serialises collections (jit lock, heap lock, the seven GC locks, the
// rendezvous), the callbacks around one collection, the root sets and their
// order, the weak passes, the young copying collector, the old mark-compact
// collector, the collection policy, the heap verifier and the stress aid.
//
// Invariants: everything below runs inside a stopped world with the heap lock
// held, except the entry points QORgcRunCollection, QORgcRunYoungCollection,
// QORgcRunFullCollection, QORgcRunCollectionSafe and the stress controls.
// Slot callbacks (QORGCSlotCallback) receive slots that hold a non-null
// reference and may replace it.
#pragma once

#include "base/base.h"
#include "gc/heap.h"

struct QORExecutionEnv;
struct QORObjectHeader;
struct QORClassBlock;
struct QORFrame;
struct QORStackChunk;
struct QORStack;

// ---- Records -------------------------------------------------------------------

// Data handed to the root and weak-pass callbacks of both collectors.
struct QORGCScanContext {
    QORExecutionEnv* ee;
    QORGCOptions* gcOptions;
    QORGeneration* generation;
};

// isLive(slot, liveData): non-zero when the slot's referent survives this collection.
typedef int (*QORGCIsLiveFn)(QORWord* slot, void* liveData);

// The callbacks of one stopped-world run. before returns non-zero to skip the
// collection (that value becomes the skip value); collect returns its result;
// retry runs after collect (also when skipped); after sees result and skip value.
typedef int (*QORGCBeforeFn)(QORExecutionEnv* ee, uint32_t numBytes);
typedef int (*QORGCCollectFn)(QORExecutionEnv* ee, uint32_t numBytes);
typedef void (*QORGCRetryFn)(QORExecutionEnv* ee, void* retryData);
typedef void (*QORGCAfterFn)(QORExecutionEnv* ee, uint32_t numBytes, int result, int skipValue);

// ---- Constants -------------------------------------------------------------------

enum : uint32_t {
    QOR_GC_AGE_ONE = 0x4000000,          // one survival in the age bits of a sync word
    QOR_GC_SYNC_AGE1_UNLOCKED = 0x4000002,
    QOR_GC_NUMBYTES_FULL = 0xffffffffu,  // never counts as satisfied: both generations collected
    QOR_GC_POISON_WORD = 0xDEADBEEFu,    // fills a young from-space after a flip under stress
};

// ---- Collector words ---------------------------------------------------------------

// The collector's flags (the GC words of QORglobals).
QORGCCollectorWords* QORgcCollectorWords();

// Enables the collection path of the allocators for the bound heap. Heap
// creation for the VM enables it; a heap created without the VM's locks and
// consistent state (a test of the heap module alone) leaves it off, and the
// allocators' slow path then only retries from free space.
void QORgcSetCollectorEnabled(int enabled);
int QORgcCollectorEnabled();

// ---- Entry points -------------------------------------------------------------------

// The main entry: entered and left GC-safe. Takes the reference lock's
// monitor (when the lock object exists), the jit lock and the heap lock, stops
// the world and collects; retry (or null) runs inside the stopped world.
// Returns 1 when a collection ran, 0 when it was skipped or the monitor was
// not obtained.
int QORgcRunCollection(QORExecutionEnv* ee, uint32_t numBytes, QORGCRetryFn retry, void* retryData);

// The allocation slow path's collection, entered and left GC-safe like
// QORgcRunCollection. With the world stopped, firstTry runs first, against
// the space free now: when it leaves a result in ee->allocRetryCell (another
// thread's collection made room while this one waited for the heap lock),
// nothing is collected; otherwise the collection runs and retry runs after
// it. Returns 1 when a collection ran.
int QORgcRunAllocationCollection(QORExecutionEnv* ee, uint32_t numBytes, QORGCRetryFn firstTry, QORGCRetryFn retry,
                                 void* retryData);
// A young collection that goes on to a full one only when it frees nothing
// (numBytes 1). Called GC-safe.
int QORgcRunYoungCollection(QORExecutionEnv* ee);
// Collects both generations (numBytes 0xffffffff). Called GC-safe.
int QORgcRunFullCollection(QORExecutionEnv* ee);
// For GC-unsafe callers: GC-safe around QORgcRunCollection(ee, numBytes, none).
int QORgcRunCollectionSafe(QORExecutionEnv* ee, uint32_t numBytes);

// The stopped-world sequence: the GC locks, the rendezvous, before/collect,
// retry, after, stack-map trimming, resume, unlock. Returns collect's result
// or 0. Caller GC-safe, holding the jit lock and the heap lock.
[[nodiscard]] int QORgcStopWorldAndRun(QORExecutionEnv* ee, uint32_t numBytes, QORGCBeforeFn before, QORGCCollectFn collect,
                         QORGCAfterFn after, QORGCRetryFn retry, void* retryData);
// The same sequence for other subsystems (a heap walk in a native): data is
// pointer-wide and reaches retry unchanged (as its retry data); before,
// collect and after see its low 32 bits as numBytes. Caller GC-safe; takes
// the jit lock and the heap lock around the sequence.
int QORgcRunWithStoppedWorld(QORExecutionEnv* ee, uintptr_t data, QORGCBeforeFn before, QORGCCollectFn collect,
                             QORGCAfterFn after, QORGCRetryFn retry);

// The callbacks of an ordinary collection.
int QORgcBeforeCollect(QORExecutionEnv* ee, uint32_t numBytes);
int QORgcCollectCallback(QORExecutionEnv* ee, uint32_t numBytes);
void QORgcAfterCollect(QORExecutionEnv* ee, uint32_t numBytes, int result, int skipValue);
// With the world running again, still holding the jit lock and heap lock:
// frees unloaded classes and asks the JIT to reclaim code-cache space.
void QORgcFreeAfterCollect(QORExecutionEnv* ee);

// Before a collection: 1 when every frame on every thread's Java stack can
// be scanned; 0 skips the collection. After it: trims the stack-map cache.
int QORgcPrepareStackmaps(QORExecutionEnv* ee);
void QORgcTrimStackmaps(QORExecutionEnv* ee);

// ---- Roots -------------------------------------------------------------------------

// The strong roots: the global-root stack, the image's static data, the
// dynamically loaded boot classes, every thread's local roots and Java stack.
void QORgcScanRoots(QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb, void* data);
// The roots for collecting one generation: for the young one the dirty-card
// scan of the old generation, the roots of every loaded class and the
// class-loader root cells first; then the strong roots.
void QORgcScanGenerationRoots(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb,
                              void* data);
// The roots only the pointer update of a full collection visits: dynamic
// intern entries, weak global roots, the class-loader root stack.
void QORgcScanSpecialRoots(QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb, void* data);
// Clears the scanned bit (0x80) of every loaded class.
void QORgcClearClassScannedFlags(QORExecutionEnv* ee, QORGCOptions* opts);
// The roots of one loaded class (QORclassScanRoots: statics, Class-object
// and protection-domain cells), once per collection: nothing for classes of
// the image or classes whose scanned bit is set, which this sets.
void QORgcScanClassRoots(QORExecutionEnv* ee, QORClassBlock* cb, QORGCSlotCallback callback, void* data);
// The class block a java.lang.Class instance stands for; null for other objects.
QORClassBlock* QORgcClassOfClassInstance(QORObjectHeader* obj);
// QORgcScanClassRoots for the object's class and, for a java.lang.Class
// instance, for the class it stands for.
void QORgcScanObjectClassRoots(QORExecutionEnv* ee, QORObjectHeader* obj, QORGCSlotCallback callback,
                               void* data);
// Every cell of one root or Java stack, frame by frame through QORframeScanners.
// javaStack selects the QORStackScanRecord form of scan data.
void QORgcScanStack(QORExecutionEnv* gcEE, QORExecutionEnv* owner, QORStack* stack, int javaStack,
                    QORGCOptions* opts, QORGCSlotCallback cb, void* data);

// ---- Weak passes ----------------------------------------------------------------------

// All weak passes of a full collection, in order: references, intern table, weak roots.
void QORgcProcessWeakness(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                          QORGCSlotCallback cb, void* data);
void QORgcProcessReferences(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                            QORGCSlotCallback cb, void* data);
void QORgcScanInternTable(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                          QORGCSlotCallback cb, void* data);
void QORgcScanWeakRoots(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                        QORGCSlotCallback cb, void* data);
// The weak monitor pass: monitors and lock records of dead objects are
// dropped, the others' objects go to cb.
void QORgcScanMonitorsWeak(QORExecutionEnv* ee, QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback cb,
                           void* data);
// The class-unloading weak pass (run when classUnloadingPass is set): dead
// classes and loaders are taken out of their tables (QORclassScanForUnloading)
// and freed after the collection by QORgcFreeAfterCollect.
void QORgcScanClassesWeak(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                          QORGCSlotCallback cb, void* data);
// The JNI weak global reference cells (the weak global root stack).
void QORgcScanWeakGlobalRoots(QORExecutionEnv* ee, QORGCSlotCallback cb, void* data, QORGCOptions* opts);

// ---- Young generation ----------------------------------------------------------------

// Copies the live young objects into the to-space or, from their second
// survival on, into the old generation, then flips. 1 when numBytes are free
// afterwards and no promotion failed.
int QORgcYoungCollect(QORGeneration* gen, QORExecutionEnv* ee, uint32_t numBytes, QORGCOptions* opts);
// Slot callbacks: the depth-first root copier (data QORGCScanContext), the
// plain field forwarder (data the young generation), the draining forwarders
// (QORGCScanContext); CopyWeakRoot also notes interned strings left young.
void QORgcYoungCopyRoot(QORWord* slot, void* context);
void QORgcYoungCopyField(QORWord* slot, void* generation);
void QORgcYoungCopyAndDrain(QORWord* slot, void* context);
void QORgcYoungCopyWeakRoot(QORWord* slot, void* context);
// The Cheney scan step: forwards every reference slot of one copied object.
void QORgcYoungScanObject(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORObjectHeader* obj,
                          QORClassBlock* cb);
// Liveness in a young collection (while the from-space is still current);
// a freed cell (bit 0 set) is dead.
int QORgcYoungRefIsLive(QORWord* slot, void* generation);
int QORgcYoungClassRefIsLive(QORWord* slot, void* generation);

// ---- Old generation -------------------------------------------------------------------

// Sliding mark-compact of the old generation (marking the young one too).
// 1 when numBytes are free afterwards; 0 also when the saved-word area
// overflowed, in which case no object moved.
int QORgcOldCollect(QORGeneration* gen, QORExecutionEnv* ee, uint32_t numBytes, QORGCOptions* opts);
// Used while a young collection drains: scans the objects promoted since the
// last scan with cb, then records their cards and object starts.
void QORgcOldScanPromotedPointers(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts,
                                  QORGCSlotCallback cb, void* data);
// Calls cb on every non-null reference slot of the objects in [from, to),
// after the roots of each object's class (and of the class a Class instance
// stands for), skipping the referent and next of reference objects that the
// discovery rule registers.
void QORgcOldScanObjectsInRange(QORExecutionEnv* ee, QORGCOptions* opts, QORWord from, QORWord to,
                                QORGCSlotCallback cb, void* data);
// Dirties the card of every slot in [from, to) whose referent lies outside the
// old generation and the image, then records the object starts.
void QORgcOldRecordRange(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORWord from, QORWord to);
// Mark callbacks (data QORGCScanContext) and the pointer update (data the old generation).
void QORgcOldMarkRoot(QORWord* slot, void* context);
void QORgcOldMarkWithList(QORWord* slot, void* context);
void QORgcOldUpdateRef(QORWord* slot, void* generation);
void QORgcOldMarkObject(QORGCScanContext* context, QORObjectHeader* obj, QORClassBlock* cb);
// Liveness in a full collection: 1 for an empty slot or an image object, 0
// for a freed cell (bit 0 set), else the mark bit.
int QORgcOldRefIsLive(QORWord* slot, void* generation);
// The pointer update of the marked objects in [from, to), their class roots included.
void QORgcOldUpdateRefsInRange(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORWord from,
                               QORWord to);

// ---- Policy ------------------------------------------------------------------------------

// Decides and runs one collection inside the stopped world: young first, the
// old generation when that fails, then growing or shrinking the old generation.
void QORgcCollectGenerations(QORExecutionEnv* ee, uint32_t numBytes);

// ---- Verification and stress ------------------------------------------------------------

// Checks both generations: allocation bounds, every header (no mark bit, a
// class pointer outside the heap, a sane size), every reference (null, an
// object start of a live range, or an image object) and that every
// old-to-young reference lies on a card that is not clean. Returns 1 when
// sound; else 0 with *problem (when given) naming the first fault. World
// stopped or single-threaded.
[[nodiscard]] int QORgcVerifyHeapFull(const char** problem);

// QORgcVerifyHeapFull, then every root the collectors visit (class roots,
// class-loader cells, the strong roots with every thread's frames, the
// special roots). World stopped with every interpreted frame's stack map
// prepared, as inside a collection.
int QORgcVerifyHeapAndRoots(QORExecutionEnv* ee, const char** problem);

// Test aid: every nth allocation (0: never) takes the collecting slow path;
// with poison set, a young from-space is filled with QOR_GC_POISON_WORD after
// each flip, so stale pointers into it fail at once. While it is on, the
// heap is verified before and after every collection.
void QORgcStressSet(uint32_t everyNth, int poison);
// With the stress setting's poisoning on, fills [from, to) (free space a
// collection just left behind: a young from-space after the flip, the old
// generation above its compacted top) with QOR_GC_POISON_WORD.
void QORgcStressPoisonRange(QORWord from, QORWord to);
void QORgcStressPoisonReserve(QORGenSpace* space);
// The stress setting's hook for safe points of GC-unsafe code (the
// interpreter's polls, with its state saved as for a rendezvous): while the
// setting is on, every (n * QOR_GC_STRESS_POLL_FACTOR)th call runs a collection (QORgcRunCollectionSafe
// with one byte) and returns 1; otherwise, and always without the setting,
// it does nothing and returns 0. Objects held outside GC-visible cells are
// stale after a 1.
[[nodiscard]] int QORgcStressAtSafePoint(QORExecutionEnv* ee);
// Counts one poll; 1 when the stress setting wants a collection at it (the
// caller then saves its state and calls QORgcStressCollectAtPoll), else 0.
int QORgcStressPollDue(void);
// The stressed collection of a poll, from GC-unsafe code with its state
// saved; skipped (0) while the thread holds the reference lock. 1 when it
// collected.
int QORgcStressCollectAtPoll(QORExecutionEnv* ee);
// Polls per stressed collection, as a multiple of the allocation interval.
enum : uint32_t { QOR_GC_STRESS_POLL_FACTOR = 16 };
// The n of the stress setting (0: off).
uint32_t QORgcStressEvery();
// Called by the allocators' fast path: 0 normally; 1 when this allocation
// must run a collection first, 2 when that collection must be a full one
// (every fourth forced collection).
int QORgcStressDue();
