// callcore.h: prefix QORjni. The JNI method-call core: the one way native
// code calls a Java method. It pushes a transition frame for the method,
// pushes the receiver and the argument words on it while GC-unsafe, runs the
// interpreter through the interpreter entry of the global state, reads the
// result and pops the frame. Every Call...Method function is built on it.
#pragma once

#include "include/jni.h"
#include "base/base.h"

#include <cstdarg>

struct QORExecutionEnv;
struct QORMethodBlock;

// ---- Records ------------------------------------------------------------------

// Writes the argument words of method (receiver excluded) from arguments
// starting at top and returns the first word above them. Called GC-unsafe;
// must not allocate or block.
typedef QORWord* (*QORJNIArgumentPusher)(QORExecutionEnv* ee, QORMethodBlock* method, QORWord* top,
                                         const void* arguments);

// Holder of a va_list for QORjniPushVaList (a va_list cannot always be passed
// by address portably, a record holding one can).
struct QORJNIVaList {
    va_list args;
};

// ---- Constants --------------------------------------------------------------------

// How the method is called.
enum : uint32_t {
    QOR_JNI_CALL_VIRTUAL = 0,    // through the receiver's method table
    QOR_JNI_CALL_NONVIRTUAL = 1, // the given method, receiver null-checked
    QOR_JNI_CALL_STATIC = 2,     // no receiver
};

// ---- Functions ---------------------------------------------------------------------

// Calls method on receiverOrClass (a local or global reference: the receiver,
// or the class for a static call, which is not pushed). Returns at once with
// 0 when an exception is already pending. Otherwise runs the method and
// returns 1 with the result in *result (a new local reference for a reference
// result; nothing for void), or 0 with the exception pending and *result
// zeroed. Callable GC-safe or GC-unsafe; returns in the same state.
[[nodiscard]] int QORjniCallJavaMethod(JNIEnv* env, jobject receiverOrClass, QORMethodBlock* method,
                                       QORJNIArgumentPusher pusher, const void* arguments, uint32_t callKind,
                                       jvalue* result);

// Argument pushers: from a jvalue array, or from a QORJNIVaList (ints as
// int, floats promoted to double, references as jobject).
QORWord* QORjniPushJValues(QORExecutionEnv* ee, QORMethodBlock* method, QORWord* top, const void* arguments);
QORWord* QORjniPushVaList(QORExecutionEnv* ee, QORMethodBlock* method, QORWord* top, const void* arguments);
