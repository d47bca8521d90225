// Stand-ins for the built-in image's data that the runtime's String, array
// and wrapper helpers name directly: these tests run without an image. The
// natives under test never read them; the fixture copies its String and
// primitive array classes into them for the runtime's own helpers (the
// messages of raised exceptions are Strings).
#include "classes/classblock.h"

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

QORClassBlock natImageArrays[18];

extern QORClassBlock* const QORbasicTypeArrayClassblocks[18] = {
    nullptr, nullptr, nullptr, nullptr,
    &natImageArrays[4], &natImageArrays[5], &natImageArrays[6], &natImageArrays[7],
    &natImageArrays[8], &natImageArrays[9], &natImageArrays[10], &natImageArrays[11],
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
