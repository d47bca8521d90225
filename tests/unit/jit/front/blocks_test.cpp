// Block discovery on hand-assembled methods: loop heads, handler blocks,
// jsr entries and return points, switches, the continuation of an inlined
// method, the local-0 flag, and the refusals with their error codes.
#include "front_fixture.h"

namespace {

// Builds method contexts over small bytecode arrays and checks the block table, block list and
// counters this leaves in the compile context. The work runs inside frontRun, whose result is 1 on
// success and 2 on a refusal, and QORJITprepareContext comes before the first method context. A
// discovered block can be reached in two ways, by pc through its method's blockTable and by
// link.next through the blockList that all inlining depths share, so the tests look at both. The
// last two tests also set by hand the state that block insertion and queueing read, such as
// currentBlock, liveLocals and the translated flag.
const uint32_t kShown = QOR_JIT_BLOCK_HANDLER | QOR_JIT_BLOCK_SUBROUTINE | QOR_JIT_BLOCK_LOOP_HEAD |
                        QOR_JIT_BLOCK_EXPLICIT | QOR_JIT_BLOCK_RETURN_POINT;

// "pc:flags" of every block in the table, in pc order.
std::string blockText(QORJITMethodContext* m) {
    std::string s;
    // The bound is inclusive because the table has a slot at codeLength, where an inlined method's
    // continuation block sits.
    for (uint32_t pc = 0; pc <= m->code->codeLength; pc++) {
        QORJITBlock* b = m->blockTable[pc];
        if (b == nullptr) continue;
        char buf[32];
        // Flags print in hex after masking, so bits outside kShown cannot disturb an expected
        // string. A block at pc 3 that is both handler and explicit target gives "3:202".
        snprintf(buf, sizeof buf, "%s%u:%x", s.empty() ? "" : " ", pc, b->flags & kShown);
        s += buf;
    }
    return s;
}

// One row of the discovery table. With an expectedError other than 1 the last three fields go
// unchecked, so their values in such rows carry no meaning.
struct DiscoveryCase {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<FakeExceptionEntry> handlers;
    int expectedError;
    const char* blocks;      // with no error
    int local0Unchanged;
    int subroutines;
};

// Opcodes used below.
enum : uint8_t {
    // Branch offsets in the cases count from the branch's own opcode, high byte first. In the
    // counting loop IF_ICMPLT stands at pc 8 and 0xff 0xfa is -6, which makes pc 2 the loop head.
    NOP = 0x00, ICONST_0 = 0x03, ICONST_1 = 0x04, BIPUSH = 0x10, ILOAD_0 = 0x1a, ISTORE_0 = 0x3b, ASTORE = 0x3a,
    ASTORE_0 = 0x4b, ASTORE_1 = 0x4c, IINC = 0x84, IFEQ = 0x99, IF_ICMPLT = 0xa1, GOTO = 0xa7, JSR = 0xa8,
    RET = 0xa9, TABLESWITCH = 0xaa, LOOKUPSWITCH = 0xab, IRETURN = 0xac, RETURN = 0xb1, WIDE = 0xc4,
};

TEST(JitBlocks, Discovery) {
    // Expected strings also pin what gets no block. In the handler case the range ends at pc 2,
    // yet only pc 0 and the handler's pc 3 appear; in the first jsr case the NOP at pc 4 has a
    // block although nothing branches to it.
    const DiscoveryCase cases[] = {
        {"straight line", {ICONST_0, ISTORE_0, RETURN}, {}, 1, "0:0", 1, 0},
        {"goto to itself is a loop head", {GOTO, 0, 0}, {}, 1, "0:220", 1, 0},
        {"counting loop",
         {ICONST_0, ISTORE_0, IINC, 0, 1, ILOAD_0, BIPUSH, 10, IF_ICMPLT, 0xff, 0xfa, RETURN},
         {}, 1, "0:0 2:220", 1, 0},
        {"forward branch: target only; the fall-through comes later",
         {ILOAD_0, IFEQ, 0, 4, RETURN, RETURN}, {}, 1, "0:0 5:200", 1, 0},
        {"tableswitch with high < low marks only its default",
         {ILOAD_0, TABLESWITCH, 0, 0, 0, 0, 0, 15, 0, 0, 0, 5, 0, 0, 0, 3, RETURN}, {}, 1, "0:0 16:200", 1, 0},
        {"lookupswitch targets and default",
         {ILOAD_0, LOOKUPSWITCH, 0, 0, 0, 0, 0, 27, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 28, 0, 0, 0, 9, 0, 0, 0, 29,
          RETURN, RETURN, RETURN},
         {}, 1, "0:0 28:200 29:200 30:200", 1, 0},
        {"handler entry, range start and end",
         {ICONST_1, ISTORE_0, RETURN, ASTORE_1, RETURN}, {{0, 2, 3, 0}}, 1, "0:0 3:202", 1, 0},
        {"jsr: subroutine entry and return point",
         {JSR, 0, 5, RETURN, NOP, ASTORE_1, RET, 1}, {}, 1, "0:0 3:600 4:200 5:204", 1, 1},
        {"a backward jsr's entry is no loop head",
         {GOTO, 0, 6, ASTORE_1, RET, 1, JSR, 0xff, 0xfd, RETURN}, {}, 1, "0:0 3:204 6:200 9:600", 1, 1},
        {"wide astore as the subroutine's first instruction",
         {JSR, 0, 4, RETURN, WIDE, ASTORE, 0, 1, RET, 1}, {}, 1, "0:0 3:600 4:204", 1, 1},
        {"a jsr target that does not store the return address", {JSR, 0, 5, RETURN, NOP, NOP, RET, 1}, {}, 2, "", 1, 0},
        {"astore_0 clears local-0-unchanged", {ICONST_0, ASTORE_0, RETURN}, {}, 1, "0:0", 0, 0},
        {"astore 1 keeps it", {ICONST_0, ASTORE, 1, RETURN}, {}, 1, "0:0", 1, 0},
        {"wide astore 256 keeps it", {ICONST_0, WIDE, ASTORE, 1, 0, RETURN}, {}, 1, "0:0", 1, 0},
        {"wide astore 0 clears it", {ICONST_0, WIDE, ASTORE, 0, 0, RETURN}, {}, 1, "0:0", 0, 0},
        {"a branch out of the code", {GOTO, 0, 9}, {}, 2, "", 1, 0},
        {"a truncated instruction", {ICONST_0, GOTO, 0}, {}, 2, "", 1, 0},
    };
    for (const DiscoveryCase& k : cases) {
        // 300 locals keep index 256 of the wide astore case in range. That index has a zero low
        // byte, so reading only one byte of it would look like a store to local 0.
        FakeMethod fm(300, 4, 0, {}, {});
        // Rebuild the record with the case's code and handlers.
        QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
        mi->codeLength = (uint16_t)k.code.size();
        memcpy(QORmethodInfoCode(mi), k.code.data(), k.code.size());
        mi->exceptionTableLength = (uint16_t)k.handlers.size();
        QORExceptionTableEntry* t = QORmethodInfoExceptionTable(mi);
        for (const FakeExceptionEntry& e : k.handlers) *t++ = QORExceptionTableEntry{e.start, e.end, e.handler, e.catchType};
        FrontCtx x(fm.mb());
        QORJITMethodContext* m = nullptr;
        // The context is assigned inside the lambda, so m stays null when the run is refused
        // before the assignment.
        int r = frontRun(&x.c, [&] {
            QORJITprepareContext(&x.c);
            m = QORJITnewMethodContext(&x.c, fm.mb(), 2, 0);
        });
        // The null test is needed because streaming a null char pointer is undefined.
        EXPECT_EQ(r, k.expectedError) << k.name << " " << (x.c.refusal ? x.c.refusal : "");
        if (r != 1 || m == nullptr) continue;
        EXPECT_EQ(blockText(m), k.blocks) << k.name;
        EXPECT_EQ(m->local0Unchanged, k.local0Unchanged) << k.name;
        EXPECT_EQ(x.c.subroutineList.count, k.subroutines) << k.name;
        // The block list holds the table's blocks in pc order.
        uint32_t last = 0;
        int n = 0;
        // n counts the chain by hand, to be compared with the list's own count after the loop.
        for (QORJITBlock* b = (QORJITBlock*)x.c.blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next, n++) {
            // Equality must pass, since last starts at 0 and the first block is at pc 0.
            EXPECT_GE(b->pc, last) << k.name;
            last = b->pc;
            // Discovery alone leaves the phi count at -1 and the incoming live set without words.
            EXPECT_EQ(b->phiCount, -1) << k.name;
            EXPECT_EQ(b->incomingLive.wordCount, 0) << k.name;
        }
        EXPECT_EQ(n, x.c.blockList.count) << k.name;
    }
}

// No invoke bytecode is needed: a second method context created while the root has a current block
// is built as the inlined callee.
TEST(JitBlocks, InlinedReturnMakesTheContinuationBlock) {
    FakeMethod caller(2, 2, QOR_METHOD_ACC_STATIC, {NOP, RETURN});
    // Returns in the middle and at the end.
    FakeMethod callee(1, 1, QOR_METHOD_ACC_STATIC, {ILOAD_0, IFEQ, 0, 4, RETURN, RETURN});
    // (the instruction after the branch gets its block only during translation)
    FrontCtx x(caller.mb());
    QORJITMethodContext* root = nullptr;
    QORJITMethodContext* inl = nullptr;
    ASSERT_EQ(frontRun(&x.c,
                       [&] {
                           QORJITprepareContext(&x.c);
                           root = QORJITnewMethodContext(&x.c, caller.mb(), 2, 0);
                           // This must come before the callee's context is created, as the
                           // callee's blocks are expected right behind this block in the shared
                           // list.
                           root->currentBlock = root->blockTable[0];
                           inl = QORJITnewMethodContext(&x.c, callee.mb(), 0, 0);
                       }),
              1);
    EXPECT_EQ(blockText(root), "0:0");
    EXPECT_EQ(inl->depth, 1);
    EXPECT_EQ(x.c.deepestInlining, 1);
    EXPECT_EQ(blockText(inl), "0:0 5:200 6:200");
    ASSERT_NE(inl->continuationBlock, nullptr);
    // The callee's code is 6 bytes long, so the continuation lies one past its final return.
    EXPECT_EQ(inl->continuationBlock->pc, 6);
    // The callee's locals start after the caller's two; its single local brings the frame to 3
    // words. The bytecode size likewise adds up, 2 + 6 = 8.
    EXPECT_EQ(inl->firstLocal, 2u);
    EXPECT_EQ(x.c.frameLocalWords, 3u);
    EXPECT_EQ(x.c.bytecodeSize, 8u);
    // The entry block, then the callee's blocks, follow the caller's block.
    std::string order;
    // The depth is printed because pcs repeat between methods. The callee has two blocks at pc 0,
    // and the "e" from bit 0x10 tells its entry block from the one in its table.
    for (QORJITBlock* b = (QORJITBlock*)x.c.blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next)
        order += std::to_string(b->depth) + ":" + std::to_string(b->pc) + ((b->flags & 0x10) ? "e " : " ");
    EXPECT_EQ(order, "0:0 1:0e 1:0 1:5 1:6 ");
    // The root method's own return at its end makes no continuation.
    EXPECT_EQ(root->blockTable[root->code->codeLength], nullptr);
}

// Follows b5 through three queueings, so the order of the calls matters: each expectation depends
// on the edges, live sets and flags left by the calls before it.
TEST(JitBlocks, AddSuccessorAndQueue) {
    FakeMethod fm(2, 2, QOR_METHOD_ACC_STATIC, {ILOAD_0, IFEQ, 0, 4, RETURN, RETURN});
    FrontCtx x(fm.mb());
    ASSERT_EQ(frontRun(&x.c,
                       [&] {
                           QORJITprepareContext(&x.c);
                           QORJITMethodContext* m = QORJITnewMethodContext(&x.c, fm.mb(), 2, 0);
                           QORJITBlock* b0 = m->blockTable[0];
                           QORJITBlock* b5 = m->blockTable[5];
                           // A new block goes right after from, with the edge recorded.
                           QORJITBlock* b4 = QORJITaddBlockSuccessor(&x.c, b0, 4);
                           EXPECT_EQ((QORJITBlock*)b0->link.next, b4);
                           EXPECT_TRUE(QORJITbitSetHas(&b0->successors, b4->number));
                           EXPECT_TRUE(QORJITbitSetHas(&b4->predecessors, b0->number));
                           EXPECT_EQ(b4->predecessorCount, 1);
                           // An existing block is returned unchanged: no edge, not moved.
                           QORJITBlock* again = QORJITaddBlockSuccessor(&x.c, b4, 5);
                           EXPECT_EQ(again, b5);
                           EXPECT_EQ(b5->predecessorCount, 0);
                           EXPECT_FALSE(QORJITbitSetHas(&b4->successors, b5->number));
                           // Queueing records the edge once per call and merges liveness.
                           QORJITbitSetAdd(&x.c, &x.c.liveLocals, 0);
                           QORJITbitSetAdd(&x.c, &x.c.liveLocals, 1);
                           // First arrival: b5 takes the current live set whole, locals 0 and 1
                           // giving 0x3, and waits for translation.
                           EXPECT_EQ(QORJITqueueBlock(&x.c, b0, b5), 1);
                           EXPECT_TRUE(b5->flags & QOR_JIT_BLOCK_ON_TRANSLATION);
                           EXPECT_EQ(b5->incomingLive.words[0], 0x3u);
                           // The live set is the same as before, so the merge changes nothing and
                           // the result is 0. The edge from b4 is still counted.
                           EXPECT_EQ(QORJITqueueBlock(&x.c, b4, b5), 0); // nothing cleared
                           QORJITbitSetRemove(&x.c.liveLocals, 1);
                           // Set by hand to stand for a finished translation, which sends the next
                           // change to the liveness queue instead.
                           b5->flags |= QOR_JIT_BLOCK_TRANSLATED;
                           // Local 1 is no longer live, so merging clears its bit in b5's incoming
                           // set, and that change makes the result 1.
                           EXPECT_EQ(QORJITqueueBlock(&x.c, b4, b5), 1);
                           EXPECT_TRUE(b5->flags & QOR_JIT_BLOCK_ON_LIVENESS);
                           EXPECT_EQ(QORJITtakeLivenessBlock(&x.c), b5);
                           // b5 was still on the translation queue from its first queueing; the
                           // hand-set flag did not take it off.
                           EXPECT_EQ(QORJITtakeTranslationBlock(&x.c), b5);
                           EXPECT_EQ(QORJITtakeTranslationBlock(&x.c), nullptr);
                           // Three calls give three, although b4 is the source of two of them: the
                           // count is of recorded edges, not of distinct predecessors.
                           EXPECT_EQ(b5->predecessorCount, 3);
                       }),
              1);
}

} // namespace
