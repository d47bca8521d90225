// The class-initialisation natives of chardata.cpp over a fake JNI table:
// Compiler's registration list, and the character tables' refusal when the
// executable carries no class image (unit executables link none).
#include "tests/unit/support/fakejni.h"

#include "classes/preloader.h"

#include <string>
#include <vector>

extern "C" {
void JNICALL Java_java_lang_CharacterData_setArrays(JNIEnv*, jclass);
void JNICALL Java_java_lang_CharacterDataLatin1_setArrays(JNIEnv*, jclass);
void JNICALL Java_java_lang_Compiler_registerNatives(JNIEnv*, jclass);
}

TEST(CompilerNatives, RegistersTheFiveNatives) {
    FakeJNI jni;
    Java_java_lang_Compiler_registerNatives(jni.env(), nullptr);
    // Each entry is a name, a space and a signature. Comparing vectors makes the order of
    // registration count as well as the content.
    const std::vector<std::string> expected = {
        "compileClass (Ljava/lang/Class;)Z", "compileClasses (Ljava/lang/String;)Z",
        "command (Ljava/lang/Object;)Ljava/lang/Object;", "enable ()V", "disable ()V"};
    EXPECT_EQ(jni.registered, expected);
}

TEST(CharacterDataNatives, MissingTablesRaiseInternalError) {
    // The symbol's address is null when nothing defines it. This stops the test early if the
    // tables are linked in, because the natives would then have no reason to throw.
    ASSERT_EQ(&QOR_ROMCharacterDataX, nullptr) << "this executable is expected to carry no class image";
    const struct {
        void (*native)(JNIEnv*, jclass);
        const char* name;
    } cases[] = {
        {Java_java_lang_CharacterData_setArrays, "CharacterData"},
        {Java_java_lang_CharacterDataLatin1_setArrays, "CharacterDataLatin1"},
    };
    for (const auto& c : cases) {
        // A fresh table for each case keeps the exception recorded for the first native from
        // satisfying the checks on the second.
        FakeJNI jni;
        c.native(jni.env(), nullptr);
        EXPECT_EQ(jni.thrownClass, "java/lang/InternalError") << c.name;
        EXPECT_EQ(jni.thrownMessage, "character data tables missing from the class image") << c.name;
        // An empty list shows that the tables are checked before any field lookup.
        EXPECT_TRUE(jni.fieldNames.empty()) << c.name << ": no field may be looked up";
    }
}
