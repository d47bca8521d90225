// noimage.cpp: the qor_noimage stand-ins (see noimage.h). Each image symbol is
// an alias of a writable block, declared with the type runtime/imagesyms.h
// gives it, so the compiler checks the two agree.
#include "noimage.h"

#include "runtime/imagesyms.h"

#define QOR_NOIMAGE_CLASS_DEF_(name)                                                       \
    QORClassBlock QORnoimage_##name;                                                       \
    extern const QORClassBlock name##_Classblock __attribute__((alias("QORnoimage_" #name)));
QOR_NOIMAGE_CLASS_LIST(QOR_NOIMAGE_CLASS_DEF_)
#undef QOR_NOIMAGE_CLASS_DEF_

QORClassBlock QORnoimageArrayClasses[QOR_BASIC_TYPE_COUNT];
QORArrayClassInfo QORnoimageArrayInfo[QOR_BASIC_TYPE_COUNT];

// String: value (char[]), offset, count in slots 2, 3, 4.
const uint16_t QOR_ROMStringFieldSlots[3] = {2, 3, 4};

QORClassBlock* const QORbasicTypeArrayClassblocks[QOR_BASIC_TYPE_COUNT] = {
    nullptr, nullptr, nullptr, nullptr,
    &QORnoimageArrayClasses[QOR_BASIC_BOOLEAN], &QORnoimageArrayClasses[QOR_BASIC_CHAR],
    &QORnoimageArrayClasses[QOR_BASIC_FLOAT], &QORnoimageArrayClasses[QOR_BASIC_DOUBLE],
    &QORnoimageArrayClasses[QOR_BASIC_BYTE], &QORnoimageArrayClasses[QOR_BASIC_SHORT],
    &QORnoimageArrayClasses[QOR_BASIC_INT], &QORnoimageArrayClasses[QOR_BASIC_LONG],
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
