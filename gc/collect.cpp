// collect.cpp: the stop-the-world driver, the callbacks around one
// collection, root scanning through the frame scanners, the weak passes, the
// JNI and transition frame scanners, the heap verifier and the stress aid.
//
// A collection that would need a missing frame scanner, or an interpreted
// frame whose GC stack map cannot be computed, is skipped
// (QORgcPrepareStackmaps), never run half-blind.
#include "gc/collect.h"

#include "gc/classscan.h"
#include "gc/scanners.h"
#include "gc/stackmaps.h"
#include "gc/weakrefs.h"
#include "porting/io.h"
#include "runtime/classblock.h"
#include "runtime/compiler.h"
#include "runtime/console.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/imagesyms.h"
#include "runtime/intern.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/opcodes.h"
#include "runtime/roots.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Class entries ----------------------------------------------------------------------

QORGCClasses QORgcClasses;

// Asserts that all five entries are present, because the collector later calls through the table
// without testing for null. The assignment copies the record, so later changes to the caller's own
// table have no effect here.
void QORgcClassesInstall(const QORGCClasses* classes) {
    QOR_ASSERT(classes->iterateDynamicClasses != nullptr && classes->scanRoots != nullptr &&
               classes->scanForUnloading != nullptr && classes->freeUnloaded != nullptr &&
               classes->computeMaps != nullptr);
    QORgcClasses = *classes;
}

// ---- Collector words -------------------------------------------------------------------

// The collector's flags live in the global state.
static QORGCCollectorWords& collectorWords = QORglobals.gcWords;
// Zero until QORgcSetCollectorEnabled runs. While it is zero, both stress counters stand still and
// the allocators' slow path retries without collecting.
static int collectorEnabled;

QORGCCollectorWords* QORgcCollectorWords() { return &collectorWords; }

void QORgcSetCollectorEnabled(int enabled) { collectorEnabled = enabled ? 1 : 0; }
int QORgcCollectorEnabled() { return collectorEnabled; }

// ---- Stress -------------------------------------------------------------------------------

static uint32_t stressEvery;
// Counts allocations while stress is on. Polls have their own counter, so that a loop full of safe
// points does not shift which allocation forces a collection.
static uint32_t stressCount;
static uint32_t stressPollCount;
static int stressPoison;

// Both counters restart, so the first forced collection comes at the everyNth allocation after
// this call. An everyNth of 0 turns forced collections off; the poison setting is independent of
// it.
void QORgcStressSet(uint32_t everyNth, int poison) {
    __atomic_store_n(&stressCount, 0, __ATOMIC_RELAXED);
    __atomic_store_n(&stressPollCount, 0, __ATOMIC_RELAXED);
    stressPoison = poison ? 1 : 0;
    __atomic_store_n(&stressEvery, everyNth, __ATOMIC_RELAXED);
}

uint32_t QORgcStressEvery() { return __atomic_load_n(&stressEvery, __ATOMIC_RELAXED); }

// Returns 0 for no forced collection, 1 for an ordinary one and 2 for a full one. With an interval
// of 10, allocations 10, 20 and 30 give 1 and allocation 40 gives 2, since 40 / 10 is a multiple
// of 4.
int QORgcStressDue() {
    uint32_t every = __atomic_load_n(&stressEvery, __ATOMIC_RELAXED);
    if (every == 0 || !collectorEnabled)
        return 0;
    // The atomic add gives each thread its own number, so two threads allocating at once cannot
    // both see the same multiple or both miss it.
    uint32_t n = __atomic_add_fetch(&stressCount, 1, __ATOMIC_RELAXED);
    if (n % every != 0)
        return 0;
    // Every fourth forced collection collects both generations, so the old
    // collector is exercised as often as the young one is by the others.
    return (n / every) % 4 == 0 ? 2 : 1;
}

// The object in java.lang.ref.Reference's lock slot, or 0 before it exists.
static QORWord referenceLockObject() {
    QORWord* slot = QORglobals.referenceLockSlot;
    return slot ? *slot : 0;
}

int QORgcStressPollDue(void) {
    uint32_t every = __atomic_load_n(&stressEvery, __ATOMIC_RELAXED);
    if (every == 0 || !collectorEnabled)
        return 0;
    // Polls outnumber allocations by far: they collect at a wider interval,
    // which keeps a stressed run of a loop-heavy program within minutes.
    const uint64_t interval = (uint64_t)every * QOR_GC_STRESS_POLL_FACTOR;
    // The interval is computed in 64 bits: a large setting times the factor could wrap in 32 bits
    // to a short interval, or to zero, which would divide by zero here.
    return __atomic_add_fetch(&stressPollCount, 1, __ATOMIC_RELAXED) % interval == 0;
}

// Enters and leaves GC-unsafe, but is GC-safe in between, so objects may move. A caller must keep
// its references in cells across the call and reload them afterwards. Returns 0 when the
// collection was passed over or skipped.
int QORgcStressCollectAtPoll(QORExecutionEnv* ee) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORcsBecomeGCSafe(ee);
    // A thread inside the class library's reference lock never collects in
    // the product (the reference handler reads the pending list and waits
    // without allocating); a forced collection there would enqueue behind
    // its back and lose the wake-up.
    QORObjectCell* lockCell = referenceLockObject() != 0 ? (QORObjectCell*)QORglobals.referenceLockSlot : nullptr;
    int r = 0;
    // A null cell means the lock object does not exist yet, so no thread can be inside it. The
    // one-byte request has no retry callback, as nothing is waiting for memory at a poll.
    if (lockCell == nullptr || !QORobjectHoldsLock(ee, lockCell))
        r = QORgcRunCollection(ee, 1, nullptr, nullptr);
    QORcsBecomeGCUnsafe(ee);
    return r;
}

int QORgcStressAtSafePoint(QORExecutionEnv* ee) {
    if (!QORgcStressPollDue())
        return 0;
    return QORgcStressCollectAtPoll(ee);
}

// Fills the half-open range [from, to) word by word, so that a stale pointer into it reads the
// poison word instead of old but plausible contents. Both bounds must be word aligned, and no live
// object may remain in the range.
void QORgcStressPoisonRange(QORWord from, QORWord to) {
    if (!stressPoison)
        return;
    for (QORWord* p = (QORWord*)from; p < (QORWord*)to; p++)
        *p = (QORWord)QOR_GC_POISON_WORD;
}

// Overwrites the space from base to end, not just its used part, so it may be called only once the
// survivors have left it.
void QORgcStressPoisonReserve(QORGenSpace* space) { QORgcStressPoisonRange(space->base, space->end); }

// ---- Entry points ------------------------------------------------------------------------


static int stopWorldAndRun(QORExecutionEnv* ee, uint32_t numBytes, QORGCBeforeFn before, QORGCCollectFn collect,
                           QORGCAfterFn after, QORGCRetryFn firstTry, QORGCRetryFn retry, void* retryData);

// Takes the reference lock, then jitLock, then heapLock, and lets stopWorldAndRun take the
// remaining locks and stop the world. Returns the collect callback's result, or 0 when no
// collection ran; an allocating caller must look in its result cell, not at this value.
static int runCollection(QORExecutionEnv* ee, uint32_t numBytes, QORGCRetryFn firstTry, QORGCRetryFn retry,
                         void* retryData) {
    QOR_ASSERT_GC_SAFE(ee);
    // The reference lock's monitor is held across the whole collection, so
    // that the class library never reads the pending list while it changes.
    // Its static slot is a GC-visible cell.
    QORObjectCell* lockCell = referenceLockObject() != 0 ? (QORObjectCell*)QORglobals.referenceLockSlot : nullptr;
    // On failure no other lock has been taken and neither firstTry nor retry has run. The
    // allocators' slow path cleared the result cell beforehand, so it reads 0 there and reports
    // that no memory was found.
    if (lockCell != nullptr && !QORobjectLock(ee, lockCell))
        return 0;
    // Reset only once the monitor is held, so that a value found after the collection was set by
    // this collection.
    collectorWords.referencesEnqueued = 0;
    // QORgcRunWithStoppedWorld takes these two locks in the same order, jitLock before heapLock.
    // Reversing it in one place would let two threads each wait for the lock the other holds.
    QORsysMutexLock(ee, &QORglobals.jitLock);
    QORsysMutexLock(ee, &QORglobals.heapLock);
    int result = stopWorldAndRun(ee, numBytes, QORgcBeforeCollect, QORgcCollectCallback, QORgcAfterCollect,
                                 firstTry, retry, retryData);
    // The world is running again here, as freeUnloaded requires, but jitLock and heapLock are
    // still held. This step is reached even when the collection was skipped or firstTry already
    // met the request.
    QORgcFreeAfterCollect(ee);
    QORsysMutexUnlock(ee, &QORglobals.heapLock);
    QORsysMutexUnlock(ee, &QORglobals.jitLock);
    if (lockCell != nullptr) {
        // Tests the cell chosen at the start instead of looking up the slot again, so that lock
        // and unlock stay paired. The cell is the static slot itself, which still names the lock
        // object if the collection moved it. The notification must precede the unlock, as only the
        // monitor's owner may notify.
        if (collectorWords.referencesEnqueued) {
            // Wakes the library's reference handler; the monitor is ours,
            // so this cannot fail.
            int notified = QORobjectNotifyAll(ee, lockCell);
            QOR_ASSERT_MSG(notified, "notifyAll on the reference lock failed");
            (void)notified;
        }
        int unlocked = QORobjectUnlock(ee, lockCell);
        QOR_CHECK_MSG(unlocked, "the collector could not release the reference lock");
    }
    collectorWords.referencesEnqueued = 0;
    return result;
}

int QORgcRunCollection(QORExecutionEnv* ee, uint32_t numBytes, QORGCRetryFn retry, void* retryData) {
    return runCollection(ee, numBytes, nullptr, retry, retryData);
}

// Differs from QORgcRunCollection in that firstTry may meet the request before anything is
// collected. The return value is then 0 although the allocation succeeded, so success must be read
// from the ee's allocRetryCell.
int QORgcRunAllocationCollection(QORExecutionEnv* ee, uint32_t numBytes, QORGCRetryFn firstTry, QORGCRetryFn retry,
                                 void* retryData) {
    return runCollection(ee, numBytes, firstTry, retry, retryData);
}

// Passes a demand of a single byte and no retry callback, so nothing is allocated while the world
// is stopped.
int QORgcRunYoungCollection(QORExecutionEnv* ee) { return QORgcRunCollection(ee, 1, nullptr, nullptr); }

int QORgcRunFullCollection(QORExecutionEnv* ee) {
    return QORgcRunCollection(ee, QOR_GC_NUMBYTES_FULL, nullptr, nullptr);
}

// For callers that are GC-unsafe, while the other entry points expect GC-safe ones. Raw object
// pointers held across the call may be stale afterwards.
int QORgcRunCollectionSafe(QORExecutionEnv* ee, uint32_t numBytes) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORcsBecomeGCSafe(ee);
    int r = QORgcRunCollection(ee, numBytes, nullptr, nullptr);
    QORcsBecomeGCUnsafe(ee);
    return r;
}

// Runs the callbacks in a fixed order inside one stopped world: firstTry, before, collect, retry,
// after. The result is collect's own, and stays 0 if collect did not run for whatever reason.
static int stopWorldAndRun(QORExecutionEnv* ee, uint32_t numBytes, QORGCBeforeFn before, QORGCCollectFn collect,
                           QORGCAfterFn after, QORGCRetryFn firstTry, QORGCRetryFn retry, void* retryData) {
    // These locks are taken before the threads are stopped. A thread halted at the rendezvous
    // while holding one could never release it, and the collector would wait for ever.
    QORsysMutexLockAllForGC(ee);
    QORcsRendezvous(ee, QOR_CS_GC_SAFE);
    int result = 0;
    int skip = 0;
    bool satisfied = false;
    // Threads that wait for heapLock while another collects would otherwise collect again one
    // after the other, each on a heap that has just been emptied. Trying the ordinary placement
    // first lets them leave with the room already made.
    if (firstTry) {
        firstTry(ee, retryData);
        // firstTry has no return value; the allocators' callbacks store either the new object or 0
        // in this cell, so a nonzero value means the request is met.
        satisfied = ee->allocRetryCell->ref != 0;
    }
    if (!satisfied) {
        // A nonzero answer from before vetoes the collection and is handed on to after as the skip
        // value. A failed stack map check also prevents collect from running, but leaves skip at
        // 0, so after must look at result as well.
        int b = before ? before(ee, numBytes) : 0;
        if (b != 0)
            skip = b;
        else if (QORgcPrepareStackmaps(ee))
            result = collect ? collect(ee, numBytes) : 0;
        // Runs whether or not anything was collected, since free space may still be enough. It
        // must come before the world resumes: other threads could otherwise use up the freed space
        // before this request is placed.
        if (retry)
            retry(ee, retryData);
        if (after)
            after(ee, numBytes, result, skip);
        QORgcTrimStackmaps(ee);
    }
    // Undoes the set-up in reverse order: the threads run again first, and only then are the locks
    // released.
    QORcsResume(ee, QOR_CS_GC_SAFE);
    QORsysMutexUnlockAllForGC(ee);
    return result;
}

int QORgcStopWorldAndRun(QORExecutionEnv* ee, uint32_t numBytes, QORGCBeforeFn before, QORGCCollectFn collect,
                         QORGCAfterFn after, QORGCRetryFn retry, void* retryData) {
    return stopWorldAndRun(ee, numBytes, before, collect, after, nullptr, retry, retryData);
}

// The one argument serves twice: cut to 32 bits it is the byte count for the callbacks, and at
// full width it is the retry callback's data pointer. Unlike runCollection, this takes no
// reference lock and does not call QORgcFreeAfterCollect.
int QORgcRunWithStoppedWorld(QORExecutionEnv* ee, uintptr_t data, QORGCBeforeFn before, QORGCCollectFn collect,
                             QORGCAfterFn after, QORGCRetryFn retry) {
    QOR_ASSERT_GC_SAFE(ee);
    QORsysMutexLock(ee, &QORglobals.jitLock);
    QORsysMutexLock(ee, &QORglobals.heapLock);
    int r = QORgcStopWorldAndRun(ee, (uint32_t)data, before, collect, after, retry, (void*)data);
    QORsysMutexUnlock(ee, &QORglobals.heapLock);
    QORsysMutexUnlock(ee, &QORglobals.jitLock);
    return r;
}

// Switches on the class pass for this collection: QORgcScanWeakRoots tests the flag before looking
// for dead classes, and QORgcFreeAfterCollect before freeing them. Returning 0 means that this
// callback never vetoes a collection.
int QORgcBeforeCollect(QORExecutionEnv*, uint32_t) {
    collectorWords.classUnloadingPass = 1;
    return 0;
}

// Under the stress setting (and in slow-check builds) the heap is verified
// before and after each collection; a fault stops the VM at once, naming it.
static void verifyAround(QORExecutionEnv* ee, const char* when) {
    bool wanted = __atomic_load_n(&stressEvery, __ATOMIC_RELAXED) != 0 || QOR_SLOW_CHECKS;
    if (!wanted)
        return;
    const char* problem = nullptr;
    if (!QORgcVerifyHeapAndRoots(ee, &problem)) {
        char text[200];
        snprintf(text, sizeof text, "heap verification failed %s the collection: %s", when,
                 problem ? problem : "?");
        QORassertFail(__FILE__, __LINE__, "QORgcVerifyHeapFull", text);
    }
}

// Both verifications lie outside the statistics bracket, so their cost is not counted as
// collection work. The result 1 says only that a collection ran, not that it freed enough for
// numBytes.
int QORgcCollectCallback(QORExecutionEnv* ee, uint32_t numBytes) {
    verifyAround(ee, "before");
    QORgcStatsStart();
    QORgcCollectGenerations(ee, numBytes);
    QORgcStatsEnd();
    verifyAround(ee, "after");
    return 1;
}

void QORgcAfterCollect(QORExecutionEnv* ee, uint32_t, int result, int skipValue) {
    QORsyncDeflateIdleMonitorsForGC(ee);
    // The counters measure growth since the last real collection. After a skipped one they keep
    // their values, so the additions made so far are not forgotten.
    if (result != 0 && skipValue == 0) {
        collectorWords.internAddedSinceGC = 0;
        QORinternState()->addedSinceGC = 0;
        collectorWords.classAddedSinceGC = 0;
        collectorWords.loaderAddedSinceGC = 0;
    }
}

void QORgcFreeAfterCollect(QORExecutionEnv* ee) {
    if (collectorWords.classUnloadingPass)
        QORgcClasses.freeUnloaded(ee);
    // Runs under jitLock, which runCollection still holds at this point.
    QORcompiler.codeCacheReclaim(ee, 0);
}

// ---- Stack maps around a collection ---------------------------------------------------------

int QORgcPrepareStackmaps(QORExecutionEnv* ee) {
    // Every interpreted frame needs a map for its pc (computed now, while the
    // world is stopped); a frame without one, or a frame kind without a
    // scanner, keeps the collection from running (allocation then only uses
    // the free space left).
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        // A thread without a current frame has nothing to map. Only Java stacks are checked here;
        // the root stacks rely on the checks in QORgcScanStack.
        if (t->javaStack.currentFrame == nullptr)
            continue;
        QORFrameIterator it;
        QORstackFrameIterInit(&t->javaStack, &it);
        for (QORFrame* f = it.frame; f != nullptr; f = QORstackFrameIterPrev(&it)) {
            // The range test must come first, because the type is used as an index into the
            // scanner table. Refusing here is what keeps the fatal checks in QORgcScanStack from
            // being hit on a Java stack in the middle of a collection.
            if (f->type >= QOR_FRAME_TYPE_COUNT || QORframeScanners[f->type] == nullptr)
                return 0;
            if (f->type == QOR_FRAME_JAVA) {
                // ee is the collecting thread and t the owner of the frame; the two differ for
                // every thread but the collector's own. One failure is enough to give up, even if
                // earlier frames already received their maps.
                if (!QORstackmapEnsureForFrame(ee, t, f))
                    return 0;
                QOR_SLOW_ASSERT(QORstackmapsVerifyFrame(t, (QORJavaFrame*)f, nullptr));
            }
        }
    }
    return 1;
}

void QORgcTrimStackmaps(QORExecutionEnv* ee) { QORstackmapsTrim(ee); }

// ---- Roots ------------------------------------------------------------------------------------

void QORgcScanStack(QORExecutionEnv* gcEE, QORExecutionEnv* owner, QORStack* stack, int javaStack,
                    QORGCOptions* opts, QORGCSlotCallback cb, void* data) {
    if (stack->currentFrame == nullptr)
        return;
    QORStackScanRecord record = {owner, nullptr, data};
    QORFrameIterator it;
    QORstackFrameIterInit(stack, &it);
    for (QORFrame* f = it.frame; f != nullptr; f = QORstackFrameIterPrev(&it)) {
        QOR_CHECK_MSG(f->type < QOR_FRAME_TYPE_COUNT, "frame with an invalid type");
        QORFrameScanFn scan = QORframeScanners[f->type];
        QOR_CHECK_MSG(scan != nullptr, "frame without a scanner in a collection");
        // topOfStack points one past the frame's last word. For a frame that fills its chunk
        // exactly, that address lies outside the chunk, so the lookup uses the word below. If the
        // lookup finds nothing, the iterator's chunk is used.
        QORStackChunk* chunk = QORstackChunkOf(stack, f->topOfStack - 1);
        if (chunk == nullptr)
            chunk = it.chunk;
        // The scan data depends on the kind of stack. Scanners of Java stack frames receive the
        // record and unpack callbackData from it, while those of the root stacks receive the
        // callback's data directly. A wrong javaStack argument would make a scanner misread its
        // pointer.
        scan(gcEE, f, chunk, cb, javaStack ? (void*)&record : data, opts);
        // The walk goes from the newest frame to the oldest, so while a frame is scanned prevFrame
        // is the frame it called, or null for the newest.
        record.prevFrame = f;
    }
}

static void clearClassReached(QORExecutionEnv*, QORClassBlock* cb, void*) {
    cb->stateFlags = (uint8_t)(cb->stateFlags & ~QOR_CLASS_STATE_GC_REACHED);
}

struct ClassRootScan {
    QORGCSlotCallback cb;
    void* data;
    bool bootOnly; // only classes of the boot loader
};

// Scans the roots of one class of the class table once per collection.
static void scanClassOnce(QORExecutionEnv* ee, QORClassBlock* cb, void* data) {
    ClassRootScan* s = (ClassRootScan*)data;
    // Preloaded classes are left out because QORgcScanRoots reaches the statics of the image
    // through QOR_staticData.
    if (QORclassIsPreloaded(cb) || (cb->stateFlags & QOR_CLASS_STATE_GC_REACHED))
        return;
    // A class belongs to the boot loader when it has no loader cell or the cell holds 0. Other
    // classes are passed over without being marked, so they can still be scanned later when an
    // object leads to them.
    if (s->bootOnly && cb->loaderCell != nullptr && cb->loaderCell->ref != 0)
        return;
    QORgcScanClassRoots(ee, cb, s->cb, s->data);
}

void QORgcScanClassRoots(QORExecutionEnv* ee, QORClassBlock* cb, QORGCSlotCallback callback, void* data) {
    if (cb == nullptr || QORclassIsPreloaded(cb) || (cb->stateFlags & QOR_CLASS_STATE_GC_REACHED))
        return;
    // Marked before its roots are scanned, since the callback may follow a static back to an
    // object of the same class. Without the mark the scan could come round to this class again and
    // never end.
    cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_GC_REACHED);
    QORgcClasses.scanRoots(ee, cb, callback, data);
}

// The class held in the first field of a java.lang.Class instance, or null
// for any other object.
QORClassBlock* QORgcClassOfClassInstance(QORObjectHeader* obj) {
    // The address of the symbol itself is tested, because the built-in class image may not be
    // linked in.
    if (&java_lang_Class_Classblock == nullptr || QORobjectClass(obj) != &java_lang_Class_Classblock)
        return nullptr;
    // Word 2 follows the class word and the sync word, and is the field that initClassInstance in
    // alloc.cpp fills.
    return (QORClassBlock*)((QORWord*)obj)[2];
}

// Keeps a class's statics alive through either route: an instance reaches its own class, and a
// java.lang.Class object also reaches the class it stands for.
void QORgcScanObjectClassRoots(QORExecutionEnv* ee, QORObjectHeader* obj, QORGCSlotCallback callback,
                               void* data) {
    QORgcScanClassRoots(ee, QORobjectClass(obj), callback, data);
    QORClassBlock* standsFor = QORgcClassOfClassInstance(obj);
    if (standsFor != nullptr)
        QORgcScanClassRoots(ee, standsFor, callback, data);
}

// The scanned flags must have been cleared beforehand. Flags left from an earlier scan would make
// step 3 pass over classes whose statics then go unvisited.
void QORgcScanRoots(QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb, void* data) {
    // 1. The global-root stack.
    QORgcScanStack(ee, ee, &QORglobals.globalRoots, 0, opts, cb, data);
    // 2. The image's static data, from the last slot to the first.
    if (&QOR_staticData != nullptr && QOR_staticData != nullptr) {
        QORWord* sd = QOR_staticData;
        // Word 0 holds the number of slots and the slots themselves are words 1 to that number; a
        // count of 3 visits 3, 2 and 1. The index is unsigned, so the loop has to stop at 1, and a
        // count of 0 visits nothing.
        for (QORWord i = sd[0]; i >= 1; i--)
            if (sd[i] != 0)
                cb(&sd[i], data);
    }
    // 3. The dynamically loaded classes of the boot loader not yet scanned.
    ClassRootScan boot = {cb, data, true};
    QORgcClasses.iterateDynamicClasses(ee, scanClassOnce, &boot);
    // 4. Every thread's local roots, then its Java stack.
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        QORgcScanStack(ee, t, &t->localRootStack, 0, opts, cb, data);
        QORgcScanStack(ee, t, &t->javaStack, 1, opts, cb, data);
    }
}

void QORgcClearClassScannedFlags(QORExecutionEnv* ee, QORGCOptions*) {
    QORgcClasses.iterateDynamicClasses(ee, clearClassReached, nullptr);
}

void QORgcScanGenerationRoots(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb,
                              void* data) {
    QORgcClearClassScannedFlags(ee, opts);
    // Generation 0 is collected without the older one. Objects there are not traced, so their
    // pointers into the young generation have to be supplied as roots.
    if (gen->generationNumber == 0) {
        QORGeneration* old = gen->nextGeneration;
        if (old->scanOlderToYoungerPointers)
            old->scanOlderToYoungerPointers(old, ee, opts, cb, data);
        // The roots of every loaded class: its statics are strong roots of
        // a young collection.
        ClassRootScan all = {cb, data, false};
        // Marks every dynamic class it scans, so the boot loader step of QORgcScanRoots below
        // finds nothing left to do in a young collection.
        QORgcClasses.iterateDynamicClasses(ee, scanClassOnce, &all);
        // The class-loader root cells too: a young collection may run
        // without the class-unloading pass, and a loader object that moves
        // must never leave its cell stale. (Loaders therefore die only in
        // full collections.)
        QORgcScanStack(ee, ee, &QORglobals.classLoaderGlobalRoots, 0, opts, cb, data);
    }
    QORgcScanRoots(ee, opts, cb, data);
}

void QORgcScanWeakGlobalRoots(QORExecutionEnv* ee, QORGCSlotCallback cb, void* data, QORGCOptions* opts) {
    QORgcScanStack(ee, ee, &QORglobals.weakGlobalRoots, 0, opts, cb, data);
}

// Visits the tables that are otherwise handled weakly, with no liveness test: each slot goes to
// the callback as if it were a strong root. verifyRoots uses it to check these slots too.
void QORgcScanSpecialRoots(QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb, void* data) {
    QORinternScanRoots(cb, data);
    QORsyncScanMonitorObjects(ee, cb, data);
    QORgcScanWeakGlobalRoots(ee, cb, data, opts);
    QORgcScanStack(ee, ee, &QORglobals.classLoaderGlobalRoots, 0, opts, cb, data);
}

// ---- Weak passes --------------------------------------------------------------------------------

void QORgcProcessReferences(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                            QORGCSlotCallback cb, void* data) {
    QORweakrefsProcessDiscovered(isLive, liveData, cb, data);
    QORweakrefsFinishProcessing(ee, isLive, liveData, cb, data, opts);
}

struct InternAliveData {
    QORGCIsLiveFn isLive;
    void* liveData;
};

// Adapts the collector's liveness test, which takes its own data pointer and returns an int, to
// the bool callback of the intern table. The pair in InternAliveData carries both through the
// single data argument.
static bool internAlive(QORWord* slot, void* data) {
    InternAliveData* d = (InternAliveData*)data;
    return d->isLive(slot, d->liveData) != 0;
}

void QORgcScanInternTable(QORExecutionEnv*, QORGCOptions*, QORGCIsLiveFn isLive, void* liveData,
                          QORGCSlotCallback cb, void* data) {
    InternAliveData d = {isLive, liveData};
    QORinternSweepUnreferenced(internAlive, &d, cb, data);
}

struct MonitorAliveData {
    QORGCIsLiveFn isLive;
    void* liveData;
};

static bool monitorAlive(QORWord* slot, void* data) {
    MonitorAliveData* d = (MonitorAliveData*)data;
    return d->isLive(slot, d->liveData) != 0;
}

void QORgcScanMonitorsWeak(QORExecutionEnv* ee, QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback cb,
                           void* data) {
    MonitorAliveData d = {isLive, liveData};
    QORsyncScanMonitorsWeak(ee, monitorAlive, &d, cb, data);
}

void QORgcScanClassesWeak(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                          QORGCSlotCallback cb, void* data) {
    QORgcClasses.scanForUnloading(ee, isLive, liveData, cb, data, opts);
}

void QORgcScanWeakRoots(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                        QORGCSlotCallback cb, void* data) {
    QORgcScanMonitorsWeak(ee, isLive, liveData, cb, data);
    // Without the flag set by QORgcBeforeCollect no class is judged dead, and nothing is parked
    // for QORgcFreeAfterCollect to free.
    if (collectorWords.classUnloadingPass)
        QORgcScanClassesWeak(ee, opts, isLive, liveData, cb, data);
}

// References go first because their processing receives cb and can still keep objects alive.
// Strings, monitors and classes judged before that might be dropped although the reference pass
// retains them.
void QORgcProcessWeakness(QORExecutionEnv* ee, QORGCOptions* opts, QORGCIsLiveFn isLive, void* liveData,
                          QORGCSlotCallback cb, void* data) {
    QORgcProcessReferences(ee, opts, isLive, liveData, cb, data);
    QORgcScanInternTable(ee, opts, isLive, liveData, cb, data);
    QORgcScanWeakRoots(ee, opts, isLive, liveData, cb, data);
}

// ---- JNI frames -------------------------------------------------------------------------------

struct JniTrampoline {
    void (*callback)(QORWord* slot, void* data);
    void* data;
};

static void jniTrampoline(QORWord* slot, void* data) {
    JniTrampoline* t = (JniTrampoline*)data;
    t->callback(slot, t->data);
}

void QORjniFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                        void (*callback)(QORWord* slot, void* data), void* scanData, QORGCOptions* opts) {
    // A JNI frame has the layout of a global-root frame (two extra words,
    // then slots with free entries marked by bit 0); only the scan data
    // differs: the stack-scan record carries the callback's data.
    JniTrampoline t = {callback, ((QORStackScanRecord*)scanData)->callbackData};
    // The trampoline record lives in this function's own frame, so it is valid only for the
    // duration of this call.
    QORgcGlobalRootFrameScanner(gcEE, frame, chunk, jniTrampoline, &t, opts);
}

// ---- Transition frames -----------------------------------------------------------------------

void QORtransitionFrameScanner(QORExecutionEnv*, QORFrame* frame, QORStackChunk*,
                               void (*callback)(QORWord* slot, void* data), void* scanData, QORGCOptions*) {
    void* data = ((QORStackScanRecord*)scanData)->callbackData;
    QORTransitionFrame* tf = (QORTransitionFrame*)frame;
    QORMethodBlock* mb = frame->method;
    // The low 16 bits of the member ID identify the signature, from which both the return type and
    // the argument layout are derived below.
    const uint32_t sigID = mb->memberID & 0xFFFF;
    // Tells the two states of the frame apart. A null pc, or one at any other opcode, means that
    // the outgoing arguments are what is live. Reading them after the return would hand leftover
    // words to the collector as references.
    if (tf->pc != nullptr && *tf->pc == QOR_OPC_exittransition) {
        // The call returned: only a reference result is live.
        if (QORtypeidIsReturnTypeObject(sigID)) {
            QORWord* result = frame->topOfStack - 1;
            if (*result != 0)
                callback(result, data);
        }
        return;
    }
    QORWord* p = QORtransitionFrameArgs(tf);
    // An empty operand area holds no arguments, although the signature may list some. Walking it
    // anyway would read words that are not in use.
    if (frame->topOfStack == p)
        return;
    // The receiver of an instance method occupies the first word but does not appear in the
    // signature, so it is reported separately before the walk.
    if (!(QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC)) {
        if (*p != 0)
            callback(p, data);
        p++;
    }
    QORSigIterator it;
    QORtypeidFormIterInit(sigID, &it);
    for (;;) {
        // Walks signature and words in step. For an instance method taking a long and then an
        // object, the receiver is word 0, the long words 1 and 2, and the object word 3; only
        // words 0 and 3 reach the callback. A null reference is not reported but still takes up
        // its word.
        uint32_t code = QORsigIterNextCode(&it);
        if (code == QOR_TERSE_END)
            break;
        if (code == QOR_TERSE_OBJECT) {
            if (*p != 0)
                callback(p, data);
            p++;
        } else if (code == QOR_TERSE_J || code == QOR_TERSE_D) {
            // Longs and doubles fill two words. Advancing by one would shift every later argument
            // and pass half a number to the collector as a reference.
            p += 2;
        } else {
            p++;
        }
    }
}

// ---- Verification -------------------------------------------------------------------------------

struct VerifyState {
    QORGCHeapState* hs;
    uint8_t* starts; // one bit per word of the reservation's heap part: an object starts there
    QORWord heapLo, heapHi;
    const char* problem;
    bool inOld;
};

// One bit stands for one word of the heap: word 26 is bit 2 of byte 3. The address must already
// lie within [heapLo, heapHi), as there is no check here.
static void setStart(VerifyState* v, QORWord a) {
    QORWord i = (a - v->heapLo) / sizeof(QORWord);
    v->starts[i >> 3] |= (uint8_t)(1u << (i & 7));
}

static bool isStart(VerifyState* v, QORWord a) {
    // The bounds are tested before the index is formed, because an address below heapLo would wrap
    // to a huge index and read outside the bitmap.
    if (a < v->heapLo || a >= v->heapHi || a % sizeof(QORWord) != 0)
        return false;
    QORWord i = (a - v->heapLo) / sizeof(QORWord);
    return (v->starts[i >> 3] >> (i & 7)) & 1;
}

static bool inRange(QORWord a, QORWord lo, QORWord hi) { return a >= lo && a < hi; }

// First pass: headers and sizes, recording object starts.
static bool verifyHeaders(VerifyState* v, QORWord from, QORWord to) {
    // Objects lie back to back, so each size leads to the next header. The walk ends at the first
    // fault, since beyond a bad size there is no telling where the next object begins.
    QORWord p = from;
    while (p < to) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        // With the flag bits known to be clear, the class word can be used directly as a pointer
        // below.
        if (o->classWord & QOR_CLASSWORD_FLAGS) {
            v->problem = "object header with a mark, forwarding or image bit";
            return false;
        }
        QORWord cls = o->classWord;
        // Class blocks do not live in the heap, so a class pointer into the reservation is as
        // wrong as a null or misaligned one. This is checked before QORgcObjectSize, which needs a
        // usable class to find the size.
        if (cls == 0 || cls % sizeof(QORWord) != 0 || inRange(cls, v->hs->reservationBase,
                                                              v->hs->reservationBase + v->hs->reservationSize)) {
            v->problem = "object with an invalid class pointer";
            return false;
        }
        if (QORsyncState(o->syncWord) == 3) {
            v->problem = "object with an invalid sync word";
            return false;
        }
        uint32_t size = QORgcObjectSize(o);
        // The minimum size guarantees that the walk moves forward, and the last comparison catches
        // an address that wraps round.
        if (size < sizeof(QORObjectHeader) || size % sizeof(QORWord) != 0 || p + size > to || p + size < p) {
            v->problem = "object with an invalid size";
            return false;
        }
        setStart(v, p);
        p += size;
    }
    return true;
}

struct SlotCheck {
    VerifyState* v;
    bool ok;
};

// The slot must hold a non-null reference: a 0 would fall through to the last test and be
// dereferenced as an object header.
static void verifySlot(QORWord* slot, void* data) {
    SlotCheck* c = (SlotCheck*)data;
    VerifyState* v = c->v;
    // After the first fault the remaining slots are ignored, so that the message describes the
    // first problem and not a consequence of it.
    if (!c->ok)
        return;
    QORWord r = *slot;
    QORGeneration* y = v->hs->youngGeneration;
    // Anything inside the reservation must hit a recorded object start. That also catches pointers
    // into the middle of an object and into unused space, for which no bit is set.
    if (inRange(r, v->hs->reservationBase, v->hs->reservationBase + v->hs->reservationSize)) {
        if (!isStart(v, r)) {
            v->problem = inRange(r, y->heapStart, y->heapEnd) && !inRange(r, y->allocBase, y->allocTop)
                             ? "reference into the young reserve semispace (a stale from-space pointer)"
                             : "reference that is not an object start of a live range";
            c->ok = false;
            return;
        }
        // Only slots within old objects need a card. Roots and young objects are visited directly
        // by a young collection, so inOld is false for them.
        if (v->inOld && inRange(r, y->heapStart, y->heapEnd)) {
            uint8_t* card = QORgcCardForAddress(slot);
            // A young collection finds old-to-young pointers through the cards. It would pass over
            // a clean one, and this slot would keep its old value when the object moves.
            if (card == nullptr || *card == QOR_GC_CARD_CLEAN) {
                v->problem = "old-to-young reference on a clean card";
                c->ok = false;
            } else if (*card == QOR_GC_CARD_SUMMARIZED) {
                // A summarized card is replayed from its recorded slots
                // alone: this slot must be one of them.
                const uint8_t* summary =
                    v->hs->summaryTable + (size_t)(card - v->hs->cardTable) * QOR_GC_SUMMARY_SLOTS;
                // The summary entries are word offsets from the start of the card, so a slot 12
                // words into it must appear as 12. The list ends at the end marker, or after
                // QOR_GC_SUMMARY_SLOTS entries when it is full.
                QORWord offset = ((QORWord)slot - QORgcCardStart(card)) / sizeof(QORWord);
                bool listed = false;
                for (unsigned i = 0; i < QOR_GC_SUMMARY_SLOTS && summary[i] != QOR_GC_SUMMARY_END; i++)
                    listed = listed || summary[i] == offset;
                if (!listed) {
                    v->problem = "old-to-young reference on a summarized card that does not list it";
                    c->ok = false;
                }
            }
        }
        return;
    }
    // Alignment is tested first because the second test reads the header at that address. Outside
    // the heap only objects with the image bit are legitimate targets.
    if (r % sizeof(QORWord) != 0 || (((QORObjectHeader*)r)->classWord & QOR_CLASSWORD_IMAGE) == 0) {
        v->problem = "reference outside the heap to an object that is not of the image";
        c->ok = false;
    }
}

// Requires verifyHeaders to have passed for both generations: the walk relies on the object sizes,
// and a reference may lead to an object start in the other generation.
static bool verifySlots(VerifyState* v, QORWord from, QORWord to, bool inOld) {
    v->inOld = inOld;
    SlotCheck c = {v, true};
    QORWord p = from;
    while (p < to && c.ok) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        QORgcScanObjectSlots(o, verifySlot, &c);
        p += QORgcObjectSize(o);
    }
    return c.ok;
}

// Every root the collectors visit: each must be null, an object start of a
// live range or an object of the image.
static bool verifyRoots(VerifyState* v, QORExecutionEnv* ee) {
    v->inOld = false;
    SlotCheck c = {v, true};
    QORGCOptions opts = {0, 0};
    // Cleared before the scan so that no class is passed over, and again at the end, since the
    // scan itself marks the classes it visits and must leave no marks for a later one.
    QORgcClearClassScannedFlags(ee, &opts);
    ClassRootScan all = {verifySlot, &c, false};
    QORgcClasses.iterateDynamicClasses(ee, scanClassOnce, &all);
    QORgcScanStack(ee, ee, &QORglobals.classLoaderGlobalRoots, 0, &opts, verifySlot, &c);
    QORgcScanRoots(ee, &opts, verifySlot, &c);
    QORgcScanSpecialRoots(ee, &opts, verifySlot, &c);
    QORgcClearClassScannedFlags(ee, &opts);
    if (!c.ok && v->problem != nullptr) {
        // Static because the message is returned to the caller after this function has ended. The
        // next root failure overwrites it.
        static char text[160];
        snprintf(text, sizeof text, "root: %s", v->problem);
        v->problem = text;
    }
    return c.ok;
}

// Checks from the outside in: the allocation bounds, then headers, then slots, then the roots if
// rootsEE is given. Each stage relies on the one before it. Returns 1 for a consistent heap, and
// otherwise 0 with *problem naming the first fault.
static int verifyAll(const char** problem, QORExecutionEnv* rootsEE) {
    VerifyState v;
    memset(&v, 0, sizeof v);
    v.hs = QORgcHeapState();
    const char* dummy;
    // Lets callers pass null when they want only the yes or no; the message then goes to a local
    // variable.
    if (problem == nullptr)
        problem = &dummy;
    *problem = nullptr;
    if (v.hs == nullptr || v.hs->youngGeneration == nullptr) {
        *problem = "no heap";
        return 0;
    }
    QORGeneration* y = v.hs->youngGeneration;
    QORGeneration* o = v.hs->oldGeneration;
    QORYoungGeneration* yy = (QORYoungGeneration*)y;
    // The young bounds must match the current semispace exactly, not merely lie inside it. The
    // header walk from allocBase to allocTop would otherwise cover the wrong space.
    if (y->allocBase != yy->currentSpace->base || y->allocLimit != yy->currentSpace->end ||
        y->allocTop < y->allocBase || y->allocTop > y->allocLimit) {
        *problem = "young allocation bounds outside the current semispace";
        return 0;
    }
    if (o->allocTop < o->allocBase || o->allocTop > o->allocLimit || o->allocLimit != o->heapEnd ||
        o->scanMark > o->allocTop) {
        *problem = "old allocation bounds inconsistent";
        return 0;
    }
    // One bitmap spans both generations, with the young one at the lower end. The upper end is the
    // old generation's maximum size, or its present end if that is higher.
    v.heapLo = y->heapStart;
    v.heapHi = o->heapStart + v.hs->oldMaxSize;
    if (v.heapHi < o->heapEnd)
        v.heapHi = o->heapEnd;
    size_t words = (size_t)(v.heapHi - v.heapLo) / sizeof(QORWord);
    // The extra byte covers a remainder: 20 words need 20 / 8 + 1 = 3 bytes. calloc clears the
    // map, so no address counts as an object start until verifyHeaders records it.
    v.starts = (uint8_t*)calloc(words / 8 + 1, 1);
    // Failing to get the bitmap counts as a failed verification, so under the stress setting it
    // stops the VM just as a damaged heap does.
    if (v.starts == nullptr) {
        *problem = "out of memory for the verifier";
        return 0;
    }
    // Both header passes come before either slot pass, because references cross between the
    // generations and the bitmap must be complete first. The chain stops at the first failure, so
    // no later stage walks a heap already known to be broken.
    bool ok = verifyHeaders(&v, y->allocBase, y->allocTop) && verifyHeaders(&v, o->allocBase, o->allocTop) &&
              verifySlots(&v, y->allocBase, y->allocTop, false) && verifySlots(&v, o->allocBase, o->allocTop, true) &&
              (rootsEE == nullptr || verifyRoots(&v, rootsEE));
    // The bitmap can go before the message is handed out: v.problem points to a string literal or
    // to the static buffer of verifyRoots.
    free(v.starts);
    *problem = v.problem;
    return ok ? 1 : 0;
}

int QORgcVerifyHeapFull(const char** problem) { return verifyAll(problem, nullptr); }

int QORgcVerifyHeapAndRoots(QORExecutionEnv* ee, const char** problem) { return verifyAll(problem, ee); }
