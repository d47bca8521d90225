// The JNI header's tables: each function sits in its slot of the standard
// order, so native code compiled against the header indexes the VM's table
// correctly; and the C call form compiles.
#include "include/jni.h"

#include <gtest/gtest.h>

namespace {

// Turns a member's byte offset into a table index. The table consists of pointer-sized entries, so
// with 8-byte pointers GetVersion at offset 32 gives 32 / 8 = 4.
#define SLOT(name) (offsetof(JNINativeInterface_, name) / sizeof(void*))
// The name is carried along for the failure message, since two bare numbers would not say which
// function moved.
struct SlotCase {
    size_t got;
    size_t want;
    const char* name;
};

// The rows sample the starts and ends of the function groups, so an entry added or dropped in the
// header shifts the rows after it. The call families take three slots per type, with the plain, V
// and A forms side by side: CallIntMethod is five types after CallObjectMethod, so its slot is 34
// + 5 * 3 = 49. The void A form ends the family at 34 + 9 * 3 + 2 = 63.
const SlotCase kSlots[] = {
    {SLOT(reserved0), 0, "reserved0"},
    {SLOT(reserved3), 3, "reserved3"},
    {SLOT(GetVersion), 4, "GetVersion"},
    {SLOT(DefineClass), 5, "DefineClass"},
    {SLOT(FindClass), 6, "FindClass"},
    {SLOT(GetSuperclass), 10, "GetSuperclass"},
    {SLOT(ToReflectedField), 12, "ToReflectedField"},
    {SLOT(Throw), 13, "Throw"},
    {SLOT(FatalError), 18, "FatalError"},
    {SLOT(PushLocalFrame), 19, "PushLocalFrame"},
    {SLOT(EnsureLocalCapacity), 26, "EnsureLocalCapacity"},
    {SLOT(AllocObject), 27, "AllocObject"},
    {SLOT(NewObjectA), 30, "NewObjectA"},
    {SLOT(GetMethodID), 33, "GetMethodID"},
    {SLOT(CallObjectMethod), 34, "CallObjectMethod"},
    {SLOT(CallIntMethod), 49, "CallIntMethod"},
    {SLOT(CallVoidMethodA), 63, "CallVoidMethodA"},
    {SLOT(CallNonvirtualObjectMethod), 64, "CallNonvirtualObjectMethod"},
    {SLOT(CallNonvirtualVoidMethodA), 93, "CallNonvirtualVoidMethodA"},
    {SLOT(GetFieldID), 94, "GetFieldID"},
    {SLOT(GetObjectField), 95, "GetObjectField"},
    {SLOT(GetDoubleField), 103, "GetDoubleField"},
    {SLOT(SetObjectField), 104, "SetObjectField"},
    {SLOT(SetDoubleField), 112, "SetDoubleField"},
    {SLOT(GetStaticMethodID), 113, "GetStaticMethodID"},
    {SLOT(CallStaticObjectMethod), 114, "CallStaticObjectMethod"},
    {SLOT(CallStaticVoidMethod), 141, "CallStaticVoidMethod"},
    {SLOT(CallStaticVoidMethodA), 143, "CallStaticVoidMethodA"},
    {SLOT(GetStaticFieldID), 144, "GetStaticFieldID"},
    {SLOT(GetStaticObjectField), 145, "GetStaticObjectField"},
    {SLOT(SetStaticObjectField), 154, "SetStaticObjectField"},
    {SLOT(SetStaticDoubleField), 162, "SetStaticDoubleField"},
    {SLOT(NewString), 163, "NewString"},
    {SLOT(ReleaseStringUTFChars), 170, "ReleaseStringUTFChars"},
    {SLOT(GetArrayLength), 171, "GetArrayLength"},
    {SLOT(SetObjectArrayElement), 174, "SetObjectArrayElement"},
    {SLOT(NewBooleanArray), 175, "NewBooleanArray"},
    {SLOT(NewDoubleArray), 182, "NewDoubleArray"},
    {SLOT(GetBooleanArrayElements), 183, "GetBooleanArrayElements"},
    {SLOT(ReleaseBooleanArrayElements), 191, "ReleaseBooleanArrayElements"},
    {SLOT(GetBooleanArrayRegion), 199, "GetBooleanArrayRegion"},
    {SLOT(SetBooleanArrayRegion), 207, "SetBooleanArrayRegion"},
    {SLOT(SetDoubleArrayRegion), 214, "SetDoubleArrayRegion"},
    {SLOT(RegisterNatives), 215, "RegisterNatives"},
    {SLOT(MonitorEnter), 217, "MonitorEnter"},
    {SLOT(GetJavaVM), 219, "GetJavaVM"},
    {SLOT(GetStringRegion), 220, "GetStringRegion"},
    {SLOT(GetPrimitiveArrayCritical), 222, "GetPrimitiveArrayCritical"},
    {SLOT(GetStringCritical), 224, "GetStringCritical"},
    {SLOT(NewWeakGlobalRef), 226, "NewWeakGlobalRef"},
    {SLOT(ExceptionCheck), 228, "ExceptionCheck"},
    {SLOT(NewDirectByteBuffer), 229, "NewDirectByteBuffer"},
    {SLOT(GetDirectBufferAddress), 230, "GetDirectBufferAddress"},
    {SLOT(GetDirectBufferCapacity), 231, "GetDirectBufferCapacity"},
};
#undef SLOT

TEST(JniHeader, FunctionTableSlots) {
    for (const SlotCase& c : kSlots) EXPECT_EQ(c.got, c.want) << c.name;
    // The last sampled slot is 231, so 232 entries in total rule out anything after it.
    EXPECT_EQ(sizeof(JNINativeInterface_), 232 * sizeof(void*));
}

// The first three slots of the invocation table are reserved, so its functions begin at index 3.
TEST(JniHeader, InvocationTableSlots) {
    EXPECT_EQ(offsetof(JNIInvokeInterface_, DestroyJavaVM) / sizeof(void*), 3u);
    EXPECT_EQ(offsetof(JNIInvokeInterface_, AttachCurrentThread) / sizeof(void*), 4u);
    EXPECT_EQ(offsetof(JNIInvokeInterface_, DetachCurrentThread) / sizeof(void*), 5u);
    EXPECT_EQ(offsetof(JNIInvokeInterface_, GetEnv) / sizeof(void*), 6u);
    EXPECT_EQ(offsetof(JNIInvokeInterface_, AttachCurrentThreadAsDaemon) / sizeof(void*), 7u);
}

// Native code passes these types by value across the library boundary, so a different width or
// signedness would break the calls even if the table slots were right.
TEST(JniHeader, TypesAndConstants) {
    EXPECT_EQ(sizeof(jboolean), 1u);
    EXPECT_EQ(sizeof(jbyte), 1u);
    EXPECT_EQ(sizeof(jchar), 2u);
    EXPECT_EQ(sizeof(jshort), 2u);
    EXPECT_EQ(sizeof(jint), 4u);
    EXPECT_EQ(sizeof(jlong), 8u);
    EXPECT_EQ(sizeof(jfloat), 4u);
    EXPECT_EQ(sizeof(jdouble), 8u);
    // jvalue is a union and is as large as its widest members, jlong and jdouble. The A call forms
    // step through arrays of it.
    EXPECT_EQ(sizeof(jvalue), 8u);
    // Converting -1 shows the signedness: an unsigned 16-bit jchar gives 65535, which is positive
    // and below 0x10000, while a signed jbyte stays at -1.
    EXPECT_LT((jchar)-1, 0x10000);
    EXPECT_GT((jchar)-1, 0);
    EXPECT_LT((jbyte)-1, 0);
    // Listed so that the code at index i has the value -i: JNI_OK is 0, JNI_EVERSION at index 3 is
    // -3 and JNI_EINVAL at index 6 is -6. The order of the list therefore matters.
    int codes[] = {JNI_OK, JNI_ERR, JNI_EDETACHED, JNI_EVERSION, JNI_ENOMEM, JNI_EEXIST, JNI_EINVAL};
    for (int i = 0; i < 7; i++) EXPECT_EQ(codes[i], -i);
    // The major version is in the upper 16 bits and the minor version in the lower, so 1.2 is
    // 0x10002.
    EXPECT_EQ(JNI_VERSION_1_1, 0x10001);
    EXPECT_EQ(JNI_VERSION_1_2, 0x10002);
    EXPECT_EQ(JNI_VERSION_1_4, 0x10004);
    // Reference types convert to jobject without a cast.
    jstring s = nullptr;
    // Compiling is the real check here: the implicit conversions work only while the header
    // declares the reference types as pointers to related classes. The null comparisons below
    // mainly keep the variables in use.
    jobject o = s;
    jintArray a = nullptr;
    jarray base = a;
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(base, nullptr);
}

}  // namespace
