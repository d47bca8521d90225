// Test natives of tests/java/jni/JniArgs.java: every argument and result
// type, 64-bit values in every position, many argument words, the class and
// receiver arguments and synchronized natives. Results that show what
// arrived are Strings formatted here.
#include "include/jni.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Parameter 2 is the format and 3 the first variadic argument, so the compiler checks the values
// against fmt. This is why jlong arguments are cast to long long for %lld, and a new caller needs
// the same cast.
jstring text(JNIEnv* env, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
jstring text(JNIEnv* env, const char* fmt, ...) {
    // vsnprintf cuts the text after 511 characters and still writes the terminator, so an overlong
    // report is shortened instead of running past buf.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return (*env)->NewStringUTF(env, buf);
}

// Thread.holdsLock(obj).
jboolean holdsLock(JNIEnv* env, jobject obj) {
    jclass thread = (*env)->FindClass(env, "java/lang/Thread");
    // A failed lookup leaves its exception pending, so Java does not see this JNI_FALSE; the
    // exception is thrown when the native returns.
    if (thread == nullptr)
        return JNI_FALSE;
    jmethodID holds = (*env)->GetStaticMethodID(env, thread, "holdsLock", "(Ljava/lang/Object;)Z");
    if (holds == nullptr)
        return JNI_FALSE;
    jboolean r = (*env)->CallStaticBooleanMethod(env, thread, holds, obj);
    (*env)->DeleteLocalRef(env, thread);
    return r;
}

// "ok" when self is a JniArgs.
const char* checkSelf(JNIEnv* env, jobject self) {
    jclass cls = (*env)->FindClass(env, "JniArgs");
    // The null test comes first so that IsInstanceOf is not asked about a class that was not
    // found. An instance of a subclass passes too.
    bool ok = cls != nullptr && (*env)->IsInstanceOf(env, self, cls);
    (*env)->DeleteLocalRef(env, cls);
    return ok ? "ok" : "WRONG RECEIVER";
}

} // namespace

extern "C" {

// Returns the opposite value, so a result register that merely still holds the argument gives a
// wrong answer.
JNIEXPORT jboolean JNICALL Java_JniArgs_retZ(JNIEnv*, jclass, jboolean z) { return z ? JNI_FALSE : JNI_TRUE; }
// The subtraction is done in int and the cast wraps it to eight bits: -128 gives -129, which
// becomes 127.
JNIEXPORT jbyte JNICALL Java_JniArgs_retB(JNIEnv*, jclass, jbyte b) { return (jbyte)(b - 1); }
// The cast keeps 16 bits, so 0xFFFF + 1 wraps to 0.
JNIEXPORT jchar JNICALL Java_JniArgs_retC(JNIEnv*, jclass, jchar c) { return (jchar)(c + 1); }
// Negating -32768 gives 32768 in int, and the cast turns that back into -32768.
JNIEXPORT jshort JNICALL Java_JniArgs_retS(JNIEnv*, jclass, jshort s) { return (jshort)-s; }
// Multiplied unsigned because signed overflow is undefined. With i = 0x40000000 the product is
// 0xC0000000, which reads as -1073741824.
JNIEXPORT jint JNICALL Java_JniArgs_retI(JNIEnv*, jclass, jint i) { return (jint)((uint32_t)i * 3u); }
// Flips all 64 bits, so damage to either half shows in the result; 0 gives -1.
JNIEXPORT jlong JNICALL Java_JniArgs_retJ(JNIEnv*, jclass, jlong j) { return ~j; }
JNIEXPORT jfloat JNICALL Java_JniArgs_retF(JNIEnv*, jclass, jfloat f) { return f * 2; }
JNIEXPORT jdouble JNICALL Java_JniArgs_retD(JNIEnv*, jclass, jdouble d) { return d / 4; }
JNIEXPORT jobject JNICALL Java_JniArgs_retL(JNIEnv*, jclass, jobject o) { return o; }
// With no result to look at, the 99 stored in element 0 proves that the call ran. An empty array
// would leave an ArrayIndexOutOfBoundsException pending instead.
JNIEXPORT void JNICALL Java_JniArgs_retV(JNIEnv* env, jclass, jintArray box) {
    jint v = 99;
    (*env)->SetIntArrayRegion(env, box, 0, 1, &v);
}
JNIEXPORT jbyte JNICALL Java_JniArgs_minusOneByte(JNIEnv*, jclass) { return -1; }
// Must reach Java as 65535. Widening it with its sign, as the byte and short results need, would
// turn it into -1.
JNIEXPORT jchar JNICALL Java_JniArgs_maxChar(JNIEnv*, jclass) { return 0xFFFF; }
JNIEXPORT jshort JNICALL Java_JniArgs_minusOneShort(JNIEnv*, jclass) { return -1; }
JNIEXPORT jobject JNICALL Java_JniArgs_nullRef(JNIEnv*, jclass) { return nullptr; }

// The leading letters give the parameter types in order and the values follow in that order, so a
// misread 64-bit argument shows at its own place and in those after it.
JNIEXPORT jstring JNICALL Java_JniArgs_posJIII(JNIEnv* env, jclass, jlong a, jint b, jint c, jint d) {
    return text(env, "JIII %lld %d %d %d", (long long)a, b, c, d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posIJII(JNIEnv* env, jclass, jint a, jlong b, jint c, jint d) {
    return text(env, "IJII %d %lld %d %d", a, (long long)b, c, d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posIIJI(JNIEnv* env, jclass, jint a, jint b, jlong c, jint d) {
    return text(env, "IIJI %d %d %lld %d", a, b, (long long)c, d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posIIIJ(JNIEnv* env, jclass, jint a, jint b, jint c, jlong d) {
    return text(env, "IIIJ %d %d %d %lld", a, b, c, (long long)d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posDIII(JNIEnv* env, jclass, jdouble a, jint b, jint c, jint d) {
    return text(env, "DIII %g %d %d %d", a, b, c, d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posIDII(JNIEnv* env, jclass, jint a, jdouble b, jint c, jint d) {
    return text(env, "IDII %d %g %d %d", a, b, c, d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posIIDI(JNIEnv* env, jclass, jint a, jint b, jdouble c, jint d) {
    return text(env, "IIDI %d %d %g %d", a, b, c, d);
}
JNIEXPORT jstring JNICALL Java_JniArgs_posIIID(JNIEnv* env, jclass, jint a, jint b, jint c, jdouble d) {
    return text(env, "IIID %d %d %d %g", a, b, c, d);
}
// A float passed through the ellipsis becomes a double anyway; the casts spell that out, and %g
// serves both types.
JNIEXPORT jstring JNICALL Java_JniArgs_posFJFD(JNIEnv* env, jclass, jfloat a, jlong b, jfloat c, jdouble d) {
    return text(env, "FJFD %g %lld %g %g", (double)a, (long long)b, (double)c, d);
}
// The checkSelf word stands before the numbers, so a wrong receiver and shifted arguments can be
// told apart.
JNIEXPORT jstring JNICALL Java_JniArgs_instJI(JNIEnv* env, jobject self, jlong a, jint b) {
    return text(env, "JI %s %lld %d", checkSelf(env, self), (long long)a, b);
}
JNIEXPORT jstring JNICALL Java_JniArgs_instIJ(JNIEnv* env, jobject self, jint a, jlong b) {
    return text(env, "IJ %s %d %lld", checkSelf(env, self), a, (long long)b);
}
JNIEXPORT jstring JNICALL Java_JniArgs_instIIJ(JNIEnv* env, jobject self, jint a, jint b, jlong c) {
    return text(env, "IIJ %s %d %d %lld", checkSelf(env, self), a, b, (long long)c);
}
JNIEXPORT jstring JNICALL Java_JniArgs_instDFD(JNIEnv* env, jobject self, jdouble a, jfloat b, jdouble c) {
    return text(env, "DFD %s %g %g %g", checkSelf(env, self), a, (double)b, c);
}

// The 17 parameters take 24 argument words (and 25 with the receiver).
static jstring manyText(JNIEnv* env, const char* head, jboolean z, jbyte b, jchar c, jshort s, jint i, jlong j,
                        jfloat f, jdouble d, jstring o, jlong j2, jint i2, jdouble d2, jlong j3, jint i3, jlong j4,
                        jdouble d3, jint i4) {
    const char* os = (*env)->GetStringUTFChars(env, o, nullptr);
    // z, b, c and s are promoted to int by the variadic call, so the char prints as its code: 'A'
    // appears as c=65.
    jstring r = text(env,
                     "%s z=%d b=%d c=%d s=%d i=%d j=%lld f=%g d=%g o=%s j2=%lld i2=%d d2=%g j3=%lld i3=%d j4=%lld "
                     "d3=%g i4=%d",
                     head, z, b, c, s, i, (long long)j, (double)f, d, os != nullptr ? os : "?", (long long)j2, i2,
                     d2, (long long)j3, i3, (long long)j4, d3, i4);
    (*env)->ReleaseStringUTFChars(env, o, os);
    // r holds its own copy of the text, so it stays valid after the characters of o are released.
    return r;
}

JNIEXPORT jstring JNICALL Java_JniArgs_many(JNIEnv* env, jclass, jboolean z, jbyte b, jchar c, jshort s, jint i,
                                            jlong j, jfloat f, jdouble d, jstring o, jlong j2, jint i2, jdouble d2,
                                            jlong j3, jint i3, jlong j4, jdouble d3, jint i4) {
    return manyText(env, "many", z, b, c, s, i, j, f, d, o, j2, i2, d2, j3, i3, j4, d3, i4);
}
JNIEXPORT jstring JNICALL Java_JniArgs_manyInst(JNIEnv* env, jobject self, jboolean z, jbyte b, jchar c, jshort s,
                                                jint i, jlong j, jfloat f, jdouble d, jstring o, jlong j2, jint i2,
                                                jdouble d2, jlong j3, jint i3, jlong j4, jdouble d3, jint i4) {
    // The longest text, "manyInst WRONG RECEIVER", has 23 characters and fits with its terminator.
    char head[32];
    snprintf(head, sizeof head, "manyInst %s", checkSelf(env, self));
    return manyText(env, head, z, b, c, s, i, j, f, d, o, j2, i2, d2, j3, i3, j4, d3, i4);
}

JNIEXPORT jboolean JNICALL Java_JniArgs_classArg(JNIEnv* env, jclass cls) {
    jclass found = (*env)->FindClass(env, "JniArgs");
    // Two local references to one class may differ as pointers, so the objects are compared, not
    // the handles.
    jboolean same = (*env)->IsSameObject(env, cls, found);
    (*env)->DeleteLocalRef(env, found);
    return same;
}
JNIEXPORT jboolean JNICALL Java_JniArgs_receiverArg(JNIEnv* env, jobject self, jobject same) {
    return (*env)->IsSameObject(env, self, same);
}
// Has the same body as syncStatic. The answer depends on whether the calling thread owns the class
// monitor while the body runs.
JNIEXPORT jboolean JNICALL Java_JniArgs_holdsClassLock(JNIEnv* env, jclass cls) { return holdsLock(env, cls); }
JNIEXPORT jboolean JNICALL Java_JniArgs_syncStatic(JNIEnv* env, jclass cls) { return holdsLock(env, cls); }
JNIEXPORT jboolean JNICALL Java_JniArgs_syncInst(JNIEnv* env, jobject self) { return holdsLock(env, self); }
// Nothing in this body entered the monitor, so the exit gives back a hold taken before it ran. If
// the thread has no hold, IllegalMonitorStateException is left pending.
JNIEXPORT void JNICALL Java_JniArgs_giveUpMonitor(JNIEnv* env, jobject self) { (*env)->MonitorExit(env, self); }
}
