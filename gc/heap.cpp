// heap.cpp: heap sizing, reservation and teardown, the two generations'
// constructors and memory figures, object sizes and walks, the card table,
// the object-start and summary tables, and the scan of dirty cards.
#include "gc/heap.h"

#include "gc/collect.h"

#include "runtime/classblock.h"
#include "porting/io.h"
#include "porting/sysstate.h"
#include "runtime/console.h"
#include "runtime/object.h"

#include <cstdlib>


// ---- Sizing ---------------------------------------------------------------------------

static uint32_t roundUp(uint32_t v, uint32_t unit) { return (v + unit - 1) / unit * unit; }
static uint32_t roundDown(uint32_t v, uint32_t unit) { return v / unit * unit; }

// Splits a heap into one semispace S and an old generation. The heap figures count S once,
// although two semispaces are reserved. With 4 KB pages, a maximum of 8 MB, initial 4 MB, minimum
// 1 MB and youngGen 2 MB, S is 2 MB, the minimum rises to 2 MB + 4 KB, and the old sizes are 4 KB,
// 2 MB and 6 MB.
void QORgcComputeHeapSizes(uint32_t initial, uint32_t mn, uint32_t maximum, int msAbsent, int mnAbsent,
                           int mxAbsent, int64_t youngGen, uint32_t pageSize, QORGCHeapSizes* out) {
    (void)mnAbsent;
    const uint32_t P = pageSize;
    // An initial size given without a maximum fixes the heap at that size.
    if (mxAbsent && !msAbsent)
        maximum = initial;
    // Two pages are the least that can be split, one for a semispace and one for the old
    // generation.
    if (maximum < 2 * P)
        mn = initial = maximum = 2 * P;
    mn = roundUp(mn, P);
    initial = roundUp(initial, P);
    maximum = roundUp(maximum, P);

    uint64_t y = youngGen >= 0 ? (uint64_t)youngGen : (uint64_t)QOR_GC_DEFAULT_YOUNG_GEN;
    // The young size must stay below the maximum, otherwise nothing is left for the old
    // generation.
    if (maximum <= y)
        y = maximum - P;
    // A young size under the default is raised to an eighth of the maximum, so that it keeps pace
    // with a large heap.
    if (y < QOR_GC_DEFAULT_YOUNG_GEN && y < maximum / 8)
        y = maximum / 8;
    uint32_t S = roundUp(roundUp((uint32_t)y, 512), P);
    // A youngGen just below the maximum rounds up to it; keep at least one
    // page of old generation so the old bounds stay ordered.
    if (S > maximum - P)
        S = maximum - P;
    // The minimum must exceed S by a page, or mn - S below would be zero or wrap around. As S is
    // at most maximum - P, the raised minimum still fits the maximum.
    if (S >= mn) {
        mn = S + P;
        if (initial < mn)
            initial = mn;
    }
    out->semispaceSize = S;
    out->maximumHeap = maximum;
    out->oldMinSize = mn - S;
    out->oldInitialSize = initial - S;
    out->oldMaxSize = maximum - S;
}

// A negative value means absent and takes the default. The sum is done in 64 bits so it cannot
// wrap, then capped at the largest 32-bit multiple of 8; 13 becomes 16.
static uint32_t roundTo8(int64_t v, uint32_t dflt) {
    uint64_t u = v < 0 ? dflt : (uint64_t)v;
    u = (u + 7) & ~(uint64_t)7;
    return u > 0xFFFFFFF8u ? 0xFFFFFFF8u : (uint32_t)u;
}

void QORgcResolveHeapOptions(int64_t ms, int64_t mn, int64_t mx, uint32_t* initialHeap, uint32_t* minimumHeap,
                             uint32_t* maximumHeap, uint32_t* heapMaxBytes) {
    uint32_t s = roundTo8(ms, QOR_GC_DEFAULT_XMS);
    uint32_t n = roundTo8(mn, QOR_GC_DEFAULT_XMN);
    uint32_t x = roundTo8(mx, QOR_GC_DEFAULT_XMX);
    // Conflicting options are settled upwards: -Xms4m -Xmn8m -Xmx6m gives 8 MB for all three
    // figures. This keeps minimum <= initial <= maximum for QORgcComputeHeapSizes.
    uint32_t initial = s > n ? s : n;
    uint32_t maximum = initial > x ? initial : x;
    *initialHeap = initial;
    *minimumHeap = n;
    *maximumHeap = maximum;
    *heapMaxBytes = maximum;
}

// Truncates toward zero; NaN and negatives become 0.
static uint32_t truncToU32(double d) {
    if (!(d > 0))
        return 0;
    // Converting a double outside the range of the target type is undefined in C++, so large
    // values are held at the top.
    if (d >= 4294967295.0)
        return 0xFFFFFFFFu;
    return (uint32_t)d;
}

// Derives the two marks from the old size T and its used bytes U. Growth is measured from T: if
// the grow margin were 10 percent, a T of 10 MB would give 9 MB. Shrinking is measured from U,
// with its margin also a share of T. Margins are at least one page.
void QORgcSetThresholds(QORGCHeapState* hs, uint32_t T, uint32_t U, uint32_t P) {
    if (T <= hs->oldMinSize) {
        // At its minimum the generation has nothing to give back.
        hs->shrinkThreshold = 0;
    } else {
        uint32_t margin = truncToU32((double)T * hs->shrinkMarginPercent / 100.0);
        if (margin < P)
            margin = P;
        uint32_t v = U > margin ? U - margin : 0;
        v = roundDown(v, P);
        // The mark does not fall below oldMinSize, even when U is smaller than the margin.
        hs->shrinkThreshold = v > hs->oldMinSize ? v : hs->oldMinSize;
    }
    if (T >= hs->oldMaxSize) {
        hs->growThreshold = hs->oldMaxSize;
    } else {
        uint32_t margin = truncToU32((double)T * hs->growMarginPercent / 100.0);
        if (margin < P)
            margin = P;
        uint32_t v = T > margin ? T - margin : 0;
        hs->growThreshold = roundUp(v, P);
    }
}

// ---- Creation and teardown ---------------------------------------------------------------

// Bytes of the three side tables for n cards, each page-rounded.
struct TableSizes {
    // The card and object-start tables use one byte per card, the summary table four. With n =
    // 5000 and 4096-byte pages that is 8192, 8192 and 20480 bytes.
    size_t card, objectStart, summary;
};

static TableSizes tableSizes(uint32_t n, size_t P) {
    TableSizes t;
    t.card = (n + P - 1) / P * P;
    t.objectStart = t.card;
    t.summary = ((size_t)4 * n + P - 1) / P * P;
    return t;
}

// Reserves one block laid out as two semispaces, the old generation at its full size, then the
// card, object-start and summary tables. Only the initial part of the old generation is committed,
// so QORgcOldResize can grow it in place. Returns 0 with the reservation undone on failure.
int QORgcHeapCreate(QORGCHeapState* hs, uint32_t initialHeap, uint32_t minimumHeap, uint32_t maximumHeap,
                    int msAbsent, int mnAbsent, int mxAbsent, int64_t youngGen) {
    const size_t P = QORmemPageSize();
    QORGCHeapSizes sz;
    QORgcComputeHeapSizes(initialHeap, minimumHeap, maximumHeap, msAbsent, mnAbsent, mxAbsent, youngGen,
                          (uint32_t)P, &sz);
    const uint32_t S = sz.semispaceSize;
    // Heap sizes are 32-bit figures: a heap and tables that do not fit in
    // 32 bits cannot be reserved (on ARM they would wrap around).
    const uint64_t heapBytes64 = (uint64_t)S + sz.maximumHeap;
    // Cards cover the whole reserved heap, young part included, so growing the old generation
    // needs no new tables.
    const uint32_t n = (uint32_t)(heapBytes64 >> QOR_GC_CARD_SHIFT);
    const TableSizes t = tableSizes(n, P);
    const uint64_t total64 = heapBytes64 + t.card + t.objectStart + t.summary;
    const size_t heapBytes = (size_t)heapBytes64;
    const size_t total = (size_t)total64;

    size_t got;
    uint8_t* base = total64 > 0xFFFFFFFFu ? nullptr : (uint8_t*)QORmemReserve(total, &got);
    if (base == nullptr) {
        QORconsolePrintf("Cannot start VM (unable to reserve GC heap memory from OS)\n");
        return 0;
    }
    uint8_t* young = base;
    uint8_t* old = base + 2 * (size_t)S;
    uint8_t* ct = base + heapBytes;
    uint8_t* ot = ct + t.card;
    uint8_t* st = ot + t.objectStart;

    uint32_t oldInitial = sz.oldInitialSize;
    if (oldInitial < sz.oldMinSize)
        oldInitial = sz.oldMinSize;
    if (oldInitial > sz.oldMaxSize)
        oldInitial = sz.oldMaxSize;

    struct Part {
        uint8_t* addr;
        size_t size;
        const char* name;
    } parts[] = {
        {young, 2 * (size_t)S, "YG"}, {old, oldInitial, "OG"}, {ct, t.card, "CT"},
        {ot, t.objectStart, "OT"},    {st, t.summary, "ST"},
    };
    const int nParts = (int)QOR_ARRAY_LENGTH(parts);
    // Counts the parts that were committed, so the clean-up below decommits exactly those, in
    // reverse order.
    int committed = 0;
    for (; committed < nParts; committed++) {
        if (QORmemCommit(parts[committed].addr, parts[committed].size, &got) == nullptr) {
            QORconsolePrintf("Cannot start VM (unable to commit GC heap memory %s: %d)\n", parts[committed].name,
                             (int)parts[committed].size);
            break;
        }
    }

    QORGeneration* yg = nullptr;
    QORGeneration* og = nullptr;
    if (committed == nParts) {
        yg = QORgcYoungCreate((QORWord)young, 2 * S);
        og = yg ? QORgcOldCreate((QORWord)old, oldInitial) : nullptr;
    }
    // One exit for every failure after the reservation: a commit that failed or a generation that
    // could not be made both leave og null.
    if (og == nullptr) {
        if (yg)
            QORgcYoungDestroy(yg);
        for (int i = committed - 1; i >= 0; i--)
            QORmemDecommit(parts[i].addr, parts[i].size, &got);
        QORmemRelease(base, total, &got);
        return 0;
    }

    yg->generationNumber = 0;
    og->generationNumber = 1;
    yg->nextGeneration = og;
    og->previousGeneration = yg;

    hs->youngGeneration = yg;
    hs->oldGeneration = og;
    hs->cardTable = ct;
    hs->cardCount = n;
    hs->cardTableEnd = ct + n;
    // The bias takes the base out of the index: (address >> shift) plus this value is the card's
    // address, without subtracting the base each time. An address three cards above the base lands
    // on ct + 3.
    hs->cardTableBiased = (QORWord)ct - ((QORWord)base >> QOR_GC_CARD_SHIFT);
    hs->semispaceSize = S;
    hs->objectStartTable = (int8_t*)ot;
    hs->summaryTable = st;
    hs->reservationBase = (QORWord)base;
    hs->reservationSize = (uint32_t)total;
    hs->resizeFreePercent = QOR_GC_RESIZE_FREE_PERCENT;
    hs->growMarginPercent = QOR_GC_GROW_MARGIN_PERCENT;
    hs->shrinkMarginPercent = QOR_GC_SHRINK_MARGIN_PERCENT;
    hs->oldMinSize = sz.oldMinSize;
    hs->oldMaxSize = sz.oldMaxSize;
    hs->oldCurrentSize = oldInitial;
    // Reads the margins and the old bounds set just above, so it must follow them. Nothing is in
    // use yet, hence U = 0.
    QORgcSetThresholds(hs, oldInitial, 0, (uint32_t)P);
    og->heapEnd = og->allocLimit = og->allocBase + oldInitial;
    hs->lastFullCollectionTime = QORtimeMillis();

    QORGCAllocWords* gcWords = QORgcAllocWords();
    QORgcBindGlobalState(gcWords, hs);
    if (gcWords) {
        // These words hold the addresses of the young generation's fields, not their values, so
        // they stay right as allocTop moves. They must be cleared before that structure is freed
        // or replaced.
        gcWords->allocTopAddress = (QORWord)&yg->allocTop;
        gcWords->allocLimitAddress = (QORWord)&yg->allocLimit;
    }
    return 1;
}

// Copes with a state that was never filled or is already torn down, since each part is tested and
// then zeroed. The generation structures come from calloc, outside the reservation, so they can be
// freed after it is released.
int QORgcHeapDestroy(QORGCHeapState* hs) {
    if (hs->reservationBase != 0) {
        size_t got;
        QORmemRelease((void*)hs->reservationBase, hs->reservationSize, &got);
    }
    if (hs->youngGeneration)
        QORgcYoungDestroy(hs->youngGeneration);
    if (hs->oldGeneration)
        QORgcOldDestroy(hs->oldGeneration);
    hs->youngGeneration = hs->oldGeneration = nullptr;
    hs->cardTable = hs->cardTableEnd = nullptr;
    hs->cardTableBiased = 0;
    hs->cardCount = 0;
    hs->objectStartTable = nullptr;
    hs->summaryTable = nullptr;
    hs->reservationBase = 0;
    hs->reservationSize = 0;
    QORGCAllocWords* gcWords = QORgcAllocWords();
    // Another heap state may be bound by now, and its allocation words must be left alone.
    if (QORgcHeapState() == hs) {
        if (gcWords) {
            gcWords->allocTopAddress = 0;
            gcWords->allocLimitAddress = 0;
        }
        QORgcBindGlobalState(gcWords, nullptr);
    }
    return 1;
}

// ---- Generations -------------------------------------------------------------------------

static uint32_t genTotal(QORGeneration* g) { return (uint32_t)(g->allocLimit - g->allocBase); }
// Both figures stop at allocLimit, so they count one semispace for the young generation and the
// committed part for the old one.
static uint32_t genFree(QORGeneration* g) { return (uint32_t)(g->allocLimit - g->allocTop); }

QORGeneration* QORgcYoungCreate(QORWord base, uint32_t sizeBytes) {
    QORYoungGeneration* y = (QORYoungGeneration*)calloc(1, sizeof(QORYoungGeneration));
    QORGenSpace* s0 = (QORGenSpace*)calloc(1, sizeof(QORGenSpace));
    QORGenSpace* s1 = (QORGenSpace*)calloc(1, sizeof(QORGenSpace));
    // free() accepts null, so one path handles whichever of the three allocations failed.
    if (!y || !s0 || !s1) {
        free(y);
        free(s0);
        free(s1);
        return nullptr;
    }
    // Each half is a multiple of 4 and the two never exceed the size: 20 bytes give 20 / 8 * 4 = 8
    // per half, with 4 left over.
    QORWord half = (sizeBytes / 8) * 4;
    s0->base = s0->top = base;
    s0->end = base + half;
    s1->base = s1->top = base + half;
    s1->end = base + 2 * half;
    y->currentSpace = s0;
    y->reserveSpace = s1;
    QORGeneration* g = &y->gen;
    g->heapStart = base;
    // The heap range spans both semispaces, while the allocation range below covers only the
    // current one. inYoung therefore accepts an address in either half.
    g->heapEnd = (base + sizeBytes) & ~(QORWord)3;
    g->allocTop = g->allocBase = g->scanMark = s0->base;
    g->allocLimit = s0->end;
    g->generationNumber = 0;
    g->collect = QORgcYoungCollect;
    // There is no generation younger than this one to point into.
    g->scanOlderToYoungerPointers = nullptr;
    g->promoteInto = QORgcYoungPromoteInto;
    g->scanPromotedPointers = QORgcYoungScanPromotedPointers;
    g->getExtraSpace = QORgcYoungGetExtraSpace;
    g->totalMemory = QORgcYoungTotalMemory;
    g->freeMemory = QORgcYoungFreeMemory;
    return g;
}

void QORgcYoungDestroy(QORGeneration* gen) {
    // The cast back needs gen to be the first member. Both spaces are freed, whichever of them is
    // current.
    QORYoungGeneration* y = (QORYoungGeneration*)gen;
    free(y->currentSpace);
    free(y->reserveSpace);
    free(y);
}

// The young generation takes no promoted objects, so each request fails, and the scan of promoted
// pointers below has nothing to do.
QORObjectHeader* QORgcYoungPromoteInto(QORGeneration*, QORObjectHeader*, uint32_t) { return nullptr; }

void QORgcYoungScanPromotedPointers(QORGeneration*, QORExecutionEnv*, QORGCOptions*, QORGCSlotCallback, void*) {}

QORGenSpace* QORgcYoungGetExtraSpace(QORGeneration* gen) { return ((QORYoungGeneration*)gen)->reserveSpace; }
uint32_t QORgcYoungTotalMemory(QORGeneration* gen) { return genTotal(gen); }
uint32_t QORgcYoungFreeMemory(QORGeneration* gen) { return genFree(gen); }

QORGeneration* QORgcOldCreate(QORWord base, uint32_t sizeBytes) {
    QOROldGeneration* o = (QOROldGeneration*)calloc(1, sizeof(QOROldGeneration));
    if (!o)
        return nullptr;
    QORGeneration* g = &o->gen;
    g->heapStart = g->allocBase = g->allocTop = g->scanMark = base;
    g->heapEnd = g->allocLimit = (base + sizeBytes) & ~(QORWord)3;
    g->generationNumber = 1;
    g->collect = QORgcOldCollect;
    g->scanOlderToYoungerPointers = QORgcCardScanDirty;
    g->promoteInto = QORgcOldPromoteInto;
    g->scanPromotedPointers = QORgcOldScanPromotedPointers;
    // The old generation has no second space, so a caller must test this pointer before calling
    // through it.
    g->getExtraSpace = nullptr;
    g->totalMemory = QORgcOldTotalMemory;
    g->freeMemory = QORgcOldFreeMemory;
    return g;
}

void QORgcOldDestroy(QORGeneration* gen) {
    QOROldGeneration* o = (QOROldGeneration*)gen;
    free(o->savedWords);
    free(o);
}

// Bump allocation at allocTop, returning null when the object does not fit; the caller must handle
// that. scanMark is left behind on purpose of the next card scan, which records the starts of
// objects between it and allocTop.
QORObjectHeader* QORgcOldPromoteInto(QORGeneration* gen, QORObjectHeader* obj, uint32_t sizeBytes) {
    QORWord n = sizeBytes & ~(QORWord)3;
    QORWord top = gen->allocTop;
    // The middle test catches an address that wraps past the top of memory, which the limit test
    // alone would let through.
    if (n == 0 || top + n < top || top + n > gen->allocLimit)
        return nullptr;
    memcpy((void*)top, obj, n);
    gen->allocTop = top + n;
    return (QORObjectHeader*)top;
}

uint32_t QORgcOldTotalMemory(QORGeneration* gen) { return genTotal(gen); }
uint32_t QORgcOldFreeMemory(QORGeneration* gen) { return genFree(gen); }

int64_t QORgcTotalMemory(QORExecutionEnv*) {
    // Needs a bound heap with both generations; the environment argument is not used.
    QORGeneration* y = QORgcHeapState()->youngGeneration;
    QORGeneration* o = QORgcHeapState()->oldGeneration;
    return (int64_t)y->totalMemory(y) + (int64_t)o->totalMemory(o);
}

int64_t QORgcFreeMemory(QORExecutionEnv*) {
    QORGeneration* y = QORgcHeapState()->youngGeneration;
    QORGeneration* o = QORgcHeapState()->oldGeneration;
    return (int64_t)y->freeMemory(y) + (int64_t)o->freeMemory(o);
}

// The cut to 32 bits loses nothing, because QORgcHeapCreate refuses reservations above that range.
uint32_t QORgcTotalMemorySum() { return (uint32_t)QORgcTotalMemory(nullptr); }
uint32_t QORgcFreeMemorySum() { return (uint32_t)QORgcFreeMemory(nullptr); }
int64_t QORgcTimeOfLastFullCollection() { return QORgcHeapState()->lastFullCollectionTime; }

// ---- Objects -----------------------------------------------------------------------------

const uint32_t QORbasicTypeSizes[18] = {
    0, 0, sizeof(QORWord), 0,
    1, // 4 boolean
    2, // 5 char
    4, // 6 float
    8, // 7 double
    1, // 8 byte
    2, // 9 short
    4, // 10 int
    8, // 11 long
    0, 0, 0, 0, 0, 0,
};

// Element sizes by terse type code (the element id of a depth-1 array).
static const uint8_t terseSizes[11] = {0, 0, 0, 4, 2, 2, 8, 1, 4, 8, 1};

uint32_t QORgcArrayElementSize(const QORClassBlock* arrayClass) {
    // The top two of the low 16 bits give the depth, the other 14 the element id. 0x4005 is depth
    // 1 with id 5 and yields 2 bytes; 0x8005 is depth 2, so its elements are references of word
    // size.
    uint32_t id = arrayClass->classTypeID & 0xFFFF;
    uint32_t elem = id & 0x3FFF;
    if ((id & 0xC000) == 0x4000 && elem >= 3 && elem <= 10)
        return terseSizes[elem];
    return sizeof(QORWord);
}

uint32_t QORgcArraySize(uint32_t elementSize, uint32_t length) {
    // Computed in 64 bits so that a large length cannot wrap, then rounded up to a whole word.
    // With a 16-byte header and 8-byte words, five 2-byte elements need 26 bytes and take 32. A
    // result of 0 means too large for 32 bits.
    uint64_t n = (uint64_t)sizeof(QORArrayObject) + (uint64_t)elementSize * length + sizeof(QORWord) - 1;
    n &= ~(uint64_t)(sizeof(QORWord) - 1);
    return n > 0xFFFFFFFFu ? 0 : (uint32_t)n;
}

// The size comes from the class, so the object's class word must be intact when this is called.
uint32_t QORgcObjectSize(const QORObjectHeader* obj) {
    const QORClassBlock* cb = QORobjectClass(obj);
    if (QORclassIsArray(cb))
        return QORgcArraySize(QORgcArrayElementSize(cb), (uint32_t)QORarrayLength((const QORArrayObject*)obj));
    return cb->instanceSize;
}

// Steps from object to object by size, so from must be an object's start and the range must have
// no gaps. A callback that returns 0 ends the walk, and that 0 is passed on.
int QORgcWalkObjectsInRange(QORExecutionEnv*, QORWord from, QORWord to, QORGCObjectCallback cb, void* data) {
    QORWord p = from;
    while (p < to) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        // Read before the callback, so the step does not depend on what the callback does to the
        // object.
        uint32_t size = QORgcObjectSize(o);
        // A size of zero would keep the loop on the same address for ever.
        QOR_CHECK_MSG(size >= sizeof(QORObjectHeader), "heap walk met an object without a size");
        if (!cb(o, QORobjectClass(o), size, data))
            return 0;
        p += size;
    }
    return 1;
}

struct HeapWalkData {
    QORGCObjectCallback cb;
    void* data;
};

static int heapWalkFilter(QORObjectHeader* o, QORClassBlock* cb, uint32_t size, void* data) {
    HeapWalkData* w = (HeapWalkData*)data;
    QORWord sync = o->syncWord;
    // Unlocked objects with all age bits set are kept from the caller's callback. Returning 1 lets
    // the walk go on past them.
    if (QORsyncState(sync) == QOR_SYNC_UNLOCKED && (sync & QOR_SYNC_AGE_BITS) == QOR_SYNC_AGE_BITS)
        return 1;
    return w->cb(o, cb, size, w->data);
}

int QORgcWalkHeap(QORExecutionEnv* ee, QORGCObjectCallback cb, void* data) {
    HeapWalkData w = {cb, data};
    QORGeneration* y = QORgcHeapState()->youngGeneration;
    QORGeneration* o = QORgcHeapState()->oldGeneration;
    // A stop in the young generation also skips the old one.
    if (!QORgcWalkObjectsInRange(ee, y->allocBase, y->allocTop, heapWalkFilter, &w))
        return 0;
    return QORgcWalkObjectsInRange(ee, o->allocBase, o->allocTop, heapWalkFilter, &w);
}

// Calls visit on each reference slot of the object (null or not) whose address
// lies in [lo, hi), in address order, until visit returns 0. Returns 0 when
// stopped.
typedef int (*SlotVisitor)(QORWord* slot, void* data);

static int visitRefSlots(QORObjectHeader* obj, QORWord lo, QORWord hi, SlotVisitor visit, void* data) {
    const QORClassBlock* cb = QORobjectClass(obj);
    // The low bits of gcMap tell which of three layouts describes the reference slots.
    QORWord map = cb->gcMap;
    QORWord* words = (QORWord*)obj;
    switch (map & QOR_GCMAP_TAG_MASK) {
    case QOR_GCMAP_INLINE: {
        // Bit i stands for word i of the object; bits 0 and 1 are the tag, so slots start at word
        // 2. Bits 3 and 5 set mean words 3 and 5. The limit on i keeps the shift below the width
        // of the word.
        for (unsigned i = 2; i < sizeof(QORWord) * 8 && (map >> i) != 0; i++) {
            if (((map >> i) & 1) == 0)
                continue;
            QORWord* slot = &words[i];
            if ((QORWord)slot >= lo && (QORWord)slot < hi && !visit(slot, data))
                return 0;
        }
        return 1;
    }
    case QOR_GCMAP_REF_ARRAY: {
        QORArrayObject* a = (QORArrayObject*)obj;
        QORWord* first = (QORWord*)QORarrayElements(a);
        QORWord* end = first + QORarrayLength(a);
        QORWord* s = first;
        // The element range is cut to [lo, hi) up front, so a large array costs only the part
        // asked for. If they do not overlap, s is not below end and the loop does not run.
        if ((QORWord)s < lo)
            s = (QORWord*)((lo + sizeof(QORWord) - 1) & ~(QORWord)(sizeof(QORWord) - 1));
        if ((QORWord)end > hi)
            end = (QORWord*)(hi & ~(QORWord)(sizeof(QORWord) - 1));
        for (; s < end; s++)
            if (!visit(s, data))
                return 0;
        return 1;
    }
    case QOR_GCMAP_BIG: {
        // The tag shares the word with the address and must be masked off before use.
        const QORBigGCMap* big = (const QORBigGCMap*)(map & ~(QORWord)QOR_GCMAP_TAG_MASK);
        for (unsigned w = 0; w < big->count; w++) {
            uint32_t bits = big->bits[w];
            for (unsigned b = 0; bits != 0; b++, bits >>= 1) {
                if ((bits & 1) == 0)
                    continue;
                // Each map word covers 32 object words from word 2 on: w = 1 and b = 3 give word 2
                // + 32 + 3 = 37.
                QORWord* slot = &words[2 + 32 * w + b];
                if ((QORWord)slot >= lo && (QORWord)slot < hi && !visit(slot, data))
                    return 0;
            }
        }
        return 1;
    }
    default:
        QOR_CHECK_MSG(false, "class with an invalid gcMap tag");
        return 0;
    }
}

struct ScanSlotsData {
    QORGCSlotCallback cb;
    void* data;
};

// Filters out null slots and always returns 1, so a scan of an object runs to its end.
static int scanNonNull(QORWord* slot, void* data) {
    ScanSlotsData* d = (ScanSlotsData*)data;
    if (*slot != 0)
        d->cb(slot, d->data);
    return 1;
}

void QORgcScanObjectSlots(QORObjectHeader* obj, QORGCSlotCallback cb, void* data) {
    ScanSlotsData d = {cb, data};
    // These bounds take in the whole address space, so no slot is cut off.
    visitRefSlots(obj, 0, ~(QORWord)0, scanNonNull, &d);
}

// ---- Card table and barrier ----------------------------------------------------------------

uint8_t* QORgcCardForAddress(const void* addr) {
    QORGCHeapState* hs = QORgcHeapState();
    QORWord a = (QORWord)addr;
    // One unsigned comparison covers both ends: an address below the base wraps to a huge value.
    // Outside the heap the result is null, which callers must not use as a card.
    if (a - hs->reservationBase >= (QORWord)hs->cardCount << QOR_GC_CARD_SHIFT)
        return nullptr;
    return (uint8_t*)(hs->cardTableBiased + (a >> QOR_GC_CARD_SHIFT));
}

QORWord QORgcCardStart(const uint8_t* card) {
    QORGCHeapState* hs = QORgcHeapState();
    // The inverse of QORgcCardForAddress, giving the first address of the card rather than the one
    // looked up.
    return hs->reservationBase + ((QORWord)(card - hs->cardTable) << QOR_GC_CARD_SHIFT);
}

void QORgcClearCardAndObjectStartTables() {
    QORGCHeapState* hs = QORgcHeapState();
    // The summary table can stay as it is, since it is read only for summarized cards, and
    // QORgcCardScanRange rewrites the entry before giving a card that state. Object starts are
    // lost, so they must be recorded again before cards are scanned.
    memset(hs->cardTable, 0, hs->cardCount);
    memset(hs->objectStartTable, 0, hs->cardCount);
}

// Records how to get from a card back to the object that reaches its start. Entries of zero or
// more count words back from the card start; negative ones count cards back to another entry.
static int objectStartRecorder(QORObjectHeader* o, QORClassBlock*, uint32_t size, void*) {
    QORGCHeapState* hs = QORgcHeapState();
    const QORWord O = (QORWord)o;
    const QORWord end = O + size;
    const QORWord base = hs->reservationBase;
    // An object that stays within one card reaches no later card start, so there is nothing to
    // record.
    if ((O >> QOR_GC_CARD_SHIFT) == (end >> QOR_GC_CARD_SHIFT))
        return 1;
    QORWord X = (O + QOR_GC_CARD_BYTES - 1) & ~(QORWord)(QOR_GC_CARD_BYTES - 1);
    QORWord x = (X - base) >> QOR_GC_CARD_SHIFT;
    if (x >= hs->cardCount)
        return 1;
    // X is the first card boundary at or after the object. An object starting 5 words before it
    // stores 5, and one starting on it stores 0.
    hs->objectStartTable[x] = (int8_t)((X - O) / sizeof(QORWord));
    QORWord last = (end - base) >> QOR_GC_CARD_SHIFT; // the card containing O + size
    if (last >= hs->cardCount)
        last = hs->cardCount - 1;
    QORWord following = last > x ? last - x : 0;
    // An int8_t cannot hold longer steps, so long objects use chains. With 300 following cards,
    // card x + 200 holds -((199 % 126) + 1) = -74 and leads to x + 126, whose -126 leads to x.
    const unsigned cycle = following <= 127 ? 127 : 126;
    for (QORWord j = 1; j <= following; j++)
        hs->objectStartTable[x + j] = (int8_t)(-(int)((j - 1) % cycle + 1));
    return 1;
}

void QORgcCardUpdateObjectStarts(QORGeneration*, QORExecutionEnv* ee, QORGCOptions*, QORWord from, QORWord to) {
    // from must be the start of an object. Going upwards matters, as a later object may overwrite
    // the entry its predecessor made for a shared boundary.
    QORgcWalkObjectsInRange(ee, from, to, objectStartRecorder, nullptr);
}

QORWord QORgcCardFirstObject(const uint8_t* card) {
    QORGCHeapState* hs = QORgcHeapState();
    QORWord c = (QORWord)(card - hs->cardTable);
    int v = hs->objectStartTable[c];
    // Follows the negative steps to an entry that counts words. From -3 it goes back three cards;
    // a 5 found there means the object starts 5 words before that card. The result can lie well
    // before the card asked for.
    while (v < 0) {
        c -= (QORWord)(-v);
        v = hs->objectStartTable[c];
    }
    return hs->reservationBase + (c << QOR_GC_CARD_SHIFT) - (QORWord)v * sizeof(QORWord);
}

static bool inYoung(QORWord ref) {
    QORGeneration* y = QORgcHeapState()->youngGeneration;
    return ref >= y->heapStart && ref < y->heapEnd;
}

struct CardScanData {
    // scanStart is where slots begin to count, cardStart the true start of the card. They differ
    // when the generation begins inside a card, and summary offsets are taken from cardStart.
    QORWord scanStart;
    QORWord cardStart;
    QORWord limit;
    uint8_t* summary;
    int found;
    bool stop;
    QORGCSlotCallback cb;
    void* data;
};

static int cardSlotVisitor(QORWord* slot, void* data) {
    CardScanData* d = (CardScanData*)data;
    QORWord ref = *slot;
    // Only references into the young generation matter here; others are neither counted nor passed
    // on.
    if (ref == 0 || !inYoung(ref))
        return 1;
    if ((QORWord)slot < d->scanStart)
        return 1;
    if ((QORWord)slot >= d->limit) {
        d->stop = true;
        return 0;
    }
    // Slots beyond the summary's room are still counted and reported, and the count then shows
    // that the summary is incomplete.
    if (d->found < (int)QOR_GC_SUMMARY_SLOTS)
        d->summary[d->found] = (uint8_t)(((QORWord)slot - d->cardStart) / sizeof(QORWord));
    d->found++;
    // Called after the slot is counted, so the count reflects the reference as it was before the
    // callback could change it.
    d->cb(slot, d->data);
    return 1;
}

// Scans one card in full, fills its summary entry and returns the card's new state. firstObject
// may lie before the card, since the walk has to begin at an object's start.
int QORgcCardScanRange(QORExecutionEnv*, QORGCOptions*, QORWord firstObject, uint8_t* summaryEntry,
                       QORWord cardStart, QORWord limit, QORGCSlotCallback cb, void* data) {
    // Filled with end marks first, so a summary with fewer slots than fit is terminated.
    memset(summaryEntry, QOR_GC_SUMMARY_END, QOR_GC_SUMMARY_SLOTS);
    CardScanData d;
    d.scanStart = cardStart;
    d.cardStart = cardStart & ~(QORWord)(QOR_GC_CARD_BYTES - 1);
    d.limit = limit;
    d.summary = summaryEntry;
    d.found = 0;
    d.stop = false;
    d.cb = cb;
    d.data = data;
    QORWord p = firstObject;
    while (p < limit && !d.stop) {
        QORObjectHeader* o = (QORObjectHeader*)p;
        uint32_t size = QORgcObjectSize(o);
        QOR_CHECK_MSG(size >= sizeof(QORObjectHeader), "card scan met an object without a size");
        // Only the slots inside [scanStart, limit) count: a large array is
        // visited over this card's part alone, not to its end.
        if (p + size > d.scanStart)
            visitRefSlots(o, d.scanStart, limit, cardSlotVisitor, &d);
        p += size;
    }
    // No young references makes the card clean, and a count that fits makes it summarized. More
    // than fit leaves it dirty, so the next scan walks its objects again.
    if (d.found == 0)
        return QOR_GC_CARD_CLEAN;
    return d.found <= (int)QOR_GC_SUMMARY_SLOTS ? QOR_GC_CARD_SUMMARIZED : QOR_GC_CARD_DIRTY;
}

void QORgcCardScanRun(QORExecutionEnv* ee, QORGCOptions* opts, uint8_t* card, QORWord cardAddress, QORWord limit,
                      QORGCSlotCallback cb, void* data) {
    QORGCHeapState* hs = QORgcHeapState();
    // Each card owns QOR_GC_SUMMARY_SLOTS consecutive bytes, found by its index in the card table.
    uint8_t* summary = hs->summaryTable + (size_t)(card - hs->cardTable) * QOR_GC_SUMMARY_SLOTS;
    switch (*card) {
    case QOR_GC_CARD_DIRTY: {
        // Needs the object-start table to be up to date for this card, which QORgcCardScanDirty
        // sees to first.
        QORWord first = QORgcCardFirstObject(card);
        *card = (uint8_t)QORgcCardScanRange(ee, opts, first, summary, cardAddress, limit, cb, data);
        return;
    }
    case QOR_GC_CARD_SUMMARIZED: {
        // Only the noted slots are visited, without walking objects. The offsets count from the
        // card's own start, so the passed cardAddress is not used here.
        QORWord cardStart = QORgcCardStart(card);
        bool young = false;
        for (unsigned i = 0; i < QOR_GC_SUMMARY_SLOTS && summary[i] != QOR_GC_SUMMARY_END; i++) {
            QORWord* slot = (QORWord*)(cardStart + summary[i] * sizeof(QORWord));
            if (*slot != 0)
                cb(slot, data);
            // The slot is read again because the callback may have changed it. The card becomes
            // clean only if no noted slot still points into the young generation.
            if (*slot != 0 && inYoung(*slot))
                young = true;
        }
        if (!young)
            *card = QOR_GC_CARD_CLEAN;
        return;
    }
    default:
        return;
    }
}

void QORgcCardScanDirty(QORGeneration* gen, QORExecutionEnv* ee, QORGCOptions* opts, QORGCSlotCallback cb,
                        void* data) {
    QORGCHeapState* hs = QORgcHeapState();
    // Objects added since the last scan have no recorded starts yet. This must happen before any
    // card is scanned, as QORgcCardFirstObject depends on it.
    if (gen->allocTop != gen->scanMark) {
        QORgcCardUpdateObjectStarts(gen, ee, opts, gen->scanMark, gen->allocTop);
        gen->scanMark = gen->allocTop;
    }
    // An empty generation has no last byte, so allocTop - 1 would lie before its start.
    if (gen->allocTop == gen->allocBase)
        return;
    uint8_t* card = QORgcCardForAddress((void*)gen->allocBase);
    // Fixed before the loop, so cards beyond it are not visited, even if allocTop moves during the
    // callbacks.
    uint8_t* lastCard = QORgcCardForAddress((void*)(gen->allocTop - 1));
    (void)hs;
    while (card <= lastCard) {
        // Four clean cards are skipped with one word load.
        if (((uintptr_t)card & 3) == 0 && card + 4 <= lastCard) {
            uint32_t w;
            memcpy(&w, card, sizeof w);
            // This works because the clean state is zero. The aligned load stays below lastCard,
            // and the remaining cards are tested singly.
            if (w == 0) {
                card += 4;
                continue;
            }
        }
        if (*card != QOR_GC_CARD_CLEAN) {
            QORWord start = QORgcCardStart(card);
            // The scanned part is cut to the generation's own memory: it does not start before
            // allocBase, nor go past allocTop, where there are no objects to walk.
            QORWord scanStart = start < gen->allocBase ? gen->allocBase : start;
            QORWord limit = start + QOR_GC_CARD_BYTES;
            if (limit > gen->allocTop)
                limit = gen->allocTop;
            QORgcCardScanRun(ee, opts, card, scanStart, limit, cb, data);
        }
        card++;
    }
}
