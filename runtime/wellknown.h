// wellknown.h: prefix QOR_WK (the rows), QORglobalsWellKnownSlot (their
// slots). The well-known methods of runtime/wellknown.def, resolved once at
// start-up into method-block slots of the global record. The slots lie in two
// groups of the record: rows below QOR_WELLKNOWN_FIRST_GROUP_ROWS in the
// first, the rest in the second. A slot is NULL when the class image lacks
// the method.
#pragma once

#include "base/base.h"

struct QORMethodBlock;

#define QOR_WELLKNOWN(field, isStatic, cls, name, sig) QOR_WK_##field,
enum {
#include "runtime/wellknown.def"
    QOR_WELLKNOWN_COUNT
};
#undef QOR_WELLKNOWN

enum {
    QOR_WELLKNOWN_FIRST_GROUP_ROWS = 23,
    QOR_WELLKNOWN_SECOND_GROUP_ROWS = QOR_WELLKNOWN_COUNT - QOR_WELLKNOWN_FIRST_GROUP_ROWS,
};

static_assert(QOR_WELLKNOWN_COUNT == 32, "32 well-known methods");

// The method-block slot of well-known row (QOR_WK_*).
QORMethodBlock** QORglobalsWellKnownSlot(int row);
