// stacktrace.h: prefixes QORfillInStackTrace, QORthrowable. Recording the
// calling thread's frames into a Throwable as a compact backtrace when it is
// created: an Object[] of n + 2 elements for n frames, element 0 an int[n]
// of codes (high half 0xFFFF for a Java method, 0xFFFE for a native one; low
// half the method's index in its class), element 1 a boolean[n] of compiled
// flags, then the Class object of each frame's class. Leading frames of
// Throwable.fillInStackTrace and of Throwable constructors are not recorded.
#pragma once

#include "runtime/base.h"

struct QORExecutionEnv;
struct QORObjectCell;
struct QORObjectHeader;

// ---- Constants ------------------------------------------------------------------

enum : uint32_t {
    QOR_BACKTRACE_JAVA = 0xFFFF0000u,   // code of a Java method's frame
    QOR_BACKTRACE_NATIVE = 0xFFFE0000u, // code of a native method's frame
    QOR_THROWABLE_BACKTRACE_SLOT = 2,   // object word of Throwable's backtrace field
};

// ---- Functions ------------------------------------------------------------------

// Fills in the backtrace of the Throwable in the cell from the thread's
// frames. Without memory the backtrace stays null and the preallocated
// OutOfMemoryError is pending. Callable GC-safe or GC-unsafe.
void QORfillInStackTrace(QORExecutionEnv* ee, QORObjectCell* throwableCell);

// The body of QORfillInStackTrace for a GC-unsafe caller.
void QORgcUnsafeFillInStackTrace(QORExecutionEnv* ee, QORObjectCell* throwableCell);

// Number of frames recorded in the Throwable (0 without a backtrace); a
// null Throwable raises NullPointerException and gives 0. Caller GC-safe.
int32_t QORthrowableGetStackTraceDepth(QORExecutionEnv* ee, QORObjectCell* throwableCell);
