// noimage.h: prefix QORnoimage. Stand-ins for the parts of the built-in image
// that the runtime's String, array and wrapper helpers name directly, for unit
// tests that link no image (library qor_noimage). The image symbols of
// runtime/imagesyms.h resolve to the writable blocks below; they start zeroed
// and a test's fixture fills them in before use.
#pragma once

#include "runtime/classblock.h"

// The class blocks standing in for the image's classes of these names.
#define QOR_NOIMAGE_CLASS_LIST(X)                                                          \
    X(java_lang_String)                                                                    \
    X(java_lang_Boolean)                                                                   \
    X(java_lang_Character)                                                                 \
    X(java_lang_Float)                                                                     \
    X(java_lang_Double)                                                                    \
    X(java_lang_Byte)                                                                      \
    X(java_lang_Short)                                                                     \
    X(java_lang_Integer)                                                                   \
    X(java_lang_Long)

#define QOR_NOIMAGE_CLASS_DECL_(name) extern QORClassBlock QORnoimage_##name;
QOR_NOIMAGE_CLASS_LIST(QOR_NOIMAGE_CLASS_DECL_)
#undef QOR_NOIMAGE_CLASS_DECL_

// The one-dimensional array classes of the primitive types (indexed by basic
// type, boolean to long) that QORbasicTypeArrayClassblocks points at, and
// array information blocks a fixture may hang off them.
extern QORClassBlock QORnoimageArrayClasses[QOR_BASIC_TYPE_COUNT];
extern QORArrayClassInfo QORnoimageArrayInfo[QOR_BASIC_TYPE_COUNT];
