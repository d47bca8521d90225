// wellknown.h: prefixes QOR_WK (the rows), QORglobalsWellKnownSlot (their
// slots), QOR_WKC and QORclass (the well-known classes). The well-known
// methods of runtime/wellknown.def, resolved once at start-up into
// method-block slots of the global record. The slots lie in two groups of the
// record: rows below QOR_WELLKNOWN_FIRST_GROUP_ROWS in the first, the rest in
// the second. A slot is NULL when the class image lacks the method. Also the
// few classes of the built-in image that the VM compares against or makes
// objects of, each replaceable by an installed class block.
#pragma once

#include "base/base.h"

struct QORClassBlock;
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

// ---- Well-known classes ------------------------------------------------------------

// The classes the VM names directly. Each one is the built-in
// image's class block unless another one was installed with
// QORclassSetWellKnownClass (an image-less test harness installs its own).
enum QORWellKnownClass : unsigned {
    QOR_WKC_OBJECT = 0,              // java.lang.Object
    QOR_WKC_CLONEABLE,               // java.lang.Cloneable
    QOR_WKC_SERIALIZABLE,            // java.io.Serializable
    QOR_WKC_THROWABLE,               // java.lang.Throwable
    QOR_WKC_INTERRUPTED_EXCEPTION,   // java.lang.InterruptedException
    QOR_WKC_CLASS_NOT_FOUND_EXCEPTION, // java.lang.ClassNotFoundException
    QOR_WKC_OBJECT_ARRAY,            // [Ljava/lang/Object;
    QOR_WKC_INT_ARRAY,               // [I
    QOR_WKC_BOOLEAN_ARRAY,           // [Z
    QOR_WKC_COUNT
};

// The class block of a well-known class, or NULL when neither an installed
// one nor the built-in image provides it. Any thread, no lock.
[[nodiscard]] QORClassBlock* QORclassWellKnownClass(unsigned which);

// Installs cb as the well-known class (NULL returns to the image's). Called
// once at start-up or by a test before any lookup runs.
void QORclassSetWellKnownClass(unsigned which, QORClassBlock* cb);
