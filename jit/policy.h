// policy.h: prefix QORJIT. The compiler's own parts of start-up and
// teardown beyond the option table: the doPrivileged methods the stack walk
// recognises kept from inlining, the simple-sync pairs (synchronized library
// methods and their unsynchronized twins, which the inliner substitutes),
// Vector's two must-inline helpers, and the intrinsic tables. The ARM
// product makes the marks in QORJITinit (before the compile policy), the rest
// at its first compilation, and frees them in QORJITdestroy.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORJITGlobals;

// ---- Records ------------------------------------------------------------------

struct QORJITsimpleSyncPairs {
    QORMethodBlock* method;
    QORMethodBlock* twin;
};

struct QORJITSimpleSyncRow {
    const char* className;  // internal form
    const char* methodName;
    const char* signature;
    uint16_t twinFlags;     // JIT flags the twin gets besides 0x40
};

// ---- Tables -------------------------------------------------------------------

extern const QORJITSimpleSyncRow QORJITsimpleSyncMethodTable[];
extern const int32_t QORJITsimpleSyncMethodCount;

// ---- Functions ------------------------------------------------------------------

// Marks the two doPrivileged methods that take a context never-inline
// unless the inline option has Xdopriv.
void QORJITmarkDoPrivileged(QORExecutionEnv* ee, QORJITGlobals* jit);
// Builds the pairs (rows whose method or twin the library lacks are left
// out: only String's constructor from a buffer). 1, or 0 when memory is
// short.
int QORJITinitSimpleSyncMethods(QORExecutionEnv* ee, QORJITGlobals* jit);
// The twin the inliner substitutes for mb, or null.
QORMethodBlock* QORJITsimpleSyncTwin(const QORMethodBlock* mb);
// The pairs built, and their count.
const QORJITsimpleSyncPairs* QORJITsimpleSyncPairList(int32_t* count);
void QORJITdestroySimpleSyncMethods(void);
// The simple-sync pairs, then the intrinsic tables; 1 or 0 (nothing stays
// allocated then). Only compilation reads them, so the ARM product builds
// them at its first compilation attempt (QORJITensureFrontEnd, under the
// compiler's lock; none without a code generator) rather than at start-up;
// the doPrivileged marks come at start-up,
// before the compile policy (QORJITmarkDoPrivileged).
int QORJITinitFrontEnd(QORExecutionEnv* ee, QORJITGlobals* jit);
// QORJITinitFrontEnd once: 1 when the tables exist (built now or before).
int QORJITensureFrontEnd(QORExecutionEnv* ee, QORJITGlobals* jit);
void QORJITdestroyFrontEnd(QORJITGlobals* jit);
