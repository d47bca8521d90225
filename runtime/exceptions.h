// exceptions.h: prefixes QORsignalError, QORthrow, QORexception. Raising Java
// exceptions from VM code: the general raiser, which formats a message with
// the VM's formatter, allocates the exception object and makes it pending on
// the thread; one thrower per exception class the VM raises; and the
// fallbacks for lack of memory and native stack. The interpreter delivers a
// pending exception to its handler (interpreter/unwind.h).
//
// Invariants: a pending exception lives in the thread's pendingExceptionCell
// with exceptionPending set; throwing is set from the moment it is raised
// until the unwinder takes it. Everything here acts on the calling thread's
// own environment. An exception raised while a new one is being built wins.
#pragma once

#include "base/base.h"
#include "runtime/ee.h"
#include "runtime/javafields.h"

#include <cstdarg>

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;
struct QORObjectHeader;

// ---- Constants ------------------------------------------------------------------

// One row per thrower: the class's simple name and its image symbol stem.
#define QOR_THROWER_LIST(X)                                                        \
    X(MalformedInputException, ost_io_MalformedInputException)                    \
    X(UnknownCharacterException, ost_io_UnknownCharacterException)                \
    X(ConversionBufferFullException, ost_io_ConversionBufferFullException)        \
    X(IOException, java_io_IOException)                                           \
    X(InvalidClassException, java_io_InvalidClassException)                       \
    X(UnsupportedOperationException, java_lang_UnsupportedOperationException)     \
    X(StringIndexOutOfBoundsException, java_lang_StringIndexOutOfBoundsException) \
    X(StackOverflowError, java_lang_StackOverflowError)                           \
    X(OutOfMemoryError, java_lang_OutOfMemoryError)                               \
    X(NullPointerException, java_lang_NullPointerException)                       \
    X(NoSuchMethodError, java_lang_NoSuchMethodError)                             \
    X(NoSuchFieldError, java_lang_NoSuchFieldError)                               \
    X(NoClassDefFoundError, java_lang_NoClassDefFoundError)                       \
    X(InterruptedException, java_lang_InterruptedException)                       \
    X(InternalError, java_lang_InternalError)                                     \
    X(InstantiationException, java_lang_InstantiationException)                   \
    X(IllegalMonitorStateException, java_lang_IllegalMonitorStateException)       \
    X(IllegalArgumentException, java_lang_IllegalArgumentException)               \
    X(IllegalAccessException, java_lang_IllegalAccessException)                   \
    X(CloneNotSupportedException, java_lang_CloneNotSupportedException)           \
    X(ClassNotFoundException, java_lang_ClassNotFoundException)                   \
    X(ClassCastException, java_lang_ClassCastException)                           \
    X(ArrayStoreException, java_lang_ArrayStoreException)                         \
    X(ArrayIndexOutOfBoundsException, java_lang_ArrayIndexOutOfBoundsException)   \
    X(ArithmeticException, java_lang_ArithmeticException)                         \
    X(AbstractMethodError, java_lang_AbstractMethodError)                         \
    X(IncompatibleClassChangeError, java_lang_IncompatibleClassChangeError)       \
    X(NoSuchMethodException, java_lang_NoSuchMethodException)                     \
    X(NoSuchFieldException, java_lang_NoSuchFieldException)                       \
    X(NegativeArraySizeException, java_lang_NegativeArraySizeException)           \
    X(UnsatisfiedLinkError, java_lang_UnsatisfiedLinkError)                       \
    X(VerifyError, java_lang_VerifyError)                                         \
    X(UnsupportedClassVersionError, java_lang_UnsupportedClassVersionError)       \
    X(LinkageError, java_lang_LinkageError)                                       \
    X(InstantiationError, java_lang_InstantiationError)                           \
    X(IllegalAccessError, java_lang_IllegalAccessError)                           \
    X(ClassFormatError, java_lang_ClassFormatError)                               \
    X(ClassCircularityError, java_lang_ClassCircularityError)

// Index of each thrower's class: QOR_EXC_NullPointerException and so on.
enum QORExceptionKind : unsigned {
#define QOR_EXC_ENUM_(name, sym) QOR_EXC_##name,
    QOR_THROWER_LIST(QOR_EXC_ENUM_)
#undef QOR_EXC_ENUM_
    QOR_EXC_COUNT
};

enum : unsigned {
    QOR_EXCEPTION_MESSAGE_SIZE = 256,      // bytes of a formatted message, NUL included
    QOR_SIGNAL_ERROR_STACK_BYTES = 9112,   // native stack the raiser needs (ARM figure)
};

// ---- Exception classes ----------------------------------------------------------------

// The class block raised by a thrower: the installed one, else the built-in
// image's; NULL when neither exists. Any thread, no lock.
QORClassBlock* QORexceptionClass(unsigned kind);

// Installs cb as the class of a thrower (NULL returns to the image's). Called
// before any thread raises (an image-less harness installs its own classes).
void QORexceptionSetClass(unsigned kind, QORClassBlock* cb);

// ---- Pending state -------------------------------------------------------------------

// Whether an exception is pending on the thread.
static inline bool QORexceptionIsPending(const QORExecutionEnv* ee) { return ee->exceptionPending != 0; }

// Clears the pending exception (cell, exceptionPending, throwing).
void QORexceptionClear(QORExecutionEnv* ee);

// The pending exception object, or NULL. The caller is GC-unsafe.
QORObjectHeader* QORexceptionPendingObject(QORExecutionEnv* ee);

// ---- Raising ---------------------------------------------------------------------------

// Raises an exception of class cb with a message formatted from fmt (NULL:
// no message) into a 256-byte buffer; without memory for the buffer the
// message is "<exception message unavailable due to low memory>". Short of
// native stack: the preallocated StackOverflowError. Callable GC-safe or
// GC-unsafe; returns in the same state. The exception is pending afterwards.
void QORsignalErrorVaList(QORExecutionEnv* ee, QORClassBlock* cb, const char* fmt, va_list args);

// The variadic form of QORsignalErrorVaList.
void QORsignalError(QORExecutionEnv* ee, QORClassBlock* cb, const char* fmt, ...);

// Allocates an instance of cb with the message (NULL: none) as its detail
// message, fills in its stack trace and makes it pending unless another
// exception is or became pending meanwhile (that one stays). No memory: the
// preallocated OutOfMemoryError. Called GC-safe.
void QORsignalErrorWithMessage(QORExecutionEnv* ee, QORClassBlock* cb, const char* message);

// Makes the preallocated OutOfMemoryError pending without allocating.
void QORthrowPreallocatedOutOfMemoryError(QORExecutionEnv* ee);

// One thrower per exception class: QORthrowNullPointerException(ee, fmt, ...)
// raises that class with the formatted message (fmt NULL: no message).
#define QOR_THROWER_DECL_(name, sym) void QORthrow##name(QORExecutionEnv* ee, const char* fmt, ...);
QOR_THROWER_LIST(QOR_THROWER_DECL_)
#undef QOR_THROWER_DECL_

// ---- Test seam -------------------------------------------------------------------------

// While set, called with the class and message (NULL: none) of every
// exception that QORsignalErrorWithMessage is about to build.
typedef void (*QORExceptionObserver)(QORClassBlock* cb, const char* message, void* data);
void QORexceptionSetObserverForTesting(QORExceptionObserver observer, void* data);
