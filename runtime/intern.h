// intern.h: prefix QORintern. The string intern table: one open-addressing
// hash table of String references in segments (the built-in image's first,
// then run-time segments of growing sizes), with a state byte per slot:
// counted references held by VM structures (class constant pools), weak
// entries held by nothing but the table (String.intern), permanent entries.
// Class creation interns UTF-8 constants with QORinternUTF8; the String.intern
// native uses QORinternJavaString; the collector scans and sweeps the table.
//
// Invariants: all lookups and insertions run under the "intern table lock";
// a segment's used count never decreases and stays at most one above its
// limit, so every probe ends at an empty slot. The built-in segment (odd
// limit 1) never receives strings and holds no heap objects.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORObjectCell;

// ---- Records -------------------------------------------------------------------

// A segment: its header and where its slots (one word each) and state bytes
// are. A run-time segment is one allocation holding the header, the slots,
// the states and, after the states rounded up to a word, the word holding the
// next segment, at which nextSegment points. The built-in segment's slots and
// states are the image's, its next-segment word a separate writable word.
struct QORInternSegment {
    QORInternSegment** nextSegment;
    uint32_t slotCount;
    uint32_t usedCount;
    uint32_t limit; // run-time: 65% of slotCount, even; built-in: 1
    QORWord* slots;
    uint8_t* states;
};

// The table's words of the global state.
struct QORInternState {
    QORInternSegment* first;  // the built-in segment, or the first run-time one
    uint32_t sizeIndex;       // next entry of the segment-size table
    uint32_t addedSinceGC;    // set by every lookup; the collector clears it
};

// Where the fields of java.lang.String lie, and the classes interning makes.
struct QORInternStringLayout {
    QORClassBlock* stringClass;
    QORClassBlock* charArrayClass;
    uint16_t valueSlot;  // word index of value (char[])
    uint16_t offsetSlot; // word index of offset (int)
    uint16_t countSlot;  // word index of count (int)
};

// One lookup's request (see QORinternLookupOrInsert).
struct QORInternRequest {
    const char* utf8;          // UTF-8 clients: the text
    uint32_t utf8Length;       // its bytes
    uint32_t prefixCount;      // characters in prefix (at most QOR_INTERN_PREFIX)
    uint16_t prefix[100];
    uint32_t length;           // full length in UTF-16 characters
    const char* rest;          // the text after the prefix
    QORObjectCell* string;     // String prepared for insertion, or the one interned
    QORObjectCell* chars;      // its char array (UTF-8 clients)
    void* env;                 // String.intern: the JNI environment
    void* result;              // slot address (UTF-8) or JNI reference (String.intern)
};

typedef bool (*QORInternCompareFn)(QORExecutionEnv* ee, QORWord* slot, QORInternRequest* req);
typedef void (*QORInternInsertFn)(QORExecutionEnv* ee, QORWord* slot, QORInternRequest* req);
typedef void (*QORInternFoundFn)(QORExecutionEnv* ee, QORWord* slot, uint8_t* state, QORInternRequest* req);
typedef void (*QORInternSlotFn)(QORWord* slot, void* data);
typedef bool (*QORInternAliveFn)(QORWord* slot, void* data);

// ---- Constants -------------------------------------------------------------------

enum : uint8_t {
    QOR_INTERN_EMPTY = 255,
    QOR_INTERN_PERMANENT = 254,
    QOR_INTERN_DELETED = 253,
    QOR_INTERN_MAX_COUNT = 252, // counted states are 1 .. 252; 0 is weak
    QOR_INTERN_WEAK = 0,
};

enum : uint32_t {
    QOR_INTERN_PREFIX = 100, // characters decoded or copied before the lookup
    QOR_INTERN_CHUNK = 50,   // characters compared or decoded at a time
};

// Slot counts of the run-time segments, in order; the last repeats.
extern const uint32_t QORinternSegmentSizes[8];

// ---- Segments ------------------------------------------------------------------------

static inline QORWord* QORinternSlots(QORInternSegment* seg) { return seg->slots; }
static inline uint8_t* QORinternStates(QORInternSegment* seg) { return seg->states; }
static inline bool QORinternIsBuiltIn(const QORInternSegment* seg) { return (seg->limit & 1) != 0; }

// ---- Functions ---------------------------------------------------------------------------

// Resets the segment-size index; when the image is linked, makes its
// built-in segment the table's first and binds the String layout from it.
// Runs during global-state initialisation, after the preloader.
void QORinternInit();
// Frees every run-time segment (teardown).
void QORinternDestroy();
// The table's state words.
QORInternState* QORinternState();

// Binds the String layout and classes that interning needs (QORinternInit
// does so from the image; tests bind synthetic classes).
void QORinternSetStringLayout(const QORInternStringLayout* layout);

// Interns modified-UTF-8 text: the slot holding the canonical String, with
// one more counted reference; NULL for a NULL text or when memory is short
// (the caller raises OutOfMemoryError). Called GC-safe; may allocate.
[[nodiscard]] QORWord* QORinternUTF8(QORExecutionEnv* ee, const char* utf8);

// String.intern: a JNI local reference to the canonical String; the null
// cell for a null handle; NULL with OutOfMemoryError "interning Java String"
// pending when memory is short. Called GC-safe from a native.
[[nodiscard]] void* QORinternJavaString(void* env, QORObjectCell* handle);

// Drops one counted reference on the slot. Called GC-safe.
void QORinternReleaseSlot(QORExecutionEnv* ee, QORWord* slot);

// The lookup itself, under the intern table lock: found(...) on a match;
// otherwise a slot is taken (a deleted one on the probe path, else the empty
// one where the probe ended, in a new segment when the last is full), set
// weak, and insert(...) then found(...) run. Without memory for a new
// segment no callback runs. Called GC-safe.
void QORinternLookupOrInsert(QORExecutionEnv* ee, const uint16_t* prefix, uint32_t prefixCount, uint32_t length,
                             QORInternCompareFn compare, QORInternInsertFn insert, QORInternFoundFn found,
                             QORInternRequest* req);

// Collector hooks (world stopped, intern table lock held): scan calls cb on
// every occupied slot of the run-time segments; sweep first empties the weak
// slots isAlive rejects (state deleted), then scans.
void QORinternScanRoots(QORInternSlotFn cb, void* data);
void QORinternSweepUnreferenced(QORInternAliveFn isAlive, void* aliveData, QORInternSlotFn cb, void* data);
