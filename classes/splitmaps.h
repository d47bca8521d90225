// splitmaps.h: prefix QORsplitVerify. The recorded stack maps of classes
// awaiting split verification: class creation converts each method's
// StackMap or StackMapTable attribute into a QORVerifierStackMaps record and
// records it here; the linker asks whether a class brought any; the
// verifier, or unloading, releases them. Also the type word that the
// conversion produces for a class or array type id.
//
// Invariants: one process-wide list with one node per class that has
// records, guarded by one porting-layer mutex taken around each operation
// only (never across a class lookup or an exception raise). The list owns
// its nodes and every record entered.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;

// ---- Records ------------------------------------------------------------------

// A verification type word: tag in bits 0-4, array depth in bits 5-15,
// class type id (tag 9, arrays) or new-instruction pc (tag 10) in 16-31.
typedef uint32_t QORVerifierType;

// One recorded frame; types[localCount + stackCount] follow (locals first).
struct QORVerifierFrame {
    uint32_t pc;
    uint16_t localCount;
    uint16_t stackCount;
    QORVerifierType types[1];
};

// One method's recorded frames, frameSize bytes apart, ascending pc.
struct QORVerifierStackMaps {
    uint16_t frameCount;
    uint16_t frameSize; // (max locals + max stack + 2) * 4
    QORVerifierFrame frames[1];
};

static_assert(offsetof(QORVerifierFrame, types) == 8, "a frame's type words follow two header words");
static_assert(offsetof(QORVerifierStackMaps, frames) == 4, "frames follow the two counts");

// ---- Constants -------------------------------------------------------------------

enum : QORVerifierType {
    QOR_VTYPE_TOP = 0,
    QOR_VTYPE_VOID = 1,
    QOR_VTYPE_INT = 2,
    QOR_VTYPE_FLOAT = 3,
    QOR_VTYPE_DOUBLE = 4,
    QOR_VTYPE_DOUBLE2 = 5,
    QOR_VTYPE_LONG = 6,
    QOR_VTYPE_LONG2 = 7,
    QOR_VTYPE_OBJECT = 9, // alone: the null type
    QOR_VTYPE_UNINIT = 10,
    QOR_VTYPE_UNINIT_THIS = 11,
    QOR_VTYPE_BYTE_ARRAY = 13,
    QOR_VTYPE_SHORT_ARRAY = 14,
    QOR_VTYPE_CHAR_ARRAY = 15,
    QOR_VTYPE_TAG_MASK = 0x1F,
    QOR_VTYPE_DEPTH_SHIFT = 5,
};

// ---- Type words ---------------------------------------------------------------------

// The one type word of a class or array type id: (class id << 16) | 9 for a
// class, the element's word with the depth in bits 5-15 for an array.
QORVerifierType QORsplitVerifyTypeFromTypeID(uint32_t typeID);

// The frame at index i of a record.
static inline QORVerifierFrame* QORsplitVerifyFrameAt(QORVerifierStackMaps* maps, unsigned i) {
    return (QORVerifierFrame*)((uint8_t*)maps->frames + (size_t)i * maps->frameSize);
}

// Bytes of a record of frameCount frames of frameSize bytes.
static inline size_t QORsplitVerifyMapsSize(unsigned frameCount, unsigned frameSize) {
    return offsetof(QORVerifierStackMaps, frames) + (size_t)frameCount * frameSize;
}

// ---- Recorded maps -------------------------------------------------------------------

// Records maps (a malloc'd block, owned by the list from now on) for the
// method of the class. 1; 0 for a second record of the same method (all
// records of the class dropped, this one freed, ClassFormatError "%C.%M:
// has multiple stackmap attributes" pending unless one already is) or when
// a node cannot be allocated (maps freed, OutOfMemoryError pending).
[[nodiscard]] int QORsplitVerifyRecordStackMaps(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock* mb,
                                                QORVerifierStackMaps* maps);

// 1 when the class has recorded maps, else 0.
int QORsplitVerifyClassHasStackMaps(QORExecutionEnv* ee, const QORClassBlock* cb);

// The record of the method of the class with that member id, or NULL. The
// record stays owned by the list.
[[nodiscard]] QORVerifierStackMaps* QORsplitVerifyFindStackMaps(const QORClassBlock* cb, uint32_t memberID);

// Releases the class's node, its method nodes and their records; a class
// without records is left alone. Also forgets a verification failure of the
// class (unloading calls this for every class).
void QORsplitVerifyFreeStackMaps(const QORClassBlock* cb);

// Number of classes with records (for diagnostics and tests).
uint32_t QORsplitVerifyRecordedClassCount(void);
