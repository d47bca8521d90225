// Test natives of tests/java/jni/JniStress.java: many calls of a Java
// method with 40 reference arguments from a jvalue array, each argument a
// local reference to an element of the given array.
#include "include/jni.h"

// Calls a static Java method again and again with a jvalue array full of local references and
// counts the calls that return the expected number. Each round has its own local frame, so
// references do not pile up however many rounds run. The constant must agree with the number of
// parameters in the signature string and with the value check returns on success.
enum { ARGS = 40 };

extern "C" {

JNIEXPORT jint JNICALL Java_JniStress_callMany(JNIEnv* env, jclass cls, jobjectArray values, jint times) {
    jmethodID check = (*env)->GetStaticMethodID(env, cls, "check", "(Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;Ljava/lang/Object;)I");
    if (check == nullptr)
        return -1;
    jint intact = 0;
    for (jint t = 0; t < times; t++) {
        if ((*env)->PushLocalFrame(env, ARGS) != 0)
            return -1;
        jvalue args[ARGS];
        for (int i = 0; i < ARGS; i++)
            args[i].l = (*env)->GetObjectArrayElement(env, values, i);
        if ((*env)->CallStaticIntMethodA(env, cls, check, args) == ARGS)
            intact++;
        (*env)->PopLocalFrame(env, nullptr);
        // Tested after the pop, so the frame is gone on this path too. The exception stays pending
        // and is thrown in the Java caller.
        if ((*env)->ExceptionCheck(env))
            return intact;
    }
    return intact;
}
}
