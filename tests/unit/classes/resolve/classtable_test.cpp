// The class table: slots, the free chain, growth across chunks, iteration
// and the roots of a class.
#include "resolve_fixture.h"

// Exercises the class table on a deliberately small stack, so that twenty classes are enough to
// reach a second chunk and a plain add loop soon runs into the limit. The table's stack is created
// after the base runtime is up and destroyed before it goes down. The tests add slots, store class
// pointers in them and read the table back through a callback walk. The same synthetic classes
// then serve to check root scanning and array class lookup.
class ClassTableTest : public ResolveTest {
protected:
    void SetUp() override {
        ResolveTest::SetUp();
        // Small chunks so that the slot area grows into new chunks quickly.
        ASSERT_EQ(QORstackInit(ee(), &QORglobals.classTableStack, 8, 64, 4, QOR_CLASS_TABLE_FRAME_WORDS,
                               QOR_FRAME_CLASS_TABLE),
                  1);
    }
    void TearDown() override {
        QORstackDestroy(&QORglobals.classTableStack);
        ResolveTest::TearDown();
    }
    static void collect(QORExecutionEnv*, QORClassBlock* cb, void* data) {
        ((std::vector<QORClassBlock*>*)data)->push_back(cb);
    }
    std::vector<QORClassBlock*> walk() {
        std::vector<QORClassBlock*> seen;
        QORclassTableIterate(ee(), collect, &seen);
        return seen;
    }
};

TEST_F(ClassTableTest, SlotsGrowAcrossChunksAndIterateNewestFirst) {
    std::vector<QORClassBlock*> made;
    std::vector<QORWord*> slots;
    for (int i = 0; i < 20; i++) {
        QORWord* slot = QORclassTableAdd(ee());
        ASSERT_NE(slot, nullptr) << i;
        EXPECT_EQ(*slot, (QORWord)0);
        QORClassBlock* cb = makeClass(("t/C" + std::to_string(i)).c_str(), object, QOR_CLASS_ACC_PUBLIC);
        *slot = (QORWord)cb;
        made.push_back(cb);
        slots.push_back(slot);
    }
    EXPECT_EQ(QORclassTableLiveCount(), 20u);
    // The tag proves that the later adds landed in a new chunk, so the walk below has to cross a
    // chunk boundary.
    EXPECT_EQ(QORframeTag(QORglobals.classTableStack.currentFrame), QOR_FRAME_TAG_NEW_CHUNK);
    std::vector<QORClassBlock*> expected(made.rbegin(), made.rend());
    EXPECT_EQ(walk(), expected);

    // Removed slots are skipped, reused before the table grows, and a second
    // removal changes nothing.
    QORclassTableRemove(ee(), slots[3]);
    // Slot 3 is freed first and slot 15 second. The free chain is last in, first out, so the two
    // adds further down return slot 15 and then slot 3.
    QORclassTableRemove(ee(), slots[15]);
    EXPECT_EQ(QORclassTableLiveCount(), 18u);
    QORclassTableRemove(ee(), slots[15]);
    EXPECT_EQ(QORclassTableLiveCount(), 18u);
    std::vector<QORClassBlock*> seen = walk();
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), made[3]), 0);
    // An unchanged top after two adds shows that they came from the free chain and not from
    // growth.
    QORWord* top = QORglobals.classTableStack.currentFrame->topOfStack;
    EXPECT_EQ(QORclassTableAdd(ee()), slots[15]);
    EXPECT_EQ(QORclassTableAdd(ee()), slots[3]);
    EXPECT_EQ(QORglobals.classTableStack.currentFrame->topOfStack, top);
    // The live count follows slots handed out, not classes stored: 18 plus 2 reused gives 20,
    // while the walk still finds 18.
    EXPECT_EQ(QORclassTableLiveCount(), 20u);
    // A cleared slot (0) is not a class.
    EXPECT_EQ(walk().size(), 18u);
}

TEST_F(ClassTableTest, FullTableGivesNull) {
    int added = 0;
    while (QORclassTableAdd(ee()) != nullptr) {
        added++;
        // Stops the loop if the table never reports that it is full.
        ASSERT_LT(added, 100);
    }
    EXPECT_GT(added, 0);
    EXPECT_LE((uint32_t)added, 64u);
    // A full table is reported by the null result alone, so a caller has to test the pointer.
    EXPECT_FALSE(QORexceptionIsPending(ee()));
}

static void countRoot(QORWord* slot, void* data) { ((std::vector<QORWord*>*)data)->push_back(slot); }

TEST_F(ClassTableTest, RootsAreStaticReferencesLastFirstThenCells) {
    QORClassBlock* cb = makeClass("t/Roots", object, QOR_CLASS_ACC_PUBLIC);
    QORWord statics[4] = {(QORWord)0x1000, 0, (QORWord)0x2000, 7};
    cb->statics = statics;
    // The count of 3 covers indexes 0 to 2. Index 3 (the 7) is therefore no root, and index 1 is
    // passed over because it is null.
    cb->staticRefCount = 3;
    QORObjectCell classCell{(QORWord)0x3000}, pdCell{0};
    cb->classObjectCell = &classCell;
    cb->protectionDomainCell = &pdCell;
    std::vector<QORWord*> roots;
    QORclassScanRoots(ee(), cb, countRoot, &roots);
    // The expected values are slot addresses, not contents. The protection domain cell is missing
    // because its reference is 0.
    std::vector<QORWord*> expected = {&statics[2], &statics[0], &classCell.ref};
    EXPECT_EQ(roots, expected);
}

TEST_F(ClassTableTest, ArrayClassOfALoadedClassOnlyWhenItExists) {
    QORClassBlock* c = makeClass("t/Elem", object, QOR_CLASS_ACC_PUBLIC, 0, &userLoader1);
    EXPECT_EQ(QORclassGetArrayClassIfLoaded(ee(), c), nullptr);
    QORClassBlock* arr = makeArray(1, QOR_BASIC_CLASS, c, c);
    // cache() files a class under its own loaderCell, so the array must carry its element's loader
    // before it is entered.
    arr->loaderCell = &userLoader1;
    cache(arr);
    EXPECT_EQ(QORclassGetArrayClassIfLoaded(ee(), c), arr);
    EXPECT_EQ(QORclassGetArrayClass(ee(), c), arr);
    EXPECT_FALSE(QORexceptionIsPending(ee()));
}
