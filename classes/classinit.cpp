// classinit.cpp: class initialisation, the VM side. The init word protocol
// itself is driven from Java (java.lang.Class.runStaticInitializers() and the
// init-word natives of java.lang.Class); this file only decides whether Java
// code is needed and starts it.
#include "classes/classinit.h"

#include "runtime/classblock.h"
#include "classes/link.h"
#include "classes/resolve.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/javacall.h"
#include "runtime/wellknown.h"
#include "runtime/object.h"


// ---- Common steps ---------------------------------------------------------------------

enum Decision { DECIDE_READY, DECIDE_RUN_JAVA, DECIDE_FAILED };

// Raises InternalError GC-unsafe, as the throwers expect of VM-internal faults,
// and returns GC-safe.
static void internalError(QORExecutionEnv* ee, const char* what) {
    QORcsBecomeGCUnsafe(ee);
    QORthrowInternalError(ee, "%s is not available", what);
    QORcsBecomeGCSafe(ee);
}

// Marks cb initialised where no other thread can be initialising it (a class
// that needs no Java code). Words 2 and 3 are final; the erroneous bit stays.
static void markInitialised(QORClassBlock* cb) {
    __atomic_fetch_or(QORclassInitWordPtr(cb), (QORWord)QOR_INIT_INITIALIZED, __ATOMIC_RELEASE);
}

// Steps 1 to 4: whether Java code has to run for cb, linking it on the way.
static Decision decide(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORWord word = __atomic_load_n(QORclassInitWordPtr(cb), __ATOMIC_ACQUIRE);
    if ((word & QOR_INIT_INITIALIZED) != 0 || (word & ~(QORWord)3) == (QORWord)ee)
        return DECIDE_READY;
    if (QORclassIsPrimitive(cb) || QORclassIsArray(cb)) {
        markInitialised(cb);
        return DECIDE_READY;
    }
    if ((cb->stateFlags & QOR_CLASS_STATE_LINKED) == 0) {
        if (!QORclassLink(ee, cb))
            return DECIDE_FAILED;
    }
    if ((cb->stateFlags & QOR_CLASS_STATE_NEEDS_INIT) == 0) {
        markInitialised(cb);
        return DECIDE_READY;
    }
    return DECIDE_RUN_JAVA;
}

// The method block of java.lang.Class.runStaticInitializers(), or NULL with
// InternalError pending when the image lacks it.
static QORMethodBlock* runStaticInitializers(QORExecutionEnv* ee) {
    QORMethodBlock* mb = *QORglobalsWellKnownSlot(QOR_WK_classRunStaticInitializers);
    if (mb == nullptr)
        internalError(ee, "java.lang.Class.runStaticInitializers()");
    return mb;
}

// Runs the Java procedure now, on the class's Class object. 1, or 0 with
// the procedure's exception pending.
static int runJavaNow(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORMethodBlock* mb = runStaticInitializers(ee);
    if (mb == nullptr)
        return 0;
    return QORcallVirtualVoid(ee, mb, cb->classObjectCell);
}

// Step 6: resolves the loaded entries of cb's own pool. Array classes keep
// their array information where other classes keep a pool, primitive classes
// have none, and the image's classes share one pool resolved at build time.
static void resolveLoadedEntries(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (QORclassIsArray(cb) || QORclassIsPrimitive(cb) || QORclassIsPreloaded(cb))
        return;
    QORcpResolveLoadedEntries(ee, cb);
}

// ---- Entry points ------------------------------------------------------------------------

int QORclassInitFromInterpreter(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock** methodCell) {
    int result = QOR_CLASSINIT_READY;
    switch (decide(ee, cb)) {
    case DECIDE_FAILED:
        return QOR_CLASSINIT_EXCEPTION;
    case DECIDE_READY:
        break;
    case DECIDE_RUN_JAVA: {
        if (methodCell == nullptr) {
            if (!runJavaNow(ee, cb))
                return QOR_CLASSINIT_EXCEPTION;
            break;
        }
        QORMethodBlock* mb = runStaticInitializers(ee);
        if (mb == nullptr)
            return QOR_CLASSINIT_EXCEPTION;
        QORcsBecomeGCUnsafe(ee);
        QORTransitionFrame* tf = QORpushTransitionFrame(ee, mb);
        if (tf == nullptr) {
            QORcsBecomeGCSafe(ee);
            return QOR_CLASSINIT_EXCEPTION;
        }
        QORWord* top = QORtransitionFrameArgs(tf);
        *top++ = cb->classObjectCell->ref;
        tf->header.topOfStack = top;
        *methodCell = mb;
        QORcsBecomeGCSafe(ee);
        result = QOR_CLASSINIT_FRAME_PUSHED;
        break;
    }
    }
    resolveLoadedEntries(ee, cb);
    return result;
}

int QORclassInit(QORExecutionEnv* ee, QORClassBlock* cb) {
    switch (decide(ee, cb)) {
    case DECIDE_FAILED:
        return 0;
    case DECIDE_READY:
        break;
    case DECIDE_RUN_JAVA:
        if (!runJavaNow(ee, cb))
            return 0;
        break;
    }
    resolveLoadedEntries(ee, cb);
    return 1;
}
