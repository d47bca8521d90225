// ee.cpp: execution environments, the thread list, thread counts and
// interrupt masking.
#include "runtime/ee.h"
#include "runtime/javafields.h"

#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/options.h"
#include "runtime/object.h"
#include "runtime/vmcreate.h"

#include <cstdlib>

// Builds, links and tears down the per-thread environments and keeps the thread list, the thread
// counts and the interrupt mask behind one lock. An environment goes through QORthreadInitEE,
// QORthreadAttachEE on the thread it serves, QORthreadDetachEE on that same thread and then
// QORthreadDestroyEE, so its monitors are released before their records are freed. QORcsRendezvous
// walks the same list with the thread-list lock held by its caller, so no environment can be
// linked or unlinked during the walk. The remaining functions lead from the current OS thread, a
// Thread object or a JNI caller to the environment, or raise an error that already exists.
const struct JNINativeInterface_* QORthreadJNIFunctions;

// ---- Finding the environment ----------------------------------------------------

QORExecutionEnv* QORthreadCurrentEE(void) {
    QORThreadRecord* record = QORthreadSelf();
    // Tested before the subtraction below, which would turn a null record into a non-null,
    // meaningless address.
    if (record == nullptr)
        return nullptr;
    return (QORExecutionEnv*)((char*)record - offsetof(QORExecutionEnv, threadRecord));
}

// ---- Set-up ------------------------------------------------------------------------

// The environment's own cells are slots of the base JNI frame of its Java
// stack, so the collector finds them with the frame's other references.
static QORObjectCell* newBaseFrameCell(QORExecutionEnv* ee) {
    // Works only while the base frame is still the current frame, that is, before any other frame
    // is pushed on the new stack.
    QORStack* stack = &ee->javaStack;
    QORJNIFrame* base = (QORJNIFrame*)stack->currentFrame;
    QOR_ASSERT(base->header.type == QOR_FRAME_JNI);
    QORWord* slot = base->header.topOfStack;
    QOR_CHECK_MSG(slot < stack->chunkEnd, "the base JNI frame has room for the thread's cells");
    *slot = 0;
    base->header.topOfStack = slot + 1;
    // Moves together with topOfStack, so the frame's count of live references covers the new slot.
    base->liveCount++;
    return (QORObjectCell*)slot;
}

int QORthreadInitEE(QORExecutionEnv* caller, QORExecutionEnv* newEE, const QORThreadStartInfo* start) {
    // Zeroing comes before the first step that can fail, so the clean-up at fail finds zeros, not
    // garbage, in parts not yet built.
    memset(newEE, 0, sizeof *newEE);
    newEE->nonDaemon = (start == nullptr || start->daemon == 0) ? 1 : 0;
    newEE->gcSafe = 1;
    // Matches gcSafe = 1: QORcsReachConsistentState lowers awaited only for a reported word of 0,
    // so a thread that no rendezvous has counted must not look unreported.
    newEE->csReported = 1;

    // A size of 0 in the globals means "not set" and selects the default; this holds for each of
    // the three sizes separately.
    uint32_t minSize = QORglobals.javaStackMinSize ? QORglobals.javaStackMinSize : (uint32_t)QOR_JAVA_STACK_MIN_DEFAULT;
    uint32_t maxSize = QORglobals.javaStackMaxSize ? QORglobals.javaStackMaxSize : (uint32_t)QOR_JAVA_STACK_MAX_DEFAULT;
    uint32_t chunk = QORglobals.javaStackChunkSize ? QORglobals.javaStackChunkSize : (uint32_t)QOR_JAVA_STACK_CHUNK_DEFAULT;
    if (!QORstackInit(caller, &newEE->javaStack, minSize, maxSize, chunk, QOR_JNI_FRAME_WORDS, QOR_FRAME_JNI))
        goto fail;
    if (!QORstackInit(caller, &newEE->localRootStack, QOR_EE_LOCALROOTS_INITIAL, QOR_EE_LOCALROOTS_MAX,
                      QOR_EE_LOCALROOTS_CHUNK, QOR_LOCAL_ROOT_FRAME_WORDS, QOR_FRAME_LOCAL_ROOT))
        goto fail;
    if (!QORsyncInitThreadRecords(newEE))
        goto fail;

    // Every environment's JNIEnv points at the JNI function table.
    newEE->jniEnv = QORthreadJNIFunctions;

    // Needs the Java stack made above. Seven cells are taken in all (thread, three scratch,
    // allocation retry, pending and current exception), so topOfStack ends seven words higher and
    // liveCount has grown by 7.
    newEE->threadCell = newBaseFrameCell(newEE);
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(newEE->scratchCells); i++)
        newEE->scratchCells[i] = newBaseFrameCell(newEE);
    newEE->allocRetryCell = newBaseFrameCell(newEE);
    newEE->pendingExceptionCell = newBaseFrameCell(newEE);
    newEE->currentExceptionCell = newBaseFrameCell(newEE);
    newEE->flags = 0;
    newEE->exceptionPending = 0;
    newEE->exceptionPendingHigh = 0;
    newEE->throwing = 0;
    return 1;

fail:
    QORthreadDestroyEE(newEE);
    return 0;
}

void QORthreadDestroyEE(QORExecutionEnv* ee) {
    QORstackDestroy(&ee->javaStack);
    QORstackDestroy(&ee->localRootStack);
    QORsyncFreeThreadRecords(ee);
    free(ee->printBuffer);
    ee->printBuffer = nullptr;
    // The cells were slots in the Java stack destroyed above, so these pointers would dangle. A
    // null pendingExceptionCell also makes QORthreadRaisePreallocated return 0.
    ee->threadCell = nullptr;
    ee->pendingExceptionCell = nullptr;
    ee->currentExceptionCell = nullptr;
    ee->allocRetryCell = nullptr;
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(ee->scratchCells); i++)
        ee->scratchCells[i] = nullptr;
}

// ---- Attach and detach ------------------------------------------------------------------

int QORthreadAttachEE(QORExecutionEnv* ee, int setSelf) {
    // The OS binding comes first, so a failure returns with the list and the thread number
    // untouched.
    if (!QORthreadAttach(&ee->threadRecord, setSelf))
        return 0;
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    ee->listNext = QORglobals.threadList;
    if (ee->listNext != nullptr)
        ee->listNext->listPrev = &ee->listNext;
    // For the first environment this is the address of the list head, which lets the unlinking
    // code treat head and inner entries alike.
    ee->listPrev = &QORglobals.threadList;
    QORglobals.threadList = ee;
    ee->threadNumber = QORglobals.nextThreadNumber++;
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    return 1;
}

void QORthreadDetachEE(QORExecutionEnv* ee) {
    QORsyncReleaseThreadMonitors(ee);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    // A null listPrev marks an environment that is not on the list, so detaching one that was
    // never linked skips the unlinking. With B before A, detaching B stores A into the head and
    // the head's address into A's listPrev.
    if (ee->listPrev != nullptr) {
        *ee->listPrev = ee->listNext;
        if (ee->listNext != nullptr)
            ee->listNext->listPrev = ee->listPrev;
        ee->listPrev = nullptr;
        ee->listNext = nullptr;
    }
    // The Thread object's link to this environment is cleared here, under the
    // lock that its readers take, once java.lang.Thread's layout is known to
    // the VM (class-library natives).
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    // Unbinding comes last, since the steps above still take and release locks as this thread.
    QORthreadDetach(&ee->threadRecord);
}

// ---- Thread counts ---------------------------------------------------------------------------

void QORthreadCountIncrement(QORExecutionEnv* ee, int nonDaemon) {
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    if (nonDaemon)
        QORglobals.nonDaemonCount++;
    QORglobals.liveThreadCount++;
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

// nonDaemon must equal the value passed to the increment. The counts are unsigned: a decrement
// from 0 would give 4294967295, which waitWhileAboveOne reads as many threads still running.
void QORthreadCountDecrement(QORExecutionEnv* ee, int nonDaemon) {
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    if (nonDaemon)
        QORglobals.nonDaemonCount--;
    QORglobals.liveThreadCount--;
    QORcondvarNotify(&QORglobals.threadCountCond);
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

// An interrupt does not end the wait; it stays pending afterwards.
static void waitWhileAboveOne(QORExecutionEnv* ee, const uint32_t* count) {
    // Remembered here and posted only after the loop, because an interrupt posted inside it could
    // end the next wait at once and make the loop spin.
    int interrupted = 0;
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    // The count is read again after every wake-up, since a wake-up alone does not prove that it
    // fell: going from 3 to 2 wakes a waiter that must wait again.
    while (*count > 1) {
        if (!QORsysMutexWait(ee, &QORglobals.threadListLock, &QORglobals.threadCountCond, 0))
            interrupted = 1;
    }
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    if (interrupted)
        QORthreadInterrupt(&ee->threadRecord);
}

void QORthreadWaitForAllThreads(QORExecutionEnv* ee) { waitWhileAboveOne(ee, &QORglobals.liveThreadCount); }

void QORthreadWaitForNonDaemonThreads(QORExecutionEnv* ee) {
    waitWhileAboveOne(ee, &QORglobals.nonDaemonCount);
}

// ---- Interrupts and hooks -------------------------------------------------------------------------

int QORthreadMaskInterrupts(QORExecutionEnv* ee) {
    int old = ee->interruptsMasked;
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    ee->interruptsMasked = 1;
    // Only the change from unmasked to masked collects a pending interrupt; a nested call leaves
    // savedInterrupt as it is.
    if (old == 0 && QORthreadIsInterrupted(&ee->threadRecord, 1))
        ee->savedInterrupt = 1;
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    return old;
}

void QORthreadUnmaskInterrupts(QORExecutionEnv* ee) {
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    // Masking does not nest: one call here undoes any number of mask calls, so an inner caller
    // needs the returned old mask to tell whether unmasking is its job.
    ee->interruptsMasked = 0;
    if (ee->savedInterrupt) {
        // Cleared before posting, so a held-back interrupt is delivered once.
        ee->savedInterrupt = 0;
        QORthreadInterrupt(&ee->threadRecord);
    }
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
}

void QORthreadStartHook(QORExecutionEnv* ee) { (void)ee; }

void QORthreadPostExit(QORExecutionEnv* ee) {
    if (ee->exitPosted == 0)
        ee->exitPosted = 1;
}

// ---- A Thread object's environment ---------------------------------------------------

QORExecutionEnv* QORthreadNativeGetEETop(const QORObjectHeader* thread) {
    const QORWord* slots = (const QORWord*)thread;
    // The object is indexed in words from its header, and the long passes through QORWord as it
    // does in the setter, so the stored pointer comes back unchanged.
    return (QORExecutionEnv*)(QORWord)(uint64_t)QORslotGetLong(&slots[QOR_FIELD_java_lang_Thread_eetop]);
}

void QORthreadNativeSetEETop(QORObjectHeader* thread, QORExecutionEnv* ee) {
    QORWord* slots = (QORWord*)thread;
    QORslotSetLong(&slots[QOR_FIELD_java_lang_Thread_eetop], (int64_t)(QORWord)ee);
}

// ---- Exceptions without allocation ---------------------------------------------------------------------

int QORthreadRaisePreallocated(QORExecutionEnv* ee, QORObjectCell* errorCell) {
    if (errorCell == nullptr || ee->pendingExceptionCell == nullptr)
        return 0;
    // The reference is read and stored inside one GC-unsafe window, so no collection can run
    // between the two and leave a stale reference in the cell.
    bool wasSafe = QORcsEnterUnsafe(ee);
    QORWord error = errorCell->ref;
    if (error != 0) {
        // The reference is stored before the flags, so exceptionPending is not set while the cell
        // is still without its error.
        ee->pendingExceptionCell->ref = error;
        ee->throwing = 1;
        ee->exceptionPending = 1;
    }
    QORcsLeaveUnsafe(ee, wasSafe);
    // Only compares the local with 0; after the window closes it may no longer be used as a
    // reference.
    return error != 0;
}

// ---- Invocation interface ----------------------------------------------------------------------------------

jint JNICALL QORjniGetEnv(JavaVM* vm, void** env, jint version) {
    (void)vm;
    QORExecutionEnv* ee = QORthreadCurrentEE();
    // Checked before the version, so an unattached thread gets -2 even when it asks for an
    // unsupported version.
    if (ee == nullptr) {
        *env = nullptr;
        return QOR_JNI_EDETACHED;
    }
    // An exact match, not a range: 0x10003 is refused although 0x10004 is accepted.
    if (version == 0x10001 || version == 0x10002 || version == 0x10004) {
        *env = &ee->jniEnv;
        return QOR_JNI_OK;
    }
    *env = nullptr;
    return QOR_JNI_EVERSION;
}

jint JNICALL QORjniGetDefaultJavaVMInitArgs(void* args) {
    (void)args;
    return QOR_JNI_ERR;
}

jint JNICALL QORjniGetCreatedJavaVMs(JavaVM** buffer, jsize length, jsize* count) {
    jsize n = QORcreatedVMCount > 0 ? 1 : 0;
    // With a null buffer or length 0 nothing is written here, yet count still receives 1, so a
    // caller can ask for the number first.
    if (n > 0 && buffer != nullptr && length > 0)
        buffer[0] = &QORglobals.javaVM;
    if (count != nullptr)
        *count = n;
    return QOR_JNI_OK;
}
