// Test natives of tests/java/jni/JniFatal.java and JniThrowNull.java: JNI
// misuse that ends the process through FatalError.
#include "include/jni.h"
#include "native/vm.h"

#include <cstdio>

namespace {

void exitProcedure(void) { fprintf(stderr, "exit procedure ran\n"); }

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_JniFatal_onExit(JNIEnv*, jclass) { QORvmOnExit(exitProcedure); }

JNIEXPORT jint JNICALL Java_JniFatal_callLongAsInt(JNIEnv* env, jclass cls) {
    jmethodID m = (*env)->GetStaticMethodID(env, cls, "aLong", "()J");
    return (*env)->CallStaticIntMethod(env, cls, m);
}

JNIEXPORT void JNICALL Java_JniThrowNull_throwNull(JNIEnv* env, jclass) { (*env)->Throw(env, nullptr); }
}
