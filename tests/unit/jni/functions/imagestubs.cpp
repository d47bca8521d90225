// Stand-ins for the built-in image's data that the runtime's String and
// wrapper helpers name directly: the JNI tests run without an image, so the
// class blocks of java.lang.String, the eight wrapper classes and the
// one-dimensional primitive array classes are defined here, filled in by the
// fixture before each test.
#include "jnifixture.h"

QORClassBlock java_lang_String_Classblock;
QORClassBlock java_lang_Boolean_Classblock;
QORClassBlock java_lang_Character_Classblock;
QORClassBlock java_lang_Float_Classblock;
QORClassBlock java_lang_Double_Classblock;
QORClassBlock java_lang_Byte_Classblock;
QORClassBlock java_lang_Short_Classblock;
QORClassBlock java_lang_Integer_Classblock;
QORClassBlock java_lang_Long_Classblock;

// String: value (char[]), offset, count in slots 2, 3, 4.
extern const uint16_t QOR_ROMStringFieldSlots[3] = {2, 3, 4};

QORClassBlock jniTestPrimitiveArrays[QOR_BASIC_TYPE_COUNT];
QORArrayClassInfo jniTestPrimitiveArrayInfo[QOR_BASIC_TYPE_COUNT];

extern QORClassBlock* const QORbasicTypeArrayClassblocks[18] = {
    nullptr, nullptr, nullptr, nullptr,
    &jniTestPrimitiveArrays[4], &jniTestPrimitiveArrays[5], &jniTestPrimitiveArrays[6],
    &jniTestPrimitiveArrays[7], &jniTestPrimitiveArrays[8], &jniTestPrimitiveArrays[9],
    &jniTestPrimitiveArrays[10], &jniTestPrimitiveArrays[11],
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
