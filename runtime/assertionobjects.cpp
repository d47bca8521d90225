// assertionobjects.cpp: the Java object form of the assertion directives,
// which ClassLoader reads once to seed its own settings.
#include "runtime/assertion.h"

#include "include/jni.h"
#include "runtime/ee.h"
#include "runtime/globals.h"

// Fills names[] and flags[] from the list, whose head is the newest
// directive: from the last index downwards, so the arrays keep the order in
// which the directives were given. 1, or 0 with an exception pending.
static int fillArrays(JNIEnv* env, const QORAssertionDirective* list, jobjectArray names, jbooleanArray flags,
                      int count) {
    // With three directives the head goes to index 2 and the oldest to index 0. count must be the
    // list's exact length, or the indexes would miss one end of the arrays.
    int i = count - 1;
    for (const QORAssertionDirective* d = list; d != nullptr; d = d->next, i--) {
        // Each name's local reference is dropped once the array holds the string, so a long list
        // needs only one reference slot at a time.
        jstring name = (*env)->NewStringUTF(env, d->name);
        if (name == nullptr)
            return 0;
        (*env)->SetObjectArrayElement(env, names, i, name);
        (*env)->DeleteLocalRef(env, name);
        const jboolean enabled = d->enabled ? JNI_TRUE : JNI_FALSE;
        (*env)->SetBooleanArrayRegion(env, flags, i, 1, &enabled);
        // The array stores return no status, so a failure in them shows only as a pending
        // exception.
        if ((*env)->ExceptionCheck(env))
            return 0;
    }
    return 1;
}

jobject QORassertionNewStatusDirectives(QORExecutionEnv* ee) {
    JNIEnv* env = &ee->jniEnv;
    // Eight references cover the two classes, the result, the four arrays and the one name string
    // that fillArrays holds at a time.
    if ((*env)->PushLocalFrame(env, 8) < 0)
        return nullptr;
    jclass stringClass = (*env)->FindClass(env, "java/lang/String");
    jclass cls = stringClass != nullptr ? (*env)->FindClass(env, "java/lang/AssertionStatusDirectives") : nullptr;
    // AllocObject runs no constructor, so the fields are filled in one by one below.
    jobject result = cls != nullptr ? (*env)->AllocObject(env, cls) : nullptr;
    const int classCount = QORassertionCount(QORglobals.assertionClassList);
    const int packageCount = QORassertionCount(QORglobals.assertionPackageList);
    jobjectArray classes = nullptr, packages = nullptr;
    jbooleanArray classEnabled = nullptr, packageEnabled = nullptr;
    // Each array is created only if the step before it succeeded, so no further allocation is
    // tried with an exception pending. A non-null packageEnabled therefore proves that the whole
    // chain worked.
    if (result != nullptr) classes = (*env)->NewObjectArray(env, classCount, stringClass, nullptr);
    if (classes != nullptr) classEnabled = (*env)->NewBooleanArray(env, classCount);
    if (classEnabled != nullptr) packages = (*env)->NewObjectArray(env, packageCount, stringClass, nullptr);
    if (packages != nullptr) packageEnabled = (*env)->NewBooleanArray(env, packageCount);
    bool ok = packageEnabled != nullptr &&
              fillArrays(env, QORglobals.assertionClassList, classes, classEnabled, classCount) &&
              fillArrays(env, QORglobals.assertionPackageList, packages, packageEnabled, packageCount);
    if (ok) {
        // In field order: classes, classEnabled, packages, packageEnabled, deflt.
        static const struct { const char* name; const char* sig; } fields[] = {
            {"classes", "[Ljava/lang/String;"}, {"classEnabled", "[Z"},
            {"packages", "[Ljava/lang/String;"}, {"packageEnabled", "[Z"},
        };
        // The order must match fields[], because the loop pairs names and values by index.
        jobject values[] = {classes, classEnabled, packages, packageEnabled};
        for (unsigned i = 0; ok && i < sizeof fields / sizeof fields[0]; i++) {
            jfieldID f = (*env)->GetFieldID(env, cls, fields[i].name, fields[i].sig);
            // A failed lookup leaves its error pending; clearing ok stops the loop before another
            // JNI call and also skips the deflt lookup.
            if (f == nullptr)
                ok = false;
            else
                (*env)->SetObjectField(env, result, f, values[i]);
        }
        jfieldID deflt = ok ? (*env)->GetFieldID(env, cls, "deflt", "Z") : nullptr;
        if (deflt != nullptr)
            (*env)->SetBooleanField(env, result, deflt, QORglobals.assertionsEnabled ? JNI_TRUE : JNI_FALSE);
        else
            ok = false;
    }
    // Popping the frame frees every local reference made here and hands the result back as a new
    // reference in the caller's frame. On failure the frame is still popped and null is returned.
    return (*env)->PopLocalFrame(env, ok ? result : nullptr);
}
