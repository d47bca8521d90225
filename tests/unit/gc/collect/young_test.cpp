// Young collections: survivors copied with their data, ages counted and
// promotion at the second survival, chains longer than the copy stack, trees,
// reference arrays straddling cards, old-to-young references found through
// dirty cards, locked objects aging in their displaced word, failed
// promotion, and the success rule for numBytes.
#include "tests/unit/support/gcfixture.h"

#include "runtime/sync.h"

#include <algorithm>
#include <vector>

TEST_F(GCTest, LinkedListSurvivesManyYoungCollections) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* head = globalCell();
    QORObjectCell* tmp = globalCell();
    ASSERT_TRUE(head && tmp);
    // 3000 nodes reached from one root: far deeper than the copy stack.
    buildList(head, tmp, 3000);
    for (int round = 0; round < 6; round++) {
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        checkList(head, 3000);
        safe();
        expectHeapSound();
    }
    // After two survivals everything has been promoted.
    unsafe();
    for (QORWord p = head->ref; p; p = slotOf(p, NODE_NEXT))
        ASSERT_TRUE(inOld(p));
    safe();
}

TEST_F(GCTest, AgeCountsSurvivalsAndPromotesAtTheSecond) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    QORWord n = newNode(c, 42);
    ASSERT_TRUE(inYoung(n));
    EXPECT_EQ(QORsyncAge(((QORObjectHeader*)n)->syncWord), 0u);
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    QORWord n1 = c->ref;
    EXPECT_NE(n1, n) << "copied into the other semispace";
    EXPECT_TRUE(inYoung(n1));
    EXPECT_EQ(QORsyncAge(((QORObjectHeader*)n1)->syncWord), 1u);
    EXPECT_EQ(slotOf(n1, NODE_VALUE), 42u);
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    QORWord n2 = c->ref;
    EXPECT_TRUE(inOld(n2)) << "promoted at its second survival";
    EXPECT_EQ(QORsyncAge(((QORObjectHeader*)n2)->syncWord), 2u);
    EXPECT_EQ(slotOf(n2, NODE_VALUE), 42u);
    safe();
    expectHeapSound();
}

TEST_F(GCTest, GarbageIsNotCopied) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* keep = globalCell();
    QORObjectCell* tmp = globalCell();
    unsafe();
    for (int i = 0; i < 1000; i++)
        newNode(tmp, i); // each overwrites the last
    newNode(keep, 7);
    tmp->ref = 0;
    safe();
    ASSERT_EQ(youngGC(), 1);
    EXPECT_EQ(young()->allocTop - young()->allocBase, nodeClass.instanceSize) << "only the kept node survives";
    unsafe();
    EXPECT_EQ(slotOf(keep->ref, NODE_VALUE), 7u);
    safe();
}

// A complete binary tree of the given depth whose nodes carry their heap
// numbering; checks the shape and values.
static unsigned checkTree(QORWord n, QORWord expected, unsigned depth) {
    if (depth == 0)
        return n == 0 ? 0 : 1000000;
    if (n == 0 || slotOf(n, NODE_VALUE) != expected)
        return 1000000;
    return 1 + checkTree(slotOf(n, NODE_NEXT), 2 * expected, depth - 1) +
           checkTree(slotOf(n, NODE_OTHER), 2 * expected + 1, depth - 1);
}

TEST_F(GCTest, TreeSurvivesYoungAndFullCollections) {
    ASSERT_TRUE(createHeap());
    const unsigned depth = 11;
    QORObjectCell* array = globalCell(); // nodes by heap number, while building
    QORObjectCell* tmp = globalCell();
    const int32_t count = (1 << depth);
    unsafe();
    ASSERT_NE(newRefArray(array, count), 0u);
    for (int32_t i = 1; i < count; i++) {
        newNode(tmp, (QORWord)i);
        store(&elems(array->ref)[i], tmp->ref);
    }
    for (int32_t i = 1; i < count / 2; i++) {
        QORWord node = elems(array->ref)[i];
        store(&slotOf(node, NODE_NEXT), elems(array->ref)[2 * i]);
        store(&slotOf(node, NODE_OTHER), elems(array->ref)[2 * i + 1]);
    }
    tmp->ref = elems(array->ref)[1];
    array->ref = 0; // only the root keeps the tree now
    safe();
    for (int round = 0; round < 5; round++) {
        ASSERT_EQ(round % 2 ? fullGC() : youngGC(), 1);
        unsafe();
        EXPECT_EQ(checkTree(tmp->ref, 1, depth), (unsigned)count - 1) << "round " << round;
        safe();
        expectHeapSound();
    }
}

TEST_F(GCTest, OldToYoungReferencesFoundThroughDirtyCards) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* arr = globalCell();
    QORObjectCell* tmp = globalCell();
    // A reference array of 400 words straddles several 512-byte cards.
    unsafe();
    ASSERT_NE(newRefArray(arr, 400), 0u);
    safe();
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    ASSERT_TRUE(inOld(arr->ref)) << "the array was promoted";
    QORWord a = arr->ref;
    std::vector<int> filled = {0, 1, 63, 64, 127, 128, 200, 255, 256, 399};
    for (int i : filled) {
        newNode(tmp, 1000 + i);
        store(&elems(a)[i], tmp->ref);
    }
    tmp->ref = 0;
    safe();
    expectHeapSound();
    // The nodes are reachable only from the old array.
    for (int round = 0; round < 3; round++) {
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        for (int i : filled) {
            QORWord n = elems(a)[i];
            ASSERT_NE(n, 0u);
            EXPECT_EQ(slotOf(n, NODE_VALUE), (QORWord)(1000 + i)) << i;
        }
        for (int i = 0; i < 400; i++) {
            if (std::find(filled.begin(), filled.end(), i) == filled.end()) {
                ASSERT_EQ(elems(a)[i], 0u);
            }
        }
        safe();
        expectHeapSound();
    }
    // Promoted by now: the cards may go clean.
    unsafe();
    for (int i : filled)
        EXPECT_TRUE(inOld(elems(a)[i]));
    safe();
}

TEST_F(GCTest, FastLockedObjectAgesInItsLockRecord) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    QORWord n = newNode(c, 5);
    alignas(8) QORLockRecord rec;
    memset(&rec, 0, sizeof rec);
    rec.savedWord = ((QORObjectHeader*)n)->syncWord;
    rec.object = n;
    ((QORObjectHeader*)n)->syncWord = (QORWord)&rec; // fast-locked: state 0
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    QORWord n1 = c->ref;
    EXPECT_EQ(((QORObjectHeader*)n1)->syncWord, (QORWord)&rec) << "the lock stays";
    EXPECT_EQ(QORsyncAge(rec.savedWord), 1u) << "the displaced word grew";
    EXPECT_EQ(slotOf(n1, NODE_VALUE), 5u);
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_TRUE(inOld(c->ref));
    EXPECT_EQ(QORsyncAge(rec.savedWord), 2u);
    safe();
}

TEST_F(GCTest, FailedPromotionKeepsObjectYoungAndReportsFailure) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    newNode(c, 9);
    safe();
    ASSERT_EQ(youngGC(), 1);
    // Fill the old generation so nothing more can be promoted.
    QORWord saveTop = old()->allocTop;
    old()->allocTop = old()->allocLimit;
    unsafe();
    QORWord before = c->ref;
    safe();
    // An explicit young collection fails here, so a full one follows; make
    // that one see a consistent old generation by filling it with a filler
    // array instead of garbage.
    QORArrayObject* filler = (QORArrayObject*)saveTop;
    filler->classWord = (QORWord)&intArrayClass;
    filler->syncWord = QOR_SYNC_UNLOCKED;
    filler->length = (QORSWord)((old()->allocLimit - saveTop - sizeof(QORArrayObject)) / 4);
    ASSERT_EQ(QORgcObjectSize((QORObjectHeader*)filler), old()->allocLimit - saveTop);
    QORGCOptions opts = {1, 0};
    // Run the young collector alone inside a stopped world.
    struct Ctx {
        static int run(QORExecutionEnv* e, uint32_t) {
            QORGeneration* y = QORgcHeapState()->youngGeneration;
            QORGCOptions o = {1, 0};
            return y->collect(y, e, 1, &o);
        }
    };
    (void)opts;
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 0, nullptr, Ctx::run, nullptr, nullptr), 0)
        << "promotion failed, so the collection reports failure";
    unsafe();
    QORWord after = c->ref;
    EXPECT_NE(after, before);
    EXPECT_TRUE(inYoung(after)) << "copied again instead of promoted";
    EXPECT_EQ(QORsyncAge(((QORObjectHeader*)after)->syncWord), 2u);
    EXPECT_EQ(slotOf(after, NODE_VALUE), 9u);
    safe();
    expectHeapSound();
    // A full collection then frees the filler, and promotion works again.
    ASSERT_EQ(fullGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_TRUE(inOld(c->ref));
    EXPECT_EQ(slotOf(c->ref, NODE_VALUE), 9u);
    safe();
    expectHeapSound();
}

TEST_F(GCTest, YoungSuccessDependsOnFreeBytes) {
    ASSERT_TRUE(createHeap());
    struct Run {
        static int young(QORExecutionEnv* e, uint32_t numBytes) {
            QORGeneration* y = QORgcHeapState()->youngGeneration;
            QORGCOptions o = {1, 0};
            return y->collect(y, e, numBytes, &o);
        }
    };
    uint32_t semi = hs()->semispaceSize;
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 1, nullptr, Run::young, nullptr, nullptr), 1);
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, semi, nullptr, Run::young, nullptr, nullptr), 1) << "empty: all free";
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, semi + 4, nullptr, Run::young, nullptr, nullptr), 0);
}

TEST_F(GCTest, WideClassWithABigMapKeepsExactlyItsReferenceSlots) {
    ASSERT_TRUE(createHeap());
    // 40 field slots; references in fields 0, 31, 32 and 39 (slots 2, 33, 34, 41).
    alignas(8) static uint32_t mapWords[3];
    QORBigGCMap* big = (QORBigGCMap*)mapWords;
    big->count = 2;
    big->bits[0] = 1u | (1u << 31);
    big->bits[1] = 1u | (1u << 7);
    QORClassBlock wide = makeClass(82, 40, 0);
    wide.gcMap = (QORWord)big | QOR_GCMAP_BIG;
    const unsigned refFields[] = {0, 31, 32, 39};
    QORObjectCell* w = globalCell();
    QORObjectCell* tmp = globalCell();
    QORObjectCell* plainKeep = globalCell();
    unsafe();
    w->ref = (QORWord)QORgcNewInstance(ee, &wide);
    ASSERT_NE(w->ref, 0u);
    for (unsigned f : refFields) {
        newNode(tmp, 200 + f);
        store(&slotOf(w->ref, 2 + f), tmp->ref);
    }
    // A non-reference field holding a young address stays as it is.
    newNode(plainKeep, 999);
    slotOf(w->ref, 2 + 5) = plainKeep->ref;
    QORWord plainBefore = plainKeep->ref;
    tmp->ref = 0;
    safe();
    for (int round = 0; round < 3; round++) {
        ASSERT_EQ(round == 1 ? fullGC() : youngGC(), 1);
        unsafe();
        for (unsigned f : refFields) {
            QORWord n = slotOf(w->ref, 2 + f);
            ASSERT_NE(n, 0u) << f;
            EXPECT_EQ(slotOf(n, NODE_VALUE), 200 + f) << f;
        }
        EXPECT_EQ(slotOf(w->ref, 2 + 5), plainBefore) << "not a reference slot";
        safe();
    }
}
