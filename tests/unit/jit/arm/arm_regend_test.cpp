// Register-manager scenarios at block boundaries: the registers of a block's
// register-local slots, bringing the locals into them on an edge and finding
// them there at the block start, the blocks that take no locals in
// registers, phi values beside them, and the register hints for values that
// cross an edge. Each scenario checks the words emitted (as objdump prints
// them) and the resources' state, and runs the manager's invariant check.
#include "arm_testutil.h"

#include "jit/blocks.h"
#include "jit/compiledmethod.h"
#include "jit/ir.h"

#include <memory>
#include <vector>

using armtest::EmitContext;
using armtest::temporaryIn;

namespace {

constexpr unsigned kEmpty = QOR_JIT_TYPE_NONE;
constexpr unsigned kInt = QOR_JIT_TYPE_INT;
constexpr unsigned kLong = QOR_JIT_TYPE_LONG;
constexpr unsigned kDouble = QOR_JIT_TYPE_DOUBLE;
constexpr unsigned kFloat = QOR_JIT_TYPE_FLOAT;
constexpr unsigned kObject = QOR_JIT_TYPE_OBJECT;

// One register-local slot: empty (kEmpty) or a LOCAL read of frameSlot,
// maybe under an IDENT.
struct Slot {
    unsigned type;
    uint16_t frameSlot;
    bool ident;
};

QORJITIRNode* localRead(EmitContext& e, unsigned type, uint16_t frameSlot) {
    return QORJITirNewIndexLeaf(e.c(), QORJITirTag(QOR_JIT_OP_LOCAL, QOR_JIT_SHAPE_INDEX, type), frameSlot);
}

// A translated block with the given slots, appended to the block list.
QORJITBlock* blockWithSlots(EmitContext& e, uint32_t pc, const std::vector<Slot>& slots) {
    QORJITBlock* b = QORJITnewBlock(e.c(), pc);
    b->flags |= QOR_JIT_BLOCK_TRANSLATED;
    for (size_t k = 0; k < slots.size(); k++) {
        if (slots[k].type == kEmpty) continue;
        QORJITIRNode* n = localRead(e, slots[k].type, slots[k].frameSlot);
        if (slots[k].ident) n = QORJITirNewUnary(e.c(), QORJITirTag(QOR_JIT_OP_IDENT, QOR_JIT_SHAPE_UNARY, slots[k].type), n);
        b->registerLocalSlots.slots[k] = n;
    }
    b->registerLocalSlots.slotCount = (uint8_t)slots.size();
    QORJITlistAppend2(e.c(), &e.c()->blockList, &b->link);
    return b;
}

std::unique_ptr<EmitContext> contextWithLocals(int32_t locals, int32_t phiWords = 0) {
    auto e = std::make_unique<EmitContext>(4096, locals, phiWords);
    e->globals.XregisterLocals = 1;
    e->globals.XregisterPhis = 1;
    return e;
}

TEST(RegisterLocals, SlotRegistersFromThePool) {
    struct Row {
        const char* name;
        std::vector<Slot> slots;
        std::vector<int> registers;
        uint32_t mask;
    } rows[] = {
        {"one-word locals: slot k in r6+k",
         {{kInt, 0, false}, {kInt, 1, false}, {kObject, 2, false}, {kInt, 3, false}, {kFloat, 4, false}, {kInt, 5, false}},
         {6, 7, 8, 9, 10, 11},
         0x0fc0},
        {"an empty slot consumes its register", {{kInt, 1, false}, {kEmpty, 0, false}, {kInt, 3, false}}, {6, -1, 8}, 0x0140},
        {"a 64-bit local takes a pair", {{kLong, 2, false}, {kInt, 0, false}}, {6, 8}, 0x01c0},
        {"a pair behind a one-word local", {{kInt, 0, false}, {kDouble, 1, false}, {kInt, 3, false}}, {6, 7, 9}, 0x03c0},
        {"a pair behind an empty slot", {{kEmpty, 0, false}, {kLong, 1, false}}, {-1, 7}, 0x0180},
        {"the pool runs out", {{kLong, 0, false}, {kLong, 2, false}, {kLong, 4, false}, {kInt, 6, false}}, {6, 8, 10, -1}, 0x0fc0},
        {"a local under an IDENT", {{kInt, 1, true}, {kEmpty, 0, false}, {kEmpty, 0, false}, {kObject, 3, true}}, {6, -1, -1, 9}, 0x0240},
    };
    for (const Row& row : rows) {
        auto e = contextWithLocals(8);
        ASSERT_EQ(armtest::guarded(*e, [&] {
            QORJITBlock* b = blockWithSlots(*e, 4, row.slots);
            QORJITrmEndBlock(e->c(), b);
            ASSERT_NE(b->boundary, nullptr) << row.name;
            EXPECT_EQ(b->boundary->localMask, row.mask) << row.name;
            int8_t again[6];
            EXPECT_EQ(QORJITrmSlotRegisters(b, again), row.mask) << row.name;
            for (size_t k = 0; k < 6; k++) {
                int expected = k < row.registers.size() ? row.registers[k] : -1;
                EXPECT_EQ(b->boundary->slotRegisters[k], expected) << row.name << " slot " << k;
                EXPECT_EQ(again[k], expected) << row.name << " slot " << k;
            }
        }), 0) << row.name;
        EXPECT_EQ(e->pc(), 0) << row.name; // the pre-pass emits nothing
    }
}

TEST(RegisterLocals, BlocksThatTakeNoLocalsInRegisters) {
    struct Row {
        const char* name;
        void (*prepare)(EmitContext& e, QORJITBlock* b);
        bool receives;
    } rows[] = {
        {"a block reached by branches", [](EmitContext&, QORJITBlock*) {}, true},
        {"the option off", [](EmitContext& e, QORJITBlock*) { e.globals.XregisterLocals = 0; }, false},
        {"an exception-handler entry", [](EmitContext&, QORJITBlock* b) { b->flags |= QOR_JIT_BLOCK_HANDLER; }, false},
        {"a subroutine return point", [](EmitContext&, QORJITBlock* b) { b->flags |= QOR_JIT_BLOCK_RETURN_POINT; }, false},
        {"a block taking phi values", [](EmitContext&, QORJITBlock* b) { b->phiCount = 1; }, false},
        {"a switch target, its slots reset when the switch was translated",
         [](EmitContext&, QORJITBlock* b) { QORJITblockResetLocals(b); }, false},
        {"slots that hold no local", [](EmitContext&, QORJITBlock* b) { b->registerLocalSlots.slots[0] = nullptr; },
         false},
        {"the target of a conditional branch",
         [](EmitContext& e, QORJITBlock* b) {
             QORJITBlock* from = blockWithSlots(e, 0, {});
             QORJITBranchNode* br = QORJITirNewBranch(e.c(), localRead(e, kInt, 0), localRead(e, kInt, 1), kInt,
                                                      QOR_JIT_COND_LT, b, 0);
             QORJITirAppendRoot(e.c(), from, &br->node);
         },
         true},
    };
    for (const Row& row : rows) {
        auto e = contextWithLocals(8);
        ASSERT_EQ(armtest::guarded(*e, [&] {
            QORJITBlock* b = blockWithSlots(*e, 10, {{kInt, 1, false}});
            row.prepare(*e, b);
            EXPECT_EQ(QORJITrmReceivesLocals(e->c(), b), row.receives) << row.name;
            QORJITrmEndBlock(e->c(), b);
            uint32_t mask = b->boundary != nullptr ? b->boundary->localMask : 0;
            EXPECT_EQ(mask, row.receives ? 0x40u : 0u) << row.name;
            // Nothing is brought into registers for a block that takes none.
            QORJITrmSyncLocalsAtBranch(e->c(), b);
            EXPECT_EQ(e->pc() != 0, row.receives) << row.name;
            QORJITrmSyncLocalsAtEnd(e->c(), b);
            EXPECT_EQ(e->rm()->pinned, (uint32_t)QOR_JIT_RM_FIXED) << row.name;
            QORJITrmCheck(e->rm());
        }), 0) << row.name;
    }
}

TEST(RegisterLocals, AnEdgeBringsTheLocalsIntoTheirRegisters) {
    ARMTEST_NEED_OBJDUMP();
    auto e = contextWithLocals(8);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITBlock* entry = blockWithSlots(*e, 0, {});
        QORJITBlock* target = blockWithSlots(
            *e, 30, {{kInt, 1, false}, {kInt, 2, false}, {kObject, 3, false}, {kInt, 4, false}});
        QORJITrmEndBlock(e->c(), target);
        QORJITrmStartBlock(e->c(), entry);
        // Local 1 has no resource; local 2 is in r0; local 3 is pinned in r1
        // by its user; local 4 already sits in r9; r6 holds a dirty temporary.
        QORJITRMResource* t = temporaryIn(rm, 6);
        QORJITRMResource* l2 = QORJITrmGetLocalPinned(rm, bit32(0), 0, 1, false, false, 2);
        QORJITRMResource* l3 = QORJITrmGetLocalPinned(rm, bit32(1), 0, 1, true, true, 3);
        QORJITRMResource* l4 = QORJITrmGetLocalPinned(rm, bit32(9), 0, 1, false, false, 4);
        int32_t from = e->pc();
        QORJITrmSyncLocalsAtBranch(e->c(), target);
        EXPECT_EQ(armtest::listing(*e, from), "str r6, [r4, #24]; ldr r6, [r4, #-28]; mov r7, r0; mov r8, r1");
        QORJITRMResource* l1 = rm->cachedLocals[1];
        ASSERT_NE(l1, nullptr);
        EXPECT_EQ(l1->reg, 6);
        EXPECT_EQ(rm->cachedLocals[2], l2);
        EXPECT_EQ(l2->reg, 7);
        QORJITRMResource* copy = rm->cachedLocals[3];
        ASSERT_NE(copy, l3);
        EXPECT_EQ(copy->reg, 8);
        EXPECT_EQ(copy->flags & (QOR_JIT_RM_COPY | QOR_JIT_RM_REFERENCE), QOR_JIT_RM_COPY | QOR_JIT_RM_REFERENCE);
        EXPECT_EQ(l3->reg, 1);
        EXPECT_EQ(rm->cachedLocals[4], l4);
        EXPECT_EQ(t->reg, -1);
        EXPECT_EQ(t->spillSlot, 0);
        EXPECT_EQ(rm->pinned, QOR_JIT_RM_FIXED | bit32(1) | 0x3c0u);
        QORJITrmCheck(rm);

        // After the branch: the edge's uses are dropped, the copy is freed,
        // the user's pin on local 3 stays.
        QORJITrmSyncLocalsAtEnd(e->c(), target);
        EXPECT_EQ(rm->pinned, QOR_JIT_RM_FIXED | bit32(1));
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | bit32(1) | bit32(6) | bit32(7) | bit32(9));
        EXPECT_EQ(copy->flags, QOR_JIT_RM_RELEASED);
        EXPECT_EQ(l1->refCount, 0);
        EXPECT_EQ(l2->refCount, 1);
        EXPECT_EQ(l3->refCount, 1);
        EXPECT_EQ(l4->refCount, 1);
        for (int i = 0; i < 8; i++) EXPECT_EQ(rm->cachedLocals[i], nullptr) << i;
        QORJITrmCheck(rm);
        QORJITrmFinishBlock(e->c());

        // The target finds the locals in the agreed registers: no loads.
        int32_t start = e->pc();
        QORJITrmStartBlock(e->c(), target);
        EXPECT_EQ(e->pc(), start);
        EXPECT_EQ(target->logicalPc, (uint32_t)start);
        const int regs[4] = {6, 7, 8, 9};
        for (int i = 0; i < 4; i++) {
            QORJITRMResource* r = rm->locals[1 + i];
            ASSERT_NE(r, nullptr) << i;
            EXPECT_EQ(r->reg, regs[i]) << i;
            EXPECT_EQ(r->refCount, 0) << i;
            EXPECT_EQ(r->flags, (uint16_t)(QOR_JIT_RM_LOCAL | (i == 2 ? QOR_JIT_RM_REFERENCE : 0))) << i;
        }
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | 0x3c0u);
        QORJITRMResource* read = QORJITrmGetLocalPinned(rm, QOR_JIT_RM_ALLOCATABLE, 0, 1, true, true, 3);
        EXPECT_EQ(read->reg, 8);
        EXPECT_EQ(e->pc(), start);
        QORJITrmRelease(rm, read);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterLocals, AlignedSlotsKeepALocalInPlaceAcrossEdges) {
    ARMTEST_NEED_OBJDUMP();
    auto e = contextWithLocals(8);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // entry -> a -> b with locals 1 and 2 in slots 0 and 1 of both
        // (slot 2 of b empty), and c holding them swapped.
        QORJITBlock* entry = blockWithSlots(*e, 0, {});
        QORJITBlock* a = blockWithSlots(*e, 10, {{kInt, 1, false}, {kInt, 2, false}});
        QORJITBlock* b = blockWithSlots(*e, 20, {{kInt, 1, false}, {kInt, 2, true}, {kEmpty, 0, false}, {kInt, 3, false}});
        QORJITBlock* c = blockWithSlots(*e, 30, {{kInt, 2, false}, {kInt, 1, false}});
        // The pre-pass over the blocks.
        for (QORJITListCell* cell = e->c()->blockList.first; cell != nullptr; cell = cell->next) {
            QORJITBlock* block = (QORJITBlock*)cell;
            if (block->phiCount > 0) QORJITrmBeginBlock(e->c(), block);
            QORJITrmEndBlock(e->c(), block);
        }
        EXPECT_EQ(entry->boundary, nullptr);
        const int8_t expected[3][4] = {{6, 7, -1, -1}, {6, 7, -1, 9}, {6, 7, -1, -1}};
        QORJITBlock* withSlots[3] = {a, b, c};
        for (int i = 0; i < 3; i++)
            for (int k = 0; k < 4; k++) EXPECT_EQ(withSlots[i]->boundary->slotRegisters[k], expected[i][k]) << i << k;

        QORJITrmStartBlock(e->c(), entry);
        QORJITrmSyncLocalsAtBranch(e->c(), a);
        QORJITrmSyncLocalsAtEnd(e->c(), a);
        QORJITrmFinishBlock(e->c());
        EXPECT_EQ(armtest::listing(*e), "ldr r6, [r4, #-28]; ldr r7, [r4, #-24]");
        // From a to b the locals are where b wants them; only b's new
        // local is loaded.
        QORJITrmStartBlock(e->c(), a);
        int32_t from = e->pc();
        EXPECT_EQ(from, 8);
        QORJITrmSyncLocalsAtBranch(e->c(), b);
        QORJITrmSyncLocalsAtEnd(e->c(), b);
        EXPECT_EQ(armtest::listing(*e, from), "ldr r9, [r4, #-20]");
        QORJITrmFinishBlock(e->c());
        // From b to c they change places.
        QORJITrmStartBlock(e->c(), b);
        EXPECT_EQ(rm->locals[3]->reg, 9);
        from = e->pc();
        QORJITrmSyncLocalsAtBranch(e->c(), c);
        QORJITrmSyncLocalsAtEnd(e->c(), c);
        EXPECT_EQ(armtest::listing(*e, from), "mov r6, r7; ldr r7, [r4, #-28]");
        EXPECT_EQ(rm->locals[2]->reg, 6);
        EXPECT_EQ(rm->locals[1]->reg, 7);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterLocals, PairsAndEmptySlotsOnAnEdge) {
    ARMTEST_NEED_OBJDUMP();
    auto e = contextWithLocals(4);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // Local 2 is a long (r6:r7), slot 1 is empty (r8 unused), local 0 in r9.
        QORJITBlock* target = blockWithSlots(*e, 30, {{kLong, 2, false}, {kEmpty, 0, false}, {kInt, 0, false}});
        QORJITrmEndBlock(e->c(), target);
        ASSERT_NE(target->boundary, nullptr);
        EXPECT_EQ(target->boundary->localMask, 0x2c0u);
        QORJITRMResource* t = temporaryIn(rm, 8);
        QORJITrmSyncLocalsAtBranch(e->c(), target);
        EXPECT_EQ(armtest::listing(*e), "ldr r6, [r4, #-8]; ldr r7, [r4, #-4]; ldr r9, [r4, #-16]");
        QORJITRMResource* pair = rm->cachedLocals[2];
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->mask, 0xc0u);
        EXPECT_EQ(pair->words, 2);
        // The empty slot's register kept its value.
        EXPECT_EQ(t->reg, 8);
        EXPECT_EQ(t->flags & QOR_JIT_RM_DIRTY, QOR_JIT_RM_DIRTY);
        QORJITrmSyncLocalsAtEnd(e->c(), target);
        EXPECT_EQ(rm->pinned, (uint32_t)QOR_JIT_RM_FIXED);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterLocals, EntryAndLoopHeadLoadTheirLocals) {
    ARMTEST_NEED_OBJDUMP();
    auto e = contextWithLocals(8);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITBlock* entry = blockWithSlots(*e, 0, {{kInt, 1, false}});
        QORJITBlock* loop = blockWithSlots(*e, 10, {{kObject, 1, false}, {kInt, 2, false}});
        loop->flags |= QOR_JIT_BLOCK_LOOP_HEAD;
        QORJITrmEndBlock(e->c(), entry);
        QORJITrmEndBlock(e->c(), loop);
        // The method's first block loads its locals; branches land behind.
        QORCPUemitNop(e->c());
        QORCPUemitNop(e->c());
        QORJITrmStartBlock(e->c(), entry);
        EXPECT_EQ(entry->preloadPc, 8u);
        EXPECT_EQ(entry->logicalPc, 12u);
        EXPECT_EQ(armtest::listing(*e, 8), "ldr r6, [r4, #-28]");
        EXPECT_EQ(rm->locals[1]->reg, 6);
        EXPECT_EQ(rm->locals[1]->refCount, 0);
        EXPECT_EQ(rm->pinned, (uint32_t)QOR_JIT_RM_FIXED);
        QORJITrmCheck(rm);
        QORJITrmFinishBlock(e->c());
        // So does a loop head.
        QORJITrmStartBlock(e->c(), loop);
        EXPECT_EQ(loop->preloadPc, 12u);
        EXPECT_EQ(loop->logicalPc, 20u);
        EXPECT_EQ(armtest::listing(*e, 12), "ldr r6, [r4, #-28]; ldr r7, [r4, #-24]");
        EXPECT_EQ(rm->locals[1]->flags, QOR_JIT_RM_LOCAL | QOR_JIT_RM_REFERENCE);
        QORJITrmCheck(rm);

        // Flag 1 trusts no register: a local already in place is reloaded.
        int32_t from = e->pc();
        QORJITrmSyncLocalsAtBranch(e->c(), loop);
        QORJITrmSyncLocalsAtEnd(e->c(), loop);
        EXPECT_EQ(e->pc(), from);
        QORJITrmSyncLocalsAtBranch(e->c(), loop, 1);
        QORJITrmSyncLocalsAtEnd(e->c(), loop);
        EXPECT_EQ(armtest::listing(*e, from), "ldr r6, [r4, #-28]; ldr r7, [r4, #-24]");
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | 0xc0u);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterLocals, AHandlerEntryCapturesAStackMap) {
    auto e = contextWithLocals(8);
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITBlock* plain = blockWithSlots(*e, 0, {});
        QORJITBlock* handler = blockWithSlots(*e, 10, {{kObject, 2, false}});
        handler->flags |= QOR_JIT_BLOCK_HANDLER;
        QORJITbitSetAdd(e->c(), &handler->incomingLive, 2);
        QORJITrmStartBlock(e->c(), plain);
        QORJITrmFinishBlock(e->c());
        EXPECT_EQ(e->c()->stackMaps, nullptr);
        QORCPUemitNop(e->c());
        QORJITrmStartBlock(e->c(), handler);
        ASSERT_NE(e->c()->stackMaps, nullptr);
        ASSERT_EQ(e->c()->stackMaps->count, 1);
        const QORJITStackMapRecord* map = e->c()->stackMaps->first;
        EXPECT_EQ(map->logicalPc, 4);
        ASSERT_GE(map->localRefs.wordCount, 1u);
        EXPECT_EQ(map->localRefs.words[0], 0x4u); // the incoming reference local
        EXPECT_EQ(handler->logicalPc, 4u);
        // The handler's local stays in the frame, where the map finds it.
        EXPECT_EQ(e->rm()->locals[2], nullptr);
        EXPECT_EQ(e->pc(), 4);
    }), 0);
}

TEST(RegisterLocals, APinnedSlotRegisterRefusesTheMethod) {
    auto e = contextWithLocals(8);
    QORJITRegisterManager* rm = e->rm();
    QORJITBlock* target = nullptr;
    int code = armtest::guarded(*e, [&] {
        target = blockWithSlots(*e, 30, {{kInt, 1, false}});
        QORJITrmEndBlock(e->c(), target);
        QORJITrmAllocatePinned(rm, bit32(6), 0, 1);
        // Without the option nothing is brought in and nothing is refused.
        e->globals.XregisterLocals = 0;
        QORJITrmSyncLocalsAtBranch(e->c(), target);
        QORJITrmSyncLocalsAtEnd(e->c(), target);
        EXPECT_EQ(e->pc(), 0);
        e->globals.XregisterLocals = 1;
        QORJITrmSyncLocalsAtBranch(e->c(), target);
    });
    EXPECT_EQ(code, QOR_JIT_ERROR_NEVER);
    EXPECT_EQ(e->pc(), 0);
}

TEST(RegisterLocals, PhiValuesBesideLocals) {
    ARMTEST_NEED_OBJDUMP();
    auto e = contextWithLocals(8, 2);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // The successor takes two int phis, the first in a register, the
        // second in its slot; it also collected a local of its own.
        QORJITBlock* successor = blockWithSlots(*e, 40, {{kInt, 1, false}});
        const uint8_t allowed[2] = {1, 0};
        successor->phiArray = (QORJITIRNode**)QORJITmemAlloc(e->c(), QOR_JIT_MEM_BLOCKS, sizeof(QORJITIRNode*) * 2);
        QORJITIRNode** defines = (QORJITIRNode**)QORJITmemAlloc(e->c(), QOR_JIT_MEM_BLOCKS, sizeof(QORJITIRNode*) * 2);
        QORJITIRNode* values[2];
        for (int i = 0; i < 2; i++) {
            successor->phiArray[i] =
                QORJITirNewIndexedLeaf(e->c(), QORJITirTag(QOR_JIT_OP_USED, QOR_JIT_SHAPE_USED, kInt), (int16_t)i, allowed[i]);
            successor->phiArray[i]->refCount = 1;
            values[i] = QORJITirNewConstant(e->c(), QORJITirTag(QOR_JIT_OP_ICONST_32, QOR_JIT_SHAPE_CONSTANT, kInt), i);
            defines[i] = QORJITirNewBinaryEffectNode(e->c(), QORJITirTag(QOR_JIT_OP_DEFINE_VALUE, QOR_JIT_SHAPE_DEFINE, kInt),
                                                     values[i], successor->phiArray[i]);
        }
        successor->phiCount = 2;
        successor->phiWords = 2;
        QORJITrmBeginBlock(e->c(), successor);
        QORJITrmEndBlock(e->c(), successor);
        EXPECT_EQ(successor->phiArray[0]->registerPassing, 1);
        EXPECT_EQ(successor->phiArray[0]->preferredRegister, 6);
        EXPECT_EQ(successor->phiArray[1]->registerPassing, 0);
        EXPECT_EQ(successor->phiArray[1]->preferredRegister, -1);
        ASSERT_NE(successor->boundary, nullptr);
        EXPECT_EQ(successor->boundary->phiMask, 0x40u);
        EXPECT_EQ(successor->boundary->localMask, 0u); // the local stays in the frame

        // The defined values are hinted towards their phi's register.
        QORJITrmNotePhiLocal(e->c(), defines[0]);
        QORJITrmNotePhiLocal(e->c(), defines[1]);
        EXPECT_EQ(values[0]->registerPassing, 1);
        EXPECT_EQ(values[0]->preferredRegister, 6);
        EXPECT_EQ(values[1]->registerPassing, 0);
        values[0]->preferredRegister = 3; // a hint already given is kept
        QORJITrmNotePhiLocal(e->c(), defines[0]);
        EXPECT_EQ(values[0]->preferredRegister, 3);

        // The edge: the register phi is loaded at LOAD_PHIS, the slot phi
        // stored at once; the successor's local is not brought in.
        QORJITRMResource* v0 = temporaryIn(rm, 0);
        QORJITRMResource* v1 = temporaryIn(rm, 1);
        EXPECT_TRUE(QORJITrmAssignPhiValue(e->c(), defines[0], v0, 1));
        EXPECT_TRUE(QORJITrmAssignPhiValue(e->c(), defines[1], v1, 1));
        QORJITIRNode* load = QORJITirNewPairNode(e->c(), QORJITirTag(QOR_JIT_OP_LOAD_PHIS, QOR_JIT_SHAPE_PAIR, 0),
                                                 (QORWord)successor, (QORWord)defines);
        QORJITrmPinPhis(e->c(), load, 1);
        QORJITrmSyncLocalsAtBranch(e->c(), successor);
        QORJITrmSyncLocalsAtEnd(e->c(), successor);
        QORJITrmPinPhis(e->c(), load, 0);
        EXPECT_EQ(armtest::listing(*e), "str r1, [r4, #28]; mov r6, r0");
        QORJITrmCheck(rm);
        QORJITrmFinishBlock(e->c());

        // The successor starts with its phi in r6 and the local unbound.
        int32_t start = e->pc();
        QORJITrmStartBlock(e->c(), successor);
        EXPECT_EQ(e->pc(), start);
        EXPECT_EQ(rm->registers[6], (QORJITRMResource*)successor->phiArray[0]->operand2);
        EXPECT_EQ(rm->locals[1], nullptr);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterLocals, HintsFromTheFirstSuccessorHoldingTheLocal) {
    auto e = contextWithLocals(8);
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // Successors in record order: one taking phi values (its local has
        // no register), one without local 2, one with local 2 in slot 1
        // (r7), one with it in slot 0 (r6).
        QORJITBlock* current = blockWithSlots(*e, 0, {});
        QORJITBlock* withPhis = blockWithSlots(*e, 10, {{kInt, 2, false}});
        withPhis->phiCount = 1;
        QORJITBlock* other = blockWithSlots(*e, 20, {{kInt, 0, false}});
        QORJITBlock* second = blockWithSlots(*e, 30, {{kInt, 3, false}, {kInt, 2, true}});
        QORJITBlock* first = blockWithSlots(*e, 40, {{kInt, 2, false}});
        QORJITBlock* successors[4] = {withPhis, other, second, first};
        const uint16_t assignments[4] = {0, 1, 1, 3};
        for (int i = 0; i < 4; i++) {
            current->successorRecords[i] = QORJITSuccessorRecord{successors[i], 0, assignments[i], 1, 1};
            QORJITrmEndBlock(e->c(), successors[i]);
        }
        current->successorCount = 4;
        QORJITrmStartBlock(e->c(), current);

        // LOCAL reads marked 3 with the number of records at the read.
        struct Read {
            uint16_t frameSlot;
            int16_t records;
            int expected;
        } reads[] = {{2, 0, 7}, {2, 3, 6}, {2, 4, 6}, {0, 0, 6}, {0, 2, -1}, {5, 0, -1}};
        for (const Read& r : reads) {
            QORJITIRNode* n = localRead(*e, kInt, r.frameSlot);
            n->registerPassing = 3;
            n->preferredRegister = r.records;
            QORJITrmPrepareLocalPhi(e->c(), n);
            EXPECT_EQ(n->registerPassing, r.expected >= 0 ? 1 : 0) << r.frameSlot << " from " << r.records;
            EXPECT_EQ(n->preferredRegister, r.expected) << r.frameSlot << " from " << r.records;
        }
        // A read that is not marked is left alone.
        QORJITIRNode* hinted = localRead(*e, kInt, 2);
        hinted->registerPassing = 1;
        hinted->preferredRegister = 11;
        QORJITrmPrepareLocalPhi(e->c(), hinted);
        EXPECT_EQ(hinted->preferredRegister, 11);

        // ASSIGNs marked 2 with their index in the assignment list: the
        // search starts at the first edge taken after the assignment.
        struct Assign {
            uint16_t frameSlot;
            int16_t index;
            uint8_t mark;
            uint8_t valueHint;  // registerPassing of the value before
            int expected;       // the value's preferredRegister after
        } assigns[] = {{2, 0, 2, 0, 7}, {2, 1, 2, 0, 6}, {2, 5, 2, 0, 6}, {0, 0, 2, 0, 6},
                       {0, 1, 2, 0, -1}, {2, 0, 2, 1, 11}, {2, 0, 0, 0, -1}};
        for (const Assign& a : assigns) {
            QORJITIRNode* value = QORJITirNewConstant(e->c(), QORJITirTag(QOR_JIT_OP_ICONST_32, QOR_JIT_SHAPE_CONSTANT, kInt), 5);
            value->registerPassing = a.valueHint;
            value->preferredRegister = a.valueHint != 0 ? 11 : -1;
            QORJITIRNode* assign = QORJITirNewBinary(e->c(), QORJITirTag(QOR_JIT_OP_ASSIGN, QOR_JIT_SHAPE_BINARY, kInt),
                                                     localRead(*e, kInt, a.frameSlot), value);
            assign->registerPassing = a.mark;
            assign->preferredRegister = a.index;
            QORJITrmAssignPhiRegisters(e->c(), assign);
            EXPECT_EQ(value->preferredRegister, a.expected) << a.frameSlot << " at " << a.index;
            EXPECT_EQ(value->registerPassing, a.expected >= 0 ? 1 : 0) << a.frameSlot << " at " << a.index;
        }
        EXPECT_EQ(e->pc(), 0); // hints never emit code
        QORJITrmCheck(e->rm());
    }), 0);
}

} // namespace
