// exceptions.cpp: the raiser and the throwers.
#include "runtime/exceptions.h"

#include "runtime/allocator.h"
#include "runtime/classblock.h"
#include "runtime/compiler.h"
#include "runtime/ee.h"
#include "runtime/format.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/heapstate.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/stacktrace.h"
#include "runtime/utils.h"

#include <cstdlib>

// Detail messages are String objects, so they exist only where the built-in
// image (with the String class) is linked; without it (unit tests of single
// modules) the exception is built without a detail message object.
#include "runtime/imagesyms.h"

// ---- Exception classes ------------------------------------------------------------

static const QORClassBlock* const imageExceptionClasses[QOR_EXC_COUNT] = {
#define QOR_EXC_ROW_(name, sym) &sym##_Classblock,
    QOR_THROWER_LIST(QOR_EXC_ROW_)
#undef QOR_EXC_ROW_
};

// Starts all null, and a null entry means nothing is installed, so the lookup falls back to the
// image's class of the same index.
static QORClassBlock* installedExceptionClasses[QOR_EXC_COUNT];

QORClassBlock* QORexceptionClass(unsigned kind) {
    QOR_CHECK(kind < QOR_EXC_COUNT);
    // The acquire load pairs with the release store in QORexceptionSetClass: a thread that sees
    // the new pointer also sees what was written to the class block before it was installed.
    QORClassBlock* cb = __atomic_load_n(&installedExceptionClasses[kind], __ATOMIC_ACQUIRE);
    return cb ? cb : (QORClassBlock*)imageExceptionClasses[kind];
}

void QORexceptionSetClass(unsigned kind, QORClassBlock* cb) {
    QOR_CHECK(kind < QOR_EXC_COUNT);
    __atomic_store_n(&installedExceptionClasses[kind], cb, __ATOMIC_RELEASE);
}

// ---- Test seam -------------------------------------------------------------------

static QORExceptionObserver observerFn;
static void* observerData;

void QORexceptionSetObserverForTesting(QORExceptionObserver observer, void* data) {
    observerData = data;
    observerFn = observer;
}

// ---- Pending state ---------------------------------------------------------------

void QORexceptionClear(QORExecutionEnv* ee) {
    // The cell holds a raw object reference, so it is changed only in a GC-unsafe window; wasSafe
    // lets the matching leave call restore the caller's state.
    bool wasSafe = QORcsEnterUnsafe(ee);
    if (ee->pendingExceptionCell)
        ee->pendingExceptionCell->ref = 0;
    ee->exceptionPending = 0;
    ee->throwing = 0;
    QORcsLeaveUnsafe(ee, wasSafe);
}

QORObjectHeader* QORexceptionPendingObject(QORExecutionEnv* ee) {
    // The flag must be tested as well as the cell, because the cell briefly holds the message
    // String while an exception is being built and none is pending yet.
    if (!ee->exceptionPending || !ee->pendingExceptionCell)
        return nullptr;
    return (QORObjectHeader*)ee->pendingExceptionCell->ref;
}

// ---- Raising ---------------------------------------------------------------------

void QORthrowPreallocatedOutOfMemoryError(QORExecutionEnv* ee) {
    if (!QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell)) {
        // Before the heap exists there is no error object to raise; a VM
        // that cannot even report running out of memory cannot go on.
        QOR_CHECK_MSG(false, "out of memory before the preallocated OutOfMemoryError exists");
    }
}

void QORsignalErrorWithMessage(QORExecutionEnv* ee, QORClassBlock* cb, const char* message) {
    QOR_CHECK_MSG(cb != nullptr, "exception class missing from the class image");
    // Runs before the pending test, so the observer also hears of exceptions that are then dropped
    // in favour of the pending one.
    if (observerFn)
        observerFn(cb, message, observerData);
    // An exception already pending would win over the new one anyway; building
    // the new one would only clobber it (the pending cell is the message's
    // temporary root).
    if (ee->exceptionPending)
        return;
    // obj is a bare pointer until it is stored in currentExceptionCell, so the thread stays
    // GC-unsafe from the allocation to that store.
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = QORallocator.newInstance(ee, cb);
    if (!obj) {
        QORcsBecomeGCSafe(ee);
        QORthrowPreallocatedOutOfMemoryError(ee);
        return;
    }
    ee->currentExceptionCell->ref = (QORWord)obj;
    QORcsBecomeGCSafe(ee);

    if (message && &java_lang_String_Classblock != nullptr) {
        QORnewStringUTF(ee, ee->pendingExceptionCell, message);
        QORcsBecomeGCUnsafe(ee);
        // Read only once the thread is GC-unsafe again, so the raw reference stays valid until it
        // is stored in the object.
        QORWord str = ee->pendingExceptionCell->ref;
        if (str == 0) {
            ee->currentExceptionCell->ref = 0;
            QORcsBecomeGCSafe(ee);
            QORthrowPreallocatedOutOfMemoryError(ee);
            return;
        }
        // The object's address is taken from its cell again, not from obj, since the object may
        // have moved while the thread was GC-safe. The field offset counts words, not bytes.
        QORWord* slot = (QORWord*)ee->currentExceptionCell->ref + QOR_FIELD_java_lang_Throwable_detailMessage;
        QORgcWriteBarrier(slot);
        *slot = str;
        // The String is now reachable through the exception object, so the cell is freed for the
        // exception itself.
        ee->pendingExceptionCell->ref = 0;
        QORcsBecomeGCSafe(ee);
    }

    QORfillInStackTrace(ee, ee->currentExceptionCell);

    QORcsBecomeGCUnsafe(ee);
    // Tested again because building the message or the stack trace may itself have raised
    // something, and that exception stays. The reference goes into the cell before
    // exceptionPending is set.
    if (!ee->exceptionPending) {
        ee->throwing = 1;
        ee->pendingExceptionCell->ref = ee->currentExceptionCell->ref;
        ee->exceptionPending = 1;
    }
    ee->currentExceptionCell->ref = 0;
    QORcsBecomeGCSafe(ee);
}

void QORsignalErrorVaList(QORExecutionEnv* ee, QORClassBlock* cb, const char* fmt, va_list args) {
    QORFrame* top = ee->javaStack.currentFrame;
    if (top && QORframeTag(top) == QOR_FRAME_TAG_COMPILED_INCOMPLETE)
        QORcompiler.fixupFrames(top);
    ee->throwing = 1;
    // The final 1 asks the check to raise the stack overflow itself, so there is nothing left to
    // do here but return.
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_SIGNAL_ERROR_STACK_BYTES), "QORsignalErrorVaList", 1))
        return;
    char* owned = nullptr;
    const char* message = nullptr;
    if (fmt)
        message = QORformatMessageVaList(&owned, fmt, args);
    bool wasUnsafe = QORcsEnterSafe(ee);
    QORsignalErrorWithMessage(ee, cb, message);
    QORcsLeaveSafe(ee, wasUnsafe);
    // Freed only after the raise, as message points into this buffer. With the low-memory text
    // owned is null and free does nothing.
    free(owned);
}

void QORsignalError(QORExecutionEnv* ee, QORClassBlock* cb, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    QORsignalErrorVaList(ee, cb, fmt, args);
    va_end(args);
}

#define QOR_THROWER_DEF_(name, sym)                                              \
    void QORthrow##name(QORExecutionEnv* ee, const char* fmt, ...) {             \
        va_list args;                                                            \
        va_start(args, fmt);                                                     \
        QORsignalErrorVaList(ee, QORexceptionClass(QOR_EXC_##name), fmt, args);  \
        va_end(args);                                                            \
    }
// The class is looked up on each call, so a thrower follows whatever QORexceptionSetClass last
// installed.
QOR_THROWER_LIST(QOR_THROWER_DEF_)
#undef QOR_THROWER_DEF_
