// The natives of classloader.cpp that answer without a VM, over a fake JNI table:
// the null-name error of forName0, NativeLibrary's field ids and
// its library test.
#include "tests/unit/native/library/io_fake.h"

extern "C" {
jclass JNICALL Java_java_lang_Class_forName0(JNIEnv*, jclass, jstring, jboolean, jobject);
jboolean JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_initIDs(JNIEnv*, jclass);
jboolean JNICALL Java_java_lang_ClassLoader_00024NativeLibrary_exists(JNIEnv*, jclass, jstring);
}

TEST(ClassLookupNatives, NullNameRaisesNullPointerException) {
    FakeJNI jni;
    EXPECT_EQ(Java_java_lang_Class_forName0(jni.env(), nullptr, nullptr, JNI_TRUE, nullptr), nullptr);
    EXPECT_EQ(jni.thrownClass, "java/lang/NullPointerException");
    EXPECT_EQ(jni.thrownMessage, "");
}

TEST(NativeLibraryNatives, InitIDsCachesTheThreeFields) {
    FakeJNI jni;
    EXPECT_EQ(Java_java_lang_ClassLoader_00024NativeLibrary_initIDs(jni.env(), nullptr), JNI_TRUE);
    const std::vector<std::string> expected = {"handle", "jniVersion", "isXrunLibrary"};
    EXPECT_EQ(jni.fieldNames, expected);
    // A missing field stops the lookups at once.
    FakeJNI missing;
    missing.table.GetFieldID = [](JNIEnv*, jclass, const char*, const char*) -> jfieldID { return nullptr; };
    EXPECT_EQ(Java_java_lang_ClassLoader_00024NativeLibrary_initIDs(missing.env(), nullptr), JNI_FALSE);
}

TEST(NativeLibraryNatives, NoLibraryExists) {
    FakeJNI jni;
    addIoFunctions(jni);
    EXPECT_EQ(Java_java_lang_ClassLoader_00024NativeLibrary_exists(jni.env(), nullptr, (jstring)jni.string("/lib/libc.so.6")),
              JNI_FALSE);
    EXPECT_EQ(Java_java_lang_ClassLoader_00024NativeLibrary_exists(jni.env(), nullptr, nullptr), JNI_FALSE);
    EXPECT_TRUE(jni.thrownClass.empty());
}
