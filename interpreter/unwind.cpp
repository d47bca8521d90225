// unwind.cpp: the exception-table search and the unwinding of Java frames.
#include "interpreter/unwind.h"

#include "classes/resolve.h"
#include "runtime/classblock.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/roots.h"
#include "runtime/stacks.h"
#include "runtime/wellknown.h"

// ---- Handler search ------------------------------------------------------------------

static bool classHasLoader(const QORClassBlock* cb) { return cb->loaderCell != nullptr; }

int32_t QORexceptionFindHandlerInMethod(QORExecutionEnv* ee, QORMethodBlock* mb, uint32_t pcOffset,
                                        QORClassBlock* excClass) {
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    if (!mi)
        return QOR_EXCEPTION_NO_HANDLER;
    QORClassBlock* owner = QORmethodGetClassBlock(mb);
    const QORExceptionTableEntry* table = QORmethodInfoExceptionTable(mi);
    // The class comparison is exact, so a subclass of InterruptedException is still caught
    // normally. Entries with catch type 0 also still apply, which lets finally code run.
    bool skipTyped = owner && classHasLoader(owner) && ee->ignoreInterruptedException != 0 &&
                     excClass == QORclassWellKnownClass(QOR_WKC_INTERRUPTED_EXCEPTION);
    for (unsigned i = 0; i < mi->exceptionTableLength; i++) {
        const QORExceptionTableEntry* e = &table[i];
        // The end is exclusive: an entry from 4 to 10 covers offsets 4 to 9. Entries are tried in
        // table order and the first match wins, so inner handlers must come before outer ones.
        if (!(e->startPc <= pcOffset && pcOffset < e->endPc))
            continue;
        if (e->catchType == 0)
            return e->handlerPc;
        if (skipTyped)
            continue;
        QORConstantPool* cp = owner->constantPool;
        // A failed resolution ends the search with the same result as no match. The unwinder tells
        // them apart by the exception that is now pending.
        if (!QORcpEntryIsResolved(cp, e->catchType) && !QORcpResolveEntry(ee, owner, cp, e->catchType))
            return QOR_EXCEPTION_NO_HANDLER;
        const QORClassBlock* catchClass = (const QORClassBlock*)QORcpEntryWords(cp)[e->catchType];
        // The walk starts at the exception's own class and compares pointers, so a match needs the
        // very same class block, not just an equal name.
        for (const QORClassBlock* c = excClass; c; c = QORclassSuper(c)) {
            if (c == catchClass)
                return e->handlerPc;
        }
    }
    return QOR_EXCEPTION_NO_HANDLER;
}

// ---- Unwinding ---------------------------------------------------------------------------

// Moves the pending exception into the cell of the exception being
// delivered and clears the pending state. GC-unsafe.
static QORClassBlock* takeException(QORExecutionEnv* ee) {
    // Clearing the pending state here is what lets the unwinder recognise a later pending
    // exception as a new one raised during the walk.
    ee->currentExceptionCell->ref = ee->pendingExceptionCell->ref;
    ee->pendingExceptionCell->ref = 0;
    ee->throwing = 0;
    ee->exceptionPending = 0;
    return QORobjectClass((QORObjectHeader*)ee->currentExceptionCell->ref);
}

// Searches one interpreted frame GC-safe, with the exception object held in
// a local root meanwhile (the catch-class resolution may raise and use the
// exception cells). Handler offset or QOR_EXCEPTION_NO_HANDLER. GC-unsafe.
static int32_t searchFrame(QORExecutionEnv* ee, QORJavaFrame* jf, QORClassBlock* excClass) {
    QORMethodBlock* mb = jf->header.method;
    QORJavaMethodInfo* mi = QORmethodCode(mb);
    // The caller has already checked that the frame has a method and a pc. The offset is relative
    // to the start of the bytecode, as the exception table expects.
    uint32_t pcOffset = (uint32_t)(jf->pc - QORmethodInfoCode(mi));
    QORStack* roots = &ee->localRootStack;
    QORLocalRootFrame* lrf = QORlocalRootPushFrame(ee, roots);
    if (!lrf)
        return QOR_EXCEPTION_NO_HANDLER; // StackOverflowError is pending and replaces the exception
    QORObjectCell* keep = QORlocalRootAllocFromSafe(ee, roots, lrf);
    if (!keep) {
        QORlocalRootPopFrame(ee, roots);
        return QOR_EXCEPTION_NO_HANDLER;
    }
    keep->ref = ee->currentExceptionCell->ref;
    // The cell is emptied so that a delivery nested inside the resolution can use it. The local
    // root keeps the object alive and up to date until the cell is refilled below, whatever the
    // search returned.
    ee->currentExceptionCell->ref = 0;
    QORcsBecomeGCSafe(ee);
    int32_t handler = QORexceptionFindHandlerInMethod(ee, mb, pcOffset, excClass);
    QORcsBecomeGCUnsafe(ee);
    ee->currentExceptionCell->ref = keep->ref;
    QORlocalRootPopFrame(ee, roots);
    return handler;
}

// Releases the monitor of a synchronized frame being left; false when the
// thread does not own it.
static bool releaseFrameMonitor(QORExecutionEnv* ee, QORJavaFrame* jf) {
    QORObjectHeader* obj = (QORObjectHeader*)jf->syncObject;
    const QORSyncVector* kind = QORsyncVectorOf(obj);
    if (kind->tryUnlock(ee, obj))
        return true;
    // The slow path may block or raise, so the frame is marked while it runs. It gets the address
    // of the frame's slot rather than obj, and looks the sync vector up again because the lock's
    // state may have changed since the first attempt.
    uint8_t flags = jf->header.flags;
    jf->header.flags = (uint8_t)(flags | QOR_FRAME_FLAG_AT_THROW);
    int ok = QORsyncVectorOf(obj)->unlock(ee, (QORObjectCell*)&jf->syncObject);
    jf->header.flags = flags;
    return ok != 0;
}

QORFrame* QORexceptionUnwindToHandler(QORExecutionEnv* ee, QORFrame* start, QORFrame* end) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORStack* stack = &ee->javaStack;
    QOR_ASSERT(stack->currentFrame == start);
    (void)start;
    // State 1 lasts until the first frame is popped, 2 covers the rest of the walk, and 0 means
    // that no unwinding is under way.
    ee->unwindState = 1;
    bool first = true;
    QORClassBlock* excClass = takeException(ee);
    while (stack->currentFrame != end) {
        QORFrame* frame = stack->currentFrame;
        QOR_CHECK_MSG(frame->type != QOR_FRAME_COMPILED, "compiled frames cannot be unwound in this build");
        bool released = true;
        // Frames without a method or pc have no bytecode position to search and hold no monitor
        // handled here, so they are simply popped.
        if (frame->type == QOR_FRAME_JAVA && frame->method && ((QORJavaFrame*)frame)->pc) {
            QORJavaFrame* jf = (QORJavaFrame*)frame;
            uint8_t savedFlags = frame->flags;
            // Resolving a catch class can run a complete unwinding of its own, which ends by
            // setting the state to 0. The saved value is put back for this walk.
            uint8_t savedState = ee->unwindState;
            // Only the frame where the walk starts is marked; the flag is dropped again for the
            // frames below it.
            if (first)
                frame->flags = (uint8_t)(frame->flags | QOR_FRAME_FLAG_AT_THROW);
            int32_t handler = ee->exceptionPending ? QOR_EXCEPTION_NO_HANDLER : searchFrame(ee, jf, excClass);
            ee->unwindState = savedState;
            frame->flags = savedFlags;
            if (handler != QOR_EXCEPTION_NO_HANDLER) {
                // The frame stays pushed and keeps its monitor, because the method goes on running
                // at the handler.
                jf->pc = QORmethodInfoCode(QORmethodCode(frame->method)) + handler;
                ee->unwindState = 0;
                return frame;
            }
            // The monitor is released before the pop because the unlock works on the frame's own
            // slot. A zero slot means that there is nothing to release.
            if ((QORmethodAccess(frame->method) & QOR_METHOD_ACC_SYNCHRONIZED) && jf->syncObject != 0)
                released = releaseFrameMonitor(ee, jf);
        }
        QORframePop(stack);
        first = false;
        ee->unwindState = 2;
        if (!released) {
            // An error left by the handler search is dropped so that the monitor error takes its
            // place. It is raised after the pop, so the callers of the failing method can catch
            // it, but not that method itself.
            if (ee->exceptionPending)
                QORexceptionClear(ee);
            QORcsBecomeGCSafe(ee);
            QORthrowIllegalMonitorStateException(ee, "current thread not owner");
            QORcsBecomeGCUnsafe(ee);
        }
        // A catch-class resolution error is also picked up here, after its frame is gone, so the
        // search for it continues in the calling frames with the new class.
        if (ee->exceptionPending)
            excClass = takeException(ee); // the new exception replaces the one being delivered
    }
    // No frame caught it, so the exception goes back to the pending cell for the code beyond end.
    // The current cell is cleared so it does not keep the object alive.
    ee->throwing = 1;
    ee->pendingExceptionCell->ref = ee->currentExceptionCell->ref;
    ee->exceptionPending = 1;
    ee->currentExceptionCell->ref = 0;
    ee->unwindState = 0;
    return end;
}
