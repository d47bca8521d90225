// gcsafe.h: prefix QORcs. The GC-safety window edges and the GC-state
// asserts. Every stretch of code that holds raw object pointers is bracketed
// by QORcsBecomeGCUnsafe and QORcsBecomeGCSafe; between them the thread
// reports at QORcsSafePoint. The edges read only the thread's own state word
// and the request word of the one consistent state, so this header needs
// neither the global record nor the heap.
#pragma once

#include "base/base.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"

// The "gc-safe" consistent state (the one in QORglobals).
extern QORConsistentState* const QORgcSafeState;

// Becomes GC-unsafe: gcSafe := 0, then, when a rendezvous is requested,
// reports and blocks until the resume (continuing GC-unsafe).
static inline void QORcsBecomeGCUnsafe(QORExecutionEnv* ee) {
    __atomic_store_n(&ee->gcSafe, 0, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&QORgcSafeState->requested, __ATOMIC_SEQ_CST))
        QORcsReachConsistentState(ee, QORgcSafeState, ee, 1);
}

// Becomes GC-safe: gcSafe := 1, then, when a rendezvous is requested,
// reports without blocking.
static inline void QORcsBecomeGCSafe(QORExecutionEnv* ee) {
    __atomic_store_n(&ee->gcSafe, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&QORgcSafeState->requested, __ATOMIC_SEQ_CST))
        QORcsReachConsistentState(ee, QORgcSafeState, ee, 0);
}

// A safe point of GC-unsafe code: when a rendezvous is requested, reports and
// waits until the resume.
static inline void QORcsSafePoint(QORExecutionEnv* ee) {
    if (__atomic_load_n(&QORgcSafeState->requested, __ATOMIC_SEQ_CST))
        QORcsReachConsistentState(ee, QORgcSafeState, ee, 1);
}

// Whether the thread is GC-safe now (read by the thread itself, or while stopped).
static inline bool QORcsIsGCSafe(const QORExecutionEnv* ee) {
    return __atomic_load_n(&ee->gcSafe, __ATOMIC_RELAXED) != 0;
}

// Window edges that nest. QORcsEnterUnsafe makes a GC-safe thread GC-unsafe
// and returns true, or returns false when it already was GC-unsafe;
// QORcsLeaveUnsafe(ee, entered) undoes exactly what the Enter did.
// QORcsEnterSafe / QORcsLeaveSafe are the same the other way round, around a
// call that may let a collection in.
static inline bool QORcsEnterUnsafe(QORExecutionEnv* ee) {
    if (!QORcsIsGCSafe(ee))
        return false;
    QORcsBecomeGCUnsafe(ee);
    return true;
}
static inline void QORcsLeaveUnsafe(QORExecutionEnv* ee, bool entered) {
    if (entered)
        QORcsBecomeGCSafe(ee);
}
static inline bool QORcsEnterSafe(QORExecutionEnv* ee) {
    if (QORcsIsGCSafe(ee))
        return false;
    QORcsBecomeGCSafe(ee);
    return true;
}
static inline void QORcsLeaveSafe(QORExecutionEnv* ee, bool entered) {
    if (entered)
        QORcsBecomeGCUnsafe(ee);
}

#define QOR_ASSERT_GC_SAFE(ee) QOR_ASSERT_MSG(QORcsIsGCSafe(ee), "thread must be GC-safe")
#define QOR_ASSERT_GC_UNSAFE(ee) QOR_ASSERT_MSG(!QORcsIsGCSafe(ee), "thread must be GC-unsafe")
