// runtime.cpp: the short JNI natives of java.lang.Runtime, System, Float,
// Double, Compiler, Throwable, java.lang.ref.Finalizer and ost.misc.GC (see
// native/natives.h). Most forward to a runtime service or call back into
// Java through the JNI function table. All are entered GC-safe.
#include "native/natives.h"

#include "gc/collect.h"
#include "gc/heap.h"
#include "jni/jnienv.h"
#include "native/vm.h"
#include "porting/io.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/vmexit.h"
#include "runtime/object.h"
#include "runtime/stacktrace.h"

#include <cstring>

// Gets the execution environment behind a JNIEnv. The runtime services called below take that
// pointer, while the JNI table functions take env itself.
static inline QORExecutionEnv* eeOf(JNIEnv* env) { return QORjniEE(env); }

// ---- Runtime -------------------------------------------------------------------------

extern "C" void JNICALL Java_java_lang_Runtime_gc(JNIEnv* env, jobject) {
    (void)QORgcRunFullCollection(eeOf(env));
}

// The count is read between QORjniEnterUnsafe and QORjniLeaveUnsafe, because these natives are
// entered GC-safe and QORgcFreeMemory is called here in the GC-unsafe state.
extern "C" jlong JNICALL Java_java_lang_Runtime_freeMemory(JNIEnv* env, jobject) {
    QORExecutionEnv* ee = eeOf(env);
    int entered = QORjniEnterUnsafe(ee);
    int64_t bytes = QORgcFreeMemory(ee);
    // The value that QORjniEnterUnsafe returned must be handed back here, so the two calls stay
    // paired on every path. A return added between them would leave the thread in the wrong state.
    QORjniLeaveUnsafe(ee, entered);
    return bytes;
}

// Works like freeMemory: switch to GC-unsafe, read one number, switch back, and only then return
// it.
extern "C" jlong JNICALL Java_java_lang_Runtime_totalMemory(JNIEnv* env, jobject) {
    QORExecutionEnv* ee = eeOf(env);
    int entered = QORjniEnterUnsafe(ee);
    int64_t bytes = QORgcTotalMemory(ee);
    QORjniLeaveUnsafe(ee, entered);
    return bytes;
}

// Reads one field of the heap state directly, so it needs neither the environment nor a change of
// GC state.
extern "C" jlong JNICALL Java_java_lang_Runtime_maxMemory(JNIEnv*, jobject) {
    return (jlong)QORgcHeapState()->heapMaxBytes;
}

// Instruction and call tracing are not offered: both requests are ignored.
extern "C" void JNICALL Java_java_lang_Runtime_traceInstructions(JNIEnv*, jobject, jboolean) {}
extern "C" void JNICALL Java_java_lang_Runtime_traceMethodCalls(JNIEnv*, jobject, jboolean) {}

// Calls the static void no-argument method of a class through JNI; a failed
// lookup returns with its error pending.
static void callStaticVoid(JNIEnv* env, const char* className, const char* method) {
    // FindClass gives a local reference, which is deleted at the end once the call has been made.
    jclass c = (*env)->FindClass(env, className);
    if (c == nullptr)
        return;
    jmethodID m = (*env)->GetStaticMethodID(env, c, method, "()V");
    // An exception thrown by the Java method is not cleared here. It stays pending for the Java
    // caller, and DeleteLocalRef is one of the JNI calls allowed while an exception is pending.
    if (m != nullptr)
        (*env)->CallStaticVoidMethod(env, c, m);
    (*env)->DeleteLocalRef(env, c);
}

// The work is done in Java: this only calls Finalizer.runFinalization(), and an exception from the
// lookup or the call reaches the caller of the native.
extern "C" void JNICALL Java_java_lang_Runtime_runFinalization0(JNIEnv* env, jclass) {
    callStaticVoid(env, "java/lang/ref/Finalizer", "runFinalization");
}

extern "C" void JNICALL Java_java_lang_Shutdown_runAllFinalizers(JNIEnv* env, jclass) {
    callStaticVoid(env, "java/lang/ref/Finalizer", "runAllFinalizers");
}

// A virtual call of the object's own finalize()V.
extern "C" void JNICALL Java_java_lang_ref_Finalizer_invokeFinalizeMethod(JNIEnv* env, jclass, jobject obj) {
    // The lookup starts at the object's runtime class, so an overriding finalize() is found before
    // the one inherited from Object. JNI ignores access modifiers, so a protected finalize() can
    // be called too.
    jclass c = (*env)->GetObjectClass(env, obj);
    if (c == nullptr)
        return;
    jmethodID m = (*env)->GetMethodID(env, c, "finalize", "()V");
    if (m != nullptr)
        (*env)->CallVoidMethod(env, obj, m);
    (*env)->DeleteLocalRef(env, c);
}

// ---- System ---------------------------------------------------------------------------

extern "C" jlong JNICALL Java_java_lang_System_currentTimeMillis(JNIEnv*, jclass) { return QORtimeMillis(); }

// Stores a stream into one of System's final static fields.
static void setStream(JNIEnv* env, jclass system, const char* name, const char* sig, jobject stream) {
    // JNI does not enforce final, which is why these fields can be set from here although Java
    // code could not assign them. The name and signature must match the field's declaration
    // exactly; otherwise the lookup fails and nothing is stored.
    jfieldID f = (*env)->GetStaticFieldID(env, system, name, sig);
    if (f != nullptr)
        (*env)->SetStaticObjectField(env, system, f, stream);
}

extern "C" void JNICALL Java_java_lang_System_setIn0(JNIEnv* env, jclass system, jobject in) {
    setStream(env, system, "in", "Ljava/io/InputStream;", in);
}

extern "C" void JNICALL Java_java_lang_System_setOut0(JNIEnv* env, jclass system, jobject out) {
    setStream(env, system, "out", "Ljava/io/PrintStream;", out);
}

extern "C" void JNICALL Java_java_lang_System_setErr0(JNIEnv* env, jclass system, jobject err) {
    setStream(env, system, "err", "Ljava/io/PrintStream;", err);
}

// Longest accepted library name in UTF-16 units. It also sizes the stack buffer in mapLibraryName,
// so the check there and the buffer change together.
enum : jsize { MAX_LIBRARY_NAME = 240 };

// Builds "lib" + name + ".so" in a stack buffer. For example "zip" has n = 3, its characters go to
// buf[3..5], the suffix to buf[6..8], and the new string has 9 characters.
extern "C" jstring JNICALL Java_java_lang_System_mapLibraryName(JNIEnv* env, jclass, jstring name) {
    QORExecutionEnv* ee = eeOf(env);
    // Covers both a null reference and a reference whose cell holds null.
    if (name == nullptr || QORjniDeref(name) == 0) {
        QORthrowNullPointerException(ee, "%s", "");
        return nullptr;
    }
    jsize n = (*env)->GetStringLength(env, name);
    if (n > MAX_LIBRARY_NAME) {
        QORthrowIllegalArgumentException(ee, "%s", "name too long");
        return nullptr;
    }
    // The 6 extra elements are the three of "lib" and the three of ".so". No terminator is stored,
    // since NewString takes an explicit length.
    jchar buf[MAX_LIBRARY_NAME + 6];
    buf[0] = 'l';
    buf[1] = 'i';
    buf[2] = 'b';
    (*env)->GetStringRegion(env, name, 0, n, buf + 3);
    if ((*env)->ExceptionCheck(env))
        return nullptr;
    buf[n + 3] = '.';
    buf[n + 4] = 's';
    buf[n + 5] = 'o';
    return (*env)->NewString(env, buf, n + 6);
}

// Null hashes to 0. For other objects the reference itself is passed on as the object's cell, not
// a raw object pointer, because this code runs GC-safe and the object may move.
extern "C" jint JNICALL Java_java_lang_System_identityHashCode(JNIEnv* env, jclass, jobject obj) {
    if (obj == nullptr || QORjniDeref(obj) == 0)
        return 0;
    return QORobjectGetHashSafe(eeOf(env), (QORObjectCell*)obj);
}

extern "C" jclass JNICALL Java_java_lang_System_getCallerClass(JNIEnv* env, jclass) {
    return QORvmGetCallerClass(env, 2);
}

// ---- Exit paths ----------------------------------------------------------------------

// The only way into the safe exit: true when the status went to the
// launcher's hook (main thread, VM created with it).
extern "C" jboolean JNICALL Java_java_lang_Runtime_safeExit(JNIEnv* env, jobject, jint status) {
    // A jboolean has eight bits, so the mask makes the narrowing explicit: just the low byte of
    // the result reaches Java.
    return (jboolean)(QORthreadSafeExit(eeOf(env), (int)status) & 0xFF);
}

extern "C" void JNICALL Java_java_lang_Shutdown_halt(JNIEnv*, jclass, jint status) { QORvmHalt(status); }

// ---- SecurityManager -------------------------------------------------------------------

static jfieldID securityManagerInitialized;

// Gives the class context only to a SecurityManager whose initialized field is true; otherwise it
// throws SecurityException and returns null. The field ID is looked up on the first call and kept
// in securityManagerInitialized for later ones.
extern "C" jobjectArray JNICALL Java_java_lang_SecurityManager_getClassContext(JNIEnv* env, jobject self) {
    if (securityManagerInitialized == nullptr) {
        jclass cls = (*env)->FindClass(env, "java/lang/SecurityManager");
        jfieldID f = cls != nullptr ? (*env)->GetFieldID(env, cls, "initialized", "Z") : nullptr;
        if (cls != nullptr)
            (*env)->DeleteLocalRef(env, cls);
        // If the class or field cannot be found, the lookup error is cleared and the caller sees
        // plain null without an exception. Nothing is cached, so the next call tries again.
        if (f == nullptr) {
            (*env)->ExceptionClear(env);
            return nullptr;
        }
        securityManagerInitialized = f;
    }
    if ((*env)->GetBooleanField(env, self, securityManagerInitialized))
        return QORvmGetClassContext(env);
    // If this lookup fails, its own exception stays pending in place of the SecurityException.
    jclass se = (*env)->FindClass(env, "java/lang/SecurityException");
    if (se != nullptr) {
        (*env)->ThrowNew(env, se, "security manager not initialized.");
        (*env)->DeleteLocalRef(env, se);
    }
    return nullptr;
}

// ---- Float and Double -----------------------------------------------------------------
// Values travel as raw bits; only the canonical forms fold every NaN.

static inline uint32_t floatBits(jfloat f) {
    // Copying the bytes with memcpy keeps the bit pattern and avoids the undefined behaviour of
    // reading a float through an integer pointer.
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}
static inline uint64_t doubleBits(jdouble d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}
// A NaN has all exponent bits set and a non-zero fraction. 0x7F800000 is infinity and gives false,
// while 0x7F800001 gives true. The sign bit is not tested, so 0xFFC00000 counts as well.
static inline bool isNaNBits32(uint32_t b) { return (b & 0x7F800000u) == 0x7F800000u && (b & 0x007FFFFFu) != 0; }
// The same test for the 64-bit layout, with 11 exponent bits and 52 fraction bits.
static inline bool isNaNBits64(uint64_t b) {
    return (b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0x000FFFFFFFFFFFFFull) != 0;
}

// Keeps the payload of a NaN: different NaNs give different integers here, unlike in
// floatToIntBits.
extern "C" jint JNICALL Java_java_lang_Float_floatToRawIntBits(JNIEnv*, jclass, jfloat f) {
    return (jint)floatBits(f);
}

extern "C" jfloat JNICALL Java_java_lang_Float_intBitsToFloat(JNIEnv*, jclass, jint bits) {
    jfloat f;
    uint32_t b = (uint32_t)bits;
    memcpy(&f, &b, sizeof f);
    return f;
}

// Every NaN becomes 0x7FC00000, and other values keep their bits. Thus 1.0f gives 0x3F800000, and
// 0.0f and -0.0f still differ in the sign bit.
extern "C" jint JNICALL Java_java_lang_Float_floatToIntBits(JNIEnv*, jclass, jfloat f) {
    uint32_t b = floatBits(f);
    return isNaNBits32(b) ? (jint)0x7FC00000 : (jint)b;
}

extern "C" jlong JNICALL Java_java_lang_Double_doubleToRawLongBits(JNIEnv*, jclass, jdouble d) {
    return (jlong)doubleBits(d);
}

extern "C" jdouble JNICALL Java_java_lang_Double_longBitsToDouble(JNIEnv*, jclass, jlong bits) {
    jdouble d;
    uint64_t b = (uint64_t)bits;
    memcpy(&d, &b, sizeof d);
    return d;
}

// The 64-bit counterpart: every NaN becomes 0x7FF8000000000000, and all other values, infinities
// included, pass unchanged.
extern "C" jlong JNICALL Java_java_lang_Double_doubleToLongBits(JNIEnv*, jclass, jdouble d) {
    uint64_t b = doubleBits(d);
    return isNaNBits64(b) ? (jlong)0x7FF8000000000000ll : (jlong)b;
}

// ---- Compiler -------------------------------------------------------------------------
// Compilation on request is not offered: the requests answer false or null.

extern "C" jboolean JNICALL Java_java_lang_Compiler_compileClass(JNIEnv*, jclass, jclass) { return JNI_FALSE; }
extern "C" jboolean JNICALL Java_java_lang_Compiler_compileClasses(JNIEnv*, jclass, jstring) { return JNI_FALSE; }
extern "C" jobject JNICALL Java_java_lang_Compiler_command(JNIEnv*, jclass, jobject) { return nullptr; }
extern "C" void JNICALL Java_java_lang_Compiler_enable(JNIEnv*, jclass) {}
extern "C" void JNICALL Java_java_lang_Compiler_disable(JNIEnv*, jclass) {}

// ---- Throwable and GC -------------------------------------------------------------------

extern "C" jobject JNICALL Java_java_lang_Throwable_fillInStackTrace(JNIEnv* env, jobject self) {
    QORfillInStackTrace(eeOf(env), (QORObjectCell*)self);
    // The Java method returns the Throwable itself, so the result is a new local reference to the
    // receiver.
    return QORjniNewLocalRef(env, self);
}

extern "C" jint JNICALL Java_java_lang_Throwable_getStackTraceDepth(JNIEnv* env, jobject self) {
    return QORthrowableGetStackTraceDepth(eeOf(env), (QORObjectCell*)self);
}

// The age is the time in milliseconds since the last full collection, worked out afresh on each
// call.
extern "C" jlong JNICALL Java_ost_misc_GC_maxObjectInspectionAge(JNIEnv*, jclass) {
    return QORtimeMillis() - QORgcTimeOfLastFullCollection();
}
