// Reference objects in young and full collections: weak and soft references
// to unreachable objects cleared and pending, final and phantom references
// enqueued with their referent (and what it reaches) kept, live referents
// updated, null referents never discovered, pending references keeping their
// referent, subclasses of a kind, and no reference left linked after an
// abandoned full collection.
#include "tests/unit/support/gcfixture.h"

#include "gc/weakrefs.h"

#include <vector>

namespace {

class WeakrefsTest : public GCTest {
protected:
    // Reference {referent, next, payload}: slots 2 and 3 are references.
    QORClassBlock base = makeClass(90, 3, 0x3);
    QORClassBlock soft = makeClass(91, 3, 0x3);
    QORClassBlock weak = makeClass(92, 3, 0x3);
    QORClassBlock fin = makeClass(93, 3, 0x3);
    QORClassBlock phantom = makeClass(94, 3, 0x3);
    QORClassBlock weakSub = makeClass(95, 3, 0x3);
    QORObjectCell* pendingCell = nullptr; // stands for the static slot, a root like every image static
    QORWord& pend() { return pendingCell->ref; }

    void SetUp() override {
        GCTest::SetUp();
        for (QORClassBlock* c : {&base, &soft, &weak, &fin, &phantom, &weakSub}) {
            c->accessFlags |= QOR_CLASS_ACC_REFERENCE;
            c->stateFlags |= QOR_CLASS_STATE_SUPERS_LINKED;
            c->superClass = (QORWord)&base;
        }
        base.superClass = 0;
        weakSub.superClass = (QORWord)&weak;
        QORweakrefsBindKinds(&soft, &weak, &fin, &phantom);
        pendingCell = globalCell();
        QORglobals.referencePendingSlot = &pendingCell->ref;
    }
    void TearDown() override {
        QORweakrefsBindKinds(nullptr, nullptr, nullptr, nullptr);
        QORglobals.referencePendingSlot = nullptr;
        GCTest::TearDown();
    }
    // A reference of class cls in cell whose referent is the object in target.
    QORWord newRef(QORObjectCell* cell, QORClassBlock* cls, QORObjectCell* target) {
        QORWord r = (QORWord)QORgcNewInstance(ee, cls);
        cell->ref = r;
        if (r && target)
            store(&slotOf(r, QOR_FIELD_java_lang_ref_Reference_referent), target->ref);
        return r;
    }
    QORWord referent(QORObjectCell* r) { return slotOf(r->ref, QOR_FIELD_java_lang_ref_Reference_referent); }
    QORWord next(QORObjectCell* r) { return slotOf(r->ref, QOR_FIELD_java_lang_ref_Reference_next); }
};

} // namespace

TEST_F(WeakrefsTest, WeakAndSoftReferencesToUnreachableObjectsAreClearedAndPending) {
    ASSERT_TRUE(createHeap());
    struct Case {
        QORClassBlock* cls;
        const char* name;
    };
    for (Case c : {Case{&weak, "weak"}, Case{&soft, "soft"}, Case{&weakSub, "weak subclass"}}) {
        pend() = 0;
        QORObjectCell* r1 = globalCell();
        QORObjectCell* r2 = globalCell();
        QORObjectCell* t = globalCell();
        unsafe();
        newNode(t, 1);
        newRef(r1, c.cls, t);
        newNode(t, 2);
        newRef(r2, c.cls, t);
        t->ref = 0;
        safe();
        ASSERT_EQ(youngGC(), 1) << c.name;
        unsafe();
        EXPECT_EQ(referent(r1), 0u) << c.name;
        EXPECT_EQ(referent(r2), 0u) << c.name;
        // Both are on the pending list: the last pushed first, the first
        // pushed linking to itself.
        ASSERT_TRUE(pend() == r1->ref || pend() == r2->ref) << c.name;
        QORObjectCell* first = pend() == r1->ref ? r1 : r2;
        QORObjectCell* second = first == r1 ? r2 : r1;
        EXPECT_EQ(next(first), second->ref);
        EXPECT_EQ(next(second), second->ref) << "the list's last element links to itself";
        EXPECT_EQ(QORgcCollectorWords()->referencesEnqueued, 0) << "reset after the collection";
        safe();
        expectHeapSound();
        // Pending references are not discovered again.
        QORWord before = pend();
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        EXPECT_EQ(pend(), first->ref);
        EXPECT_NE(pend(), before) << "the pending list followed the moved reference";
        safe();
        QORglobalRootFree(ee, r1);
        QORglobalRootFree(ee, r2);
        QORglobalRootFree(ee, t);
        pend() = 0;
    }
}

TEST_F(WeakrefsTest, FinalAndPhantomReferencesKeepTheirReferentAlive) {
    ASSERT_TRUE(createHeap());
    for (QORClassBlock* cls : {&fin, &phantom}) {
        pend() = 0;
        QORObjectCell* r = globalCell();
        QORObjectCell* t = globalCell();
        QORObjectCell* u = globalCell();
        unsafe();
        newNode(t, 10);
        newNode(u, 11);
        store(&slotOf(t->ref, NODE_NEXT), u->ref);
        newRef(r, cls, t);
        t->ref = 0;
        u->ref = 0;
        safe();
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        EXPECT_EQ(pend(), r->ref);
        EXPECT_EQ(next(r), r->ref);
        QORWord kept = referent(r);
        ASSERT_NE(kept, 0u) << "the referent stays set";
        EXPECT_EQ(slotOf(kept, NODE_VALUE), 10u);
        ASSERT_NE(slotOf(kept, NODE_NEXT), 0u);
        EXPECT_EQ(slotOf(slotOf(kept, NODE_NEXT), NODE_VALUE), 11u) << "and what it references survives";
        safe();
        expectHeapSound();
        QORglobalRootFree(ee, r);
        QORglobalRootFree(ee, t);
        QORglobalRootFree(ee, u);
    }
}

TEST_F(WeakrefsTest, LiveReferentIsUpdatedAndTheReferenceForgotten) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* r = globalCell();
    QORObjectCell* t = globalCell();
    QORObjectCell* empty = globalCell();
    unsafe();
    newNode(t, 5);
    newRef(r, &weak, t);
    newRef(empty, &weak, nullptr);
    safe();
    for (int round = 0; round < 4; round++) {
        ASSERT_EQ(round == 3 ? fullGC() : youngGC(), 1);
        unsafe();
        EXPECT_EQ(referent(r), t->ref) << "updated to the moved referent";
        EXPECT_EQ(next(r), 0u) << "kept references leave no link";
        EXPECT_EQ(referent(empty), 0u);
        EXPECT_EQ(next(empty), 0u) << "a null referent is never discovered";
        EXPECT_EQ(pend(), 0u);
        safe();
        expectHeapSound();
    }
}

TEST_F(WeakrefsTest, PendingReferenceKeepsItsReferent) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* r = globalCell();
    QORObjectCell* t = globalCell();
    unsafe();
    newNode(t, 8);
    newRef(r, &weak, t);
    t->ref = 0;
    // Already on the pending list (next not null).
    store(&slotOf(r->ref, QOR_FIELD_java_lang_ref_Reference_next), r->ref);
    pend() = r->ref;
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    ASSERT_NE(referent(r), 0u);
    EXPECT_EQ(slotOf(referent(r), NODE_VALUE), 8u);
    EXPECT_EQ(next(r), r->ref);
    EXPECT_EQ(pend(), r->ref);
    safe();
}

TEST_F(WeakrefsTest, FullCollectionClearsOldWeakReferences) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* r = globalCell();
    QORObjectCell* t = globalCell();
    QORObjectCell* live = globalCell();
    QORObjectCell* rLive = globalCell();
    unsafe();
    newNode(t, 1);
    newRef(r, &weak, t);
    newNode(live, 2);
    newRef(rLive, &phantom, live);
    safe();
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    ASSERT_TRUE(inOld(r->ref) && inOld(referent(r)));
    t->ref = 0;
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    EXPECT_NE(referent(r), 0u) << "a young collection keeps old referents";
    safe();
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_EQ(referent(r), 0u);
    EXPECT_EQ(pend(), r->ref);
    EXPECT_EQ(referent(rLive), live->ref);
    EXPECT_EQ(next(rLive), 0u);
    safe();
    expectHeapSound();
}

TEST_F(WeakrefsTest, AbandonedFullCollectionLeavesNoReferenceLinked) {
    ASSERT_TRUE(createHeap(0x100000, 0x100000, 0x100000, 0x10000));
    QORGenSpace* reserve = youngRec()->reserveSpace;
    uint32_t capacity = (uint32_t)((reserve->end - reserve->base) / sizeof(QORGCSavedWord));
    // The saved-word area may not grow past its borrowed space (as when no
    // memory is left for it).
    ((QOROldGeneration*)old())->savedLimit = capacity;
    // Weak references with live referents, then more hashed objects than
    // the saved-word area holds, all waiting on the mark list at once.
    // Root cells are scanned from the newest down: t, refs, then arr.
    QORObjectCell* arr = globalCell();
    QORObjectCell* refs = globalCell();
    QORObjectCell* t = globalCell();
    unsafe();
    newNode(t, 1);
    ASSERT_NE(newRefArray(refs, 4), 0u);
    for (int i = 0; i < 4; i++) {
        QORWord r = (QORWord)QORgcNewInstance(ee, &weak);
        ASSERT_NE(r, 0u);
        store(&slotOf(r, QOR_FIELD_java_lang_ref_Reference_referent), t->ref);
        store(&elems(refs->ref)[i], r);
    }
    ASSERT_NE(newRefArray(arr, (int32_t)(capacity + 10)), 0u);
    safe();
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    alignas(16) QORWord proto[5] = {(QORWord)&nodeClass, 0, 0, 0, 0};
    for (uint32_t i = 0; i < capacity + 10; i++) {
        proto[1] = QORsyncWithHash(QOR_SYNC_UNLOCKED, i + 3);
        QORWord o = (QORWord)QORgcOldPromoteInto(old(), (QORObjectHeader*)proto, nodeClass.instanceSize);
        ASSERT_NE(o, 0u);
        store(&elems(arr->ref)[i], o);
    }
    safe();
    struct Run {
        static int full(QORExecutionEnv* e, uint32_t) {
            QORGeneration* o = QORgcHeapState()->oldGeneration;
            QORGCOptions opts = {1, 0};
            return o->collect(o, e, 0, &opts);
        }
    };
    EXPECT_EQ(QORgcRunWithStoppedWorld(ee, 0, nullptr, Run::full, nullptr, nullptr), 0);
    unsafe();
    for (int i = 0; i < 4; i++) {
        QORWord r = elems(refs->ref)[i];
        EXPECT_EQ(slotOf(r, QOR_FIELD_java_lang_ref_Reference_next), 0u) << i;
        EXPECT_EQ(slotOf(r, QOR_FIELD_java_lang_ref_Reference_referent), t->ref) << i;
    }
    safe();
    const QORGCReferenceLists& s = QORglobals.referenceLists;
    for (QORWord head : {s.softReferenceList, s.weakReferenceList, s.finalReferenceList, s.phantomReferenceList,
                         s.keptReferenceList, s.clearedReferenceList, s.enqueueReferenceList})
        EXPECT_EQ(head, 0u);
    expectHeapSound();
}

// An allocation that can never succeed (a length above the limit, its size
// beyond 32 bits) runs a full collection before it fails, so a soft reference to an old object that
// nothing else reaches is cleared by then; an ordinary failing request of
// a plausible size clears it as well.
TEST_F(WeakrefsTest, SoftReferencesAreClearedBeforeAnAllocationFails) {
    ASSERT_TRUE(createHeap());
    for (int lengthTooLarge = 1; lengthTooLarge >= 0; lengthTooLarge--) {
        pend() = 0;
        QORObjectCell* r = globalCell();
        QORObjectCell* t = globalCell();
        unsafe();
        newNode(t, 7);
        newRef(r, &soft, t);
        safe();
        // Age both into the old generation, then drop the strong path.
        ASSERT_EQ(youngGC(), 1);
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        ASSERT_TRUE(inOld(t->ref) && inOld(r->ref));
        t->ref = 0;
        // A young collection alone keeps an old referent.
        safe();
        ASSERT_EQ(youngGC(), 1);
        unsafe();
        ASSERT_NE(referent(r), 0u) << "precondition: young collections leave old referents alone";
        QORArrayObject* a = lengthTooLarge
                                ? QORgcNewBasicArray(ee, QOR_BASIC_LONG, &intArrayClass, 0x7fffffff)
                                : QORgcNewBasicArray(ee, QOR_BASIC_INT, &intArrayClass, 16 << 20);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(referent(r), 0u) << (lengthTooLarge ? "long[0x7fffffff]" : "64 MB of ints");
        EXPECT_EQ(pend(), r->ref);
        safe();
        expectHeapSound();
        QORglobalRootFree(ee, r);
        QORglobalRootFree(ee, t);
        pend() = 0;
    }
}
