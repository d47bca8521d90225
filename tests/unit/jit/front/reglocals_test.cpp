// Register-local slots: tables for QORJITfindPhiIndex, QORJITmergePhis and
// the four slot passes over hand-built blocks, and the marks the translator
// leaves on the LOCAL reads and ASSIGNs of a hand-assembled method.
//
// Slots are written as in the IR dump: a frame slot per slot ("-" empty), a
// "*" after a pinned one; a frame slot may carry "L" (a long local), "R" (a
// reference) and a leading "^" (the slot holds an IDENT of the LOCAL).
#include "front_fixture.h"

#include "jit/reglocals.h"

#include <deque>

namespace {

// The nodes and blocks of one case; blocks are zeroed, as the front end's
// working memory gives them, with phiCount 0.
struct Board {
    std::deque<QORJITIRNode> nodes;
    std::deque<QORJITBlock> blocks;

    QORJITIRNode* local(unsigned frameSlot, unsigned type) {
        nodes.emplace_back();
        QORJITIRNode* n = &nodes.back();
        memset(n, 0, sizeof *n);
        n->tag = QORJITirTag(QOR_JIT_OP_LOCAL, QOR_JIT_SHAPE_INDEX, type);
        n->operand1 = frameSlot;
        return n;
    }
    QORJITIRNode* ident(QORJITIRNode* of) {
        nodes.emplace_back();
        QORJITIRNode* n = &nodes.back();
        memset(n, 0, sizeof *n);
        n->tag = QORJITirTag(QOR_JIT_OP_IDENT, QOR_JIT_SHAPE_UNARY, QORJITirType(of));
        n->operand1 = (QORWord)of;
        return n;
    }
    QORJITIRNode* assign(unsigned frameSlot, unsigned type) {
        QORJITIRNode* dest = local(frameSlot, type);
        nodes.emplace_back();
        QORJITIRNode* n = &nodes.back();
        memset(n, 0, sizeof *n);
        n->tag = QORJITirTag(QOR_JIT_OP_ASSIGN, QOR_JIT_SHAPE_BINARY, type);
        n->operand1 = (QORWord)dest;
        return n;
    }
    // A block whose slots are written as layout.
    QORJITBlock* block(const char* layout) {
        blocks.emplace_back();
        QORJITBlock* b = &blocks.back();
        memset(b, 0, sizeof *b);
        b->number = (uint16_t)(blocks.size() - 1);
        setSlots(&b->registerLocalSlots, layout);
        return b;
    }
    void setSlots(QORJITRegisterLocalSlots* s, const char* layout) {
        memset(s, 0, sizeof *s);
        const char* p = layout;
        while (*p != 0) {
            if (*p == ' ') {
                p++;
                continue;
            }
            unsigned i = s->slotCount++;
            bool viaIdent = *p == '^';
            if (viaIdent) p++;
            if (*p == '-') {
                p++;
            } else {
                unsigned n = (unsigned)strtoul(p, (char**)&p, 10);
                unsigned type = QOR_JIT_TYPE_INT;
                if (*p == 'L') type = QOR_JIT_TYPE_LONG, p++;
                else if (*p == 'R') type = QOR_JIT_TYPE_OBJECT, p++;
                QORJITIRNode* l = local(n, type);
                s->slots[i] = viaIdent ? ident(l) : l;
            }
            if (*p == '*') {
                s->pinned = (uint16_t)(s->pinned | 1u << i);
                p++;
            }
        }
    }
};

std::string render(const QORJITRegisterLocalSlots& s) {
    std::string out;
    for (unsigned i = 0; i < s.slotCount; i++) {
        if (i > 0) out += ' ';
        const QORJITIRNode* n = s.slots[i];
        while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
        out += n != nullptr ? std::to_string(QORJITirIndex(n)) : "-";
        if ((s.pinned >> i) & 1) out += '*';
    }
    return out;
}

TEST(JitRegisterLocals, FindPhiIndex) {
    struct Case {
        const char* slots;
        unsigned frameSlot;
        int expected;
    } const cases[] = {
        {"", 0, -1},
        {"3", 3, 0},
        {"3", 4, -1},
        {"- 7", 7, 1},
        {"4L 7", 4, 0},
        {"4L 7", 5, -1},      // the second word of a long is no local of its own
        {"4L 7", 7, 1},
        {"2 ^9", 9, 1},       // looked up through the IDENT
        {"1* 2 3 4 5 6*", 6, 5},
        {"1* 2 3 4 5 6*", 0, -1},
    };
    for (const Case& k : cases) {
        Board board;
        QORJITBlock* b = board.block(k.slots);
        EXPECT_EQ(QORJITfindPhiIndex(b, k.frameSlot), k.expected) << "[" << k.slots << "] " << k.frameSlot;
    }
    // Slots past the count are not in use, whatever they still hold.
    Board board;
    QORJITBlock* b = board.block("3 5");
    b->registerLocalSlots.slotCount = 1;
    EXPECT_EQ(QORJITfindPhiIndex(b, 5), -1);
    EXPECT_EQ(QORJITfindPhiIndex(b, 3), 0);
}

TEST(JitRegisterLocals, MergePhis) {
    struct Case {
        const char* name;
        const char* block;
        std::vector<const char*> list;
        const char* expectedBlock;
        std::vector<const char*> expectedList;
    } const cases[] = {
        {"aligned slots are pinned where they are", "3 5", {"3 5"}, "3* 5*", {"3* 5*"}},
        {"a successor follows the block's order", "5 3", {"3 5"}, "5* 3*", {"5* 3*"}},
        {"the block takes a position the successor pinned", "5 3", {"3* 5"}, "3* 5*", {"3* 5*"}},
        {"a local the successor lacks stays unpinned", "4 3", {"3"}, "3* 4", {"3*"}},
        {"empty slots are passed over", "- 3", {"- - 3"}, "3* -", {"3* - -"}},
        {"a position pinned on both sides for other locals is left alone", "1* 2 3 4 5 6", {"2* 1"},
         "1* 2 3 4 5 6", {"2* 1"}},
        {"full slots swap the pinned local into place", "1 2 3 4 5 6", {"6*"}, "6* 2 3 4 5 1", {"6*"}},
        {"64-bit locals align by their first frame slot", "4L 7", {"7 4L"}, "4* 7*", {"4* 7*"}},
        {"the high word of a long is not that local", "5", {"4L"}, "5", {"4"}},
        {"two listed blocks follow the block", "3", {"- 3", "3"}, "3*", {"3* -", "3*"}},
        {"a block pinned elsewhere scores lower; the slot count grows", "3", {"7* 3", "3"}, "- 3*",
         {"7* 3*", "- 3*"}},
        {"a pinned block whose local the next one holds costs its position", "3", {"7* 8* 9* 10* 11* 12*", "3 7"},
         "- 3*", {"7* 8* 9* 10* 11* 12*", "7 3*"}},
    };
    for (const Case& k : cases) {
        Board board;
        QORJITBlock* p = board.block(k.block);
        std::vector<QORJITBlock*> list;
        for (const char* s : k.list) list.push_back(board.block(s));
        QORJITmergePhis(nullptr, p, list.data(), (int)list.size());
        EXPECT_EQ(render(p->registerLocalSlots), k.expectedBlock) << k.name;
        for (size_t i = 0; i < list.size(); i++)
            EXPECT_EQ(render(list[i]->registerLocalSlots), k.expectedList[i]) << k.name << ", listed block " << i;
    }
}

// The passes over a list of blocks, each with its own candidates, its
// successor records, its phi count and its local-assignment list.
struct PassEdge {
    int to;
    uint16_t slotCount, assignmentCount;
    uint8_t noCallBefore, noGcPointBefore;
};

struct PassBlock {
    const char* own;
    std::vector<PassEdge> edges;
    int16_t phiCount;
    std::vector<unsigned> assigns;   // int ASSIGNs, by frame slot
};

TEST(JitRegisterLocals, SlotPasses) {
    struct Case {
        const char* name;
        std::vector<PassBlock> blocks;
        std::vector<const char*> expected;
    } const cases[] = {
        {"a successor's local joins the block and keeps its position",
         {{"1", {{1, 1, 0, 1, 1}}, 0, {}}, {"2", {}, 0, {}}},
         {"2* 1*", "2* -*"}},
        {"a call before the edge keeps the successor's locals out",
         {{"1", {{1, 1, 0, 0, 1}}, 0, {}}, {"2", {}, 0, {}}},
         {"1*", "-* 2"}},
        {"a local written before the edge stays out",
         {{"1", {{1, 1, 1, 1, 1}}, 0, {2}}, {"2", {}, 0, {}}},
         {"1*", "-* 2"}},
        {"a local written after the edge joins",
         {{"1", {{1, 1, 0, 1, 1}}, 0, {2}}, {"2", {}, 0, {}}},
         {"2* 1*", "2* -*"}},
        {"a reference after a GC point stays out",
         {{"1", {{1, 1, 0, 1, 0}}, 0, {}}, {"2R", {}, 0, {}}},
         {"1*", "-* 2"}},
        {"a reference without a GC point joins",
         {{"1", {{1, 1, 0, 1, 1}}, 0, {}}, {"2R", {}, 0, {}}},
         {"2* 1*", "2* -*"}},
        {"a block with edges and phi values keeps no slots; one without edges keeps its own",
         {{"1", {{1, 1, 0, 1, 1}}, 1, {}}, {"2", {}, 1, {}}},
         {"", "2"}},
        {"full slots drop the successor's further locals",
         {{"1 2 3 4 5", {{1, 5, 0, 1, 1}}, 0, {}}, {"6 7", {}, 0, {}}},
         {"6* 2* 3* 4* 5* 1*", "6* -* -* -* -* 7"}},
        {"locals flow back along a chain of edges",
         {{"", {{1, 0, 0, 1, 1}}, 0, {}}, {"", {{2, 0, 0, 1, 1}}, 0, {}}, {"3", {}, 0, {}}},
         {"3*", "3*", "3*"}},
    };
    for (const Case& k : cases) {
        Board board;
        FakeMethod fm(1, 1, QOR_METHOD_ACC_STATIC, {0xb1});
        FrontCtx x(fm.mb());
        std::vector<QORJITBlock*> blocks;
        for (const PassBlock& pb : k.blocks) blocks.push_back(board.block(pb.own));
        for (size_t i = 0; i < k.blocks.size(); i++) {
            const PassBlock& pb = k.blocks[i];
            QORJITBlock* b = blocks[i];
            b->phiCount = pb.phiCount;
            for (const PassEdge& e : pb.edges)
                b->successorRecords[b->successorCount++] =
                    QORJITSuccessorRecord{blocks[(size_t)e.to], e.slotCount, e.assignmentCount, e.noCallBefore,
                                          e.noGcPointBefore};
            for (unsigned slot : pb.assigns) b->localAssignments[b->localAssignmentCount++] = board.assign(slot, 3);
            QORJITListCell* cell = &b->link;
            cell->previous = x.c.blockList.last;
            if (x.c.blockList.last != nullptr) x.c.blockList.last->next = cell;
            else x.c.blockList.first = cell;
            x.c.blockList.last = cell;
            x.c.blockList.count++;
        }
        QORJITassignRegisterLocals(&x.c);
        for (size_t i = 0; i < blocks.size(); i++) {
            EXPECT_EQ(render(blocks[i]->registerLocalSlots), k.expected[i]) << k.name << ", block " << i;
            // The saved copy is what the block collected itself.
            Board collected;
            EXPECT_EQ(render(blocks[i]->savedRegisterLocals), render(collected.block(k.blocks[i].own)->registerLocalSlots))
                << k.name << ", block " << i;
        }
    }
}

// static int m(int a, int b): c = a; d = a; if (a == 0) return 0; return b;
// with b read after the branch, in the block's absorbed fall-through. check
// gets the entry block, translated with XregisterLocals as given.
template <class F> void translateBranchingMethod(int registerLocals, F check) {
    FakeMethod fm(4, 4, QOR_METHOD_ACC_STATIC, {0x1a, 0x3d, 0x1a, 0x3e, 0x1a, 0x99, 0, 5, 0x1b, 0xac, 0x03, 0xac});
    FrontCtx x(fm.mb());
    x.jit.XregisterLocals = registerLocals;
    ASSERT_EQ(frontRun(&x.c, [&] {
                  QORJITprepareContext(&x.c);
                  (void)QORJITbuildIR(&x.c);
              }),
              1)
        << (x.c.refusal != nullptr ? x.c.refusal : "");
    QORJITBlock* b = (QORJITBlock*)x.c.blockList.first;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->pc, 0);
    check(b);
}

// The marks of the translator: a LOCAL read carries 3 and the number of
// successor records its block had; an ASSIGN in the local-assignment list
// carries 2 and its index there.
TEST(JitRegisterLocals, TranslatorMarks) {
    translateBranchingMethod(1, [](QORJITBlock* b) {
        const QORJITRegisterLocalSlots& own = b->savedRegisterLocals;
        ASSERT_EQ(render(own), "0 1");
        EXPECT_EQ(own.slots[0]->registerPassing, 3);
        EXPECT_EQ(own.slots[0]->preferredRegister, 0);
        EXPECT_EQ(own.slots[1]->registerPassing, 3);
        EXPECT_EQ(own.slots[1]->preferredRegister, 1);
        EXPECT_EQ(own.slots[0]->flags & QOR_JIT_NODE_FRAME_LOCAL, QOR_JIT_NODE_FRAME_LOCAL);
        ASSERT_EQ(b->localAssignmentCount, 2);
        for (unsigned i = 0; i < 2; i++) {
            QORJITIRNode* a = b->localAssignments[i];
            EXPECT_EQ(QORJITirOp(a), QOR_JIT_OP_ASSIGN);
            EXPECT_EQ(QORJITirIndex(QORJITirLeft(a)), 2 + i);
            EXPECT_EQ(a->registerPassing, 2);
            EXPECT_EQ(a->preferredRegister, (int16_t)i);
        }
        ASSERT_EQ(b->successorCount, 1);
        EXPECT_EQ(b->successorRecords[0].slotCount, 1);
        EXPECT_EQ(b->successorRecords[0].assignmentCount, 2);
        EXPECT_EQ(b->successorRecords[0].noCallBefore, 1);
        // The passes pinned both; the target block reads no local.
        EXPECT_EQ(render(b->registerLocalSlots), "0* 1*");
    });
}

TEST(JitRegisterLocals, WithoutRegisterLocalsTheSlotsStayAsCollected) {
    translateBranchingMethod(0, [](QORJITBlock* b) {
        EXPECT_EQ(render(b->registerLocalSlots), "0 1");
        EXPECT_EQ(b->savedRegisterLocals.slotCount, 0);
    });
}

// Whether a slot of the block holds a LOCAL.
bool holdsLocal(const QORJITBlock* b) {
    for (unsigned i = 0; i < b->registerLocalSlots.slotCount && i < QOR_JIT_REGISTER_LOCAL_SLOTS; i++)
        if (b->registerLocalSlots.slots[i] != nullptr) return true;
    return false;
}

// Blocks that a switch's jump, an exception or a ret enters take no locals
// in registers: the slot passes leave their slots empty, though they read
// locals themselves and end towards blocks that keep locals in slots.
TEST(JitRegisterLocals, BlocksEnteredByJumpsKeepNoSlots) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        std::vector<FakeExceptionEntry> handlers;
        std::vector<unsigned> jumpedInto;  // block pcs that must hold no local
        unsigned keeps;                    // a block pc that holds locals (~0u: none checked)
    } const cases[] = {
        {"tableswitch targets and default",
         // switch (a) { case 0: c = b; break; case 1: c = a; break; default: c = 0; } return c + b;
         {0x1a, 0xaa, 0, 0, 0, 0, 0, 33, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 23, 0, 0, 0, 28,
          0x1b, 0x3d, 0xa7, 0, 10, 0x1a, 0x3d, 0xa7, 0, 5, 0x03, 0x3d, 0x1c, 0x1b, 0x60, 0xac},
         {},
         {24, 29, 34},
         36},
        {"lookupswitch targets and default",
         // the same with a lookupswitch over the keys 5 and 9
         {0x1a, 0xab, 0, 0, 0, 0, 0, 37, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 27, 0, 0, 0, 9, 0, 0, 0, 32,
          0x1b, 0x3d, 0xa7, 0, 10, 0x1a, 0x3d, 0xa7, 0, 5, 0x03, 0x3d, 0x1c, 0x1b, 0x60, 0xac},
         {},
         {28, 33, 38},
         40},
        {"an exception handler",
         // try { return a / b; } catch (any) { if (a == 0) return 0; return b; }
         {0x1a, 0x1b, 0x6c, 0xac, 0x4d, 0x1a, 0x99, 0, 5, 0x1b, 0xac, 0x03, 0xac},
         {{0, 4, 4, 0}},
         {4},
         0},
        {"a subroutine's return point",
         // jsr S; return a + b; S: astore_2; ret 2
         {0xa8, 0, 7, 0x1a, 0x1b, 0x60, 0xac, 0x4d, 0xa9, 2},
         {},
         {3},
         ~0u},
    };
    for (const Case& k : cases) {
        BuiltMethod m(3, QOR_METHOD_ACC_STATIC, k.code, k.handlers);
        ASSERT_EQ(m.error, 1) << k.name << ": " << m.refusal();
        QORJITContext& c = m.x.c;
        std::string dump = frontDump(&c);
        std::vector<unsigned> seen;
        for (QORJITBlock* b = (QORJITBlock*)c.blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next) {
            bool jumped = false;
            for (unsigned pc : k.jumpedInto) jumped = jumped || pc == b->pc;
            if (jumped) {
                seen.push_back(b->pc);
                EXPECT_FALSE(holdsLocal(b)) << k.name << ", block at pc " << b->pc << "\n" << dump;
                EXPECT_EQ(b->boundary, nullptr) << k.name;
            }
            if (b->pc == k.keeps) {
                EXPECT_TRUE(holdsLocal(b)) << k.name << ", block at pc " << b->pc << "\n" << dump;
            }
        }
        EXPECT_EQ(seen, k.jumpedInto) << k.name << "\n" << dump;
    }
}

} // namespace
