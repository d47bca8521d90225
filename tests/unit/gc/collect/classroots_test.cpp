// Roots the collector reaches through classes and monitors: the statics and
// Class-object cells of classes in the class table (boot and other loaders,
// in young and full collections, each slot updated exactly once), class-loader
// root cells, and the objects of inflated monitors in use.
#include "tests/unit/support/gcfixture.h"

#include "classes/classtable.h"
#include "runtime/monitor.h"
#include "runtime/stacks.h"
#include "runtime/sync.h"

namespace {

class ClassRootsTest : public GCTest {
protected:
    QORClassBlock loaded = makeClass(200, 1, 0);
    QORWord statics[3] = {0, 0, 0}; // two reference statics, then a primitive one
    QORObjectCell classCell = {0}; // the class's Class-object cell (in no stack: only the class reaches it)
    QORObjectCell* loaderCell = nullptr;

    void SetUp() override {
        GCTest::SetUp();
        ASSERT_EQ(QORstackInit(ee, &QORglobals.classTableStack, 8, 64, 4, QOR_CLASS_TABLE_FRAME_WORDS,
                               QOR_FRAME_CLASS_TABLE),
                  1);
        ASSERT_EQ(QORstackInitGlobalRootStack(ee, &QORglobals.classLoaderGlobalRoots, 500, 5000, 30,
                                              QOR_FRAME_GLOBAL_ROOT),
                  1);
        loaded.statics = statics;
        loaded.staticRefCount = 2;
        loaded.classObjectCell = &classCell;
        QORWord* slot = QORclassTableAdd(ee);
        ASSERT_NE(slot, nullptr);
        *slot = (QORWord)&loaded;
    }
    void TearDown() override {
        QORstackDestroyGlobalRootStack(&QORglobals.classLoaderGlobalRoots);
        QORstackDestroy(&QORglobals.classTableStack);
        GCTest::TearDown();
    }
    // A live Class object (a Node with value 99 stands for it); a class
    // whose Class object dies is unloaded by a full collection.
    void giveClassObject() {
        unsafe();
        newNode(&classCell, 99);
        safe();
    }
    // Makes the class one of a loader whose object lives only in its
    // class-loader root cell.
    void giveLoader() {
        loaderCell = QORclassLoaderGlobalRootAlloc(ee);
        ASSERT_NE(loaderCell, nullptr);
        unsafe();
        newNode(loaderCell, 55);
        safe();
        loaded.loaderCell = loaderCell;
    }
};

// The statics of a loaded class keep their objects alive in both kinds of
// collection and follow them when they move; the primitive static is left alone.
TEST_F(ClassRootsTest, StaticsOfALoadedClassAreRootsAndFollowTheirObjects) {
    ASSERT_TRUE(createHeap());
    giveClassObject(); // a boot class: its roots, Class object included, are strong
    QORObjectCell* tmp = globalCell();
    unsafe();
    newNode(tmp, 10);
    statics[0] = tmp->ref;
    newNode(tmp, 11);
    statics[1] = tmp->ref;
    statics[2] = 0x1235; // an int: must never be treated as a reference
    tmp->ref = 0;
    safe();
    QORWord first = statics[0];
    for (int round = 0; round < 6; round++) {
        ASSERT_EQ(round % 3 == 2 ? fullGC() : youngGC(), 1) << round;
        unsafe();
        ASSERT_NE(statics[0], 0u);
        EXPECT_EQ(slotOf(statics[0], NODE_VALUE), 10u) << round;
        EXPECT_EQ(slotOf(statics[1], NODE_VALUE), 11u) << round;
        EXPECT_EQ(statics[2], 0x1235u);
        EXPECT_TRUE(inYoung(statics[0]) || inOld(statics[0]));
        EXPECT_EQ(slotOf(classCell.ref, NODE_VALUE), 99u) << round;
        safe();
        expectHeapSound();
    }
    EXPECT_NE(statics[0], first) << "the object moved and the static followed";
    EXPECT_TRUE(loaded.stateFlags & QOR_CLASS_STATE_GC_REACHED) << "the class was scanned in the last collection";
}

// A full collection that slides an object referenced both from a static and
// from a Class-object cell updates each slot exactly once: a second update
// would read another object's forwarding word.
TEST_F(ClassRootsTest, FullCollectionUpdatesEveryClassRootOnce) {
    ASSERT_TRUE(createHeap());
    QORObjectCell* garbage = globalCell();
    QORObjectCell* tmp = globalCell();
    unsafe();
    // statics[1] is scanned first (statics go from the last to the first),
    // so its object is promoted below the others and dies later.
    newNode(garbage, 1);
    statics[1] = garbage->ref;
    garbage->ref = 0;
    newNode(tmp, 20);
    statics[0] = tmp->ref;
    newNode(tmp, 21);
    safe();
    QORObjectCell* cls = &classCell;
    unsafe();
    cls->ref = tmp->ref;
    tmp->ref = 0;
    safe();
    // Promote everything (two young collections), then drop the garbage so
    // the full collection slides the survivors down.
    ASSERT_EQ(youngGC(), 1);
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    ASSERT_TRUE(inOld(statics[0]));
    QORWord before = statics[0];
    ASSERT_LT(statics[1], before);
    statics[1] = 0;
    safe();
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_NE(statics[0], before) << "the object was slid down";
    EXPECT_EQ(slotOf(statics[0], NODE_VALUE), 20u);
    EXPECT_EQ(slotOf(cls->ref, NODE_VALUE), 21u);
    safe();
    expectHeapSound();
}

// The loader of a class in a class-loader root cell, reached by nothing else,
// survives young collections and is updated when it moves; in a full
// collection a class of that loader lives while the program holds one of
// its instances (the instance reaches the class's roots, Class object
// included), and the loader lives through the Class object.
TEST_F(ClassRootsTest, ClassLoaderCellsFollowTheirLoaders) {
    ASSERT_TRUE(createHeap());
    giveLoader();
    giveClassObject();
    QORObjectCell* holder = globalCell(); // the program holds an instance of the class
    QORObjectCell* tmp = globalCell();
    unsafe();
    holder->ref = (QORWord)QORgcNewInstance(ee, &loaded);
    ASSERT_NE(holder->ref, 0u);
    newNode(tmp, 30);
    statics[0] = tmp->ref;
    tmp->ref = 0;
    safe();
    for (int round = 0; round < 4; round++) {
        ASSERT_EQ(youngGC(), 1) << round;
        unsafe();
        ASSERT_TRUE(inYoung(loaderCell->ref) || inOld(loaderCell->ref)) << round;
        EXPECT_EQ(slotOf(loaderCell->ref, NODE_VALUE), 55u) << round;
        safe();
        expectHeapSound();
    }
    // As java.lang.Class's loader field does, the Class object references
    // the loader: the loader's only strong path in a full collection.
    unsafe();
    store(&slotOf(classCell.ref, NODE_NEXT), loaderCell->ref);
    safe();
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_EQ(QORobjectClass((QORObjectHeader*)holder->ref), &loaded);
    EXPECT_EQ(slotOf(classCell.ref, NODE_VALUE), 99u) << "the Class object survives and its cell follows it";
    EXPECT_EQ(slotOf(loaderCell->ref, NODE_VALUE), 55u);
    EXPECT_EQ(slotOf(classCell.ref, NODE_NEXT), loaderCell->ref) << "the cell follows its moved loader";
    EXPECT_EQ(slotOf(statics[0], NODE_VALUE), 30u) << "statics of a live class are kept and updated";
    safe();
    expectHeapSound();
    loaded.loaderCell = nullptr;
}

class MonitorRootsTest : public GCTest {
protected:
    void TearDown() override {
        QORsyncDestroyGlobal(nullptr, &QORglobals); // the monitors deflation returned to the free list
        GCTest::TearDown();
    }
};

// An inflated monitor in use keeps pointing at its object through young and
// full collections, and the lock stays held with the object's hash.
TEST_F(MonitorRootsTest, InflatedMonitorInUseFollowsItsObject) {
    ASSERT_TRUE(createHeap());
    QORglobals.randomSeed = 12345; // the identity-hash generator's seed
    QORObjectCell* c = globalCell();
    QORObjectCell* garbage = globalCell();
    unsafe();
    newNode(garbage, 1);
    newNode(c, 42);
    safe();
    ASSERT_EQ(QORobjectLock(ee, c), 1);
    int32_t hash = QORobjectGetHashSafe(ee, c);
    ASSERT_NE(hash, 0);
    unsafe();
    QORMonitor* mon = QORsyncInflate(ee, c);
    ASSERT_NE(mon, nullptr);
    safe();
    garbage->ref = 0;
    for (int round = 0; round < 5; round++) {
        ASSERT_EQ(round == 3 ? fullGC() : youngGC(), 1) << round;
        unsafe();
        EXPECT_EQ(mon->object, c->ref) << round;
        EXPECT_EQ(slotOf(c->ref, NODE_VALUE), 42u);
        EXPECT_EQ(QORobjectGetHashNoSet(ee, (QORObjectHeader*)c->ref), hash) << round;
        safe();
        EXPECT_EQ(QORobjectHoldsLock(ee, c), 1) << round;
        expectHeapSound();
    }
    ASSERT_EQ(QORobjectUnlock(ee, c), 1);
    EXPECT_EQ(QORobjectHoldsLock(ee, c), 0);
    // Idle now: the collection deflates it, and the object keeps its hash.
    ASSERT_EQ(fullGC(), 1);
    unsafe();
    EXPECT_NE(QORsyncState(((QORObjectHeader*)c->ref)->syncWord), (QORWord)QOR_SYNC_INFLATED);
    EXPECT_EQ(QORobjectGetHashNoSet(ee, (QORObjectHeader*)c->ref), hash);
    EXPECT_EQ(QORglobals.monitorsInUse, nullptr);
    safe();
}

} // namespace
