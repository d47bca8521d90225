// Test natives of tests/java/loading (DefineMore, RegNatives): RegisterNatives and UnregisterNatives
// on classes loaded at run time and on a class of the image (RegNatives),
// and DefineClass into the system and boot loaders (DefineMore).
#include "include/jni.h"

#include <cstdio>
#include <cstring>

namespace {

// ---- Functions bound to NativeHost by RegisterNatives ----

jint hostAdd(JNIEnv*, jclass, jint a, jint b) {
    return a + b;
}

jint hostMul(JNIEnv*, jclass, jint a, jint b) {
    return a * b;
}

jlong hostMix(JNIEnv*, jclass, jint a, jlong b, jdouble c) {
    return (jlong)a * 1000 + b + (jlong)(c * 10);
}

jstring hostEcho(JNIEnv* env, jclass, jstring s) {
    if (s == nullptr)
        return nullptr;
    const char* c = (*env)->GetStringUTFChars(env, s, nullptr);
    if (c == nullptr)
        return nullptr;
    char buf[200];
    snprintf(buf, sizeof buf, "echo:%s", c);
    (*env)->ReleaseStringUTFChars(env, s, c);
    return (*env)->NewStringUTF(env, buf);
}

jint hostPlusBase(JNIEnv* env, jobject self, jint x) {
    jclass c = (*env)->GetObjectClass(env, self);
    jfieldID base = (*env)->GetFieldID(env, c, "base", "I");
    if (base == nullptr)
        return -1;
    return (*env)->GetIntField(env, self, base) + x;
}

jboolean hostHoldsOwnLock(JNIEnv* env, jobject self) {
    jclass thread = (*env)->FindClass(env, "java/lang/Thread");
    if (thread == nullptr)
        return JNI_FALSE;
    jmethodID holds = (*env)->GetStaticMethodID(env, thread, "holdsLock", "(Ljava/lang/Object;)Z");
    if (holds == nullptr)
        return JNI_FALSE;
    return (*env)->CallStaticBooleanMethod(env, thread, holds, self);
}

jint imageAlternative(JNIEnv*, jclass) {
    return 2;
}

// ---- Record tables ----

#define ROW(name, sig, fn) {(char*)name, (char*)sig, (void*)fn}

const JNINativeMethod allRows[] = {
    ROW("add", "(II)I", hostAdd),
    ROW("mix", "(IJD)J", hostMix),
    ROW("echo", "(Ljava/lang/String;)Ljava/lang/String;", hostEcho),
    ROW("plusBase", "(I)I", hostPlusBase),
    ROW("holdsOwnLock", "()Z", hostHoldsOwnLock),
};
const JNINativeMethod mulRows[] = {ROW("add", "(II)I", hostMul)};
const JNINativeMethod unknownNameRows[] = {ROW("nosuch", "(II)I", hostAdd)};
const JNINativeMethod badSignatureRows[] = {ROW("add", "(JJ)J", hostAdd)};
const JNINativeMethod notNativeRows[] = {ROW("plain", "()I", hostAdd)};
// Object.hashCode is native, but NativeHost does not declare it.
const JNINativeMethod inheritedRows[] = {ROW("hashCode", "()I", hostAdd)};
// A good record before a bad one: the good one must stay unbound.
const JNINativeMethod partialRows[] = {
    ROW("echo", "(Ljava/lang/String;)Ljava/lang/String;", hostEcho),
    ROW("missing", "()V", hostAdd),
};
const JNINativeMethod imageRows[] = {ROW("imageNative", "()I", imageAlternative)};
const JNINativeMethod imageBadRows[] = {
    ROW("imageNative", "()I", imageAlternative),
    ROW("nosuch", "()I", imageAlternative),
};

#undef ROW

struct Table {
    const char* name;
    const JNINativeMethod* rows;
    jint count;
};

#define TABLE(name, rows) {name, rows, (jint)(sizeof rows / sizeof rows[0])}

const Table tables[] = {
    TABLE("all", allRows),
    TABLE("mul", mulRows),
    TABLE("unknownName", unknownNameRows),
    TABLE("badSignature", badSignatureRows),
    TABLE("notNative", notNativeRows),
    TABLE("inherited", inheritedRows),
    TABLE("partial", partialRows),
    TABLE("image", imageRows),
    TABLE("imageBad", imageBadRows),
    {"none", allRows, 0},
};

#undef TABLE

// "result N", followed by ", " and the pending exception's toString()
// (which is cleared) when there is one.
jstring describe(JNIEnv* env, jint result) {
    char buf[400];
    int n = snprintf(buf, sizeof buf, "result %d", (int)result);
    jthrowable t = (*env)->ExceptionOccurred(env);
    if (t != nullptr) {
        (*env)->ExceptionClear(env);
        jclass c = (*env)->GetObjectClass(env, t);
        jmethodID toString = (*env)->GetMethodID(env, c, "toString", "()Ljava/lang/String;");
        jstring s = toString != nullptr ? (jstring)(*env)->CallObjectMethod(env, t, toString) : nullptr;
        const char* text = s != nullptr ? (*env)->GetStringUTFChars(env, s, nullptr) : nullptr;
        snprintf(buf + n, sizeof buf - (size_t)n, ", %s", text != nullptr ? text : "(no text)");
        if (text != nullptr)
            (*env)->ReleaseStringUTFChars(env, s, text);
        (*env)->ExceptionClear(env);
    }
    return (*env)->NewStringUTF(env, buf);
}

jbyte* bytesOf(JNIEnv* env, jbyteArray bytes, jsize* length) {
    *length = (*env)->GetArrayLength(env, bytes);
    return (*env)->GetByteArrayElements(env, bytes, nullptr);
}

} // namespace

extern "C" {

// ---- RegNatives ----

JNIEXPORT jstring JNICALL Java_RegNatives_register(JNIEnv* env, jclass, jclass target, jstring which) {
    const char* w = (*env)->GetStringUTFChars(env, which, nullptr);
    if (w == nullptr)
        return nullptr;
    const Table* table = nullptr;
    for (const Table& t : tables) {
        if (strcmp(t.name, w) == 0)
            table = &t;
    }
    (*env)->ReleaseStringUTFChars(env, which, w);
    if (table == nullptr) {
        jclass iae = (*env)->FindClass(env, "java/lang/IllegalArgumentException");
        if (iae != nullptr)
            (*env)->ThrowNew(env, iae, "no such table");
        return nullptr;
    }
    return describe(env, (*env)->RegisterNatives(env, target, table->rows, table->count));
}

JNIEXPORT jstring JNICALL Java_RegNatives_unregister(JNIEnv* env, jclass, jclass target) {
    return describe(env, (*env)->UnregisterNatives(env, target));
}

// Bound when the image is built; RegisterNatives must not replace it.
JNIEXPORT jint JNICALL Java_RegNatives_imageNative(JNIEnv*, jclass) {
    return 1;
}

// ---- DefineMore ----

// DefineClass of the array's first length bytes (all of them when length is
// negative; a NULL array gives a NULL buffer); NULL with the exception
// pending when it fails.
JNIEXPORT jclass JNICALL Java_DefineMore_define(JNIEnv* env, jclass, jstring name, jobject loader,
                                                jbyteArray bytes, jint length) {
    const char* n = name != nullptr ? (*env)->GetStringUTFChars(env, name, nullptr) : nullptr;
    jsize all = 0;
    jbyte* b = bytes != nullptr ? bytesOf(env, bytes, &all) : nullptr;
    jclass c = (*env)->DefineClass(env, n, loader, b, length < 0 ? all : length);
    if (b != nullptr)
        (*env)->ReleaseByteArrayElements(env, bytes, b, JNI_ABORT);
    if (n != nullptr)
        (*env)->ReleaseStringUTFChars(env, name, n);
    return c;
}
}
