// Test natives of tests/java/jni/JniRefs.java: local references beyond the
// first chunk, local frames, capacity, deletion, global and weak global
// references and ExceptionDescribe.
#include "include/jni.h"
#include "tests/java/natives/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Each native drives one group of JNI reference functions; most gather what they saw with line()
// and return it through flush() as one String, so that the Java side has a single text to check.
// keptRef is what lives on between calls: keep fills it, kept and keptIs read it, and drop deletes
// it and sets it back to null. The other references are local ones, which end with the frame they
// were made in or with the native call.
jobject keptRef; // a global reference between calls

} // namespace

extern "C" {

// n local references to o, all alive at once (no capacity asked for first).
JNIEXPORT jint JNICALL Java_JniRefs_manyLocals(JNIEnv* env, jclass, jobject o, jint n) {
    jobject* refs = (jobject*)malloc(sizeof(jobject) * (size_t)n);
    for (jint i = 0; i < n; i++)
        refs[i] = (*env)->NewLocalRef(env, o);
    // Checked only after the first loop has made all n references, so an early handle must still
    // be good when the last one has been added.
    jint good = 0;
    for (jint i = 0; i < n; i++)
        if (refs[i] != nullptr && (*env)->IsSameObject(env, refs[i], o))
            good++;
    free(refs);
    return good;
}

JNIEXPORT jstring JNICALL Java_JniRefs_frames(JNIEnv* env, jclass, jobject o) {
    jint pushed = (*env)->PushLocalFrame(env, 10);
    jobject inner = nullptr;
    for (int i = 0; i < 50; i++)
        inner = (*env)->NewLocalRef(env, o);
    // The pop ends all 50 references of the frame, though only 10 were asked for, and hands
    // inner's object to the frame below as a new reference. inner itself must not be used
    // afterwards.
    jobject outer = (*env)->PopLocalFrame(env, inner);
    line("push %d, pop with result %d", pushed, outer != nullptr && (*env)->IsSameObject(env, outer, o));
    pushed = (*env)->PushLocalFrame(env, 4);
    (*env)->NewLocalRef(env, o);
    jobject none = (*env)->PopLocalFrame(env, nullptr);
    line("push %d, pop without result %s", pushed, none == nullptr ? "NULL" : "not NULL");
    // Nested frames, each result handed one frame down.
    int depth = 0;
    for (int i = 0; i < 100; i++)
        if ((*env)->PushLocalFrame(env, 2) == 0)
            depth++;
    jobject r = (*env)->NewLocalRef(env, o);
    // r has to be replaced at each pop, because the old handle dies with its frame. Popping depth
    // times, not 100, keeps pops and successful pushes equal.
    for (int i = 0; i < depth; i++)
        r = (*env)->PopLocalFrame(env, r);
    line("nested %d, result %d", depth, (*env)->IsSameObject(env, r, o));
    return flush(env);
}

JNIEXPORT jstring JNICALL Java_JniRefs_capacity(JNIEnv* env, jclass) {
    line("ensure 0: %d, -5: %d, 100: %d", (*env)->EnsureLocalCapacity(env, 0), (*env)->EnsureLocalCapacity(env, -5),
         (*env)->EnsureLocalCapacity(env, 100));
    // The result is stored before the report is written, since the order in which arguments are
    // evaluated is not fixed and pendingName must look after the call. It also clears the
    // exception, so the next JNI call starts with none pending.
    jint big = (*env)->EnsureLocalCapacity(env, 0x3FFFFFFF);
    line("ensure a huge capacity: %d %s", big, pendingName(env).c_str());
    jint push = (*env)->PushLocalFrame(env, 0x3FFFFFFF);
    line("push a huge frame: %d %s", push, pendingName(env).c_str());
    return flush(env);
}

JNIEXPORT jstring JNICALL Java_JniRefs_deletes(JNIEnv* env, jclass, jobject o) {
    jobject a = (*env)->NewLocalRef(env, o);
    (*env)->DeleteLocalRef(env, a);
    (*env)->DeleteLocalRef(env, a); // a second time: no change
    jobject b = (*env)->NewLocalRef(env, o);
    jobject c = (*env)->NewLocalRef(env, o);
    // This compares handles, not objects. Had the double delete freed the slot twice, b and c
    // could have received the same handle.
    line("reused %d, next is new %d, both alive %d", a == b, c != b,
         (*env)->IsSameObject(env, b, o) && (*env)->IsSameObject(env, c, o));
    // A reference deleted below a pushed frame goes back to its own frame.
    jobject below = (*env)->NewLocalRef(env, o);
    (*env)->PushLocalFrame(env, 4);
    (*env)->DeleteLocalRef(env, below);
    (*env)->PopLocalFrame(env, nullptr);
    jobject again = (*env)->NewLocalRef(env, o);
    line("deleted below a frame reused %d", again == below);
    (*env)->DeleteLocalRef(env, nullptr);
    // Deleting the argument clears it.
    (*env)->DeleteLocalRef(env, o);
    line("argument after delete is null %d", (*env)->IsSameObject(env, o, nullptr));
    // A result whose object is null (the cleared argument) comes back as NULL.
    (*env)->PushLocalFrame(env, 1);
    jobject back = (*env)->PopLocalFrame(env, o);
    line("pop of a null object %s", back == nullptr ? "NULL" : "not NULL");
    return flush(env);
}

JNIEXPORT void JNICALL Java_JniRefs_keep(JNIEnv* env, jclass, jobject o) { keptRef = (*env)->NewGlobalRef(env, o); }
JNIEXPORT jobject JNICALL Java_JniRefs_kept(JNIEnv* env, jclass) {
    return keptRef != nullptr ? (*env)->NewLocalRef(env, keptRef) : nullptr;
}
JNIEXPORT jboolean JNICALL Java_JniRefs_keptIs(JNIEnv* env, jclass, jobject o) {
    return (*env)->IsSameObject(env, keptRef, o);
}
JNIEXPORT void JNICALL Java_JniRefs_drop(JNIEnv* env, jclass) {
    (*env)->DeleteGlobalRef(env, keptRef);
    // With null here, kept returns null and keptIs is true for a null argument only.
    keptRef = nullptr;
}

JNIEXPORT jstring JNICALL Java_JniRefs_weak(JNIEnv* env, jclass, jobject o) {
    jweak w = (*env)->NewWeakGlobalRef(env, o);
    // The weak reference does not keep the object alive; the local one made from it does.
    jobject strong = (*env)->NewLocalRef(env, w);
    line("weak same %d, local from weak same %d", (*env)->IsSameObject(env, w, o), (*env)->IsSameObject(env, strong, o));
    (*env)->DeleteWeakGlobalRef(env, w);
    return flush(env);
}

JNIEXPORT jstring JNICALL Java_JniRefs_nulls(JNIEnv* env, jclass) {
    line("NewGlobalRef(NULL) %s, NewLocalRef(NULL) %s, NewWeakGlobalRef(NULL) %s, IsSameObject(NULL, NULL) %d",
         (*env)->NewGlobalRef(env, nullptr) == nullptr ? "NULL" : "ref",
         (*env)->NewLocalRef(env, nullptr) == nullptr ? "NULL" : "ref",
         (*env)->NewWeakGlobalRef(env, nullptr) == nullptr ? "NULL" : "ref", (*env)->IsSameObject(env, nullptr, nullptr));
    (*env)->DeleteGlobalRef(env, nullptr);
    (*env)->DeleteWeakGlobalRef(env, nullptr);
    return flush(env);
}

JNIEXPORT jboolean JNICALL Java_JniRefs_describe(JNIEnv* env, jclass) {
    jclass c = (*env)->FindClass(env, "java/lang/IllegalStateException");
    (*env)->ThrowNew(env, c, "described on standard error");
    (*env)->ExceptionDescribe(env);
    // ExceptionDescribe clears the pending exception as a side effect, so false is the expected
    // answer.
    return (*env)->ExceptionCheck(env);
}
}
