// stacktrace.cpp: recording backtraces into Throwables.
#include "runtime/stacktrace.h"

#include "classes/access.h"
#include "classes/classblock.h"
#include "classes/classtable.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/object.h"

// Whether a frame stands for a method activation that a backtrace records:
// interpreted frames and the frames of native methods, not artificial ones.
static bool recordable(const QORFrame* f) {
    if (f->method == nullptr || (f->flags & QOR_FRAME_FLAG_ARTIFICIAL))
        return false;
    QOR_CHECK_MSG(f->type != QOR_FRAME_COMPILED, "compiled frames are not recorded in this build");
    return f->type == QOR_FRAME_JAVA || f->type == QOR_FRAME_JNI;
}

// Whether a leading frame is skipped: Throwable.fillInStackTrace, or a
// constructor of Throwable or one of its subclasses.
static bool skippedAtTop(QORExecutionEnv* ee, const QORFrame* f) {
    QORMethodBlock* mb = f->method;
    if (mb == *QORglobalsWellKnownSlot(QOR_WK_throwableFillInStackTrace))
        return true;
    if (QORmethodNameID(mb) != (uint16_t)(QORglobals.initMemberID >> 16))
        return false;
    QORClassBlock* throwable = QORclassWellKnownClass(QOR_WKC_THROWABLE);
    return throwable != nullptr && QORclassIsSubclassOf(ee, QORmethodGetClassBlock(mb), throwable);
}

// The first frame to record (walking towards older frames), or NULL.
static QORFrame* firstRecorded(QORExecutionEnv* ee) {
    for (QORFrame* f = ee->javaStack.currentFrame; f; f = QORframePrev(f)) {
        if (recordable(f) && !skippedAtTop(ee, f))
            return f;
    }
    return nullptr;
}

// The method's index in its class's method array: run number x 256 plus
// its position in the run.
static uint32_t methodIndex(const QORMethodBlock* mb) {
    const QORClassBlock* cb = QORmethodGetClassBlock(mb);
    const uint8_t* runWord = (const uint8_t*)(mb - mb->runIndex) - sizeof(QORWord);
    size_t run = (size_t)(runWord - (const uint8_t*)cb->methods) / QORmethodRunBytes;
    return (uint32_t)(run * QOR_RUN_LENGTH + mb->runIndex);
}

static void storeReference(QORWord* slot, QORWord value) {
    QORgcWriteBarrier(slot);
    *slot = value;
}

void QORgcUnsafeFillInStackTrace(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORClassBlock* objectArray = QORclassWellKnownClass(QOR_WKC_OBJECT_ARRAY);
    QORClassBlock* intArray = QORclassWellKnownClass(QOR_WKC_INT_ARRAY);
    QORClassBlock* booleanArray = QORclassWellKnownClass(QOR_WKC_BOOLEAN_ARRAY);
    QORObjectHeader* t = (QORObjectHeader*)throwableCell->ref;
    // Without the array classes (an executable without the class image) and
    // for objects without a Throwable's fields there is nowhere to record.
    if (!t || !objectArray || !intArray || !booleanArray ||
        QORobjectClass(t)->instanceSize <= QOR_THROWABLE_BACKTRACE_SLOT * sizeof(QORWord))
        return;

    QORcsBecomeGCSafe(ee);
    QORFrame* first = firstRecorded(ee);
    int32_t n = 0;
    for (QORFrame* f = first; f; f = QORframePrev(f)) {
        if (recordable(f))
            n++;
    }
    QORcsBecomeGCUnsafe(ee);

    QORWord* backtraceSlot = (QORWord*)throwableCell->ref + QOR_THROWABLE_BACKTRACE_SLOT;
    storeReference(backtraceSlot, 0);
    QORArrayObject* bt = QORgcNewBasicArray(ee, QOR_BASIC_CLASS, objectArray, n + 2);
    if (!bt) {
        QORthrowPreallocatedOutOfMemoryError(ee);
        return;
    }
    backtraceSlot = (QORWord*)throwableCell->ref + QOR_THROWABLE_BACKTRACE_SLOT;
    storeReference(backtraceSlot, (QORWord)bt);
    QORArrayObject* codes = QORgcNewBasicArray(ee, QOR_BASIC_INT, intArray, n);
    bt = (QORArrayObject*)*((QORWord*)throwableCell->ref + QOR_THROWABLE_BACKTRACE_SLOT);
    if (codes)
        storeReference((QORWord*)QORarrayElements(bt), (QORWord)codes);
    QORArrayObject* compiled = codes ? QORgcNewBasicArray(ee, QOR_BASIC_BOOLEAN, booleanArray, n) : nullptr;
    backtraceSlot = (QORWord*)throwableCell->ref + QOR_THROWABLE_BACKTRACE_SLOT;
    bt = (QORArrayObject*)*backtraceSlot;
    if (!codes || !compiled) {
        storeReference(backtraceSlot, 0);
        QORthrowPreallocatedOutOfMemoryError(ee);
        return;
    }
    QORWord* parts = (QORWord*)QORarrayElements(bt);
    codes = (QORArrayObject*)parts[0];
    storeReference(&parts[1], (QORWord)compiled);
    int32_t* codeElems = (int32_t*)QORarrayElements(codes);
    int32_t j = 0;
    for (QORFrame* f = first; f && j < n; f = QORframePrev(f)) {
        if (!recordable(f))
            continue;
        uint32_t kind = f->type == QOR_FRAME_JNI ? QOR_BACKTRACE_NATIVE : QOR_BACKTRACE_JAVA;
        codeElems[j] = (int32_t)(kind | methodIndex(f->method));
        QORClassBlock* cb = QORmethodGetClassBlock(f->method);
        QORWord classObject = cb->classObjectCell ? cb->classObjectCell->ref : 0;
        storeReference(&parts[2 + j], classObject);
        j++;
    }
}

void QORfillInStackTrace(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    bool wasSafe = QORcsIsGCSafe(ee);
    if (wasSafe)
        QORcsBecomeGCUnsafe(ee);
    QORgcUnsafeFillInStackTrace(ee, throwableCell);
    if (wasSafe)
        QORcsBecomeGCSafe(ee);
}

int32_t QORthrowableGetStackTraceDepth(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    if (!throwableCell || throwableCell->ref == 0) {
        QORthrowNullPointerException(ee, nullptr);
        return 0;
    }
    QORcsBecomeGCUnsafe(ee);
    QORWord bt = *((QORWord*)throwableCell->ref + QOR_THROWABLE_BACKTRACE_SLOT);
    int32_t n = bt ? QORarrayLength((QORArrayObject*)bt) - 2 : 0;
    QORcsBecomeGCSafe(ee);
    return n;
}
