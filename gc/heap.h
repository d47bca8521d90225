// heap.h: prefix QORgc. The object heap: one reservation holding the young
// generation (two semispaces), the old generation and three side tables
// indexed by 512-byte card (card table, object-start table, summary table);
// the generation records shared by the collectors; heap creation, sizing and
// teardown; object sizes and walks; the scan of dirty cards. The heap's part
// of the global state, its binding and the write barrier lie below, in
// runtime/heapstate.h.
#pragma once

#include "base/base.h"
#include "runtime/heapstate.h"

#include <csetjmp>

struct QORExecutionEnv;
struct QORClassBlock;
struct QORObjectHeader;
struct QORGeneration;
struct QOROptionList;
struct QORVMOptions;

// ---- Records -------------------------------------------------------------------

// One young semispace.
struct QORGenSpace {
    QORWord top;  // the allocation pointer saved at the last flip
    QORWord base; // first byte
    QORWord end;  // end of the semispace
};

// Options of one collection, passed to every scan.
struct QORGCOptions {
    QORWord updateWeakSurvivors;
    QORWord discoverReferences;
};

// callback(slot address, data): the slot holds a non-null reference, which
// the callback may replace.
typedef void (*QORGCSlotCallback)(QORWord* slot, void* data);

// The seven operations of a generation; an empty slot is null.
typedef int (*QORGenCollectFn)(QORGeneration* gen, QORExecutionEnv* ee, uint32_t numBytes,
                               QORGCOptions* opts);
typedef void (*QORGenScanFn)(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts,
                             QORGCSlotCallback cb, void* data);
typedef QORObjectHeader* (*QORGenPromoteFn)(QORGeneration* gen, QORObjectHeader* obj, uint32_t sizeBytes);
typedef QORGenSpace* (*QORGenExtraSpaceFn)(QORGeneration* gen);
typedef uint32_t (*QORGenMemoryFn)(QORGeneration* gen);

// Fields common to both generations, in their fixed order. The operations
// other than the two memory queries run on the collecting thread inside a
// collection (the world stopped). None allocates Java objects, takes a lock
// or throws, and none lets a longjmp out.
struct QORGeneration {
    QORWord heapStart;
    QORWord heapEnd;
    QORWord allocTop;   // [allocBase, allocTop) holds objects back to back
    QORWord allocBase;
    QORWord allocLimit;
    QORWord scanMark;
    uint32_t generationNumber; // 0 young, 1 old
    QORGeneration* nextGeneration;
    QORGeneration* previousGeneration;
    // Collects the generation; 1 when numBytes are free afterwards. Never
    // null. The old generation's may malloc (its saved-word area) and
    // longjmps only to its own recovery point inside the call.
    QORGenCollectFn collect;
    // Calls cb on every slot of this generation that references a younger
    // one (the remembered set); null for the youngest generation.
    QORGenScanFn scanOlderToYoungerPointers;
    // Copies obj (sizeBytes) into this generation during a younger one's
    // collection; null (the object stays) when it does not fit. Allocates
    // only from the generation's own space. Never null.
    QORGenPromoteFn promoteInto;
    // Calls cb on the slots of the objects promoted since the last call, then
    // records their cards. Never null (a no-op where nothing is promoted).
    QORGenScanFn scanPromotedPointers;
    // The generation's spare space (the young reserve); null slot where the
    // generation has none.
    QORGenExtraSpaceFn getExtraSpace;
    // Bytes of the generation, and the free bytes left: pure reads, callable
    // outside collections too. Never null.
    QORGenMemoryFn totalMemory;
    QORGenMemoryFn freeMemory;
};

enum : unsigned { QOR_GC_COPY_STACK_DEPTH = 32 };

struct QORGCCopyStackEntry {
    QORObjectHeader* object; // from-space object
    QORWord* nextSlot;       // next slot to visit in its copy
};

struct QORYoungGeneration {
    QORGeneration gen;
    QORGenSpace* currentSpace; // allocated in; the from-space in a collection
    QORGenSpace* reserveSpace; // the to-space in a collection
    QORWord scanNext;
    QORWord copyTop;
    uint32_t promotionFailed;
    QORGCCopyStackEntry copyStack[QOR_GC_COPY_STACK_DEPTH];
};

struct QORGCSavedWord {
    QORWord object;
    QORWord syncWord;
};

// Where a full collection of the old generation stands.
enum QOROldPhase : uint32_t {
    QOR_OLD_PHASE_IDLE = 0,
    QOR_OLD_PHASE_MARKING = 1,
    QOR_OLD_PHASE_FORWARDING = 2, // forwarding and every step after it
};

struct QOROldGeneration {
    QORGeneration gen;
    QORWord markList;
    QORGCSavedWord* savedWords;
    uint32_t savedCount;
    uint32_t savedCapacity;
    QOROldPhase phase;
    QORWord overflowObject;
    jmp_buf recoveryPoint;
    // When the borrowed area fills up, the saved words move to a malloc'd
    // area that grows as needed (savedOwned set) and is freed after the
    // collection. savedLimit caps the entries (0: no cap), so that tests can
    // drive the abandonment a failed allocation causes.
    uint32_t savedOwned;
    uint32_t savedLimit;
};

#if QOR_TARGET_ARM
static_assert(sizeof(QORGenSpace) == 12, "ARM semispace record");
static_assert(sizeof(QORGCSavedWord) == 8, "ARM saved-word pair");
#endif

// Sizes chosen by heap sizing from the option values (all bytes).
struct QORGCHeapSizes {
    uint32_t semispaceSize;  // S
    uint32_t maximumHeap;    // H: S + old maximum
    uint32_t oldMinSize;
    uint32_t oldInitialSize;
    uint32_t oldMaxSize;
};

// ---- Constants -------------------------------------------------------------------

enum : uint32_t {
    QOR_GC_SUMMARY_END = 255,
    QOR_GC_SUMMARY_SLOTS = 4,
    QOR_GC_DEFAULT_XMS = 0x200000,
    QOR_GC_DEFAULT_XMN = 0x200000,
    QOR_GC_DEFAULT_XMX = 0x500000,
    QOR_GC_DEFAULT_YOUNG_GEN = 0x100000,
    QOR_GC_RESIZE_FREE_PERCENT = 25,
    QOR_GC_GROW_MARGIN_PERCENT = 10,
    QOR_GC_SHRINK_MARGIN_PERCENT = 10,
};

// ---- Sizing and creation ---------------------------------------------------------

// Heap sizing: from the initial, minimum and maximum heap (already rounded to
// 8), the absent-flags, the youngGen attribute (negative when absent or
// unparsable) and the page size, computes the sizes. Pure; never fails.
void QORgcComputeHeapSizes(uint32_t initialHeap, uint32_t minimumHeap, uint32_t maximumHeap,
                           int msAbsent, int mnAbsent, int mxAbsent, int64_t youngGen,
                           uint32_t pageSize, QORGCHeapSizes* out);

// The heap sizes from the parsed -Xms, -Xmn and -Xmx values (negative when
// absent, so the defaults apply): each rounded up to a multiple of 8, initial =
// max(ms, mn), maximum = max(initial, mx); *heapMaxBytes = maximum. Pure.
void QORgcResolveHeapOptions(int64_t ms, int64_t mn, int64_t mx, uint32_t* initialHeap, uint32_t* minimumHeap,
                             uint32_t* maximumHeap, uint32_t* heapMaxBytes);

// Sets shrinkThreshold and growThreshold for old size T with U bytes used.
void QORgcSetThresholds(QORGCHeapState* hs, uint32_t sizeT, uint32_t usedU, uint32_t pageSize);

// Creates the heap: sizing, one reservation, commits, both generations.
// Returns 1, or 0 after printing a "Cannot start VM (...)" message with
// nothing left reserved. Also binds heapState as the heap the allocators use.
[[nodiscard]] int QORgcHeapCreate(QORGCHeapState* heapState, uint32_t initialHeap, uint32_t minimumHeap,
                    uint32_t maximumHeap, int msAbsent, int mnAbsent, int mxAbsent, int64_t youngGen);

// Releases the reservation, clears the table pointers, frees both
// generations; returns 1.
int QORgcHeapDestroy(QORGCHeapState* heapState);

// ---- Start-up, teardown and statistics -------------------------------------------

// Creates the heap from the start-up options (-Xms, -Xmn, -Xmx, -Xgc:) into
// QORglobals. Returns 1, or 0 after printing a "Cannot start VM (...)"
// message. Runs once during global-state creation.
[[nodiscard]] int QORgcInit(const QORVMOptions* options);

// The value text of an -Xgc: attribute, its own name when it was given
// without "=", or null.
const char* QORgcGetAttribute(const char* name);

// Teardown: frees the -Xgc: list and destroys the heap. Returns 1.
int QORgcDestroyHeap();

// Statistics of collections (the -Xgc: attribute stat): Start notes the time
// and free memory, End prints the seven-line report to standard error.
void QORgcStatsEnable(int flag);
void QORgcStatsStart();
void QORgcStatsEnd();

// Grows (grow != 0) or shrinks the committed old generation towards the size
// that leaves it about 25% free with numBytes more in use. Returns 1, or 0
// when committing memory failed (nothing changed). World stopped.
[[nodiscard]] int QORgcOldResize(QORExecutionEnv* ee, uint32_t numBytes, int grow);

// ---- Generations -----------------------------------------------------------------

// Young generation over [base, base + sizeBytes): two equal semispaces.
// Returns null (nothing left allocated) when calloc fails.
[[nodiscard]] QORGeneration* QORgcYoungCreate(QORWord base, uint32_t sizeBytes);
void QORgcYoungDestroy(QORGeneration* gen);
[[nodiscard]] QORObjectHeader* QORgcYoungPromoteInto(QORGeneration* gen, QORObjectHeader* obj, uint32_t sizeBytes);
void QORgcYoungScanPromotedPointers(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts,
                                    QORGCSlotCallback cb, void* data);
[[nodiscard]] QORGenSpace* QORgcYoungGetExtraSpace(QORGeneration* gen);
uint32_t QORgcYoungTotalMemory(QORGeneration* gen);
uint32_t QORgcYoungFreeMemory(QORGeneration* gen);

// Old generation over [base, base + sizeBytes) committed. Null when calloc fails.
[[nodiscard]] QORGeneration* QORgcOldCreate(QORWord base, uint32_t sizeBytes);
void QORgcOldDestroy(QORGeneration* gen);
// Copies the object to the old generation's top; null when it does not fit.
QORObjectHeader* QORgcOldPromoteInto(QORGeneration* gen, QORObjectHeader* obj, uint32_t sizeBytes);
uint32_t QORgcOldTotalMemory(QORGeneration* gen);
uint32_t QORgcOldFreeMemory(QORGeneration* gen);

// Sums over both generations of totalMemory and freeMemory (bytes). The heap
// must exist. Caller GC-unsafe or in a stopped world.
int64_t QORgcTotalMemory(QORExecutionEnv* ee);
int64_t QORgcFreeMemory(QORExecutionEnv* ee);
uint32_t QORgcTotalMemorySum();
uint32_t QORgcFreeMemorySum();
int64_t QORgcTimeOfLastFullCollection();

// ---- Objects -----------------------------------------------------------------------

// Element size of arrays of the given basic type code; index 2 is a reference.
extern const uint32_t QORbasicTypeSizes[18];

// Element size of an array class (a reference for arrays of objects and arrays).
uint32_t QORgcArrayElementSize(const QORClassBlock* arrayClass);
// Bytes of an array of the given element size and length (header included,
// rounded up to the word size); 0 when it would not fit in 32 bits.
uint32_t QORgcArraySize(uint32_t elementSize, uint32_t length);
// Bytes the object occupies (instance size or array size).
uint32_t QORgcObjectSize(const QORObjectHeader* obj);

typedef int (*QORGCObjectCallback)(QORObjectHeader* obj, QORClassBlock* cb, uint32_t sizeBytes, void* data);

// Visits consecutive objects from `from` while they start below `to`; 0 as
// soon as a callback returns 0, else 1.
int QORgcWalkObjectsInRange(QORExecutionEnv* ee, QORWord from, QORWord to, QORGCObjectCallback cb,
                            void* data);
// Walks the young then the old generation; skips unlocked objects whose six
// age bits are all set. World stopped.
int QORgcWalkHeap(QORExecutionEnv* ee, QORGCObjectCallback cb, void* data);

// Calls cb on every non-null reference slot of the object found by its
// class's gcMap (inline map, big map or reference-array elements).
void QORgcScanObjectSlots(QORObjectHeader* obj, QORGCSlotCallback cb, void* data);

// ---- Card table and barrier ------------------------------------------------------


// The card byte of an address, or null when the address lies outside the heap.
uint8_t* QORgcCardForAddress(const void* addr);
// Start address of the card with the given table byte.
QORWord QORgcCardStart(const uint8_t* card);

// Zeroes the card table and the object-start table.
void QORgcClearCardAndObjectStartTables();
// Records object starts for the objects in [from, to).
void QORgcCardUpdateObjectStarts(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts,
                                 QORWord from, QORWord to);
// The object covering the first word of the card (by the object-start table).
QORWord QORgcCardFirstObject(const uint8_t* card);

// Scans one card: a dirty card by walking its objects from the first one
// (QORgcCardScanRange), a summarized one by replaying its recorded slots;
// the card then becomes clean, summarized or stays dirty. World stopped.
void QORgcCardScanRun(QORExecutionEnv* ee, QORGCOptions* opts, uint8_t* card, QORWord cardAddress,
                      QORWord limit, QORGCSlotCallback cb, void* data);
// Walks the objects from firstObject while they start below limit, calling
// cb on every slot in [scanStart, limit) that references the young
// generation and recording up to four of them in summaryEntry; returns the
// card's new state (0 none, 2 one to four, 1 more).
int QORgcCardScanRange(QORExecutionEnv* ee, QORGCOptions* opts, QORWord firstObject, uint8_t* summaryEntry,
                       QORWord cardStart, QORWord limit, QORGCSlotCallback cb, void* data);
// The old generation's scan of old-to-young slots through the card table.
void QORgcCardScanDirty(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb,
                        void* data);

