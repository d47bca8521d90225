// multianewarray: the shape of the arrays built (every level, the element
// types, empty and missing dimensions), the card marks of the stores, and a
// failing allocation in the middle of a level.
#include "sync_fixture.h"

#include "runtime/classblock.h"
#include "gc/heap.h"
#include "interpreter/javamath.h"

#include <cstring>
#include <vector>

namespace {

// A synthetic array class of the given depth over int (or over a reference
// class when refs is set); element classes hang off each other.
struct FakeArrayClasses {
    QORClassBlock blocks[4];
    QORArrayClassInfo infos[4];
    alignas(16) QORClassBlock innermostRefClass;

    void build(bool refs) {
        memset(this, 0, sizeof *this);
        for (int depth = 1; depth <= 3; depth++) {
            QORClassBlock& cb = blocks[depth];
            QORArrayClassInfo& info = infos[depth];
            cb.classTypeID = (uint32_t)(depth << 14 | 0x10);
            cb.accessFlags = 0x0410;
            cb.gcMap = (depth > 1 || refs) ? (QORWord)QOR_GCMAP_REF_ARRAY : (QORWord)0;
            cb.constantPool = (QORConstantPool*)&info;
            info.depth = (uint16_t)depth;
            info.innermostBasicType = refs ? (uint32_t)QOR_BASIC_CLASS : (uint32_t)QOR_BASIC_INT;
            info.innermostClass = refs ? &innermostRefClass : nullptr;
            info.elementClass = depth > 1 ? &blocks[depth - 1] : info.innermostClass;
        }
    }
    QORClassBlock* of(int depth) { return &blocks[depth]; }
};

class MultiArrayTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        QORgcBindGlobalState(&QORglobals.allocWords, &QORglobals.heapState);
        ASSERT_EQ(QORgcHeapCreate(&QORglobals.heapState, 0x200000, 0x200000, 0x500000, 1, 1, 1, -1), 1);
    }
    void TearDown() override {
        QORgcHeapDestroy(&QORglobals.heapState);
        SyncTest::TearDown();
    }
    // Reads under a GC-unsafe window (no collection runs in these tests).
    static QORArrayObject* arrayAt(QORWord ref) { return (QORArrayObject*)ref; }
    static QORWord elementRef(QORArrayObject* a, int32_t i) { return ((QORWord*)QORarrayElements(a))[i]; }
    static int32_t elementInt(QORArrayObject* a, int32_t i) { return ((int32_t*)QORarrayElements(a))[i]; }
    static bool cardDirty(const void* p) {
        uint8_t* card = QORgcCardForAddress(p);
        return card != nullptr && *card == QOR_GC_CARD_DIRTY;
    }

    // Checks that ref is an array of the class of depth `depth` with the
    // lengths from `lengths` for the built dimensions and nulls below them.
    void expectShape(FakeArrayClasses& classes, QORWord ref, int depth, const int32_t* lengths, int dims) {
        ASSERT_NE(ref, (QORWord)0);
        QORArrayObject* a = arrayAt(ref);
        EXPECT_EQ(a->classWord, (QORWord)classes.of(depth));
        EXPECT_EQ(a->syncWord, (QORWord)QOR_SYNC_NEW);
        ASSERT_EQ(QORarrayLength(a), lengths[0]);
        for (int32_t i = 0; i < lengths[0]; i++) {
            if (dims > 1) {
                expectShape(classes, elementRef(a, i), depth - 1, lengths + 1, dims - 1);
                EXPECT_TRUE(cardDirty(&((QORWord*)QORarrayElements(a))[i])) << "stores are card-marked";
            } else if (depth > 1) {
                EXPECT_EQ(elementRef(a, i), (QORWord)0) << "dimensions not given stay null";
            } else {
                EXPECT_EQ(elementInt(a, i), 0);
            }
        }
    }
};

struct ShapeCase {
    int depth;                  // dimensions of the class
    std::vector<int32_t> lengths;
    bool refs;
};

const ShapeCase kShapes[] = {
    {2, {2, 3}, false},       // new int[2][3]
    {3, {2, 0}, false},       // new int[2][0][5], cut at the zero by the interpreter
    {2, {3}, false},          // new int[3][]
    {1, {4}, false},          // new int[4]
    {3, {3, 2, 4}, false},
    {3, {1, 1, 1}, false},
    {2, {0}, false},
    {3, {2, 3, 2}, true},     // reference innermost: nulls at the bottom
    {3, {5, 7}, true},
};

TEST_F(MultiArrayTest, BuildsEveryLevel) {
    QORExecutionEnv* ee = mainEE();
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.lengths.size() << " lengths");
        FakeArrayClasses classes;
        classes.build(c.refs);
        QORObjectCell* result = ee->scratchCells[0];
        QORmultiANewArray(ee, (int32_t)c.lengths.size(), c.lengths.data(), classes.of(c.depth), result);
        QORcsBecomeGCUnsafe(ee);
        expectShape(classes, result->ref, c.depth, c.lengths.data(), (int)c.lengths.size());
        result->ref = 0;
        QORcsBecomeGCSafe(ee);
    }
}

TEST_F(MultiArrayTest, AZeroInAMiddleDimensionEndsTheChain) {
    QORExecutionEnv* ee = mainEE();
    FakeArrayClasses classes;
    classes.build(false);
    const int32_t lengths[] = {2, 0, 5};
    QORObjectCell* result = ee->scratchCells[0];
    QORmultiANewArray(ee, 3, lengths, classes.of(3), result);
    QORcsBecomeGCUnsafe(ee);
    const int32_t built[] = {2, 0};
    expectShape(classes, result->ref, 3, built, 2);
    result->ref = 0;
    QORcsBecomeGCSafe(ee);
}

TEST_F(MultiArrayTest, AFailedAllocationGivesNull) {
    QORExecutionEnv* ee = mainEE();
    FakeArrayClasses classes;
    classes.build(false);
    const int32_t lengths[][3] = {
        {0x10000000, 2, 2}, // the outermost array is refused
        {3, 0x10000000, 2}, // the first child is refused
        {2, 3, 0x10000000}, // refused on the last level
    };
    QORObjectCell* result = ee->scratchCells[0];
    for (const auto& l : lengths) {
        SCOPED_TRACE(testing::Message() << l[0] << " " << l[1] << " " << l[2]);
        QORcsBecomeGCUnsafe(ee);
        result->ref = 1234; // anything: the builder must overwrite it
        QORcsBecomeGCSafe(ee);
        QORmultiANewArray(ee, 3, l, classes.of(3), result);
        EXPECT_EQ(result->ref, (QORWord)0);
        EXPECT_EQ(ee->exceptionPending, 0) << "nothing is raised";
    }
    // The local-root frame is gone again: a later build still works.
    const int32_t ok[] = {2, 2, 2};
    QORmultiANewArray(ee, 3, ok, classes.of(3), result);
    QORcsBecomeGCUnsafe(ee);
    expectShape(classes, result->ref, 3, ok, 3);
    result->ref = 0;
    QORcsBecomeGCSafe(ee);
}

} // namespace
