// embed_test.cpp: a VM made by an embedding program through the invocation
// interface: no main-class option is needed, the created VM is reported by
// GetCreatedJavaVMs, Java code runs through JNI, and after DestroyJavaVM
// without a full shutdown a second creation is refused with its reason
// instead of succeeding over the old state.
#include <gtest/gtest.h>

#include "runtime/ee.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/childcheck.h"

#include "include/jni.h"

#include <cstdio>
#include <cstdlib>

namespace {

jint createWith(JavaVM** vm, JNIEnv** env, int nOptions, JavaVMOption* options) {
    JavaVMInitArgs args = {JNI_VERSION_1_2, nOptions, options, JNI_FALSE};
    return JNI_CreateJavaVM(vm, (void**)env, &args);
}

// Integer.parseInt("4711") through JNI.
int parseThroughJava(JNIEnv* env) {
    jclass integer = (*env)->FindClass(env, "java/lang/Integer");
    if (integer == nullptr)
        return -1;
    jmethodID parse = (*env)->GetStaticMethodID(env, integer, "parseInt", "(Ljava/lang/String;)I");
    jstring text = (*env)->NewStringUTF(env, "4711");
    if (parse == nullptr || text == nullptr)
        return -1;
    return (*env)->CallStaticIntMethod(env, integer, parse, text);
}

void embedAndRecreate() {
    JavaVM* none[2] = {nullptr, nullptr};
    jsize count = -1;
    CHILD_CHECK(QORjniGetCreatedJavaVMs(none, 2, &count) == JNI_OK);
    CHILD_CHECK(count == 0);
    CHILD_CHECK(QORjniGetDefaultJavaVMInitArgs(nullptr) == JNI_ERR);

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // No options at all: in particular no main class.
    CHILD_CHECK(createWith(&vm, &env, 0, nullptr) == JNI_OK);
    if (vm == nullptr || env == nullptr)
        _exit(2);
    JavaVM* found[2] = {nullptr, nullptr};
    CHILD_CHECK(QORjniGetCreatedJavaVMs(found, 2, &count) == JNI_OK);
    CHILD_CHECK(count == 1 && found[0] == vm && found[1] == nullptr);
    CHILD_CHECK(QORjniGetCreatedJavaVMs(nullptr, 0, &count) == JNI_OK && count == 1);
    CHILD_CHECK(parseThroughJava(env) == 4711);
    CHILD_CHECK(!(*env)->ExceptionCheck(env));

    CHILD_CHECK((*vm)->DestroyJavaVM(vm) == JNI_OK);
    CHILD_CHECK(QORjniGetCreatedJavaVMs(found, 2, &count) == JNI_OK && count == 0);

    JavaVM* second = nullptr;
    JNIEnv* secondEnv = nullptr;
    CHILD_CHECK(createWith(&second, &secondEnv, 0, nullptr) == JNI_ERR);
    CHILD_CHECK(second == nullptr && secondEnv == nullptr);
    fflush(stderr);
    _exit(childCheckFailures == 0 ? 0 : 1);
}

TEST(Embedding, VMWithoutMainClassThenRefusedSecondCreation) {
    EXPECT_EXIT(embedAndRecreate(), ::testing::ExitedWithCode(0),
                "Cannot start VM \\(the VM destroyed before in this process left its state behind \\(only "
                "-XfullShutdown tears it down\\)\\)");
}

} // namespace
