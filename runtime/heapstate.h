// heapstate.h: prefix QORgc (the heap's records of the global state, their
// binding and the write barrier). The records that the global record holds
// for the heap (the allocation words compiled code reaches at fixed offsets,
// the heap state with the card table, the collector's flags, the stack-map
// cache words and the reference-list heads), the binding that names the
// records the allocators, the barrier and the walks use, and the card marks
// of the write barrier. The collector (gc/heap.h) creates and sizes the heap;
// this layer only reads the card-table fields that the barrier needs, so
// that every layer can store references.
#pragma once

#include "base/base.h"

struct QORGeneration;
struct QOROptionList;
struct QORStackMaps;

// ---- Records -------------------------------------------------------------------

// The allocation words that start the global state: compiled code reaches
// them at fixed offsets.
struct QORGCAllocWords {
    QORWord allocTopAddress;   // &young allocTop
    QORWord allocLimitAddress; // &young allocLimit
    QORWord heapFlag;          // 0 free, 1 held; taken by exchange around a bump
    QORWord reserved[3];
};

// The heap's part of the global state; zero until heap creation fills it.
struct QORGCHeapState {
    QORGeneration* youngGeneration;
    QORGeneration* oldGeneration;
    int64_t lastFullCollectionTime;
    uint8_t* cardTable;
    QORWord cardTableBiased; // card of address A: byte at cardTableBiased + (A >> 9)
    uint32_t cardCount;
    uint8_t* cardTableEnd;
    uint32_t semispaceSize;
    int8_t* objectStartTable;
    uint8_t* summaryTable;
    QORWord reservationBase;
    uint32_t reservationSize;
    uint32_t resizeFreePercent;
    uint32_t growMarginPercent;
    uint32_t shrinkMarginPercent;
    uint32_t shrinkThreshold;
    uint32_t growThreshold;
    uint32_t oldMinSize;
    uint32_t oldMaxSize;
    uint32_t oldCurrentSize;
    // Heap options, statistics and reported figures.
    QOROptionList* gcAttributes;
    uint32_t heapMaxBytes;
    int32_t maxStackMapsMemorySize;
    uint32_t gcStatsEnabled;
    int64_t gcTotalPauseMillis;
    int64_t gcPauseStartMillis;
    int64_t gcFreeBeforeBytes;
};

static_assert(offsetof(QORGCAllocWords, allocTopAddress) == 0, "word 0 is &allocTop");
static_assert(offsetof(QORGCAllocWords, allocLimitAddress) == sizeof(QORWord), "word 1 is &allocLimit");
static_assert(offsetof(QORGCAllocWords, heapFlag) == 2 * sizeof(QORWord), "word 2 is the heap flag");
static_assert(sizeof(QORGCAllocWords) == 6 * sizeof(QORWord), "six words");

// The collector's flags in the global state. Written only inside
// collections (and by the registrations named for each), read by the policy.
struct QORGCCollectorWords {
    int32_t classUnloadingPass; // the class-unloading weak pass runs in this collection
    int32_t internAddedSinceGC; // intern table: an entry was added since the last collection
    int32_t classAddedSinceGC;  // class registration: a class entered the class table
    int32_t loaderAddedSinceGC; // a class loader received its global root
    int32_t internStillYoung;   // a live interned string was left young by the last young collection
    int32_t internPass;         // the intern-table weak pass runs in this young collection
    int32_t classStillYoung;    // class unloading met a live young object
    int32_t referencesEnqueued; // reference objects went onto the pending list in this collection
};

// The GC stack-map cache words: most and least recently used records and
// their total size in bytes.
struct QORStackMapsCache {
    QORStackMaps* head;
    QORStackMaps* tail;
    QORWord totalSize;
};

// The seven list heads of reference processing (0 when empty; all empty
// outside a collection). Lists link through the reference objects' next
// field; the last element links to itself.
struct QORGCReferenceLists {
    QORWord softReferenceList;
    QORWord weakReferenceList;
    QORWord finalReferenceList;
    QORWord phantomReferenceList;
    QORWord keptReferenceList;
    QORWord clearedReferenceList;
    QORWord enqueueReferenceList;
};

// ---- Constants -------------------------------------------------------------------

// The card table: one byte per 512-byte card.
enum : uint32_t {
    QOR_GC_CARD_SHIFT = 9,
    QOR_GC_CARD_BYTES = 1u << 9,
    QOR_GC_CARD_WORDS = (1u << 9) / sizeof(QORWord),
    QOR_GC_CARD_CLEAN = 0,
    QOR_GC_CARD_DIRTY = 1,
    QOR_GC_CARD_SUMMARIZED = 2,
};

// ---- State binding ---------------------------------------------------------------

// Binds the global state's allocation words and heap state that the
// allocators, the barrier and the walks use. Called once before heap
// creation (heap creation binds its heap state again, its destruction
// unbinds it); tests bind records of their own. Null before the first
// binding.
void QORgcBindGlobalState(QORGCAllocWords* words, QORGCHeapState* heap);
extern QORGCAllocWords* QORgcBoundAllocWords;
extern QORGCHeapState* QORgcBoundHeapState;
static inline QORGCAllocWords* QORgcAllocWords() { return QORgcBoundAllocWords; }
static inline QORGCHeapState* QORgcHeapState() { return QORgcBoundHeapState; }

// ---- Write barrier ---------------------------------------------------------------

// The write barrier: marks the card of a slot about to receive a reference.
// Slots outside the heap range (statics, cells, image objects) are not marked.
static inline void QORgcWriteBarrierInline(QORGCHeapState* hs, const void* slot) {
    QORWord a = (QORWord)slot;
    if (a - hs->reservationBase < (QORWord)hs->cardCount << QOR_GC_CARD_SHIFT)
        *(uint8_t*)(hs->cardTableBiased + (a >> QOR_GC_CARD_SHIFT)) = QOR_GC_CARD_DIRTY;
}
void QORgcWriteBarrier(const void* slot);
