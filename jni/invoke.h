// invoke.h: prefix QORjni. Calling a bound JNI native method: the JNI frame
// around the call, the monitor of a synchronized native, the GC-safe stretch
// while native code runs, the marshalling of the Java argument slots into a
// native procedure call (the ARM soft-float procedure call standard on ARM,
// libffi on the host) and the result stored back on the caller's operand
// stack. Also the JNI layer's filling of the interpreter's native-call table
// (interpreter/nativecalls.h).
//
// Invariants: arguments stay on the caller's operand stack while the native
// runs; the address of an argument slot is that argument's local reference.
// Only the calling thread touches its frames.
#pragma once

#include "base/base.h"
#include "include/jni.h"
#include "interpreter/nativecalls.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORObjectCell;

// ---- Constants ------------------------------------------------------------------

// Result kinds of QORjniCallNativeFunction.
enum QORNativeResultKind {
    QOR_NATIVE_RESULT_REFERENCE = -1, // a JNI reference (cell address or NULL) in word 0
    QOR_NATIVE_RESULT_NONE = 0,
    QOR_NATIVE_RESULT_ONE_WORD = 1,   // a 32-bit value in slot form in word 0
    QOR_NATIVE_RESULT_TWO_WORDS = 2,  // a long or double in two-slot form
};

enum : uint32_t {
    // Words that must remain free beyond the caller's top of stack for a JNI frame.
    QOR_JNI_CALL_ROOM = 22,
    // Most words one native call passes (JNIEnv, receiver or class, the
    // arguments and the padding of 64-bit values).
    QOR_JNI_MAX_CALL_WORDS = 512,
};

// ---- Functions ---------------------------------------------------------------------

// Calls the JNI native mb (invoker 3 or 4) on the arguments atop the current
// frame's operand stack: 1 with the result (if any) stored at argument slot 0
// and the top of stack just above it, 0 with an exception pending. Entered and
// left GC-unsafe; GC-safe while the native runs.
[[nodiscard]] int QORjniInvokeNativeMethod(QORExecutionEnv* ee, QORMethodBlock* mb);

// Calls fn(env, classCell or &args[0], the parameters of the terse form read
// from the slots at args, which hold argWords words including the receiver
// for an instance method) and stores its result into result[0..1] in slot
// form. Returns a QORNativeResultKind. Any GC state (runs what it is given).
int QORjniCallNativeFunction(JNIEnv* env, void* fn, QORWord* args, const uint32_t* terse, uint32_t argWords,
                             QORObjectCell* classCell, QORWord result[2]);

// Lays out the words of an ARM soft-float procedure call: out[0] = first,
// out[1] = second, then each parameter of the terse form from args (one word
// per 32-bit value, 64-bit values in two words at an even index, a reference
// as NULL or its slot's address). Returns the word count, or 0 when more than
// maxWords would be needed. Pure; both builds compile it.
uint32_t QORjniLayoutArmCall(const uint32_t* terse, QORWord* args, QORWord first, QORWord second, QORWord* out,
                             uint32_t maxWords);

// The interpreter's native calls: QORjniInvokeNativeMethod and
// QORnativeBindMethod (jni/bind.h). Start-up copies it into
// QORinterpNativeCalls.
extern const QORInterpNativeCalls QORjniNativeCalls;
