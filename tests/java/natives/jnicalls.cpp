// Test natives of tests/java/jni/JniCalls.java: native code calling Java
// through every Call family and form, NewObject, exceptions both ways,
// FindClass and the monitor functions. Each native reports what it saw as a
// String of lines.
#include "include/jni.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Collects report lines.
struct Report {
    // Holds the lines joined by newlines, with none after the last, so the Java side can compare
    // the whole text directly.
    std::string text;
    // The implicit this counts as parameter 1 of a member function, so fmt is 2 and the first
    // variadic argument 3.
    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        // The limit of 511 characters applies to each line, not to the report, because text grows
        // as needed.
        char buf[512];
        va_list args;
        va_start(args, fmt);
        vsnprintf(buf, sizeof buf, fmt, args);
        va_end(args);
        // The separator goes in before a new line and not after the old one, which keeps the first
        // line free of a leading newline and the last free of a trailing one.
        if (!text.empty())
            text += "\n";
        text += buf;
    }
    // Call it with no exception pending, since NewStringUTF is not among the functions JNI allows
    // then. This is why natives take the exception before they build the result.
    jstring make(JNIEnv* env) const { return (*env)->NewStringUTF(env, text.c_str()); }
};

// The UTF-8 of a String reference ("null" for NULL).
std::string utf(JNIEnv* env, jobject s) {
    // Makes a null reference printable, but a Java string with the text "null" gives the same
    // result. Where the difference matters the caller must test the reference itself, as throwNew
    // does.
    if (s == nullptr)
        return "null";
    const char* c = (*env)->GetStringUTFChars(env, (jstring)s, nullptr);
    // The characters are copied into r because c may not be used once it has been released.
    std::string r = c != nullptr ? c : "?";
    (*env)->ReleaseStringUTFChars(env, (jstring)s, c);
    return r;
}

// obj.getClass().getName().
std::string className(JNIEnv* env, jobject obj) {
    jclass cls = (*env)->GetObjectClass(env, obj);
    // The class of a class object is java.lang.Class, so getName can be looked up without a
    // FindClass call.
    jclass classClass = (*env)->GetObjectClass(env, cls);
    jmethodID getName = (*env)->GetMethodID(env, classClass, "getName", "()Ljava/lang/String;");
    // cls is the receiver here, not the class argument: getName is called on the class object
    // itself. The name comes back with dots, as in java.lang.RuntimeException.
    jobject name = (*env)->CallObjectMethod(env, cls, getName);
    std::string r = utf(env, name);
    (*env)->DeleteLocalRef(env, name);
    (*env)->DeleteLocalRef(env, classClass);
    (*env)->DeleteLocalRef(env, cls);
    return r;
}

// Takes the pending exception: "Class: message", or "none".
std::string takeException(JNIEnv* env, bool withMessage = true) {
    // ExceptionOccurred only hands out a reference and leaves the exception pending. It has to be
    // cleared before className and getMessage call into Java, and the local reference e keeps the
    // object reachable after that.
    jthrowable e = (*env)->ExceptionOccurred(env);
    if (e == nullptr)
        return "none";
    (*env)->ExceptionClear(env);
    std::string r = className(env, e);
    // Without the message the result is the class name alone, with no colon, so the report does
    // not depend on the wording the VM chose.
    if (withMessage) {
        jclass t = (*env)->FindClass(env, "java/lang/Throwable");
        jmethodID getMessage = (*env)->GetMethodID(env, t, "getMessage", "()Ljava/lang/String;");
        // This is a virtual call, so an exception class that overrides getMessage supplies its own
        // text. A null message is printed as "null" by utf.
        jobject m = (*env)->CallObjectMethod(env, e, getMessage);
        r += ": " + utf(env, m);
        (*env)->DeleteLocalRef(env, m);
        (*env)->DeleteLocalRef(env, t);
    }
    (*env)->DeleteLocalRef(env, e);
    return r;
}

// The V forms, reached through a variadic helper that makes the va_list.
#define V_HELPER(Name, Type)                                                          \
    Type call##Name##V(JNIEnv* env, jobject o, jmethodID m, ...) {                    \
        va_list args;                                                                 \
        va_start(args, m);                                                            \
        Type r = (*env)->Call##Name##MethodV(env, o, m, args);                        \
        va_end(args);                                                                 \
        return r;                                                                     \
    }                                                                                 \
    Type callStatic##Name##V(JNIEnv* env, jclass c, jmethodID m, ...) {               \
        va_list args;                                                                 \
        va_start(args, m);                                                            \
        Type r = (*env)->CallStatic##Name##MethodV(env, c, m, args);                  \
        va_end(args);                                                                 \
        return r;                                                                     \
    }                                                                                 \
    Type callNonvirtual##Name##V(JNIEnv* env, jobject o, jclass c, jmethodID m, ...) { \
        va_list args;                                                                 \
        va_start(args, m);                                                            \
        Type r = (*env)->CallNonvirtual##Name##MethodV(env, o, c, m, args);           \
        va_end(args);                                                                 \
        return r;                                                                     \
    }
// Each use defines three functions; this one gives callBooleanV, callStaticBooleanV and
// callNonvirtualBooleanV. The caller's values go through an ellipsis, so boolean, byte, char and
// short arrive as int and float as double, and the VM has to narrow them to the types in the
// method's signature.
V_HELPER(Boolean, jboolean)
V_HELPER(Byte, jbyte)
V_HELPER(Char, jchar)
V_HELPER(Short, jshort)
V_HELPER(Int, jint)
V_HELPER(Long, jlong)
V_HELPER(Float, jfloat)
V_HELPER(Double, jdouble)
V_HELPER(Object, jobject)
#undef V_HELPER

void callVoidV(JNIEnv* env, jobject o, jmethodID m, ...) {
    // The void forms are written out by hand because V_HELPER stores a result in a variable, which
    // a void type does not permit.
    va_list args;
    va_start(args, m);
    (*env)->CallVoidMethodV(env, o, m, args);
    va_end(args);
}
void callStaticVoidV(JNIEnv* env, jclass c, jmethodID m, ...) {
    // m is the last named parameter, so va_start begins with the first Java argument. The list is
    // only valid until va_end in this same function.
    va_list args;
    va_start(args, m);
    (*env)->CallStaticVoidMethodV(env, c, m, args);
    va_end(args);
}
void callNonvirtualVoidV(JNIEnv* env, jobject o, jclass c, jmethodID m, ...) {
    // The class stands between the object and the method ID, and m must have been looked up in
    // that class or inherited by it.
    va_list args;
    va_start(args, m);
    (*env)->CallNonvirtualVoidMethodV(env, o, c, m, args);
    va_end(args);
}
jobject newObjectV(JNIEnv* env, jclass c, jmethodID m, ...) {
    va_list args;
    va_start(args, m);
    // Allocates the object and runs the constructor m on it, so m has to be an <init> method of c
    // itself.
    jobject r = (*env)->NewObjectV(env, c, m, args);
    va_end(args);
    return r;
}

// A jvalue whose eight bytes are all written, then one member.
jvalue jv(jlong all) {
    // Writing j first gives all eight bytes a known value. On a little-endian machine the small
    // members overlay the lowest bytes, so the bits above them are deliberate junk that a correct
    // reader ignores.
    jvalue v;
    v.j = all;
    return v;
}

} // namespace

extern "C" {

// Each report line has one column per form: variadic, va_list, then jvalue array. C++ does not fix
// the order in which the arguments of r.line are evaluated, so only calls whose order does not
// matter may share a line. The method IDs come from cls, but the calls are virtual and run an
// override if the class of o has one.
JNIEXPORT jstring JNICALL Java_JniCalls_callAll(JNIEnv* env, jclass cls, jobject o) {
    Report r;
    jmethodID m;
    jvalue a[1];

    m = (*env)->GetMethodID(env, cls, "mZ", "(Z)Z");
    // The byte above the boolean is 0x7F, so testing more than the lowest byte would take this
    // false for true.
    a[0] = jv(0x7F00);  // boolean false in the low byte
    r.line("Z %d %d %d", (*env)->CallBooleanMethod(env, o, m, JNI_FALSE), callBooleanV(env, o, m, JNI_TRUE),
           (*env)->CallBooleanMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mB", "(B)B");
    // Reading the slot as an int would give 4863 instead of -1.
    a[0] = jv(0x12FF);  // byte -1 in the low byte
    r.line("B %d %d %d", (*env)->CallByteMethod(env, o, m, (jbyte)-1), callByteV(env, o, m, (jbyte)-128),
           (*env)->CallByteMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mC", "(C)C");
    // The low half 0x0041 is 65, the same 'A' that the variadic form passes, so the first and
    // third columns should agree.
    a[0] = jv(0x7FFF0041);  // only the low 16 bits are the char
    r.line("C %d %d %d", (*env)->CallCharMethod(env, o, m, (jchar)'A'), callCharV(env, o, m, (jchar)0xFFFF),
           (*env)->CallCharMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mS", "(S)S");
    // The low 16 bits are 0xFFFE, which is -2 as a short; the whole value would be 131070.
    a[0] = jv(0x1FFFE);  // short -2
    r.line("S %d %d %d", (*env)->CallShortMethod(env, o, m, (jshort)-2), callShortV(env, o, m, (jshort)20000),
           (*env)->CallShortMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mI", "(I)I");
    a[0].i = -21;
    r.line("I %d %d %d", (*env)->CallIntMethod(env, o, m, 21), callIntV(env, o, m, 0x40000000),
           (*env)->CallIntMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mJ", "(J)J");
    // Sets all 64 bits, so losing the upper half would give 4294967295 if it were filled with
    // zeros.
    a[0].j = -1;
    // The casts to jlong are needed because a plain 5 would go through the ellipsis as an int
    // while the VM reads eight bytes.
    r.line("J %lld %lld %lld", (long long)(*env)->CallLongMethod(env, o, m, (jlong)5),
           (long long)callLongV(env, o, m, (jlong)0x7FFFFFFF), (long long)(*env)->CallLongMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mF", "(F)F");
    // The array form reads a real four-byte float from member f, whereas the two other forms
    // receive the float widened to double. The VM needs a different conversion for each.
    a[0].f = -1.0f;
    r.line("F %g %g %g", (double)(*env)->CallFloatMethod(env, o, m, 3.0f), (double)callFloatV(env, o, m, 0.5f),
           (double)(*env)->CallFloatMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mD", "(D)D");
    a[0].d = -2.0;
    r.line("D %g %g %g", (*env)->CallDoubleMethod(env, o, m, 0.5), callDoubleV(env, o, m, 1e100),
           (*env)->CallDoubleMethodA(env, o, m, a));

    m = (*env)->GetMethodID(env, cls, "mL", "(Ljava/lang/Object;)Ljava/lang/Object;");
    a[0].l = o;
    // The results are kept in variables because each is examined by a further JNI call. These
    // local references are not deleted here; the VM frees them when the native returns.
    jobject l1 = (*env)->CallObjectMethod(env, o, m, o);
    jobject l2 = callObjectV(env, o, m, nullptr);
    jobject l3 = (*env)->CallObjectMethodA(env, o, m, a);
    // References are compared with IsSameObject because a returned handle need not have the same
    // pointer value as o. Only null can be tested directly.
    r.line("L %d %s %d", (*env)->IsSameObject(env, l1, o), l2 == nullptr ? "NULL" : "not NULL",
           (*env)->IsSameObject(env, l3, o));

    m = (*env)->GetMethodID(env, cls, "mV", "(I)V");
    // A void call gives nothing to print, so its effect is read from this field. The read must
    // follow each call before the next one starts, which is why these calls are separate
    // statements and not arguments of r.line.
    jfieldID last = (*env)->GetFieldID(env, cls, "last", "I");
    (*env)->CallVoidMethod(env, o, m, 11);
    jint v1 = (*env)->GetIntField(env, o, last);
    callVoidV(env, o, m, 12);
    jint v2 = (*env)->GetIntField(env, o, last);
    a[0].i = 13;
    (*env)->CallVoidMethodA(env, o, m, a);
    jint v3 = (*env)->GetIntField(env, o, last);
    r.line("V %d %d %d", v1, v2, v3);
    // Prints "none" when the calls left nothing pending. It also clears any exception, so that
    // make can create the result string.
    r.line("exception %s", takeException(env).c_str());
    return r.make(env);
}

// Follows callAll with the same values, but each call names cls as well. The method found in cls
// then runs even if the class of o overrides it, so the two reports can differ for a subclass
// instance.
JNIEXPORT jstring JNICALL Java_JniCalls_callAllNonvirtual(JNIEnv* env, jclass cls, jobject o) {
    Report r;
    jmethodID m;
    jvalue a[1];

    m = (*env)->GetMethodID(env, cls, "mZ", "(Z)Z");
    // The junk above the value matters here too, since the nonvirtual array form has its own entry
    // in the function table.
    a[0] = jv(0x7F00);  // boolean false in the low byte
    r.line("Z %d %d %d", (*env)->CallNonvirtualBooleanMethod(env, o, cls, m, JNI_FALSE), callNonvirtualBooleanV(env, o, cls, m, JNI_TRUE),
           (*env)->CallNonvirtualBooleanMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mB", "(B)B");
    a[0] = jv(0x12FF);  // byte -1 in the low byte
    r.line("B %d %d %d", (*env)->CallNonvirtualByteMethod(env, o, cls, m, (jbyte)-1), callNonvirtualByteV(env, o, cls, m, (jbyte)-128),
           (*env)->CallNonvirtualByteMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mC", "(C)C");
    a[0] = jv(0x7FFF0041);  // only the low 16 bits are the char
    r.line("C %d %d %d", (*env)->CallNonvirtualCharMethod(env, o, cls, m, (jchar)'A'), callNonvirtualCharV(env, o, cls, m, (jchar)0xFFFF),
           (*env)->CallNonvirtualCharMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mS", "(S)S");
    a[0] = jv(0x1FFFE);  // short -2
    r.line("S %d %d %d", (*env)->CallNonvirtualShortMethod(env, o, cls, m, (jshort)-2), callNonvirtualShortV(env, o, cls, m, (jshort)20000),
           (*env)->CallNonvirtualShortMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mI", "(I)I");
    // Only member i is set, so the other four bytes of the slot have no meaning for an int
    // argument.
    a[0].i = -21;
    r.line("I %d %d %d", (*env)->CallNonvirtualIntMethod(env, o, cls, m, 21), callNonvirtualIntV(env, o, cls, m, 0x40000000),
           (*env)->CallNonvirtualIntMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mJ", "(J)J");
    a[0].j = -1;
    // 0x7FFFFFFF is the largest int value, but it is passed as a jlong because the signature asks
    // for eight bytes.
    r.line("J %lld %lld %lld", (long long)(*env)->CallNonvirtualLongMethod(env, o, cls, m, (jlong)5),
           (long long)callNonvirtualLongV(env, o, cls, m, (jlong)0x7FFFFFFF), (long long)(*env)->CallNonvirtualLongMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mF", "(F)F");
    a[0].f = -1.0f;
    r.line("F %g %g %g", (double)(*env)->CallNonvirtualFloatMethod(env, o, cls, m, 3.0f), (double)callNonvirtualFloatV(env, o, cls, m, 0.5f),
           (double)(*env)->CallNonvirtualFloatMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mD", "(D)D");
    a[0].d = -2.0;
    r.line("D %g %g %g", (*env)->CallNonvirtualDoubleMethod(env, o, cls, m, 0.5), callNonvirtualDoubleV(env, o, cls, m, 1e100),
           (*env)->CallNonvirtualDoubleMethodA(env, o, cls, m, a));

    m = (*env)->GetMethodID(env, cls, "mL", "(Ljava/lang/Object;)Ljava/lang/Object;");
    a[0].l = o;
    jobject l1 = (*env)->CallNonvirtualObjectMethod(env, o, cls, m, o);
    // The null goes through the ellipsis as a pointer-sized value and should come back as a null
    // reference, printed as NULL.
    jobject l2 = callNonvirtualObjectV(env, o, cls, m, nullptr);
    jobject l3 = (*env)->CallNonvirtualObjectMethodA(env, o, cls, m, a);
    r.line("L %d %s %d", (*env)->IsSameObject(env, l1, o), l2 == nullptr ? "NULL" : "not NULL",
           (*env)->IsSameObject(env, l3, o));

    m = (*env)->GetMethodID(env, cls, "mV", "(I)V");
    // The field is an instance field of o, so a call that reached the wrong object would leave an
    // old value here.
    jfieldID last = (*env)->GetFieldID(env, cls, "last", "I");
    (*env)->CallNonvirtualVoidMethod(env, o, cls, m, 11);
    jint v1 = (*env)->GetIntField(env, o, last);
    callNonvirtualVoidV(env, o, cls, m, 12);
    jint v2 = (*env)->GetIntField(env, o, last);
    a[0].i = 13;
    (*env)->CallNonvirtualVoidMethodA(env, o, cls, m, a);
    jint v3 = (*env)->GetIntField(env, o, last);
    r.line("V %d %d %d", v1, v2, v3);
    r.line("exception %s", takeException(env).c_str());
    return r.make(env);
}

// The calls take cls where the instance forms take an object. o is only an argument for tL, to see
// whether a reference comes back unchanged.
JNIEXPORT jstring JNICALL Java_JniCalls_callAllStatic(JNIEnv* env, jclass cls, jobject o) {
    Report r;
    jmethodID m;
    jvalue a[1];

    m = (*env)->GetStaticMethodID(env, cls, "tZ", "(Z)Z");
    // A slot has the same layout for static methods, but no receiver comes before the arguments,
    // so they start one word earlier than in the instance calls.
    a[0] = jv(0x7F00);  // boolean false in the low byte
    r.line("Z %d %d %d", (*env)->CallStaticBooleanMethod(env, cls, m, JNI_FALSE), callStaticBooleanV(env, cls, m, JNI_TRUE),
           (*env)->CallStaticBooleanMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tB", "(B)B");
    a[0] = jv(0x12FF);  // byte -1 in the low byte
    r.line("B %d %d %d", (*env)->CallStaticByteMethod(env, cls, m, (jbyte)-1), callStaticByteV(env, cls, m, (jbyte)-128),
           (*env)->CallStaticByteMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tC", "(C)C");
    a[0] = jv(0x7FFF0041);  // only the low 16 bits are the char
    r.line("C %d %d %d", (*env)->CallStaticCharMethod(env, cls, m, (jchar)'A'), callStaticCharV(env, cls, m, (jchar)0xFFFF),
           (*env)->CallStaticCharMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tS", "(S)S");
    a[0] = jv(0x1FFFE);  // short -2
    r.line("S %d %d %d", (*env)->CallStaticShortMethod(env, cls, m, (jshort)-2), callStaticShortV(env, cls, m, (jshort)20000),
           (*env)->CallStaticShortMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tI", "(I)I");
    // The sign bit is set in this value, so a result widened without its sign would be seen as a
    // large positive number.
    a[0].i = -21;
    r.line("I %d %d %d", (*env)->CallStaticIntMethod(env, cls, m, 21), callStaticIntV(env, cls, m, 0x40000000),
           (*env)->CallStaticIntMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tJ", "(J)J");
    a[0].j = -1;
    r.line("J %lld %lld %lld", (long long)(*env)->CallStaticLongMethod(env, cls, m, (jlong)5),
           (long long)callStaticLongV(env, cls, m, (jlong)0x7FFFFFFF), (long long)(*env)->CallStaticLongMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tF", "(F)F");
    a[0].f = -1.0f;
    r.line("F %g %g %g", (double)(*env)->CallStaticFloatMethod(env, cls, m, 3.0f), (double)callStaticFloatV(env, cls, m, 0.5f),
           (double)(*env)->CallStaticFloatMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tD", "(D)D");
    a[0].d = -2.0;
    r.line("D %g %g %g", (*env)->CallStaticDoubleMethod(env, cls, m, 0.5), callStaticDoubleV(env, cls, m, 1e100),
           (*env)->CallStaticDoubleMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "tL", "(Ljava/lang/Object;)Ljava/lang/Object;");
    a[0].l = o;
    jobject l1 = (*env)->CallStaticObjectMethod(env, cls, m, o);
    // The helper's own result is a local reference as well, so it remains usable after va_end.
    jobject l2 = callStaticObjectV(env, cls, m, nullptr);
    jobject l3 = (*env)->CallStaticObjectMethodA(env, cls, m, a);
    r.line("L %d %s %d", (*env)->IsSameObject(env, l1, o), l2 == nullptr ? "NULL" : "not NULL",
           (*env)->IsSameObject(env, l3, o));

    m = (*env)->GetStaticMethodID(env, cls, "tV", "(I)V");
    // Static fields need GetStaticFieldID and the GetStatic accessors; an ID from GetFieldID would
    // not do. The value is read after each call, as in the instance versions.
    jfieldID last = (*env)->GetStaticFieldID(env, cls, "slast", "I");
    (*env)->CallStaticVoidMethod(env, cls, m, 11);
    jint v1 = (*env)->GetStaticIntField(env, cls, last);
    callStaticVoidV(env, cls, m, 12);
    jint v2 = (*env)->GetStaticIntField(env, cls, last);
    a[0].i = 13;
    (*env)->CallStaticVoidMethodA(env, cls, m, a);
    jint v3 = (*env)->GetStaticIntField(env, cls, last);
    r.line("V %d %d %d", v1, v2, v3);
    r.line("exception %s", takeException(env).c_str());
    return r.make(env);
}

// Mixes argument types and widths in one call, then tries methods with no parameters and lookups
// that fail. The array a is reused, so the slots a method reads must be set again before its array
// call.
JNIEXPORT jstring JNICALL Java_JniCalls_callStatics(JNIEnv* env, jclass cls) {
    Report r;
    jmethodID m = (*env)->GetStaticMethodID(env, cls, "sL", "(IJDFLjava/lang/Object;)Ljava/lang/String;");
    jstring e = (*env)->NewStringUTF(env, "e");
    // Each argument takes one jvalue whatever its width, so the five parameters of sL need five
    // slots, although the long and the double count as two words each in the JVM's own argument
    // list.
    jvalue a[5];
    a[0].i = 1;
    a[1].j = -2;
    a[2].d = 0.5;
    a[3].f = 0.25f;
    a[4].l = e;
    // The literals must match the signature exactly: 1 is an int, -2 needs the jlong cast, 0.5 is
    // a double, and 0.25f is widened to double on its way.
    jobject s1 = (*env)->CallStaticObjectMethod(env, cls, m, 1, (jlong)-2, 0.5, 0.25f, e);
    jobject s2 = callStaticObjectV(env, cls, m, 1, (jlong)-2, 0.5, 0.25f, e);
    jobject s3 = (*env)->CallStaticObjectMethodA(env, cls, m, a);
    // The temporary strings from utf live until the end of the full statement, so their c_str
    // pointers are still valid while the line is formatted.
    r.line("%s | %s | %s", utf(env, s1).c_str(), utf(env, s2).c_str(), utf(env, s3).c_str());

    m = (*env)->GetStaticMethodID(env, cls, "sJ", "(JJ)J");
    a[0].j = 10;
    // This is 2 to the power 32, whose low half is zero, so passing only 32 bits would turn it
    // into 0.
    a[1].j = 0x100000000LL;
    r.line("sJ %lld %lld %lld", (long long)(*env)->CallStaticLongMethod(env, cls, m, (jlong)1, (jlong)2),
           (long long)callStaticLongV(env, cls, m, (jlong)-5, (jlong)5), (long long)(*env)->CallStaticLongMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "sD", "(DI)D");
    // Member d goes in slot 0 and the int in slot 1, directly after it, with no spare slot for the
    // second word of the double.
    a[0].d = 1.5;
    a[1].i = -2;
    r.line("sD %g %g %g", (*env)->CallStaticDoubleMethod(env, cls, m, 1.5, 2), callStaticDoubleV(env, cls, m, 0.1, 10),
           (*env)->CallStaticDoubleMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "sZ", "(Ljava/lang/String;)Z");
    jstring abc = (*env)->NewStringUTF(env, "abc");
    // The array form passes "e", like the va_list form, while the variadic form passes "abc".
    a[0].l = e;
    r.line("sZ %d %d %d", (*env)->CallStaticBooleanMethod(env, cls, m, abc), callStaticBooleanV(env, cls, m, e),
           (*env)->CallStaticBooleanMethodA(env, cls, m, a));

    m = (*env)->GetStaticMethodID(env, cls, "sV", "()V");
    (*env)->CallStaticVoidMethod(env, cls, m);
    // With no arguments after m the list is empty. sV takes no parameters, so nothing may be read
    // from it, nor from the old values that a still holds.
    callStaticVoidV(env, cls, m);
    (*env)->CallStaticVoidMethodA(env, cls, m, a);

    // Lookups that fail.
    (*env)->GetStaticMethodID(env, cls, "mI", "(I)I");
    // A failed lookup returns NULL and leaves a NoSuchMethodError pending. takeException clears
    // it, which the next lookup depends on.
    r.line("static lookup of an instance method: %s", takeException(env).c_str());
    (*env)->GetMethodID(env, cls, "nothing", "()V");
    r.line("missing method: %s", takeException(env).c_str());
    return r.make(env);
}

// Calls the same method IDs virtually and nonvirtually on o. The two results differ only if the
// class of o overrides the method found in cls.
JNIEXPORT jstring JNICALL Java_JniCalls_nonvirtual(JNIEnv* env, jclass cls, jobject o) {
    Report r;
    jmethodID who = (*env)->GetMethodID(env, cls, "who", "()Ljava/lang/String;");
    jobject v = (*env)->CallObjectMethod(env, o, who);
    jobject n1 = (*env)->CallNonvirtualObjectMethod(env, o, cls, who);
    jobject n2 = callNonvirtualObjectV(env, o, cls, who);
    // The argument array may be null because who has no parameters, so there is no slot to read.
    jobject n3 = (*env)->CallNonvirtualObjectMethodA(env, o, cls, who, nullptr);
    r.line("virtual %s, nonvirtual %s, %s, %s", utf(env, v).c_str(), utf(env, n1).c_str(), utf(env, n2).c_str(),
           utf(env, n3).c_str());
    jmethodID mI = (*env)->GetMethodID(env, cls, "mI", "(I)I");
    jvalue a[1];
    // All four calls pass 3, so a difference in the results comes from the method chosen and not
    // from the argument.
    a[0].i = 3;
    r.line("virtual %d, nonvirtual %d, %d, %d", (*env)->CallIntMethod(env, o, mI, 3),
           (*env)->CallNonvirtualIntMethod(env, o, cls, mI, 3), callNonvirtualIntV(env, o, cls, mI, 3),
           (*env)->CallNonvirtualIntMethodA(env, o, cls, mI, a));
    return r.make(env);
}

// Makes one object with each form, from a, b and c in turn, and reads the name field back to show
// which string each constructor received.
JNIEXPORT jstring JNICALL Java_JniCalls_newObjects(JNIEnv* env, jclass cls, jstring a, jstring b, jstring c) {
    Report r;
    jmethodID ctor = (*env)->GetMethodID(env, cls, "<init>", "(Ljava/lang/String;)V");
    jfieldID name = (*env)->GetFieldID(env, cls, "name", "Ljava/lang/String;");
    jvalue args[1];
    args[0].l = c;
    jobject o1 = (*env)->NewObject(env, cls, ctor, a);
    jobject o2 = newObjectV(env, cls, ctor, b);
    jobject o3 = (*env)->NewObjectA(env, cls, ctor, args);
    r.line("NewObject %s %s %s, instance %d", utf(env, (*env)->GetObjectField(env, o1, name)).c_str(),
           utf(env, (*env)->GetObjectField(env, o2, name)).c_str(),
           utf(env, (*env)->GetObjectField(env, o3, name)).c_str(), (*env)->IsInstanceOf(env, o1, cls));
    // AllocObject runs no constructor or field initializer, so name keeps its default null and utf
    // prints it as "null". The object is still a proper instance of cls.
    jobject raw = (*env)->AllocObject(env, cls);
    r.line("AllocObject name %s, instance %d", utf(env, (*env)->GetObjectField(env, raw, name)).c_str(),
           (*env)->IsInstanceOf(env, raw, cls));
    return r.make(env);
}

// Neither class can be instantiated, so AllocObject should return NULL with an
// InstantiationException pending. Both the result and the exception are reported.
JNIEXPORT jstring JNICALL Java_JniCalls_allocAbstract(JNIEnv* env, jclass) {
    Report r;
    jclass number = (*env)->FindClass(env, "java/lang/Number");
    jobject o = (*env)->AllocObject(env, number);
    r.line("AllocObject of an abstract class %s: %s", o == nullptr ? "NULL" : "object",
           takeException(env, false).c_str());
    // This lookup may run only because takeException has cleared the exception of the first
    // attempt.
    jclass runnable = (*env)->FindClass(env, "java/lang/Runnable");
    o = (*env)->AllocObject(env, runnable);
    r.line("AllocObject of an interface %s: %s", o == nullptr ? "NULL" : "object", takeException(env, false).c_str());
    return r.make(env);
}

// cls must be in the form FindClass takes, with slashes, as in java/lang/RuntimeException.
JNIEXPORT void JNICALL Java_JniCalls_throwNew(JNIEnv* env, jclass, jstring cls, jstring msg) {
    std::string name = utf(env, cls);
    jclass c = (*env)->FindClass(env, name.c_str());
    // When the class is not found, the error raised by FindClass stays pending and reaches the
    // Java caller in place of the requested exception.
    if (c == nullptr)
        return;
    // A null message needs its own branch because utf would turn it into the text "null", and
    // getMessage would then return a string instead of null.
    if (msg == nullptr) {
        (*env)->ThrowNew(env, c, nullptr);
        return;
    }
    std::string m = utf(env, msg);
    (*env)->ThrowNew(env, c, m.c_str());
}

// Raises the caller's own object, so Java can check that the same instance comes back. The throw
// takes effect on return to Java.
JNIEXPORT void JNICALL Java_JniCalls_throwObject(JNIEnv* env, jclass, jthrowable t) { (*env)->Throw(env, t); }

JNIEXPORT jstring JNICALL Java_JniCalls_callThrowing(JNIEnv* env, jclass cls) {
    Report r;
    jmethodID thrower = (*env)->GetStaticMethodID(env, cls, "thrower", "()V");
    (*env)->CallStaticVoidMethod(env, cls, thrower);
    // The check must come before takeException, which clears the exception. It gives 1 if thrower
    // threw.
    jboolean check = (*env)->ExceptionCheck(env);
    // Kept as a statement of its own: inside the r.line call the second ExceptionCheck might be
    // evaluated before the clear.
    std::string e = takeException(env);
    r.line("check %d, %s, check after clear %d", check, e.c_str(), (*env)->ExceptionCheck(env));
    return r.make(env);
}

// Unlike callThrowing this leaves the exception alone, so it is thrown in the Java caller when the
// native returns.
JNIEXPORT void JNICALL Java_JniCalls_propagate(JNIEnv* env, jclass cls) {
    jmethodID thrower = (*env)->GetStaticMethodID(env, cls, "thrower", "()V");
    (*env)->CallStaticVoidMethod(env, cls, thrower);
}

JNIEXPORT jint JNICALL Java_JniCalls_afterPending(JNIEnv* env, jclass cls) {
    // The exception thrown from this class is not cleared before the return. Java therefore
    // receives it and never sees the int result.
    jclass rt = (*env)->FindClass(env, "java/lang/RuntimeException");
    (*env)->ThrowNew(env, rt, "first");
    jmethodID bump = (*env)->GetStaticMethodID(env, cls, "bump", "()I");
    // With an exception pending the call runs nothing and gives 0.
    return (*env)->CallStaticIntMethod(env, cls, bump) + 1;
}

JNIEXPORT jstring JNICALL Java_JniCalls_findClass(JNIEnv* env, jclass, jstring name, jboolean withMessage) {
    Report r;
    std::string n = utf(env, name);
    // Expects slashes, while getName answers with dots: java/lang/String is reported as
    // java.lang.String.
    jclass c = (*env)->FindClass(env, n.c_str());
    if (c != nullptr) {
        // c is itself an object of class java.lang.Class, and getName is called on it directly.
        // className would give the name of its class instead, java.lang.Class.
        jclass classClass = (*env)->GetObjectClass(env, c);
        jmethodID getName = (*env)->GetMethodID(env, classClass, "getName", "()Ljava/lang/String;");
        r.line("FindClass %s: %s", n.c_str(), utf(env, (*env)->CallObjectMethod(env, c, getName)).c_str());
    } else {
        // withMessage lets the Java side leave out the message and compare the exception class
        // alone.
        r.line("FindClass %s: NULL, %s", n.c_str(), takeException(env, withMessage).c_str());
    }
    return r.make(env);
}

// Enters the monitor of o twice and exits three times, asking holdsLock after each change. Every
// step is a separate statement because the results depend on this order.
JNIEXPORT jstring JNICALL Java_JniCalls_monitors(JNIEnv* env, jclass, jobject o) {
    Report r;
    jclass thread = (*env)->FindClass(env, "java/lang/Thread");
    jmethodID holds = (*env)->GetStaticMethodID(env, thread, "holdsLock", "(Ljava/lang/Object;)Z");
    jint e1 = (*env)->MonitorEnter(env, o);
    // The same thread may enter again without blocking, which raises the entry count from 1 to 2.
    jint e2 = (*env)->MonitorEnter(env, o);
    jboolean h1 = (*env)->CallStaticBooleanMethod(env, thread, holds, o);
    jint x1 = (*env)->MonitorExit(env, o);
    // The count is now 1, so the thread should still own the monitor; only the second exit
    // releases it. From a count of 0 at the start, the three answers are 1, 1 and 0.
    jboolean h2 = (*env)->CallStaticBooleanMethod(env, thread, holds, o);
    jint x2 = (*env)->MonitorExit(env, o);
    jboolean h3 = (*env)->CallStaticBooleanMethod(env, thread, holds, o);
    // The thread no longer owns the monitor unless the caller held it already, so this exit
    // returns a nonzero code and leaves an IllegalMonitorStateException pending.
    jint x3 = (*env)->MonitorExit(env, o);
    // takeException clears the exception from the extra exit, so the report can be turned into a
    // string and returned normally.
    r.line("enter %d %d holds %d, exit %d holds %d, exit %d holds %d, exit again %d: %s", e1, e2, h1, x1, h2, x2,
           h3, x3, takeException(env).c_str());
    return r.make(env);
}
}
