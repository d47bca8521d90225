// Test native of tests/java/loading/ClinitRelease: whether a class's static
// initialiser still has its code (the method id is the VM's method block).
#include "runtime/classblock.h"
#include "include/jni.h"

extern "C" JNIEXPORT jboolean JNICALL Java_ClinitRelease_codeReleased(JNIEnv* env, jclass, jclass target) {
    jmethodID m = (*env)->GetStaticMethodID(env, target, "<clinit>", "()V");
    if (m == nullptr)
        return JNI_FALSE;
    return ((QORMethodBlock*)m)->codeOrNative == 0 ? JNI_TRUE : JNI_FALSE;
}
