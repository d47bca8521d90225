// io_fake.h: the JNI functions that the io natives use beyond those of the
// zip tests' fake table: NewObject (recording its class and arguments),
// GetMethodID, String regions and byte array regions, object array reads.
#pragma once

#include "tests/unit/support/fakejni.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace {

// The last object made through NewObject: its constructor arguments.
struct MadeObject {
    std::string className;
    std::string signature;
    jobject first = nullptr;
    jobject second = nullptr;
};
MadeObject lastMade;
std::vector<std::string> methodSignatures;

// Method ids are 1-based positions in methodSignatures: the first lookup returns 1, so no id is
// null, and fakeNewObject takes 1 off to find the signature again. The class handle is read the
// same way, as 1 plus an index into classNames. A null class wraps round to a huge index, and at()
// throws.
jmethodID fakeGetMethodID(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    (void)name;
    lastMade.className = FakeJNI::self(env)->classNames.at((size_t)(uintptr_t)cls - 1);
    methodSignatures.push_back(sig);
    return (jmethodID)(uintptr_t)methodSignatures.size();
}

// Reads exactly two references from the variable arguments, so it serves only constructors called
// with at least two object arguments.
jobject fakeNewObject(JNIEnv*, jclass, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    lastMade.signature = methodSignatures.at((size_t)(uintptr_t)id - 1);
    lastMade.first = va_arg(args, jobject);
    lastMade.second = va_arg(args, jobject);
    va_end(args);
    // One static object answers every call, so tests tell results apart through lastMade and not
    // by the returned pointer.
    static FakeObject made;
    return (jobject)&made;
}

void fakeGetStringRegion(JNIEnv*, jstring s, jsize start, jsize n, jchar* buf) {
    const std::string& utf = ((FakeString*)s)->utf;
    // The cast through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (jsize i = 0; i < n; i++)
        buf[i] = (jchar)(unsigned char)utf.at((size_t)(start + i));
}

jstring fakeNewString(JNIEnv* env, const jchar* chars, jsize n) {
    std::string text;
    for (jsize i = 0; i < n; i++)
        text.push_back((char)chars[i]);
    return (jstring)FakeJNI::self(env)->string(text);
}

inline void fakeGetByteArrayRegion(JNIEnv*, jbyteArray a, jsize start, jsize n, jbyte* buf) {
    FakeArray* fa = (FakeArray*)a;
    ASSERT_LE((size_t)start + (size_t)n, fa->data.size());
    memcpy(buf, fa->data.data() + start, (size_t)n);
}

jobject fakeGetObjectArrayElement(JNIEnv*, jobjectArray a, jsize i) { return ((FakeArray*)a)->objects.at((size_t)i); }

// Call this on a FakeJNI before the native under test runs. methodSignatures keeps growing between
// tests, which leaves earlier ids valid.
void addIoFunctions(FakeJNI& jni) {
    jni.table.GetMethodID = fakeGetMethodID;
    jni.table.NewObject = fakeNewObject;
    jni.table.GetStringRegion = fakeGetStringRegion;
    jni.table.NewString = fakeNewString;
    jni.table.GetByteArrayRegion = fakeGetByteArrayRegion;
    jni.table.GetObjectArrayElement = fakeGetObjectArrayElement;
    lastMade = MadeObject();
}

} // namespace
