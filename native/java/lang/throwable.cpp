// throwable.cpp: the JNI native of java.lang.Throwable that turns one entry
// of the recorded backtrace into a StackTraceElement (the other Throwable
// natives are in runtime.cpp). Entered GC-safe.
#include "native/natives.h"

#include "runtime/stacktrace.h"

extern "C" jobject JNICALL Java_java_lang_Throwable_getStackTraceElement(JNIEnv* env, jobject self, jint index) {
    return QORthrowableGetStackTraceElementFromEnv(env, self, index);
}
