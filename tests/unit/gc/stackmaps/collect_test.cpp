// collect_test.cpp: collections with an interpreted frame on the Java stack:
// the frame's reference locals are updated through its map, its non-reference
// words are left alone, and the cache is trimmed after each collection.
#include "tests/unit/support/gcfixture.h"

#include "gc/stackmaps.h"
#include "runtime/opcodes.h"
#include "runtime/typeid.h"

namespace {

// Builds just enough of a class and a static method by hand for the collector to compute maps for
// a frame, then pushes such a frame onto the Java stack. The signature makes local 0 a reference
// and local 1 an int, which is what the tests play against each other.
class FrameCollectTest : public GCTest {
protected:
    QORClassBlock cls = {};
    // One word for the class pointer plus the method block rounded up to whole words; 44 bytes
    // with 8-byte words would give 1 + 6.
    QORWord run[1 + (sizeof(QORMethodBlock) + sizeof(QORWord) - 1) / sizeof(QORWord)] = {};
    alignas(QORWord) uint8_t codeRecord[64] = {};
    QORMethodBlock* mb = nullptr;

    void SetUp() override {
        GCTest::SetUp();
        ASSERT_EQ(QORtypeidInit(ee), 1);
        cls.stateFlags = QOR_CLASS_STATE_PRELOADED;
        run[0] = (QORWord)&cls;
        // The method block follows directly after the word holding its class.
        mb = (QORMethodBlock*)(run + 1);
        int32_t id = QORtypeidNewMethodID(ee, "m", "(Ljava/lang/Object;I)V");
        ASSERT_GE(id, 0);
        mb->memberID = (uint32_t)id;
        mb->invokerAndAccess = QOR_METHOD_ACC_STATIC;
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)codeRecord;
        mi->maxLocals = 2;
        mi->frameCapacity = 2 + 1 + 8;
        mi->codeLength = 2;
        QORmethodInfoCode(mi)[0] = QOR_OPC_breakpoint;
        QORmethodInfoCode(mi)[1] = QOR_OPC_return;
        mb->codeOrNative = (QORWord)mi;
    }
    void TearDown() override {
        // The maps are freed while the environment still exists; GCTest::TearDown comes last.
        QORstackmapsFreeAll(ee);
        QORtypeidDestroy();
        GCTest::TearDown();
    }

    // Pushes an interpreted frame of mb at pc 0 with two locals.
    QORJavaFrame* pushFrame(QORWord local0, QORWord local1) {
        QORStack* js = &ee->javaStack;
        // The locals begin at the current frame's top, and the new header goes right behind the
        // two of them.
        QORFrame* top = js->currentFrame;
        QORWord* locals = top->topOfStack;
        QORJavaFrame* jf = (QORJavaFrame*)(locals + 2);
        // The frame is laid out in place and the stack is not grown, so it has to fit in the
        // current chunk.
        EXPECT_LE((QORWord*)(jf + 1), js->chunkEnd);
        memset(jf, 0, sizeof *jf);
        locals[0] = local0;
        locals[1] = local1;
        jf->header.prevX = QORframeMakeLink(top, QOR_FRAME_TAG_SAME_CHUNK);
        jf->header.type = QOR_FRAME_JAVA;
        jf->header.method = mb;
        jf->header.topOfStack = QORjavaFrameOperandBase(jf);
        jf->locals = locals;
        jf->pc = QORmethodInfoCode(QORmethodCode(mb));
        // Done last, so the frame becomes current only when it is complete.
        js->currentFrame = &jf->header;
        return jf;
    }
};

struct TrimCase {
    const char* name;
    int32_t limit;
    bool kept;
};

class FrameCollectTable : public FrameCollectTest, public ::testing::WithParamInterface<TrimCase> {};

// Puts the same address in both locals, so one collection shows both outcomes: local 0 follows the
// object and local 1 keeps the old number.
TEST_P(FrameCollectTable, ReferenceLocalMovesAndIntStays) {
    QORglobals.heapState.maxStackMapsMemorySize = GetParam().limit;
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    QORWord node = newNode(c, 7);
    c->ref = 0; // only the frame keeps the node
    QORJavaFrame* jf = pushFrame(node, node);
    safe();
    ASSERT_EQ(youngGC(), 1);
    unsafe();
    // Read back from the frame, because node still holds the address from before the collection
    // and is only compared from here on.
    QORWord moved = jf->locals[0];
    EXPECT_NE(moved, node);
    EXPECT_EQ(slotOf(moved, NODE_VALUE), 7u);
    EXPECT_EQ(jf->locals[1], node) << "a non-reference word is not touched";
    QORframePop(&ee->javaStack);
    safe();
    // The test computes no maps itself, so a record found here was made by the collection. With a
    // limit of one byte it is gone again, yet local 0 was updated, so trimming came after the maps
    // had been used.
    EXPECT_EQ(QORstackmapsFind(ee, mb) != nullptr, GetParam().kept);
    if (!GetParam().kept) {
        EXPECT_EQ(QORstackmapsCacheWords()->totalSize, 0u);
    }
}

const TrimCase trimCases[] = {
    {"DefaultKeepsTheMaps", -1, true},
    {"OneByteFreesThemAfterTheCollection", 1, false},
};

INSTANTIATE_TEST_SUITE_P(Limits, FrameCollectTable, ::testing::ValuesIn(trimCases),
                         [](const ::testing::TestParamInfo<TrimCase>& i) { return std::string(i.param.name); });

// A collection that cannot describe a frame has to give up before moving anything, and reports
// this by returning 0.
TEST_F(FrameCollectTest, FrameWithoutAMapSkipsTheCollection) {
    QORglobals.heapState.maxStackMapsMemorySize = -1;
    ASSERT_TRUE(createHeap());
    QORObjectCell* c = globalCell();
    unsafe();
    // Here the global cell keeps the node, so an unchanged c->ref shows that it stayed where it
    // was.
    QORWord node = newNode(c, 3);
    QORJavaFrame* jf = pushFrame(0, 0);
    // Stopped at a nop after the breakpoint: no GC point, so no entry.
    QORmethodInfoCode(QORmethodCode(mb))[1] = QOR_OPC_nop;
    jf->pc += 1;
    safe();
    EXPECT_EQ(youngGC(), 0);
    unsafe();
    EXPECT_EQ(c->ref, node) << "nothing moved";
    QORframePop(&ee->javaStack);
    safe();
}

} // namespace
