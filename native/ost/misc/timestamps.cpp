// timestamps.cpp: the natives of ost.misc.TimeStamps, Java's view of the
// VM's time-stamp table (JNI natives, entered GC-safe).
#include "include/jni.h"
#include "jni/jnienv.h"
#include "runtime/globals.h"
#include "runtime/timestamps.h"

extern "C" {

JNIEXPORT jboolean JNICALL Java_ost_misc_TimeStamps_isEnabled(JNIEnv*, jclass) {
    return QORglobals.timeStamping ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_ost_misc_TimeStamps_enable(JNIEnv*, jclass) { QORglobals.timeStamping = 1; }

JNIEXPORT void JNICALL Java_ost_misc_TimeStamps_printTimeStamps(JNIEnv* env, jclass) {
    (void)QORtimeStampPrintIfEnabled(QORjniEE(env));
}

JNIEXPORT jboolean JNICALL Java_ost_misc_TimeStamps_recordTimeStamps__I(JNIEnv* env, jclass, jint number) {
    return QORtimeStampRecord(QORjniEE(env), nullptr, number) ? JNI_TRUE : JNI_FALSE;
}

// A labelled stamp (number -1); a null label records an unlabelled one.
JNIEXPORT jboolean JNICALL Java_ost_misc_TimeStamps_recordTimeStamps__Ljava_lang_String_2(JNIEnv* env, jclass,
                                                                                      jstring label) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (label == nullptr)
        return QORtimeStampRecord(ee, nullptr, -1) ? JNI_TRUE : JNI_FALSE;
    const char* chars = (*env)->GetStringUTFChars(env, label, nullptr);
    if (chars == nullptr)
        return JNI_FALSE;
    const int made = QORtimeStampRecord(ee, chars, -1);
    (*env)->ReleaseStringUTFChars(env, label, chars);
    return made ? JNI_TRUE : JNI_FALSE;
}

} // extern "C"
