// gcfixture.h: a runtime core (locks, thread list with the test thread as
// the main thread, the "gc-safe" state, global and weak global root stacks)
// and a heap of the VM's own state with the collector enabled, plus three
// synthetic classes: Node {next, value, other}, Leaf {value} and arrays of
// references and of ints.
#pragma once

#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "gc/alloc.h"
#include "gc/collect.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "runtime/object.h"

#include <gtest/gtest.h>

#include <cstring>

constexpr uint32_t W = sizeof(QORWord);

// Node slots (word index in the object).
enum { NODE_NEXT = 2, NODE_VALUE = 3, NODE_OTHER = 4 };

inline QORClassBlock makeClass(uint16_t id, unsigned fieldSlots, QORWord refMap) {
    QORClassBlock cb;
    memset(&cb, 0, sizeof cb);
    cb.classTypeID = id;
    cb.instanceSize = (uint16_t)((2 + fieldSlots) * W);
    cb.gcMap = refMap << 2;
    cb.superClass = 0x1234; // not java.lang.Object: a superclass type id
    cb.stateFlags = QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_FIELDS_PREPARED;
    return cb;
}

inline QORClassBlock makeArray(uint16_t id, bool refs) {
    QORClassBlock cb;
    memset(&cb, 0, sizeof cb);
    cb.classTypeID = id;
    cb.gcMap = refs ? (QORWord)QOR_GCMAP_REF_ARRAY : (QORWord)0;
    cb.accessFlags = 0x0410;
    cb.stateFlags = QOR_CLASS_STATE_LINKED;
    return cb;
}

inline QORWord& slotOf(QORWord obj, unsigned word) { return ((QORWord*)obj)[word]; }
inline QORWord* elems(QORWord arr) { return (QORWord*)QORarrayElements((QORArrayObject*)arr); }

class GCTest : public ::testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    QORClassBlock nodeClass = makeClass(80, 3, 0x5); // slots 2 and 4 are references
    QORClassBlock leafClass = makeClass(81, 1, 0);
    QORClassBlock refArrayClass = makeArray(0x4000 | 21, true);
    QORClassBlock intArrayClass = makeArray(0x4003, false);

    void SetUp() override {
        coreSetUp();
        ee = &QORglobals.mainEE;
        ASSERT_EQ(QORstackInitGlobalRootStack(ee, &QORglobals.globalRoots, 500, 50000, 500, QOR_FRAME_GLOBAL_ROOT), 1);
        ASSERT_EQ(QORstackInitGlobalRootStack(ee, &QORglobals.weakGlobalRoots, 500, 50000, 500,
                                              QOR_FRAME_GLOBAL_ROOT),
                  1);
        memset(QORgcCollectorWords(), 0, sizeof(QORGCCollectorWords));
        QORgcStressSet(0, 0);
        ee->gcSafe = 1;
    }
    void TearDown() override {
        QORgcStressSet(0, 0);
        QORgcSetCollectorEnabled(0);
        if (QORglobals.heapState.reservationBase)
            QORgcHeapDestroy(&QORglobals.heapState);
        QORstackDestroyGlobalRootStack(&QORglobals.weakGlobalRoots);
        QORstackDestroyGlobalRootStack(&QORglobals.globalRoots);
        ee->gcSafe = 1;
        coreTearDown();
    }

    // A heap with the given sizes (defaults: 2 MB, 2 MB, 5 MB).
    bool createHeap(uint32_t initial = 0x200000, uint32_t minimum = 0x200000, uint32_t maximum = 0x500000,
                    int64_t youngGen = -1) {
        QORgcBindGlobalState(&QORglobals.allocWords, &QORglobals.heapState);
        if (!QORgcHeapCreate(&QORglobals.heapState, initial, minimum, maximum, 0, 0, 0, youngGen))
            return false;
        QORgcSetCollectorEnabled(1);
        return true;
    }
    QORGCHeapState* hs() { return &QORglobals.heapState; }
    QORGeneration* young() { return hs()->youngGeneration; }
    QORGeneration* old() { return hs()->oldGeneration; }
    QORYoungGeneration* youngRec() { return (QORYoungGeneration*)young(); }

    bool inYoung(QORWord p) { return p >= young()->allocBase && p < young()->allocTop; }
    bool inOld(QORWord p) { return p >= old()->allocBase && p < old()->allocTop; }

    // Cells (called while GC-safe, as the allocators require).
    QORObjectCell* globalCell() { return QORglobalRootAlloc(ee); }
    QORObjectCell* weakCell() { return QORweakGlobalRootAlloc(ee); }

    void unsafe() { QORcsBecomeGCUnsafe(ee); }
    void safe() { QORcsBecomeGCSafe(ee); }

    // Allocations, GC-unsafe; the result goes straight into cell.
    QORWord newNode(QORObjectCell* cell, QORWord value) {
        QORWord n = (QORWord)QORgcNewInstance(ee, &nodeClass);
        if (n)
            slotOf(n, NODE_VALUE) = value;
        cell->ref = n;
        return n;
    }
    QORWord newRefArray(QORObjectCell* cell, int32_t length) {
        QORWord a = (QORWord)QORgcNewBasicArray(ee, QOR_BASIC_CLASS, &refArrayClass, length);
        cell->ref = a;
        return a;
    }
    // Stores a reference into a slot of a heap object, with the barrier.
    void store(QORWord* slot, QORWord value) {
        QORgcWriteBarrier(slot);
        *slot = value;
    }

    // Builds a list of n nodes (values n-1 .. 0 from the head) held by head.
    void buildList(QORObjectCell* head, QORObjectCell* tmp, unsigned n) {
        unsafe();
        head->ref = 0;
        for (unsigned i = 0; i < n; i++) {
            QORWord node = newNode(tmp, i);
            ASSERT_NE(node, 0u);
            node = tmp->ref;
            store(&slotOf(node, NODE_NEXT), head->ref);
            head->ref = node;
        }
        tmp->ref = 0;
        safe();
    }
    // Checks the list: n nodes with values n-1 down to 0.
    void checkList(QORObjectCell* head, unsigned n) {
        QORWord p = head->ref;
        for (unsigned i = 0; i < n; i++) {
            ASSERT_NE(p, 0u) << "list cut at " << i;
            ASSERT_EQ(QORobjectClass((QORObjectHeader*)p), &nodeClass);
            ASSERT_EQ(slotOf(p, NODE_VALUE), n - 1 - i);
            p = slotOf(p, NODE_NEXT);
        }
        EXPECT_EQ(p, 0u);
    }
    void expectHeapSound() {
        const char* why = nullptr;
        EXPECT_EQ(QORgcVerifyHeapFull(&why), 1) << (why ? why : "");
    }
    int youngGC() { return QORgcRunYoungCollection(ee); }
    int fullGC() { return QORgcRunFullCollection(ee); }
};
