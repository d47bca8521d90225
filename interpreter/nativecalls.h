// nativecalls.h: prefix QORinterp (QORinterpNativeCalls). The interpreter's
// way into the JNI layer, which lies above it: the invoker of bound JNI
// natives and the binder of natives at their first call, as one table that
// start-up fills with the JNI layer's functions (jni/invoke.h,
// QORjniNativeCalls) before any Java method runs. The interpreter reaches
// them only at the invocation of a native method, never on the paths of
// ordinary instructions.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;

// ---- Records ------------------------------------------------------------------

struct QORInterpNativeCalls {
    // Calls the bound JNI native mb (invoker JNI or synchronized JNI) on the
    // arguments atop the current frame's operand stack: 1 with the result
    // (if any) stored at argument slot 0 and the top of stack just above it,
    // 0 with an exception pending. Entered and left GC-unsafe.
    int (*invokeJNI)(QORExecutionEnv* ee, QORMethodBlock* mb);
    // Binds the unbound native mb: 1 when bound (its invoker and native
    // function set), 0 with an exception pending. Called GC-safe.
    int (*bindNative)(QORExecutionEnv* ee, QORMethodBlock* mb);
};

// ---- The table ----------------------------------------------------------------

// Zero until start-up copies the JNI layer's table in; it then stays for the
// life of the process.
extern QORInterpNativeCalls QORinterpNativeCalls;
