// Heap sizing from the heap options, heap creation and layout, the card of
// addresses at the edges of every area and outside the heap, the write
// barrier, object-start and summary tables, dirty-card scans and heap walks.
#include "fixture.h"

#include "gc/collect.h"

#include "porting/sysstate.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t K = 1024, M = 1024 * 1024, P = 4096;

struct SizingCase {
    const char* name;
    int64_t ms, mn, mx; // -1 absent
    int64_t youngGen;   // -1 absent
    uint32_t heapMax, semispace, oldMin, oldInitial, oldMax;
};

const SizingCase kSizing[] = {
    {"defaults", -1, -1, -1, -1, 5 * M, 1 * M, 1 * M, 1 * M, 4 * M},
    {"Xms8m", 8 * M, -1, -1, -1, 8 * M, 1 * M, 1 * M, 7 * M, 7 * M},
    {"Xmx64m", -1, -1, 64 * M, -1, 64 * M, 1 * M, 1 * M, 1 * M, 63 * M},
    {"Xms3m", 3 * M, -1, -1, -1, 5 * M, 1 * M, 1 * M, 2 * M, 2 * M},
    {"youngGen512k Xmx16m", -1, -1, 16 * M, 512 * K, 16 * M, 2 * M, P, P, 14 * M},
    {"youngGen64m", -1, -1, -1, 64 * M, 5 * M, 5 * M - P, P, P, P},
    {"all below two pages", 4 * K, 4 * K, 4 * K, -1, 4 * K, P, P, P, P},
    {"Xmn6m Xmx8m", -1, 6 * M, 8 * M, -1, 8 * M, 1 * M, 5 * M, 5 * M, 7 * M},
    {"odd sizes round to 8 then pages", 3 * M + 1, -1, 7 * M + 3, -1, 7 * M + 8, 1 * M, 1 * M, 2 * M + P, 6 * M + P},
    {"youngGen just below the maximum", -1, -1, 4 * M, 4 * M - 100, 4 * M, 4 * M - P, P, P, P},
};

} // namespace

TEST(HeapSizing, FromOptions) {
    for (const SizingCase& c : kSizing) {
        uint32_t initial, minimum, maximum, heapMax;
        QORgcResolveHeapOptions(c.ms, c.mn, c.mx, &initial, &minimum, &maximum, &heapMax);
        QORGCHeapSizes sz;
        QORgcComputeHeapSizes(initial, minimum, maximum, c.ms < 0, c.mn < 0, c.mx < 0, c.youngGen, P, &sz);
        // maxMemory keeps the largest option value, whatever sizing makes of it.
        EXPECT_EQ(heapMax, c.heapMax) << c.name;
        EXPECT_EQ(sz.semispaceSize, c.semispace) << c.name;
        EXPECT_EQ(sz.oldMinSize, c.oldMin) << c.name;
        EXPECT_EQ(sz.oldInitialSize, c.oldInitial) << c.name;
        EXPECT_EQ(sz.oldMaxSize, c.oldMax) << c.name;
        EXPECT_EQ(sz.maximumHeap, sz.semispaceSize + sz.oldMaxSize) << c.name;
        EXPECT_LE(sz.oldMinSize, sz.oldMaxSize) << c.name;
        EXPECT_EQ(sz.semispaceSize % P, 0u) << c.name;
    }
}

TEST(HeapSizing, Thresholds) {
    QORGCHeapState hs;
    memset(&hs, 0, sizeof hs);
    hs.growMarginPercent = hs.shrinkMarginPercent = 10;
    hs.oldMinSize = 1 * M;
    hs.oldMaxSize = 4 * M;
    struct Case { uint32_t T, U, shrink, grow; } cases[] = {
        {1 * M, 0, 0, 946176},                  // at the minimum: never shrinks
        {2 * M, 0, 1 * M, 1888256},             // shrink floor is the minimum
        {2 * M, 1900 * K, 1732608, 1888256},    // 1945600 - 209715, down to pages
        {4 * M, 3 * M, 2723840, 4 * M},         // at the maximum: grow threshold is the maximum
        {20 * K, 0, 0, 16384},                  // the margin is at least one page
    };
    for (const Case& c : cases) {
        QORgcSetThresholds(&hs, c.T, c.U, P);
        EXPECT_EQ(hs.shrinkThreshold, c.shrink) << c.T << " " << c.U;
        EXPECT_EQ(hs.growThreshold, c.grow) << c.T << " " << c.U;
    }
}

TEST_F(HeapTest, DefaultLayout) {
    ASSERT_TRUE(create());
    const uint32_t S = 1 * M;
    EXPECT_EQ(hs.semispaceSize, S);
    EXPECT_EQ(young()->heapStart, hs.reservationBase);
    EXPECT_EQ(young()->heapEnd, hs.reservationBase + 2 * S);
    EXPECT_EQ(young()->allocBase, hs.reservationBase);
    EXPECT_EQ(young()->allocLimit, hs.reservationBase + S);
    EXPECT_EQ(old()->heapStart, hs.reservationBase + 2 * S);
    EXPECT_EQ(old()->allocLimit - old()->allocBase, 1 * M);
    EXPECT_EQ(hs.oldCurrentSize, 1 * M);
    EXPECT_EQ(hs.oldMinSize, 1 * M);
    EXPECT_EQ(hs.oldMaxSize, 4 * M);
    EXPECT_EQ(hs.cardCount, (S + 5 * M) / 512);
    EXPECT_EQ((QORWord)hs.cardTable, hs.reservationBase + S + 5 * M);
    EXPECT_EQ(hs.cardTableEnd, hs.cardTable + hs.cardCount);
    EXPECT_EQ(young()->nextGeneration, old());
    EXPECT_EQ(old()->previousGeneration, young());
    EXPECT_EQ(young()->generationNumber, 0u);
    EXPECT_EQ(old()->generationNumber, 1u);
    EXPECT_EQ(words.allocTopAddress, (QORWord)&young()->allocTop);
    EXPECT_EQ(words.allocLimitAddress, (QORWord)&young()->allocLimit);
    // Total memory: one semispace and the committed old generation.
    EXPECT_EQ(QORgcTotalMemory(ee), (int64_t)2 * M);
    EXPECT_EQ(QORgcFreeMemory(ee), (int64_t)2 * M);
    EXPECT_GT(QORgcTimeOfLastFullCollection(), 0);
    // The generations' operation records.
    EXPECT_EQ(young()->getExtraSpace(young())->base, young()->allocLimit);
    EXPECT_EQ(old()->scanOlderToYoungerPointers, &QORgcCardScanDirty);
    EXPECT_EQ(young()->promoteInto(young(), nullptr, 16), nullptr);
    // All side tables are committed and zero.
    for (uint32_t i = 0; i < hs.cardCount; i++) {
        ASSERT_EQ(hs.cardTable[i], 0) << i;
        ASSERT_EQ(hs.objectStartTable[i], 0) << i;
    }
    EXPECT_EQ(hs.summaryTable[4 * hs.cardCount - 1], 0);
}

TEST_F(HeapTest, DestroyClearsState) {
    ASSERT_TRUE(create());
    EXPECT_EQ(QORgcHeapDestroy(&hs), 1);
    EXPECT_EQ(hs.reservationBase, 0u);
    EXPECT_EQ(hs.cardTable, nullptr);
    EXPECT_EQ(hs.youngGeneration, nullptr);
    EXPECT_EQ(hs.oldGeneration, nullptr);
    EXPECT_EQ(words.allocTopAddress, 0u);
}

TEST_F(HeapTest, ReservationFailureLeavesNothing) {
    // A 2 GB young generation and a 4 GB maximum: beyond the 32-bit heap
    // figures on either build.
    testing::internal::CaptureStderr();
    bool ok = create(0x200000, 0x200000, 0xFFFFF000u, 1, 1, 0, 0x7FFFF000);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "Cannot start VM (unable to reserve GC heap memory from OS)\n");
    EXPECT_EQ(hs.reservationBase, 0u);
    EXPECT_EQ(hs.youngGeneration, nullptr);
    EXPECT_EQ(QORgcHeapState(), &hs) << "a failed creation leaves the binding alone";
}

TEST_F(HeapTest, CardOfAddressesAtTheEdges) {
    ASSERT_TRUE(create());
    const QORWord base = hs.reservationBase;
    const QORWord heapEnd = base + (QORWord)hs.cardCount * 512;
    struct Case { const char* what; QORWord addr; long card; } cases[] = {
        {"young start", young()->heapStart, 0},
        {"young last byte", young()->heapEnd - 1, (long)((young()->heapEnd - 1 - base) >> 9)},
        {"semispace boundary", young()->allocLimit, (long)((young()->allocLimit - base) >> 9)},
        {"old start", old()->heapStart, (long)((old()->heapStart - base) >> 9)},
        {"old committed end - 1", old()->allocLimit - 1, (long)((old()->allocLimit - 1 - base) >> 9)},
        {"old reserved last byte", heapEnd - 1, (long)hs.cardCount - 1},
        {"heap end (card table start)", heapEnd, -1},
        {"before the heap", base - 1, -1},
        {"far below", 16, -1},
        {"top of address space", ~(QORWord)0, -1},
    };
    for (const Case& c : cases) {
        uint8_t* card = QORgcCardForAddress((void*)c.addr);
        if (c.card < 0) {
            EXPECT_EQ(card, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(card, nullptr) << c.what;
        EXPECT_EQ(card - hs.cardTable, c.card) << c.what;
        EXPECT_EQ(card, (uint8_t*)(hs.cardTableBiased + (c.addr >> 9))) << c.what;
        EXPECT_EQ(QORgcCardStart(card), c.addr & ~(QORWord)511) << c.what;
    }
}

// The object field accessors: primitive fields as ints, references as words,
// and a reference store marks the card of the field's word, not the object's.
TEST_F(HeapTest, FieldAccessorsAndTheReferenceStoreCard) {
    ASSERT_TRUE(create());
    // Objects whose header lies in one card and whose field words lie in it or
    // in the next one.
    struct Case { QORWord offset; unsigned slot; } cases[] = {
        {512 + 8, 2}, {512 + 8, 5}, {1024 - 2 * W, 2}, {1024 - 2 * W, 3}, {1536 - 4 * W, 6},
    };
    for (const Case& c : cases) {
        QORWord at = old()->heapStart + c.offset;
        QORObjectHeader* o = (QORObjectHeader*)at;
        memset(o, 0, (c.slot + 2) * W);
        QORobjectSetIntField(o, c.slot + 1, -5);
        EXPECT_EQ(QORobjectIntField(o, c.slot + 1), -5);
        EXPECT_EQ(*QORobjectFieldWord(o, c.slot + 1), (QORWord)(uint32_t)-5);
        uint8_t* fieldCard = QORgcCardForAddress(QORobjectFieldWord(o, c.slot));
        uint8_t* headerCard = QORgcCardForAddress(o);
        ASSERT_NE(fieldCard, nullptr);
        *fieldCard = 0;
        *headerCard = 0;
        QORobjectSetRefField(o, c.slot, (QORWord)0x1230);
        EXPECT_EQ(QORobjectRefField(o, c.slot), (QORWord)0x1230);
        EXPECT_EQ(*fieldCard, 1) << c.offset << " slot " << c.slot;
        if (headerCard != fieldCard) {
            EXPECT_EQ(*headerCard, 0) << c.offset << " slot " << c.slot;
        }
        *fieldCard = 0;
    }
}

TEST_F(HeapTest, WriteBarrierMarksOnlyHeapCards) {
    ASSERT_TRUE(create());
    const QORWord base = hs.reservationBase;
    const QORWord heapEnd = base + (QORWord)hs.cardCount * 512;
    // Heap slots: the card of the slot address (not the object) becomes dirty.
    QORWord slots[] = {young()->heapStart, young()->allocLimit - W, old()->heapStart + 512 + 8,
                       old()->allocLimit - W, heapEnd - W};
    for (QORWord s : slots) {
        uint8_t* card = QORgcCardForAddress((void*)s);
        ASSERT_NE(card, nullptr);
        *card = 0;
        QORgcWriteBarrierInline(&hs, (void*)s);
        EXPECT_EQ(*card, 1) << std::hex << s - base;
        *card = 0;
        QORgcWriteBarrier((void*)s);
        EXPECT_EQ(*card, 1) << std::hex << s - base;
        *card = 0;
    }
    // Slots outside the heap: statics, cells on the stack, image objects, the
    // tables themselves. Nothing anywhere in the card table changes.
    static QORWord staticSlot;
    QORWord stackSlot;
    QORWord outside[] = {(QORWord)&staticSlot, (QORWord)&stackSlot, heapEnd, base - W, (QORWord)hs.cardTable};
    for (QORWord s : outside) {
        QORgcWriteBarrierInline(&hs, (void*)s);
        testing::internal::CaptureStderr();
        QORgcWriteBarrier((void*)s);
        std::string err = testing::internal::GetCapturedStderr();
        if (QOR_DEBUG) {
            EXPECT_NE(err.find("write barrier applied outside the heap"), std::string::npos);
        } else {
            EXPECT_EQ(err, "");
        }
    }
    for (uint32_t i = 0; i < hs.cardCount; i++)
        ASSERT_EQ(hs.cardTable[i], 0) << i;
}

// ---- Object starts --------------------------------------------------------------------

namespace {

// Places an int array of exactly sizeBytes at p (sizeBytes a multiple of 4
// on ARM, 8 on the host, at least the header).
QORArrayObject* placeFiller(QORWord p, QORClassBlock* intArray, uint32_t sizeBytes) {
    QORArrayObject* a = (QORArrayObject*)p;
    a->classWord = (QORWord)intArray;
    a->syncWord = QOR_SYNC_NEW;
    a->length = (QORSWord)((sizeBytes - sizeof(QORArrayObject)) / 4);
    EXPECT_EQ(QORgcObjectSize((QORObjectHeader*)a), sizeBytes);
    return a;
}

} // namespace

TEST_F(HeapTest, ObjectStartTableEntries) {
    ASSERT_TRUE(create(0x200000, 0x200000, 0x500000, 1, 1, 1, -1));
    QORClassBlock intArray = makeArrayClass(0x4003, false);
    // old allocBase is card aligned. Object A: a small header-only filler at the card
    // start; object B starts 3 words in and covers exactly 127 more cards;
    // object C covers 300 cards beyond its first; D is small.
    QORWord base = old()->allocBase;
    ASSERT_EQ(base % 512, 0u);
    QORWord p = base;
    placeFiller(p, &intArray, 3 * W); // A: 3 words
    p += 3 * W;
    QORWord bStart = p;
    // B ends inside the 128th card after its first covered card.
    uint32_t bSize = (uint32_t)(base + 512 + 127 * 512 + 64 - bStart);
    placeFiller(p, &intArray, bSize);
    p += bSize;
    QORWord cStart = p;
    uint32_t cSize = (uint32_t)(((cStart + 511) & ~(QORWord)511) + 300 * 512 + 16 - cStart);
    placeFiller(p, &intArray, cSize);
    p += cSize;
    placeFiller(p, &intArray, 4 * W);
    p += 4 * W;
    old()->allocTop = p;

    QORgcCardUpdateObjectStarts(old(), ee, nullptr, old()->allocBase, old()->allocTop);
    int8_t* ost = hs.objectStartTable;
    size_t c0 = (base - hs.reservationBase) >> 9;
    // A lies inside card c0: nothing recorded there; B's first covered card c0+1.
    EXPECT_EQ(ost[c0], 0);
    EXPECT_EQ(ost[c0 + 1], (int8_t)((base + 512 - bStart) / W));
    for (int j = 1; j <= 127; j++)
        ASSERT_EQ(ost[c0 + 1 + j], -j) << j;
    // C: X is the first card at or after cStart; 300 cards follow it.
    size_t cx = (((cStart + 511) & ~(QORWord)511) - hs.reservationBase) >> 9;
    EXPECT_EQ(ost[cx], (int8_t)((((cStart + 511) & ~(QORWord)511) - cStart) / W));
    for (int j = 1; j <= 300; j++)
        ASSERT_EQ(ost[cx + j], -((j - 1) % 126 + 1)) << j;
    EXPECT_EQ(ost[cx + 126], -126);
    EXPECT_EQ(ost[cx + 127], -1);
    EXPECT_EQ(ost[cx + 300], -48);

    // Every card leads back to the object covering its first word.
    for (size_t c = c0; c <= cx + 300; c++) {
        QORWord first = QORgcCardFirstObject(hs.cardTable + c);
        QORWord cardStart = hs.reservationBase + (c << 9);
        QORWord want = cardStart < bStart ? base : (cardStart < cStart ? bStart : cStart);
        if (c == c0)
            want = base;
        ASSERT_EQ(first, want) << "card " << c - c0;
    }
}

TEST_F(HeapTest, ObjectStartingExactlyAtACardStartGetsZero) {
    ASSERT_TRUE(create());
    QORClassBlock intArray = makeArrayClass(0x4003, false);
    QORWord base = old()->allocBase;
    placeFiller(base, &intArray, 512 - 2 * W);
    placeFiller(base + 512 - 2 * W, &intArray, 2 * W + 1024); // spans into card 1 and 2, ends at card 3 start
    placeFiller(base + 1536, &intArray, 1024);                 // starts exactly at card 3
    old()->allocTop = base + 2560;
    size_t c0 = (base - hs.reservationBase) >> 9;
    hs.objectStartTable[c0 + 3] = 99; // must be overwritten
    QORgcCardUpdateObjectStarts(old(), ee, nullptr, base, old()->allocTop);
    EXPECT_EQ(hs.objectStartTable[c0 + 1], 2);
    EXPECT_EQ(hs.objectStartTable[c0 + 2], -1);
    EXPECT_EQ(hs.objectStartTable[c0 + 3], 0);
    EXPECT_EQ(QORgcCardFirstObject(hs.cardTable + c0 + 3), base + 1536);
    EXPECT_EQ(QORgcCardFirstObject(hs.cardTable + c0 + 2), base + 512 - 2 * W);
}

// ---- Card scans ------------------------------------------------------------------------

namespace {

struct Seen {
    std::vector<QORWord*> slots;
    QORWord replaceWith = 0; // when set, the callback stores it (a "promotion")
};

void record(QORWord* slot, void* data) {
    Seen* s = (Seen*)data;
    s->slots.push_back(slot);
    if (s->replaceWith)
        *slot = s->replaceWith;
}

} // namespace

class CardScanTest : public HeapTest {
protected:
    QORClassBlock holder;    // 8 reference slots
    QORClassBlock plain;     // no references
    QORClassBlock refArray;
    QORWord youngObj[8];
    QORWord oldTarget;

    void SetUp() override {
        HeapTest::SetUp();
        ASSERT_TRUE(create());
        holder = makeInstanceClass(40, 8, 0xFF);
        plain = makeInstanceClass(41, 2, 0);
        refArray = makeArrayClass(0x4000 | 21, true);
        for (int i = 0; i < 8; i++) {
            youngObj[i] = (QORWord)QORgcAllocRaw(plain.instanceSize);
            ((QORObjectHeader*)youngObj[i])->classWord = (QORWord)&plain;
            ((QORObjectHeader*)youngObj[i])->syncWord = QOR_SYNC_NEW;
        }
        oldTarget = old()->allocBase; // a plain object at the start of the old generation
        ((QORObjectHeader*)oldTarget)->classWord = (QORWord)&plain;
        ((QORObjectHeader*)oldTarget)->syncWord = QOR_SYNC_NEW;
        old()->allocTop = oldTarget + plain.instanceSize;
    }

    // An old holder object at the old top; refs[i] into its slots 2 + i.
    QORObjectHeader* oldHolder(int youngRefs) {
        QORObjectHeader* o = (QORObjectHeader*)old()->allocTop;
        memset(o, 0, holder.instanceSize);
        o->classWord = (QORWord)&holder;
        o->syncWord = QOR_SYNC_NEW;
        for (int i = 0; i < youngRefs; i++)
            ((QORWord*)o)[2 + i] = youngObj[i];
        for (int i = youngRefs; i < 8; i++)
            ((QORWord*)o)[2 + i] = oldTarget;
        old()->allocTop += holder.instanceSize;
        return o;
    }
};

TEST_F(CardScanTest, DirtyCardWithFiveYoungRefsStaysDirty) {
    QORObjectHeader* h = oldHolder(5);
    uint8_t* card = QORgcCardForAddress(h);
    QORgcWriteBarrier(&((QORWord*)h)[2]);
    Seen seen;
    QORgcCardScanDirty(old(), ee, nullptr, record, &seen);
    EXPECT_EQ(seen.slots.size(), 5u);
    EXPECT_EQ(*card, QOR_GC_CARD_DIRTY);
    EXPECT_EQ(old()->scanMark, old()->allocTop);
}

TEST_F(CardScanTest, FourYoungRefsAreSummarizedAndReplayed) {
    QORObjectHeader* h = oldHolder(4);
    uint8_t* card = QORgcCardForAddress(h);
    *card = QOR_GC_CARD_DIRTY;
    Seen first;
    QORgcCardScanDirty(old(), ee, nullptr, record, &first);
    ASSERT_EQ(first.slots.size(), 4u);
    EXPECT_EQ(*card, QOR_GC_CARD_SUMMARIZED);
    uint8_t* summary = hs.summaryTable + 4 * (card - hs.cardTable);
    QORWord cardStart = QORgcCardStart(card);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(summary[i], (uint8_t)(((QORWord)&((QORWord*)h)[2 + i] - cardStart) / W)) << i;
    // Replay: the same four slots, nothing else; still young, stays summarized.
    Seen second;
    QORgcCardScanDirty(old(), ee, nullptr, record, &second);
    EXPECT_EQ(second.slots, first.slots);
    EXPECT_EQ(*card, QOR_GC_CARD_SUMMARIZED);
    // The callback "promotes" them: the card becomes clean.
    Seen third;
    third.replaceWith = oldTarget;
    QORgcCardScanDirty(old(), ee, nullptr, record, &third);
    EXPECT_EQ(third.slots.size(), 4u);
    EXPECT_EQ(*card, QOR_GC_CARD_CLEAN);
    Seen fourth;
    QORgcCardScanDirty(old(), ee, nullptr, record, &fourth);
    EXPECT_TRUE(fourth.slots.empty());
}

TEST_F(CardScanTest, PromotedDuringDirtyScanStillSummarizedThenClean) {
    QORObjectHeader* h = oldHolder(1);
    uint8_t* card = QORgcCardForAddress(h);
    *card = QOR_GC_CARD_DIRTY;
    Seen first;
    first.replaceWith = oldTarget;
    QORgcCardScanDirty(old(), ee, nullptr, record, &first);
    EXPECT_EQ(first.slots.size(), 1u);
    EXPECT_EQ(*card, QOR_GC_CARD_SUMMARIZED) << "the young test is made before the callback";
    Seen second;
    QORgcCardScanDirty(old(), ee, nullptr, record, &second);
    EXPECT_EQ(second.slots.size(), 1u);
    EXPECT_EQ(*card, QOR_GC_CARD_CLEAN);
}

TEST_F(CardScanTest, CleanCardsAreSkippedAndOnlyYoungSlotsReported) {
    QORObjectHeader* a = oldHolder(0); // references only old objects
    QORObjectHeader* b = oldHolder(3);
    *QORgcCardForAddress(a) = QOR_GC_CARD_DIRTY;
    Seen seen;
    QORgcCardScanDirty(old(), ee, nullptr, record, &seen);
    // a and b share a card here: b's three young slots are reported.
    if (QORgcCardForAddress(a) == QORgcCardForAddress(b)) {
        EXPECT_EQ(seen.slots.size(), 3u);
    }
    for (QORWord* s : seen.slots)
        EXPECT_TRUE(*s >= young()->heapStart && *s < young()->heapEnd);
    // A card nobody dirtied is never scanned, even with young references.
    for (uint32_t i = 0; i < hs.cardCount; i++)
        hs.cardTable[i] = 0;
    Seen none;
    QORgcCardScanDirty(old(), ee, nullptr, record, &none);
    EXPECT_TRUE(none.slots.empty());
}

TEST_F(CardScanTest, LargeReferenceArrayScansOnlyTheDirtyCard) {
    // A reference array of 3 cards' worth of elements in the old generation.
    uint32_t len = (3 * 512) / W;
    QORArrayObject* a = (QORArrayObject*)old()->allocTop;
    uint32_t size = QORgcArraySize(W, len);
    memset(a, 0, size);
    a->classWord = (QORWord)&refArray;
    a->syncWord = QOR_SYNC_NEW;
    a->length = len;
    old()->allocTop += size;
    QORWord* el = (QORWord*)QORarrayElements(a);
    for (uint32_t i = 0; i < len; i++)
        el[i] = youngObj[i % 8];
    // Only the array's second card is dirty.
    uint8_t* card = QORgcCardForAddress(a) + 1;
    *card = QOR_GC_CARD_DIRTY;
    QORWord cs = QORgcCardStart(card);
    Seen seen;
    QORgcCardScanDirty(old(), ee, nullptr, record, &seen);
    EXPECT_EQ(seen.slots.size(), 512u / W);
    for (QORWord* s : seen.slots) {
        EXPECT_GE((QORWord)s, cs);
        EXPECT_LT((QORWord)s, cs + 512);
    }
    EXPECT_EQ(*card, QOR_GC_CARD_DIRTY);
}

// ---- Walks and reference maps ------------------------------------------------------------

namespace {

struct WalkLog {
    std::vector<QORObjectHeader*> objs;
    std::vector<uint32_t> sizes;
    int stopAfter = -1;
};

int logObject(QORObjectHeader* o, QORClassBlock* cb, uint32_t size, void* data) {
    WalkLog* w = (WalkLog*)data;
    EXPECT_EQ(cb, QORobjectClass(o));
    w->objs.push_back(o);
    w->sizes.push_back(size);
    return w->stopAfter < 0 || (int)w->objs.size() < w->stopAfter;
}

} // namespace

TEST_F(HeapTest, HeapWalkSkipsFullyAgedUnlockedObjects) {
    ASSERT_TRUE(create());
    QORClassBlock c = makeInstanceClass(50, 1);
    QORClassBlock bytes = makeArrayClass(0x4007, false);
    QORObjectHeader* a = QORgcNewInstance(ee, &c);
    QORArrayObject* b = QORgcNewBasicArray(ee, QOR_BASIC_BYTE, &bytes, 5);
    QORObjectHeader* d = QORgcNewInstance(ee, &c);
    QORObjectHeader* e = QORgcNewInstance(ee, &c);
    ASSERT_TRUE(a && b && d && e);
    d->syncWord = QORsyncWithAge(d->syncWord, 63); // skipped
    e->syncWord = (QORWord)0xFC000000u | QOR_SYNC_FAST_LOCKED | 0x100; // locked: visited whatever its bits
    WalkLog w;
    EXPECT_EQ(QORgcWalkHeap(ee, logObject, &w), 1);
    ASSERT_EQ(w.objs.size(), 3u);
    EXPECT_EQ(w.objs[0], a);
    EXPECT_EQ(w.objs[1], (QORObjectHeader*)b);
    EXPECT_EQ(w.objs[2], e);
    EXPECT_EQ(w.sizes[1], QORgcArraySize(1, 5));
    // A callback answering 0 stops the walk and fails it.
    WalkLog w2;
    w2.stopAfter = 1;
    EXPECT_EQ(QORgcWalkHeap(ee, logObject, &w2), 0);
    EXPECT_EQ(w2.objs.size(), 1u);
    e->syncWord = QOR_SYNC_NEW;
    EXPECT_EQ(QORgcVerifyHeapFull(nullptr), 1);
}

namespace {
void countSlot(QORWord* slot, void* data) { ((std::vector<QORWord*>*)data)->push_back(slot); }
} // namespace

TEST(GCMap, InlineBigAndArrayMaps) {
    // Inline map: slots 2, 4 and 5 are references; slot 4 holds null.
    QORClassBlock inl = makeInstanceClass(60, 4, 0x0D);
    QORWord obj[6] = {(QORWord)&inl, QOR_SYNC_NEW, 0x100, 0x200, 0, 0x400};
    std::vector<QORWord*> seen;
    QORgcScanObjectSlots((QORObjectHeader*)obj, countSlot, &seen);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], &obj[2]);
    EXPECT_EQ(seen[1], &obj[5]);

    // Big map: 40 field slots, references at slot 2 + 0, 2 + 33 and 2 + 39.
    struct {
        uint16_t count, pad;
        uint32_t bits[2];
    } big = {2, 0, {0x1u, (1u << 1) | (1u << 7)}};
    QORClassBlock bigc = makeInstanceClass(61, 40, 0);
    bigc.gcMap = (QORWord)&big | QOR_GCMAP_BIG;
    QORWord bobj[42];
    for (int i = 0; i < 42; i++)
        bobj[i] = 0x1000 + i;
    bobj[0] = (QORWord)&bigc;
    std::vector<QORWord*> bseen;
    QORgcScanObjectSlots((QORObjectHeader*)bobj, countSlot, &bseen);
    ASSERT_EQ(bseen.size(), 3u);
    EXPECT_EQ(bseen[0], &bobj[2]);
    EXPECT_EQ(bseen[1], &bobj[35]);
    EXPECT_EQ(bseen[2], &bobj[41]);

    // Reference array: every non-null element.
    QORClassBlock ra = makeArrayClass(0x4000 | 21, true);
    QORWord arr[3 + 4] = {(QORWord)&ra, QOR_SYNC_NEW, 4, 0x10, 0, 0x30, 0x40};
    std::vector<QORWord*> aseen;
    QORgcScanObjectSlots((QORObjectHeader*)arr, countSlot, &aseen);
    ASSERT_EQ(aseen.size(), 3u);
    EXPECT_EQ(aseen[0], &arr[3]);
    EXPECT_EQ(aseen[2], &arr[6]);

    // Primitive arrays and classes without references report nothing.
    QORClassBlock ia = makeArrayClass(0x4003, false);
    QORWord iarr[4] = {(QORWord)&ia, QOR_SYNC_NEW, 2, 0x12345678};
    std::vector<QORWord*> iseen;
    QORgcScanObjectSlots((QORObjectHeader*)iarr, countSlot, &iseen);
    EXPECT_TRUE(iseen.empty());
}
