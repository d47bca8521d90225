// stacktrace.h: prefixes QORfillInStackTrace, QORthrowable. Recording the
// calling thread's frames into a Throwable as a compact backtrace when it is
// created: an Object[] of n + 2 elements for n frames, element 0 an int[n]
// of codes (high half 0xFFFF for a Java method, 0xFFFE for a native one; low
// half the method's index in its class), element 1 a boolean[n] of compiled
// flags, then the Class object of each frame's class. Leading frames of
// Throwable.fillInStackTrace and of Throwable constructors are not recorded.
// Also: turning an entry into a StackTraceElement, printing a backtrace line
// by line ("\tat ..."), and printing a thread's pending exception with its
// causes to standard error.
#pragma once

#include "base/base.h"
#include "runtime/javafields.h"

#include "include/jni.h"

struct QORExecutionEnv;
struct QORObjectCell;
struct QORObjectHeader;

// ---- Constants ------------------------------------------------------------------

enum : uint32_t {
    QOR_BACKTRACE_JAVA = 0xFFFF0000u,   // code of a Java method's frame
    QOR_BACKTRACE_NATIVE = 0xFFFE0000u, // code of a native method's frame
    QOR_BACKTRACE_TEXT_SIZE = 256,      // bytes of one printed line, NUL included
    QOR_BACKTRACE_MAX_CAUSES = 1024,    // causes printed after the exception at most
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
[[nodiscard]] int32_t QORthrowableGetStackTraceDepth(QORExecutionEnv* ee, QORObjectCell* throwableCell);
int32_t QORthrowableGetStackTraceDepthFromEnv(JNIEnv* env, jobject throwable);

// Fills in from a native's JNIEnv (Throwable.fillInStackTrace). GC-safe.
void QORfillInStackTraceFromEnv(JNIEnv* env, jobject throwable);

// A new JNI local reference to a StackTraceElement for entry index of the
// Throwable's backtrace; NULL without a backtrace (nothing pending), or with
// NullPointerException (null Throwable), ArrayIndexOutOfBoundsException
// (index outside 0..n-1) or OutOfMemoryError pending. Caller GC-safe.
[[nodiscard]] QORObjectCell* QORthrowableGetStackTraceElement(QORExecutionEnv* ee, QORObjectCell* throwableCell, int32_t index);
jobject QORthrowableGetStackTraceElementFromEnv(JNIEnv* env, jobject throwable, jint index);

// Prints one "\tat " line per entry, stopping at the first entry without a
// class: with a PrintStream through its println(String) (a pending exception
// ends the printing), else to standard error. Raises nothing of its own;
// text that cannot be made a String ends the printing. Caller GC-safe.
void QORthrowablePrintBacktrace(QORExecutionEnv* ee, QORObjectCell* throwableCell, QORObjectCell* printStreamCell);
void QORthrowablePrintBacktraceFromEnv(JNIEnv* env, jobject throwable, jobject printStream);

// Prints the thread's pending exception to standard error: "Class: message",
// its backtrace, then each cause as "Caused by: ...", stopping at a cause
// already printed and after QOR_BACKTRACE_MAX_CAUSES causes. The exception
// stays pending afterwards (cell and both flags). Caller GC-safe.
void QORprintExceptionStackTrace(QORExecutionEnv* ee);
