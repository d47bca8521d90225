// Full collections: live old objects slid down over dead ones with their
// references updated, hashed and locked objects keeping their sync words,
// the card table rebuilt, dead young objects replaced by fillers, a
// saved-word area that outgrows its borrowed space moving to a malloc'd
// one, and an area that cannot grow abandoning the collection with every
// object where it was.
#include "tests/unit/support/gcfixture.h"

#include "runtime/sync.h"

#include <algorithm>
#include <vector>

namespace {

class OldGCTest : public GCTest {
protected:
    // Promotes the object held by each cell into the old generation.
    void promote() {
        ASSERT_EQ(youngGC(), 1);
        ASSERT_EQ(youngGC(), 1);
    }
    QOROldGeneration* oldRec() { return (QOROldGeneration*)old(); }
    // Entries of the saved-word area borrowed from the reserve semispace.
    uint32_t borrowedCapacity() {
        QORGenSpace* reserve = youngRec()->reserveSpace;
        return (uint32_t)((reserve->end - reserve->base) / sizeof(QORGCSavedWord));
    }
};

} // namespace

TEST_F(OldGCTest, CompactionSlidesLiveObjectsAndUpdatesReferences) {
    ASSERT_TRUE(createHeap());
    const int N = 400;
    std::vector<QORObjectCell*> cells;
    for (int i = 0; i < N; i++)
        cells.push_back(globalCell());
    unsafe();
    for (int i = 0; i < N; i++)
        newNode(cells[i], i);
    // Every node points at its successor; every third one also at node 0.
    for (int i = 0; i + 1 < N; i++)
        store(&slotOf(cells[i]->ref, NODE_NEXT), cells[i + 1]->ref);
    for (int i = 0; i < N; i += 3)
        store(&slotOf(cells[i]->ref, NODE_OTHER), cells[0]->ref);
    safe();
    promote();
    unsafe();
    for (int i = 0; i < N; i++)
        ASSERT_TRUE(inOld(cells[i]->ref));
    QORWord firstAddr = cells[0]->ref;
    // Drop the even roots of the second half, and cut the chain there so they die.
    for (int i = N / 2 - 1; i < N; i++) {
        slotOf(cells[i]->ref, NODE_NEXT) = 0;
        if (i % 2 == 0)
            cells[i]->ref = 0;
    }
    safe();
    QORWord usedBefore = old()->allocTop - old()->allocBase;
    ASSERT_EQ(fullGC(), 1);
    QORWord usedAfter = old()->allocTop - old()->allocBase;
    EXPECT_EQ(usedBefore - usedAfter, (QORWord)(N / 4) * nodeClass.instanceSize);
    unsafe();
    EXPECT_EQ(cells[0]->ref, firstAddr) << "nothing dead below the first node: it stays";
    for (int i = 0; i < N; i++) {
        if (i >= N / 2 && i % 2 == 0) {
            EXPECT_EQ(cells[i]->ref, 0u);
            continue;
        }
        QORWord n = cells[i]->ref;
        ASSERT_TRUE(inOld(n));
        ASSERT_EQ(slotOf(n, NODE_VALUE), (QORWord)i);
        if (i + 1 < N / 2) {
            ASSERT_EQ(slotOf(n, NODE_NEXT), cells[i + 1]->ref);
        }
        if (i % 3 == 0) {
            ASSERT_EQ(slotOf(n, NODE_OTHER), cells[0]->ref);
        }
        EXPECT_EQ(QORsyncAge(((QORObjectHeader*)n)->syncWord), 0u) << "plain sync words come out as 2";
    }
    safe();
    expectHeapSound();
}

TEST_F(OldGCTest, HashAndLockSurviveAMovingFullCollection) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c[3] = {globalCell(), globalCell(), globalCell()};
    unsafe();
    for (auto* cell : c)
        newNode(cell, 0);
    safe();
    promote();
    // By address: the lowest dies, the next is hashed, the last is locked.
    std::sort(c, c + 3, [](QORObjectCell* a, QORObjectCell* b) { return a->ref < b->ref; });
    QORObjectCell* dead = c[0];
    QORObjectCell* hashed = c[1];
    QORObjectCell* locked = c[2];
    alignas(8) QORLockRecord rec;
    memset(&rec, 0, sizeof rec);
    unsafe();
    slotOf(hashed->ref, NODE_VALUE) = 1;
    slotOf(locked->ref, NODE_VALUE) = 2;
    QORWord h = hashed->ref;
    QORWord hashedSync = QORsyncWithAge(QORsyncWithHash(QOR_SYNC_UNLOCKED, 0xABCDE), 2);
    ((QORObjectHeader*)h)->syncWord = hashedSync;
    QORWord l = locked->ref;
    rec.savedWord = ((QORObjectHeader*)l)->syncWord;
    rec.object = l;
    ((QORObjectHeader*)l)->syncWord = (QORWord)&rec;
    dead->ref = 0;
    safe();
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_LT(hashed->ref, h) << "moved down over the dead node";
    EXPECT_EQ(((QORObjectHeader*)hashed->ref)->syncWord, hashedSync) << "hash and age kept";
    EXPECT_EQ(((QORObjectHeader*)locked->ref)->syncWord, (QORWord)&rec) << "lock kept";
    EXPECT_EQ(slotOf(hashed->ref, NODE_VALUE), 1u);
    EXPECT_EQ(slotOf(locked->ref, NODE_VALUE), 2u);
    safe();
    expectHeapSound();
}

TEST_F(OldGCTest, CardsAfterFullCollection) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* o = globalCell();
    QORObjectCell* y = globalCell();
    unsafe();
    newNode(o, 1);
    safe();
    promote();
    // No young survivors: every card is clean.
    ASSERT_EQ(fullGC(), 1);
    for (uint32_t i = 0; i < hs()->cardCount; i++)
        ASSERT_EQ(hs()->cardTable[i], QOR_GC_CARD_CLEAN) << i;
    unsafe();
    newNode(y, 2);
    store(&slotOf(o->ref, NODE_OTHER), y->ref);
    safe();
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_TRUE(inYoung(y->ref)) << "a full collection does not move young objects";
    EXPECT_EQ(slotOf(o->ref, NODE_OTHER), y->ref);
    uint8_t* card = QORgcCardForAddress(&slotOf(o->ref, NODE_OTHER));
    EXPECT_EQ(*card, QOR_GC_CARD_DIRTY) << "the old-to-young slot's card is dirty";
    EXPECT_EQ(QORsyncAge(((QORObjectHeader*)y->ref)->syncWord), 1u) << "marked young objects come out with age 1";
    safe();
    expectHeapSound();
}

TEST_F(OldGCTest, DeadYoungObjectsBecomeFillersThatWalksSkip) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* keep = globalCell();
    QORObjectCell* tmp = globalCell();
    unsafe();
    newNode(tmp, 1);
    newNode(tmp, 2);
    newNode(keep, 3);
    tmp->ref = 0;
    safe();
    ASSERT_EQ(fullGC(), 1);
    struct Count {
        static int cb(QORObjectHeader* obj, QORClassBlock* cls, uint32_t, void* data) {
            (void)obj;
            std::vector<QORClassBlock*>* v = (std::vector<QORClassBlock*>*)data;
            v->push_back(cls);
            return 1;
        }
    };
    std::vector<QORClassBlock*> seen;
    unsafe();
    QORgcWalkHeap(ee, Count::cb, &seen);
    ASSERT_EQ(seen.size(), 1u) << "only the live node is visited";
    EXPECT_EQ(seen[0], &nodeClass);
    EXPECT_EQ(slotOf(keep->ref, NODE_VALUE), 3u);
    safe();
    expectHeapSound();
}

TEST_F(OldGCTest, SavedWordAreaThatCannotGrowAbandonsTheCollectionUnchanged) {
    // A small young generation: its reserve semispace holds few saved words,
    // and the area may not grow past them (as when no memory is left).
    ASSERT_TRUE(createHeap(0x100000, 0x100000, 0x100000, 0x10000));
    uint32_t capacity = borrowedCapacity();
    oldRec()->savedLimit = capacity;
    const uint32_t N = capacity + 50;
    // A chain of N hashed nodes straight in the old generation (as promotion
    // would place them). Marking a chain queues one node at a time, so the
    // marking fits; the forwarding pass meets N informative sync words and
    // overflows.
    QORObjectCell* head = globalCell();
    std::vector<QORWord> addrs;
    unsafe();
    alignas(16) QORWord proto[5] = {(QORWord)&nodeClass, 0, 0, 0, 0};
    for (uint32_t i = 0; i < N; i++) {
        proto[1] = QORsyncWithHash(QOR_SYNC_UNLOCKED, i + 1);
        proto[NODE_VALUE] = i;
        QORWord o = (QORWord)QORgcOldPromoteInto(old(), (QORObjectHeader*)proto, nodeClass.instanceSize);
        ASSERT_NE(o, 0u) << i;
        addrs.push_back(o);
    }
    for (uint32_t i = 0; i + 1 < N; i++)
        slotOf(addrs[i], NODE_NEXT) = addrs[i + 1];
    head->ref = addrs[0];
    safe();
    QORWord topBefore = old()->allocTop;
    struct Run {
        static int full(QORExecutionEnv* e, uint32_t) {
            QORGeneration* o = QORgcHeapState()->oldGeneration;
            QORGCOptions opts = {1, 0};
            return o->collect(o, e, 0, &opts);
        }
    };
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 0, nullptr, Run::full, nullptr, nullptr), 0);
    EXPECT_EQ(old()->allocTop, topBefore) << "nothing was compacted";
    unsafe();
    QORWord p = head->ref;
    for (uint32_t i = 0; i < N; i++) {
        ASSERT_EQ(p, addrs[i]) << "not moved";
        ASSERT_EQ(((QORObjectHeader*)p)->classWord, (QORWord)&nodeClass) << "unmarked";
        ASSERT_EQ(QORsyncHash(((QORObjectHeader*)p)->syncWord), i + 1) << "hash kept " << i;
        ASSERT_EQ(slotOf(p, NODE_VALUE), (QORWord)i);
        p = slotOf(p, NODE_NEXT);
    }
    safe();
    expectHeapSound();
    // With the chain cut in the middle, the rest fits.
    unsafe();
    slotOf(addrs[N / 2], NODE_NEXT) = 0;
    safe();
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 0, nullptr, Run::full, nullptr, nullptr), 1);
    unsafe();
    p = head->ref;
    for (uint32_t i = 0; i <= N / 2; i++) {
        ASSERT_NE(p, 0u);
        ASSERT_EQ(QORsyncHash(((QORObjectHeader*)p)->syncWord), i + 1);
        ASSERT_EQ(slotOf(p, NODE_VALUE), (QORWord)i);
        p = slotOf(p, NODE_NEXT);
    }
    EXPECT_EQ(p, 0u);
    safe();
    expectHeapSound();
}

TEST_F(OldGCTest, MarkingOverflowWithQueuedInformativeObjectsRecovers) {
    ASSERT_TRUE(createHeap(0x100000, 0x100000, 0x100000, 0x10000));
    uint32_t capacity = borrowedCapacity();
    oldRec()->savedLimit = capacity;
    const uint32_t N = capacity + 10;
    // One array whose N hashed Node elements all wait on the mark list at once.
    QORObjectCell* arr = globalCell();
    unsafe();
    ASSERT_NE(newRefArray(arr, (int32_t)N), 0u);
    safe();
    promote();
    unsafe();
    alignas(16) QORWord proto[5] = {(QORWord)&nodeClass, 0, 0, 0, 0};
    for (uint32_t i = 0; i < N; i++) {
        proto[1] = QORsyncWithHash(QOR_SYNC_UNLOCKED, i + 7);
        proto[NODE_VALUE] = i;
        QORWord o = (QORWord)QORgcOldPromoteInto(old(), (QORObjectHeader*)proto, nodeClass.instanceSize);
        ASSERT_NE(o, 0u);
        store(&elems(arr->ref)[i], o);
    }
    safe();
    QORWord topBefore = old()->allocTop;
    EXPECT_EQ(fullGC(), 1) << "the collection ran (and the policy gave up after the abandoned full one)";
    EXPECT_EQ(old()->allocTop, topBefore);
    unsafe();
    for (uint32_t i = 0; i < N; i++) {
        QORWord o = elems(arr->ref)[i];
        ASSERT_EQ(((QORObjectHeader*)o)->classWord, (QORWord)&nodeClass);
        ASSERT_EQ(QORsyncHash(((QORObjectHeader*)o)->syncWord), i + 7) << i;
        ASSERT_EQ(slotOf(o, NODE_VALUE), (QORWord)i);
    }
    safe();
    expectHeapSound();
}

TEST_F(OldGCTest, SavedWordsBeyondTheBorrowedAreaStillCompact) {
    // Far more hashed or locked live old objects than the borrowed area
    // holds, both queued at once (marking) and met in address order
    // (forwarding), with garbage between them: the collection completes,
    // compacts, keeps every hash, and frees its overflow area.
    ASSERT_TRUE(createHeap(0x400000, 0x400000, 0x400000, 0x10000));
    const uint32_t N = borrowedCapacity() * 2 + 3;
    QORObjectCell* arr = globalCell();
    unsafe();
    ASSERT_NE(newRefArray(arr, (int32_t)N), 0u);
    safe();
    promote();
    unsafe();
    alignas(16) QORWord proto[5] = {(QORWord)&nodeClass, 0, 0, 0, 0};
    for (uint32_t i = 0; i < N; i++) {
        proto[1] = QORsyncWithHash(QOR_SYNC_UNLOCKED, i + 11);
        proto[NODE_VALUE] = i;
        if (i % 8 == 0) { // a dead twin
            ASSERT_NE(QORgcOldPromoteInto(old(), (QORObjectHeader*)proto, nodeClass.instanceSize), nullptr);
        }
        QORWord o = (QORWord)QORgcOldPromoteInto(old(), (QORObjectHeader*)proto, nodeClass.instanceSize);
        ASSERT_NE(o, 0u) << i;
        store(&elems(arr->ref)[i], o);
    }
    safe();
    QORWord topBefore = old()->allocTop;
    EXPECT_EQ(fullGC(), 1);
    EXPECT_LT(old()->allocTop, topBefore) << "the dead twin of every node was compacted away";
    EXPECT_EQ(oldRec()->savedOwned, 0u);
    EXPECT_EQ(oldRec()->savedWords, nullptr);
    unsafe();
    for (uint32_t i = 0; i < N; i++) {
        QORWord o = elems(arr->ref)[i];
        ASSERT_TRUE(inOld(o)) << i;
        ASSERT_EQ(((QORObjectHeader*)o)->classWord, (QORWord)&nodeClass);
        ASSERT_EQ(QORsyncHash(((QORObjectHeader*)o)->syncWord), i + 11) << i;
        ASSERT_EQ(slotOf(o, NODE_VALUE), (QORWord)i);
    }
    safe();
    expectHeapSound();
}
