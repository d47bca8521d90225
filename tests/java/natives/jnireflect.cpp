// Test natives of tests/java/jni/JniReflect.java: the reflection
// conversions and the class queries of the JNI function table.
#include "include/jni.h"

#include <string>

namespace {

// Copies the characters so that they can be released before returning. s must not be null. An
// embedded U+0000 does not cut the copy short, because modified UTF-8 writes it as c0 80.
std::string utf(JNIEnv* env, jstring s) {
    const char* c = (*env)->GetStringUTFChars(env, s, nullptr);
    std::string r = c;
    (*env)->ReleaseStringUTFChars(env, s, c);
    return r;
}

// isStatic picks the lookup function, and the two do not find each other's methods. When nothing
// matches, the result is null and JNI leaves an exception pending. n and s are locals so that
// their characters stay valid during the call.
jmethodID methodID(JNIEnv* env, jclass cls, jstring name, jstring sig, jboolean isStatic) {
    std::string n = utf(env, name), s = utf(env, sig);
    return isStatic ? (*env)->GetStaticMethodID(env, cls, n.c_str(), s.c_str())
                    : (*env)->GetMethodID(env, cls, n.c_str(), s.c_str());
}

// Works like methodID, but sig is a field type such as "I" or "Ljava/lang/String;" without
// parentheses.
jfieldID fieldID(JNIEnv* env, jclass cls, jstring name, jstring sig, jboolean isStatic) {
    std::string n = utf(env, name), s = utf(env, sig);
    return isStatic ? (*env)->GetStaticFieldID(env, cls, n.c_str(), s.c_str())
                    : (*env)->GetFieldID(env, cls, n.c_str(), s.c_str());
}

const char* yes(bool b) { return b ? "yes" : "no"; }

} // namespace

extern "C" {

// With the name <init> the result is a Constructor and not a Method. isStatic must describe id
// correctly, so the same flag serves the lookup and the conversion.
JNIEXPORT jobject JNICALL Java_JniReflect_toMethod(JNIEnv* env, jclass cls, jstring name, jstring sig,
                                                   jboolean isStatic) {
    jmethodID id = methodID(env, cls, name, sig, isStatic);
    // On a failed lookup the conversion is skipped, and the exception already pending reaches the
    // Java caller in place of the null.
    return id != nullptr ? (*env)->ToReflectedMethod(env, cls, id, isStatic) : nullptr;
}

// Goes from ID to reflected object and back and expects the same ID. name and sig must describe an
// existing method, as the ID is used directly.
JNIEXPORT jboolean JNICALL Java_JniReflect_roundTrip(JNIEnv* env, jclass cls, jstring name, jstring sig,
                                                     jboolean isStatic) {
    jmethodID id = methodID(env, cls, name, sig, isStatic);
    jobject m = (*env)->ToReflectedMethod(env, cls, id, isStatic);
    return m != nullptr && (*env)->FromReflectedMethod(env, m) == id;
}

// Converts only in the other direction, from a Method made on the Java side. The lookup passes
// JNI_FALSE, so m has to be an instance method.
JNIEXPORT jboolean JNICALL Java_JniReflect_fromMethod(JNIEnv* env, jclass cls, jobject m, jstring name, jstring sig) {
    return (*env)->FromReflectedMethod(env, m) == methodID(env, cls, name, sig, JNI_FALSE);
}

JNIEXPORT jboolean JNICALL Java_JniReflect_fromConstructor(JNIEnv* env, jclass cls, jobject c, jstring sig) {
    std::string s = utf(env, sig);
    // JNI knows constructors by the name <init>, and their descriptors return void: one taking an
    // int is "(I)V".
    return (*env)->FromReflectedMethod(env, c) == (*env)->GetMethodID(env, cls, "<init>", s.c_str());
}

// Follows toMethod: a failed lookup gives null with its exception pending, without trying the
// conversion.
JNIEXPORT jobject JNICALL Java_JniReflect_toField(JNIEnv* env, jclass cls, jstring name, jstring sig,
                                                  jboolean isStatic) {
    jfieldID id = fieldID(env, cls, name, sig, isStatic);
    return id != nullptr ? (*env)->ToReflectedField(env, cls, id, isStatic) : nullptr;
}

JNIEXPORT jboolean JNICALL Java_JniReflect_fromField(JNIEnv* env, jclass cls, jobject f, jstring name, jstring sig,
                                                     jboolean isStatic) {
    // True only if f stands for the very field that name, sig and isStatic select in cls.
    return (*env)->FromReflectedField(env, f) == fieldID(env, cls, name, sig, isStatic);
}

// Builds one string of three lines, for superclasses, assignability and instance checks, and lets
// the Java side compare it as a whole.
JNIEXPORT jstring JNICALL Java_JniReflect_classes(JNIEnv* env, jclass) {
    jclass object = (*env)->FindClass(env, "java/lang/Object");
    jclass string = (*env)->FindClass(env, "java/lang/String");
    jclass runnable = (*env)->FindClass(env, "java/lang/Runnable");
    jclass thread = (*env)->FindClass(env, "java/lang/Thread");
    // Array classes are named by descriptor, with L and ; around an element class, whereas plain
    // classes above are given by their slashed name alone.
    jclass ints = (*env)->FindClass(env, "[I");
    jclass longs = (*env)->FindClass(env, "[J");
    jclass strings = (*env)->FindClass(env, "[Ljava/lang/String;");
    jclass objects = (*env)->FindClass(env, "[Ljava/lang/Object;");
    std::string r;
    // Wrapping the literal in std::string is required, because two char pointers cannot be added.
    // IsSameObject is used and not ==, since two references to one class may have different
    // values.
    r += std::string("superclass of String is Object ") +
         yes((*env)->IsSameObject(env, (*env)->GetSuperclass(env, string), object));
    // Object has no superclass, and JNI also answers null for an interface such as Runnable. An
    // array class, in contrast, has Object as its superclass.
    r += std::string(", of Object ") + ((*env)->GetSuperclass(env, object) == nullptr ? "NULL" : "a class");
    r += std::string(", of Runnable ") + ((*env)->GetSuperclass(env, runnable) == nullptr ? "NULL" : "a class");
    r += std::string(", of int[] is Object ") + yes((*env)->IsSameObject(env, (*env)->GetSuperclass(env, ints), object));
    // The first class is the source and the second the target: String to Object is yes, the
    // reverse no.
    r += std::string("\nassignable String to Object ") + yes((*env)->IsAssignableFrom(env, string, object));
    r += std::string(", Object to String ") + yes((*env)->IsAssignableFrom(env, object, string));
    r += std::string(", int[] to Object ") + yes((*env)->IsAssignableFrom(env, ints, object));
    // Arrays of references follow their element types, so String[] fits Object[]. Primitive arrays
    // do not: int[] is no long[], although an int widens to a long.
    r += std::string(", String[] to Object[] ") + yes((*env)->IsAssignableFrom(env, strings, objects));
    r += std::string(", int[] to long[] ") + yes((*env)->IsAssignableFrom(env, ints, longs));
    r += std::string(", Thread to Runnable ") + yes((*env)->IsAssignableFrom(env, thread, runnable));
    jstring text = (*env)->NewStringUTF(env, "x");
    r += std::string("\ninstance: String of String ") + yes((*env)->IsInstanceOf(env, text, string));
    r += std::string(", of Runnable ") + yes((*env)->IsInstanceOf(env, text, runnable));
    // JNI counts a null reference as an instance of any class, so the answer is yes, unlike
    // instanceof in Java.
    r += std::string(", NULL of String ") + yes((*env)->IsInstanceOf(env, nullptr, string));
    jclass textClass = (*env)->GetObjectClass(env, text);
    r += std::string(", GetObjectClass is String ") + yes((*env)->IsSameObject(env, textClass, string));
    return (*env)->NewStringUTF(env, r.c_str());
}

// Without java.nio classes the direct-buffer functions answer as for a
// system without direct buffers, every time.
JNIEXPORT jstring JNICALL Java_JniReflect_directBuffers(JNIEnv* env, jclass) {
    // Static, because a direct buffer would go on using this memory after the native has returned.
    static char memory[16];
    std::string r;
    // The second round shows that the first left nothing behind that changes the answers.
    for (int round = 0; round < 2; round++) {
        jobject b = (*env)->NewDirectByteBuffer(env, memory, sizeof memory);
        // b may be null here; the null then goes on to both queries. JNI's answers without
        // direct-buffer support are a null address and a capacity of -1.
        void* address = (*env)->GetDirectBufferAddress(env, b);
        jlong capacity = (*env)->GetDirectBufferCapacity(env, b);
        jlong nullCapacity = (*env)->GetDirectBufferCapacity(env, nullptr);
        // ExceptionCheck only looks and does not clear, so an exception raised in the first round
        // would still be reported in the second.
        r += std::string(round == 0 ? "" : "; ") + "buffer " + (b == nullptr ? "NULL" : "object") + ", address " +
             (address == nullptr ? "NULL" : "set") + ", capacity " + std::to_string((long long)capacity) +
             ", of NULL " + std::to_string((long long)nullCapacity) + ", pending " +
             ((*env)->ExceptionCheck(env) ? "yes" : "no");
    }
    return (*env)->NewStringUTF(env, r.c_str());
}
}
