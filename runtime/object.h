// object.h: prefix QORobject. The two-word header every object starts with
// (class word and sync word), the array object with its length word, the
// object cell that native code holds references in, the bit layout of the
// sync word, and the identity hash: reading, installing and mixing it.
#pragma once

#include "base/base.h"

struct QORClassBlock;
struct QORExecutionEnv;

// ---- Records -------------------------------------------------------------------

struct QORObjectHeader {
    QORWord classWord; // class block | image bit (1) | collector mark bit (0)
    QORWord syncWord;  // lock state in bits 0-1; see the constants below
};

// Every array: the header, the length word, then the elements at their
// natural sizes (references one word).
struct QORArrayObject {
    QORWord classWord;
    QORWord syncWord;
    QORSWord length;   // 0 to QOR_ARRAY_MAX_LENGTH; a full word on the host
};

// One GC-visible word holding an object reference or 0. Native code keeps the
// cell's address as a handle and reads or writes the reference only while
// GC-unsafe. A free global-root cell holds the next free cell | 1.
struct QORObjectCell {
    QORWord ref;
};

// The reference a handle holds: a cell's address (JNI references are such
// addresses), NULL reading as null. Caller is GC-unsafe.
static inline QORWord QORcellRef(const void* handle) {
    return handle == nullptr ? 0 : ((const QORObjectCell*)handle)->ref;
}

static_assert(offsetof(QORObjectHeader, classWord) == 0, "class word first");
static_assert(offsetof(QORArrayObject, length) == 2 * sizeof(QORWord), "length is word 2");
static_assert(sizeof(QORArrayObject) == 3 * sizeof(QORWord), "elements start at word 3");
static_assert(sizeof(QORObjectCell) == sizeof(QORWord), "a cell is one word");
#if QOR_TARGET_ARM
static_assert(sizeof(QORObjectHeader) == 8, "ARM object header");
static_assert(sizeof(QORArrayObject) == 12, "ARM array header");
#endif

// ---- Constants -------------------------------------------------------------------

enum : QORWord {
    // Class word.
    QOR_CLASSWORD_MARK = 0x1,     // the collectors' mark or forwarding bit
    QOR_CLASSWORD_IMAGE = 0x2,    // object of the built-in image, outside the heap
    QOR_CLASSWORD_FLAGS = 0x3,

    // Sync word: the state in bits 0-1.
    QOR_SYNC_STATE_MASK = 0x3,
    QOR_SYNC_FAST_LOCKED = 0x0,   // bits 2.. hold the owner's lock record
    QOR_SYNC_INFLATED = 0x1,      // bits 2.. hold the monitor
    QOR_SYNC_UNLOCKED = 0x2,      // hash in bits 2-25, age in bits 26-31
    QOR_SYNC_POINTER_MASK = ~(QORWord)0x3,

    QOR_SYNC_HASH_SHIFT = 2,
    QOR_SYNC_HASH_MASK = 0xFFFFFF, // after the shift: 24 bits
    QOR_SYNC_AGE_SHIFT = 26,
    QOR_SYNC_AGE_MASK = 0x3F,      // after the shift: 6 bits
    QOR_SYNC_AGE_BITS = (QORWord)0x3F << 26,

    // The sync word of a new object: unlocked, no hash, age 0.
    QOR_SYNC_NEW = QOR_SYNC_UNLOCKED,
};

// Largest array length an allocation accepts.
enum : int32_t { QOR_ARRAY_MAX_LENGTH = 0x0fffffff };

// ---- Header words ----------------------------------------------------------------

// The class block (class word without its two flag bits); whether the
// object belongs to the built-in image.
static inline QORClassBlock* QORobjectClass(const QORObjectHeader* o) {
    return (QORClassBlock*)(o->classWord & ~(QORWord)QOR_CLASSWORD_FLAGS);
}
static inline bool QORobjectIsImage(const QORObjectHeader* o) {
    return (o->classWord & QOR_CLASSWORD_IMAGE) != 0;
}
// Lock state of a sync word: QOR_SYNC_UNLOCKED, _FAST_LOCKED or _INFLATED.
static inline unsigned QORsyncState(QORWord sync) { return (unsigned)(sync & QOR_SYNC_STATE_MASK); }
// Hash field (bits 2-25) of an unlocked or displaced sync word; 0 when none.
static inline uint32_t QORsyncHash(QORWord sync) {
    return (uint32_t)((sync >> QOR_SYNC_HASH_SHIFT) & QOR_SYNC_HASH_MASK);
}
// The word with hash24 ORed into its (empty) hash field.
static inline QORWord QORsyncWithHash(QORWord sync, uint32_t hash24) {
    return sync | ((QORWord)(hash24 & QOR_SYNC_HASH_MASK) << QOR_SYNC_HASH_SHIFT);
}
// Age (bits 26-31) of an unlocked or displaced sync word.
static inline unsigned QORsyncAge(QORWord sync) {
    return (unsigned)((sync >> QOR_SYNC_AGE_SHIFT) & QOR_SYNC_AGE_MASK);
}
// The word with its age field replaced.
static inline QORWord QORsyncWithAge(QORWord sync, unsigned age) {
    return (sync & ~(QORWord)QOR_SYNC_AGE_BITS) | ((QORWord)(age & QOR_SYNC_AGE_MASK) << QOR_SYNC_AGE_SHIFT);
}

// Elements of an array, right behind its header.
static inline void* QORarrayElements(const QORArrayObject* a) {
    return (uint8_t*)a + sizeof(QORArrayObject);
}
// The array's length (the low 32 bits of its length word).
static inline int32_t QORarrayLength(const QORArrayObject* a) { return (int32_t)a->length; }

// ---- Instance fields --------------------------------------------------------------
// Fields are addressed by object word (2 = the first word after the header;
// the QOR_FIELD_ constants of runtime/javafields.h). Callers are GC-unsafe.

// The word of a field: its address, for long, double or in-place access.
static inline QORWord* QORobjectFieldWord(QORObjectHeader* o, unsigned slot) { return (QORWord*)o + slot; }
// A reference field (0 for null).
static inline QORWord QORobjectRefField(const QORObjectHeader* o, unsigned slot) {
    return ((const QORWord*)o)[slot];
}
// A one-word primitive field as an int.
static inline int32_t QORobjectIntField(const QORObjectHeader* o, unsigned slot) {
    return QORslotGetInt((const QORWord*)o + slot);
}
static inline void QORobjectSetIntField(QORObjectHeader* o, unsigned slot, int32_t value) {
    QORslotSetInt((QORWord*)o + slot, value);
}
// Stores a reference into a field and marks its card for the collector.
void QORobjectSetRefField(QORObjectHeader* o, unsigned slot, QORWord value);

// ---- Identity hash ---------------------------------------------------------------

// The mixed identity hash: the 24-bit hash in the low bits and, in the top
// byte, its low byte mixed with bits 4 to 11 of the class word. Pure.
static inline int32_t QORobjectMixHash(QORWord classWord, uint32_t hash24) {
    uint32_t cw = (uint32_t)classWord;
    return (int32_t)(hash24 | ((((cw >> 4) ^ hash24) & 0xFF) << 24));
}

// The object's mixed identity hash, or 0 when none is assigned; an unhashed
// image object reports its class word. Never assigns. Caller is GC-unsafe;
// takes the fast-lock microlock.
[[nodiscard]] int32_t QORobjectGetHashNoSet(QORExecutionEnv* ee, QORObjectHeader* obj);

// Installs hash24 (not 0) unless a hash is already stored; returns the 24-bit
// hash in force. Caller is GC-unsafe; may pass through GC-safe to take the
// "fast sync lock".
uint32_t QORobjectSetHash(QORExecutionEnv* ee, QORObjectCell* cell, uint32_t hash24);

// The mixed identity hash, assigning one when needed (Object.hashCode).
// Caller is GC-safe.
int32_t QORobjectGetHashSafe(QORExecutionEnv* ee, QORObjectCell* cell);
