// fakejni.h: a JNI function table over plain test records, enough for the
// java.util.zip natives: objects with named fields, byte arrays, class
// lookup by name, exceptions and native registration are recorded so that
// tests can check what a native did.
#pragma once

#include "include/jni.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

// A native under test gets a JNIEnv* that points into a FakeJNI, and the table functions step back
// from it to the record that holds the state. Class references and field ids are numbers counted
// from 1 into name lists, while objects, arrays and strings are pointers to the Fake structs, so a
// handle must go only to functions of its own kind. Table entries not set in the constructor stay
// null. Arrays and strings are freed with the FakeJNI, so read results before it goes; it neither
// makes nor frees a FakeObject.
struct FakeArray {
    std::vector<jbyte> data;
    bool isObjectArray = false;
    std::vector<jobject> objects;
};

// Getters read through operator[], so a field the test never set reads as 0 or null and is added
// to the map. Primitive types share jlong storage, and the int and boolean getters narrow it.
struct FakeObject {
    std::map<std::string, jlong> values;      // primitive fields by name
    std::map<std::string, jobject> objects;   // reference fields by name
};

struct FakeString {
    std::string utf;
};

// Must stay where it was constructed: tablePointer holds the address of this object's own table,
// and the destructor deletes the listed arrays and strings, so a copy would share both.
struct FakeJNI {
    JNINativeInterface_ table;
    const JNINativeInterface_* tablePointer;
    std::vector<std::string> fieldNames;       // field id i + 1 -> name
    std::vector<std::string> classNames;       // class "reference" i + 1 -> name
    // Empty means that no exception is pending; ExceptionCheck tests just this.
    std::string thrownClass;
    // Tells a null message from an empty one, since thrownMessage is "" for both.
    bool thrownHasMessage = false;
    std::string thrownMessage;
    // Back at 0 after a native returns when its pins and releases balance; pins shows whether it
    // pinned at all.
    int pinned = 0;                            // arrays pinned now
    int pins = 0;                              // pins ever
    std::vector<std::string> registered;       // "name signature"
    std::vector<FakeArray*> madeArrays;
    std::vector<FakeString*> madeStrings;

    // In C++ a JNIEnv is a struct that starts with the function table pointer, so the address of
    // this member can serve as one.
    JNIEnv* env() { return (JNIEnv*)&tablePointer; }

    ~FakeJNI() {
        for (FakeArray* a : madeArrays)
            delete a;
        for (FakeString* s : madeStrings)
            delete s;
    }

    // Reverses env(): taking the member's offset from its address gives the start of the FakeJNI.
    // It works only for a pointer that came from env().
    static FakeJNI* self(JNIEnv* env) {
        return (FakeJNI*)((char*)env - offsetof(FakeJNI, tablePointer));
    }
    // Id 1 is fieldNames[0]. A null id wraps to the largest size_t, and at() throws.
    const std::string& field(jfieldID id) const { return fieldNames.at((size_t)(uintptr_t)id - 1); }
    // Call this between natives that throw, since ThrowNew expects no exception to be pending.
    void clearException() {
        thrownClass.clear();
        thrownMessage.clear();
        thrownHasMessage = false;
    }

    FakeJNI() {
        // The lambdas below capture nothing, as they must to convert to C function pointers, so
        // each one reaches its state through self(env).
        memset(&table, 0, sizeof table);
        tablePointer = &table;
        table.GetFieldID = [](JNIEnv* env, jclass, const char* name, const char*) -> jfieldID {
            FakeJNI* f = self(env);
            // Each lookup appends, so asking twice gives two ids for one name. The id is the size
            // after the push and thus never null: lookups here and in FindClass always succeed.
            f->fieldNames.push_back(name);
            return (jfieldID)(uintptr_t)f->fieldNames.size();
        };
        table.FindClass = [](JNIEnv* env, const char* name) -> jclass {
            FakeJNI* f = self(env);
            f->classNames.push_back(name);
            return (jclass)(uintptr_t)f->classNames.size();
        };
        table.ThrowNew = [](JNIEnv* env, jclass cls, const char* msg) -> jint {
            FakeJNI* f = self(env);
            // A failure is recorded but execution goes on, and the new exception replaces the old
            // one.
            EXPECT_TRUE(f->thrownClass.empty()) << "second exception " << f->thrownClass;
            f->thrownClass = f->classNames.at((size_t)(uintptr_t)cls - 1);
            f->thrownHasMessage = msg != nullptr;
            f->thrownMessage = msg != nullptr ? msg : "";
            return 0;
        };
        table.Throw = [](JNIEnv* env, jthrowable) -> jint {
            // The object is not kept; this fixed text only marks that something was thrown, and
            // the message fields stay as they were.
            self(env)->thrownClass = "(thrown object)";
            return 0;
        };
        table.ExceptionCheck = [](JNIEnv* env) -> jboolean { return !self(env)->thrownClass.empty(); };
        table.DeleteLocalRef = [](JNIEnv*, jobject) {};
        table.RegisterNatives = [](JNIEnv* env, jclass, const JNINativeMethod* m, jint n) -> jint {
            for (jint i = 0; i < n; i++)
                self(env)->registered.push_back(std::string(m[i].name) + " " + m[i].signature);
            return 0;
        };
        table.GetLongField = [](JNIEnv* env, jobject o, jfieldID id) -> jlong {
            return ((FakeObject*)o)->values[self(env)->field(id)];
        };
        table.GetIntField = [](JNIEnv* env, jobject o, jfieldID id) -> jint {
            return (jint)((FakeObject*)o)->values[self(env)->field(id)];
        };
        table.GetBooleanField = [](JNIEnv* env, jobject o, jfieldID id) -> jboolean {
            return (jboolean)((FakeObject*)o)->values[self(env)->field(id)];
        };
        table.GetObjectField = [](JNIEnv* env, jobject o, jfieldID id) -> jobject {
            return ((FakeObject*)o)->objects[self(env)->field(id)];
        };
        table.SetLongField = [](JNIEnv* env, jobject o, jfieldID id, jlong v) {
            ((FakeObject*)o)->values[self(env)->field(id)] = v;
        };
        table.SetIntField = [](JNIEnv* env, jobject o, jfieldID id, jint v) {
            ((FakeObject*)o)->values[self(env)->field(id)] = v;
        };
        table.SetBooleanField = [](JNIEnv* env, jobject o, jfieldID id, jboolean v) {
            ((FakeObject*)o)->values[self(env)->field(id)] = v;
        };
        table.SetObjectField = [](JNIEnv* env, jobject o, jfieldID id, jobject v) {
            ((FakeObject*)o)->objects[self(env)->field(id)] = v;
        };
        table.GetArrayLength = [](JNIEnv*, jarray a) -> jsize {
            FakeArray* fa = (FakeArray*)a;
            return fa->isObjectArray ? (jsize)fa->objects.size() : (jsize)fa->data.size();
        };
        table.GetPrimitiveArrayCritical = [](JNIEnv* env, jarray a, jboolean*) -> void* {
            // The caller gets the array's own storage, so writes show at once and release has
            // nothing to copy back.
            self(env)->pinned++;
            self(env)->pins++;
            FakeArray* fa = (FakeArray*)a;
            // data() of an empty vector may be null, which a native would take for a failed pin.
            // The vector's own address is merely non-null and must not be read or written through.
            return fa->data.empty() ? (void*)&fa->data : (void*)fa->data.data();
        };
        table.ReleasePrimitiveArrayCritical = [](JNIEnv* env, jarray, void*, jint mode) {
            // Mode 0 is the normal release; JNI_COMMIT or JNI_ABORT fails the test.
            EXPECT_EQ(mode, 0);
            self(env)->pinned--;
        };
        table.NewByteArray = [](JNIEnv* env, jsize n) -> jbyteArray {
            FakeArray* a = new FakeArray;
            a->data.resize((size_t)n);
            self(env)->madeArrays.push_back(a);
            return (jbyteArray)a;
        };
        table.SetByteArrayRegion = [](JNIEnv*, jbyteArray a, jsize start, jsize n, const jbyte* buf) {
            FakeArray* fa = (FakeArray*)a;
            // On failure ASSERT_LE returns from the lambda, so the copy is skipped and the test
            // fails.
            ASSERT_LE((size_t)start + (size_t)n, fa->data.size());
            memcpy(fa->data.data() + start, buf, (size_t)n);
        };
        table.NewObjectArray = [](JNIEnv* env, jsize n, jclass, jobject) -> jobjectArray {
            FakeArray* a = new FakeArray;
            a->isObjectArray = true;
            // Elements start as null; the initial element argument is ignored.
            a->objects.resize((size_t)n);
            self(env)->madeArrays.push_back(a);
            return (jobjectArray)a;
        };
        table.SetObjectArrayElement = [](JNIEnv*, jobjectArray a, jsize i, jobject v) {
            ((FakeArray*)a)->objects.at((size_t)i) = v;
        };
        table.NewStringUTF = [](JNIEnv* env, const char* utf) -> jstring {
            FakeString* s = new FakeString{utf};
            self(env)->madeStrings.push_back(s);
            return (jstring)s;
        };
        table.GetStringUTFLength = [](JNIEnv*, jstring s) -> jsize { return (jsize)((FakeString*)s)->utf.size(); };
        // Counts bytes, which equals Java's count of UTF-16 units only for ASCII text.
        table.GetStringLength = [](JNIEnv*, jstring s) -> jsize { return (jsize)((FakeString*)s)->utf.size(); };
        table.GetStringUTFRegion = [](JNIEnv*, jstring s, jsize start, jsize n, char* buf) {
            // start and n are taken as byte positions, and no terminating zero is written.
            memcpy(buf, ((FakeString*)s)->utf.data() + start, (size_t)n);
        };
        table.GetStringUTFChars = [](JNIEnv*, jstring s, jboolean*) -> const char* {
            // Points into the FakeString itself, so it stays valid until the FakeJNI is destroyed
            // and release has nothing to do.
            return ((FakeString*)s)->utf.c_str();
        };
        table.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) {};
    }

    FakeArray* bytes(const std::string& s) {
        FakeArray* a = new FakeArray;
        a->data.assign(s.begin(), s.end());
        madeArrays.push_back(a);
        return a;
    }
    FakeArray* bytes(size_t n) { return bytes(std::string(n, '\0')); }
    FakeString* string(const std::string& s) {
        FakeString* fs = new FakeString{s};
        madeStrings.push_back(fs);
        return fs;
    }
};

static inline std::string arrayText(const FakeArray* a, size_t off, size_t n) {
    // The explicit length keeps zero bytes in the text; off + n must lie within the array.
    return std::string((const char*)a->data.data() + off, n);
}
