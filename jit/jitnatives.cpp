// jitnatives.cpp: the JNI natives of ost.misc.JIT. In every product: without
// a code generator a compile request leaves the method interpreted.
#include "jit/jit.h"

#include "runtime/classblock.h"
#include "include/jni.h"
#include "jni/jnienv.h"
#include "reflect/reflect.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/console.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/utils.h"

#include <cstdlib>

// The Java method of a member object, or null (no exception left pending).
static QORMethodBlock* javaMethodOf(QORExecutionEnv* ee, jobject member) {
    QORMethodBlock* mb = QORreflectMethodToMethodBlock(ee, (QORObjectCell*)member, nullptr);
    if (mb == nullptr) {
        QORexceptionClear(ee);
        return nullptr;
    }
    // Native and abstract methods have no bytecode to compile, so both callers treat them like a
    // member that is no method.
    if (QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) return nullptr;
    return mb;
}

// JNI_TRUE means that the request was made, not that code exists: the result of the compilation is
// dropped.
extern "C" jboolean JNICALL Java_ost_misc_JIT_compileMethod(JNIEnv* env, jclass, jobject member, jboolean recurse) {
    (void)recurse;
    QORExecutionEnv* ee = QORjniEE(env);
    if (member == nullptr) {
        QORthrowNullPointerException(ee, nullptr);
        return JNI_FALSE;
    }
    QORMethodBlock* mb = javaMethodOf(ee, member);
    if (mb == nullptr) return JNI_FALSE;
    mb->invokeCost = 0;
    // jitFlags is read, changed and written back, so without the microlock a concurrent update of
    // another flag could be lost.
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    mb->jitFlags = (uint16_t)(mb->jitFlags | QOR_JIT_FLAG_COMPILE_REQUESTED);
    // Must come before the compile call, which can take this same microlock through
    // QORJITsetNeverCompile.
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    (void)QORJITcompileMethod(ee, mb);
    return JNI_TRUE;
}

extern "C" jboolean JNICALL Java_ost_misc_JIT_neverCompileMethod(JNIEnv* env, jclass, jobject member) {
    QORExecutionEnv* ee = QORjniEE(env);
    // Unlike compileMethod, a null member gives JNI_FALSE here and raises no exception.
    if (member == nullptr) return JNI_FALSE;
    QORMethodBlock* mb = javaMethodOf(ee, member);
    if (mb == nullptr) return JNI_FALSE;
    return QORJITsetNeverCompile(ee, mb) ? JNI_TRUE : JNI_FALSE;
}

extern "C" jboolean JNICALL Java_ost_misc_JIT_reparseJitOptions(JNIEnv* env, jclass, jstring options) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (options == nullptr) return JNI_FALSE;
    // The string object is used only between these two transitions; the message is printed in the
    // GC-safe state.
    QORcsBecomeGCUnsafe(ee);
    char* text = QORjavaStringToASCII(ee, (QORObjectCell*)options);
    QORcsBecomeGCSafe(ee);
    if (text != nullptr) {
        QORconsolePrintf("Re-initialization of JIT only supported for mTASK\n");
        // The converted text is a heap copy owned by this function. Its content is never parsed,
        // and the answer is JNI_FALSE in every case.
        free(text);
    }
    return JNI_FALSE;
}
