// Test natives of tests/java/jni/JniJnu.java: the JNU utilities as the
// class-library natives use them.
#include "include/jni.h"
#include "tests/java/natives/report.h"
#include "jni/jnu.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The pending exception as "Class: message" (cleared), or "none".
std::string pending(JNIEnv* env) {
    // The exception is fetched first and cleared second: after the clear it could no longer be
    // obtained, and the Java calls below must not run while one is pending.
    jthrowable e = (*env)->ExceptionOccurred(env);
    if (e == nullptr)
        return "none";
    (*env)->ExceptionClear(env);
    // The Class object is itself the receiver here, as getName is an instance method of
    // java.lang.Class.
    jclass cls = (*env)->GetObjectClass(env, e);
    jvalue name;
    JNU_CallMethodByName(&name, env, nullptr, cls, "getName", "()Ljava/lang/String;");
    jvalue msg;
    JNU_CallMethodByName(&msg, env, nullptr, e, "getMessage", "()Ljava/lang/String;");
    return utf(env, name.l) + ": " + utf(env, msg.l);
}

// The pending exception's class name only (cleared), or "none".
std::string pendingClass(JNIEnv* env) {
    // Fetches and clears in the same order as pending but leaves the message out. monitors uses it
    // for the notify without ownership.
    jthrowable e = (*env)->ExceptionOccurred(env);
    if (e == nullptr)
        return "none";
    (*env)->ExceptionClear(env);
    jclass cls = (*env)->GetObjectClass(env, e);
    jvalue name;
    JNU_CallMethodByName(&name, env, nullptr, cls, "getName", "()Ljava/lang/String;");
    return utf(env, name.l);
}

} // namespace

extern "C" {

// The exception is left pending on purpose and is thrown in the Java caller once this native
// returns.
JNIEXPORT void JNICALL Java_JniJnu_throwByName(JNIEnv* env, jclass, jstring cls, jstring msg) {
    std::string c = utf(env, cls), m = utf(env, msg);
    JNU_ThrowByClassName(env, c.c_str(), m.c_str());
}

JNIEXPORT void JNICALL Java_JniJnu_throwOSError(JNIEnv* env, jclass) {
    // Set right before the call so that nothing in between can change it. The argument of the JNU
    // call is only the fallback text for when the system has no error to describe.
    errno = ENOENT;
    JNU_ThrowIOExceptionWithLastOSError(env, "no OS error");
}

// Calls methods and constructors by name and descriptor. The result comes back in a jvalue, and
// the member read must match the return type: r.i for I, r.j for J.
JNIEXPORT jstring JNICALL Java_JniJnu_calls(JNIEnv* env, jclass, jobject o) {
    jvalue r;
    // Starts as true, so a zero in the first line proves that the call wrote the flag.
    jboolean has = JNI_TRUE;
    JNU_CallMethodByName(&r, env, &has, o, "twice", "(I)I", 21);
    line("twice %d, exception %d", r.i, has);
    JNU_CallMethodByName(&r, env, &has, o, "nothing", "()I");
    // pending also clears the exception of the failed call, so the next JNU call starts with none.
    line("missing method %d, exception %d, %s", r.i, has, pending(env).c_str());
    // The casts are needed because variable arguments are not converted to the descriptor's types:
    // a bare -1 would be passed as an int where J takes 64 bits.
    JNU_CallStaticMethodByName(&r, env, &has, "JniJnu", "add", "(JJ)J", (jlong)0x100000000LL, (jlong)-1);
    line("static add %lld, exception %d", (long long)r.j, has);
    jstring seed = (*env)->NewStringUTF(env, "buffer");
    jobject sb = JNU_NewObjectByClassName(env, "java/lang/StringBuffer", "(Ljava/lang/String;)V", seed);
    // The returned reference is ignored because append changes sb itself, which then reads
    // "buffer42".
    JNU_CallMethodByName(&r, env, nullptr, sb, "append", "(I)Ljava/lang/StringBuffer;", 42);
    line("new object %s", utf(env, JNU_ToString(env, sb)).c_str());
    // StringBuffer has no constructor taking a long, so this should give null and a pending
    // exception, which the next line reports and clears.
    jobject none = JNU_NewObjectByClassName(env, "java/lang/StringBuffer", "(J)V", (jlong)1);
    line("no such constructor %s, %s", none == nullptr ? "NULL" : "object", pending(env).c_str());
    line("toString %s, of null %s", utf(env, JNU_ToString(env, o)).c_str(), utf(env, JNU_ToString(env, nullptr)).c_str());
    return flush(env);
}

// Prints the old values of count and total, then stores 77 and -3 for the Java side to check.
// count belongs to the object o, while total is static and reached by class name.
JNIEXPORT jstring JNICALL Java_JniJnu_fields(JNIEnv* env, jclass, jobject o) {
    jvalue r;
    jboolean has = JNI_TRUE;
    JNU_GetFieldByName(&r, env, &has, o, "count", "I");
    line("count %d, exception %d", r.i, has);
    JNU_SetFieldByName(env, &has, o, "count", "I", 77);
    JNU_GetStaticFieldByName(&r, env, &has, "JniJnu", "total", "J");
    line("total %lld, exception %d", (long long)r.j, has);
    JNU_SetStaticFieldByName(env, &has, "JniJnu", "total", "J", (jlong)-3);
    // Comes last, after both stores, so the failed lookup cannot disturb them.
    JNU_GetFieldByName(&r, env, &has, o, "missing", "I");
    line("missing field exception %d, %s", has, pending(env).c_str());
    return flush(env);
}

// o must be a String, because it is also used to fill a String[].
JNIEXPORT jstring JNICALL Java_JniJnu_objects(JNIEnv* env, jclass, jobject o) {
    // The third class does not exist, and its failed lookup can leave an exception pending; it is
    // cleared before the next JNI call.
    line("instance of CharSequence %d, Number %d, missing %d", JNU_IsInstanceOfByName(env, o, "java/lang/CharSequence"),
         JNU_IsInstanceOfByName(env, o, "java/lang/Number"), JNU_IsInstanceOfByName(env, o, "no/Such"));
    (*env)->ExceptionClear(env);
    // A new String object, so it can equal o only by content, not by identity.
    jstring same = (*env)->NewStringUTF(env, "text");
    jstring other = (*env)->NewStringUTF(env, "other");
    line("equals %d %d", JNU_Equals(env, o, same), JNU_Equals(env, o, other));
    jclass string = (*env)->FindClass(env, "java/lang/String");
    jobjectArray src = (*env)->NewObjectArray(env, 3, string, o);
    jobjectArray dst = (*env)->NewObjectArray(env, 3, string, nullptr);
    // Copies two of three elements, so the last slot of dst must still be null.
    jint copied = JNU_CopyObjectArray(env, dst, src, 2);
    line("copy %d: %s %s %s", copied, utf(env, (*env)->GetObjectArrayElement(env, dst, 0)).c_str(),
         utf(env, (*env)->GetObjectArrayElement(env, dst, 1)).c_str(),
         utf(env, (*env)->GetObjectArrayElement(env, dst, 2)).c_str());
    JavaVM* vm = nullptr;
    (*env)->GetJavaVM(env, &vm);
    // A JNIEnv belongs to one thread, so asking the VM from this thread must give back the same
    // pointer.
    line("GetEnv same %d", JNU_GetEnv(vm, JNI_VERSION_1_2) == (void*)env);
    return flush(env);
}

JNIEXPORT jstring JNICALL Java_JniJnu_monitors(JNIEnv* env, jclass, jobject o) {
    (*env)->MonitorEnter(env, o);
    // The timeout of 1 ms ends the wait without another thread. The wait takes the monitor again
    // before it returns, so both notify calls are still made by its owner.
    JNU_MonitorWait(env, o, 1);
    JNU_Notify(env, o);
    JNU_NotifyAll(env, o);
    line("wait and notify while owner: %s", pending(env).c_str());
    (*env)->MonitorExit(env, o);
    // The monitor has been given up by now, so this must fail, provided the Java caller does not
    // hold it as well.
    JNU_Notify(env, o);
    line("notify without the monitor: %s", pendingClass(env).c_str());
    // Each of the three calls gets a null object and is followed by pending, so its exception is
    // reported and cleared before the next.
    JNU_Notify(env, nullptr);
    line("%s", pending(env).c_str());
    JNU_NotifyAll(env, nullptr);
    line("%s", pending(env).c_str());
    JNU_MonitorWait(env, nullptr, 1);
    line("%s", pending(env).c_str());
    return flush(env);
}

// Converts s to platform bytes, fixed bytes back to Java strings, and s to Windows-1252. Both byte
// conversions give zero-terminated buffers that are handed back through JNU_ReleasePlatformChars.
JNIEXPORT jstring JNICALL Java_JniJnu_platform(JNIEnv* env, jclass, jstring s) {
    jboolean isCopy = JNI_FALSE;
    const char* bytes = JNU_StringToPlatformChars(env, s, &isCopy);
    std::string hex;
    char b[4];
    for (const char* p = bytes; *p != 0; p++) {
        // Without the cast a byte above 0x7F could widen to a negative int and lose its two-digit
        // form.
        snprintf(b, sizeof b, "%02x", (unsigned char)*p);
        hex += hex.empty() ? "" : " ";
        hex += b;
    }
    JNU_ReleasePlatformChars(env, s, bytes);
    line("to platform copy %d: %s", isCopy, hex.c_str());
    // Two bytes lie outside ASCII and so depend on the encoding: as Windows-1252 the six
    // characters are 63 61 66 e9 20 20ac, while in Latin-1 the last would be 80.
    jstring back = JNU_StringFromPlatformChars(env, "caf\xe9 \x80");
    const jchar* chars = (*env)->GetStringChars(env, back, nullptr);
    jsize n = (*env)->GetStringLength(env, back);
    std::string codes;
    for (jsize k = 0; k < n; k++) {
        char c[8];
        snprintf(c, sizeof c, "%x", chars[k]);
        codes += k == 0 ? "" : " ";
        codes += c;
    }
    (*env)->ReleaseStringChars(env, back, chars);
    line("from platform %d: %s", n, codes.c_str());
    std::string longText(600, 'a');
    // Marks the last of 600 bytes, so a conversion that cut long input short would show in the
    // length or in the last character.
    longText[599] = '\xff';
    jstring big = JNU_StringFromPlatformChars(env, longText.c_str());
    jchar last = 0;
    (*env)->GetStringRegion(env, big, 599, 1, &last);
    line("from 600 bytes %d, last %x", (*env)->GetStringLength(env, big), last);
    jstring empty = JNU_StringFromPlatformChars(env, "");
    line("from empty %d", (*env)->GetStringLength(env, empty));
    const char* cp = JNU_StringToCp1252Chars(env, s);
    // Emptied for reuse; otherwise the first result would stand in front of this one.
    hex.clear();
    for (const char* p = cp; *p != 0; p++) {
        snprintf(b, sizeof b, "%02x", (unsigned char)*p);
        hex += hex.empty() ? "" : " ";
        hex += b;
    }
    JNU_ReleasePlatformChars(env, s, cp);
    line("to Windows-1252: %s", hex.c_str());
    return flush(env);
}
}
