// utilsobjects.cpp: the utilities that make or read objects of the built-in
// classes: Strings from native text, a String's text as ASCII, boxing and
// unboxing of primitive values (see utils.h). Kept apart from utils.cpp
// because they refer to the image's class blocks.
#include "runtime/utils.h"

#include "classes/classblock.h"
#include "classes/preloader.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"

#include <cstdlib>
#include <cstring>

// ---- Raising exceptions -------------------------------------------------------------
// The one place where this file raises Java exceptions.

enum UtilRaise { RAISE_OUT_OF_MEMORY, RAISE_NULL_POINTER, RAISE_ILLEGAL_ARGUMENT, RAISE_GIVEN_CLASS };

// A null environment makes this a no-op. The out-of-memory case reads neither given nor msg, which
// is why callers can pass null for them.
static void raiseException(QORExecutionEnv* ee, UtilRaise kind, QORClassBlock* given, const char* msg) {
    // OutOfMemoryError is the preallocated one, unless something is already
    // pending; the other classes go through the exception throwers.
    if (ee == nullptr)
        return;
    switch (kind) {
    case RAISE_OUT_OF_MEMORY:
        if (!ee->exceptionPending)
            (void)QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
        break;
    case RAISE_NULL_POINTER: QORthrowNullPointerException(ee, "%s", msg); break;
    case RAISE_ILLEGAL_ARGUMENT: QORthrowIllegalArgumentException(ee, "%s", msg); break;
    case RAISE_GIVEN_CLASS: QORsignalError(ee, given, "%s", msg); break;
    }
}

// ---- Strings ----------------------------------------------------------------------------

static inline QORWord* stringSlots(QORWord ref) { return (QORWord*)ref; }

// Builds the String in one cell and its char array in another, because the second allocation may
// move the first object. The source characters are copied only after both allocations, so they
// must lie outside the GC heap.
void QORnewStringUnicode(QORExecutionEnv* ee, QORObjectCell* result, const uint16_t* chars, int32_t count) {
    QORcsBecomeGCUnsafe(ee);
    result->ref = (QORWord)QORgcNewInstance(ee, (QORClassBlock*)&java_lang_String_Classblock);
    QORcsBecomeGCSafe(ee);
    if (!result->ref) {
        raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, nullptr);
        return;
    }
    // The array sits in this shared per-thread cell until it is linked, so result must be a
    // different cell.
    QORObjectCell* scratch = ee->scratchCells[0];
    QORcsBecomeGCUnsafe(ee);
    scratch->ref = (QORWord)QORgcNewBasicArray(ee, QOR_BASIC_CHAR, QORbasicTypeArrayClassblocks[QOR_BASIC_CHAR],
                                               count);
    QORcsBecomeGCSafe(ee);
    if (!scratch->ref) {
        // The String exists by now but has no array; nulling the cell reports failure and lets the
        // object be collected.
        result->ref = 0;
        raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, nullptr);
        return;
    }
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* array = (QORArrayObject*)scratch->ref;
    memcpy(QORarrayElements(array), chars, (size_t)count * sizeof(uint16_t));
    QORWord* s = stringSlots(result->ref);
    QORWord* valueSlot = &s[QOR_ROMStringFieldSlots[0]];
    // Storing a reference into a heap object needs the barrier, given here just before the store
    // with no safe point between. The integer fields below need none.
    QORgcWriteBarrier(valueSlot);
    *valueSlot = scratch->ref;
    QORcsSafePoint(ee);
    s = stringSlots(result->ref);  // the String may have moved at the safe point
    QORslotSetInt(&s[QOR_ROMStringFieldSlots[1]], 0);
    QORslotSetInt(&s[QOR_ROMStringFieldSlots[2]], count);
    QORcsBecomeGCSafe(ee);
    scratch->ref = 0;
}

// The decoded characters lie on the stack or in malloc memory, so the collector cannot move them
// while QORnewStringUnicode allocates.
void QORnewStringUTF(QORExecutionEnv* ee, QORObjectCell* result, const char* utf8) {
    enum { kLocalChars = 128 };
    uint16_t local[kLocalChars];
    int32_t length = QORutfCheckedLength(utf8);
    uint16_t* chars = local;
    // The length is in UTF-16 units, not bytes: 128 units use the local array, 129 take a heap
    // buffer of 258 bytes.
    if (length > kLocalChars) {
        chars = (uint16_t*)malloc((size_t)length * sizeof(uint16_t));
        if (!chars) {
            result->ref = 0;
            raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, nullptr);
            return;
        }
    }
    QORutfToUnicode(utf8, chars);
    QORnewStringUnicode(ee, result, chars, length);
    // Reached whether or not the String could be made, so the heap buffer is released in both
    // cases.
    if (chars != local) free(chars);
}

// The object is read through raw pointers with no safe point on the way, so the caller must stay
// GC-unsafe for the whole call.
char* QORjavaStringToASCII(QORExecutionEnv* ee, QORObjectCell* stringCell) {
    (void)ee;
    QORWord* s = stringSlots(stringCell->ref);
    QORArrayObject* value = (QORArrayObject*)s[QOR_ROMStringFieldSlots[0]];
    int32_t offset = QORslotGetInt(&s[QOR_ROMStringFieldSlots[1]]);
    int32_t count = QORslotGetInt(&s[QOR_ROMStringFieldSlots[2]]);
    char* text = (char*)malloc((size_t)count + 1);
    if (!text) return nullptr;
    // The offset counts characters, not bytes, since it is added after the cast to 16-bit units.
    const uint16_t* chars = (const uint16_t*)QORarrayElements(value) + offset;
    for (int32_t i = 0; i < count; i++) {
        // One character of 128 or above rejects the whole text; nothing is replaced or cut short.
        if (chars[i] >= 128) {
            free(text);
            return nullptr;
        }
        text[i] = (char)chars[i];
    }
    text[count] = '\0';
    return text;
}

// ---- Boxing ------------------------------------------------------------------------------

// The wrapper class of a basic type code 4..11, else NULL.
static const QORClassBlock* wrapperClass(uint32_t type) {
    // Codes outside the eight, void among them, give null, and QORwrapJavaValue relies on that to
    // refuse them.
    switch (type) {
    case QOR_BASIC_BOOLEAN: return &java_lang_Boolean_Classblock;
    case QOR_BASIC_CHAR: return &java_lang_Character_Classblock;
    case QOR_BASIC_FLOAT: return &java_lang_Float_Classblock;
    case QOR_BASIC_DOUBLE: return &java_lang_Double_Classblock;
    case QOR_BASIC_BYTE: return &java_lang_Byte_Classblock;
    case QOR_BASIC_SHORT: return &java_lang_Short_Classblock;
    case QOR_BASIC_INT: return &java_lang_Integer_Classblock;
    case QOR_BASIC_LONG: return &java_lang_Long_Classblock;
    default: return nullptr;
    }
}

// The outputs are written only on success. A given exceptionClass replaces both default
// exceptions, the one for null and the one for a foreign class.
int QORgcUnsafeUnwrapJavaValue(QORExecutionEnv* ee, QORObjectHeader* obj, int64_t* value, uint32_t* type,
                               QORClassBlock* exceptionClass) {
    static const char kMessage[] = "unwrapping Java value";
    if (!obj) {
        raiseException(ee, exceptionClass ? RAISE_GIVEN_CLASS : RAISE_NULL_POINTER, exceptionClass, kMessage);
        return 0;
    }
    const QORClassBlock* cb = QORobjectClass(obj);
    // The value is taken from word 2 of the object whatever the wrapper; QORwrapJavaValue writes
    // the same word, so the two must change together.
    const QORWord* slot = (const QORWord*)obj + 2;
    for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++) {
        if (cb != wrapperClass(t)) continue;
        // This reads a single word, enough for six of the types; long and double ignore it and
        // read the full 64 bits below.
        int32_t w = QORslotGetInt(slot);
        switch (t) {
        case QOR_BASIC_BOOLEAN: *value = (uint8_t)w; break;
        case QOR_BASIC_CHAR: *value = (uint16_t)w; break;
        // A low byte of 0xC8 comes out as -56 here, while the same byte in a Boolean would come
        // out as 200.
        case QOR_BASIC_BYTE: *value = (int8_t)w; break;
        case QOR_BASIC_SHORT: *value = (int16_t)w; break;
        case QOR_BASIC_INT: *value = w; break;
        case QOR_BASIC_FLOAT: *value = (int64_t)(uint32_t)w; break;
        default: *value = QORslotGetLong(slot); break;  // long and double
        }
        *type = t;
        return 1;
    }
    raiseException(ee, exceptionClass ? RAISE_GIVEN_CLASS : RAISE_ILLEGAL_ARGUMENT, exceptionClass, kMessage);
    return 0;
}

// The reference is taken from the cell inside the window, so it cannot go stale before the value
// is read.
int QORunwrapJavaValue(QORExecutionEnv* ee, QORObjectCell* cell, int64_t* value, uint32_t* type,
                       QORClassBlock* exceptionClass) {
    QORcsBecomeGCUnsafe(ee);
    int r = QORgcUnsafeUnwrapJavaValue(ee, cell ? (QORObjectHeader*)cell->ref : nullptr, value, type,
                                       exceptionClass);
    QORcsBecomeGCSafe(ee);
    return r;
}

// The value is narrowed to the type before it is stored: 200 boxed as a byte is held as -56, and
// 65536 boxed as a char as 0.
int QORwrapJavaValue(QORExecutionEnv* ee, int64_t value, uint32_t type, QORObjectCell* result) {
    if (type == QOR_BASIC_VOID) {
        result->ref = 0;
        return 1;
    }
    const QORClassBlock* cb = wrapperClass(type);
    if (!cb) return 0;
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = QORgcNewInstance(ee, (QORClassBlock*)cb);
    // Stored even when null, so after a failed allocation the cell does not keep an older object.
    result->ref = (QORWord)obj;
    if (obj) {
        QORWord* slot = (QORWord*)obj + 2;
        switch (type) {
        case QOR_BASIC_BOOLEAN: QORslotSetInt(slot, (uint8_t)value); break;
        case QOR_BASIC_BYTE: QORslotSetInt(slot, (int8_t)value); break;
        case QOR_BASIC_SHORT: QORslotSetInt(slot, (int16_t)value); break;
        case QOR_BASIC_CHAR: QORslotSetInt(slot, (uint16_t)value); break;
        case QOR_BASIC_INT:
        // A float arrives as its bits in the low half of value, so it is stored as an integer and
        // never converted.
        case QOR_BASIC_FLOAT: QORslotSetInt(slot, (int32_t)(uint32_t)value); break;
        default: QORslotSetLong(slot, value); break;  // long and double
        }
    }
    QORcsBecomeGCSafe(ee);
    // Tests the pointer without following it, as the wrapper may have moved since the window
    // closed.
    if (!obj) {
        raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, "allocating Java wrapper object");
        return 0;
    }
    return 1;
}
