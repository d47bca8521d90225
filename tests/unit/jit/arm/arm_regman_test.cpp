// Register-manager scenarios: register choice with target and avoid sets,
// eviction to spill slots, pairs, flushing around calls and the restore,
// constants and locals, phi values across an edge; and the operand-stack
// model. Each scenario checks the words emitted (as objdump prints them)
// and the resources' state, and runs the manager's invariant check.
#include "arm_testutil.h"

#include "jit/blocks.h"
#include "jit/ir.h"

#include <memory>

using armtest::EmitContext;
using armtest::temporaryIn;

namespace {

constexpr uint32_t kAll = QOR_JIT_RM_ALLOCATABLE;

void fillTo(EmitContext& e, int32_t pc) {
    while (e.pc() < pc) QORCPUemitNop(e.c());
}

TEST(RegisterManager, ChooseWithTargetAndAvoidSets) {
    struct Row {
        const char* name;
        uint32_t busy;       // registers held by pinned values first
        uint32_t target, avoid;
        int kind;
        bool pinned;
        int words;
        int expected;
    } rows[] = {
        {"highest allocatable", 0, kAll, 0, QOR_JIT_RM_KIND_ANY, false, 1, 14},
        {"inside the target", 0, 0x3, 0, QOR_JIT_RM_KIND_ANY, true, 1, 1},
        {"avoided registers last", 0, kAll, bit32(14) | bit32(12), QOR_JIT_RM_KIND_ANY, false, 1, 11},
        {"target all avoided: the complement", 0, bit32(3), bit32(3), QOR_JIT_RM_KIND_ANY, true, 1, 14},
        {"caller-saved preferred", bit32(14) | bit32(12), kAll, 0, QOR_JIT_RM_KIND_CALLER, false, 1, 3},
        {"callee-saved preferred", 0, kAll, 0, QOR_JIT_RM_KIND_CALLEE, false, 1, 11},
        {"no preference", 0, 0x00c0, 0, QOR_JIT_RM_KIND_NONE, false, 1, 7},
        {"pair: r11 and r12", 0, kAll, 0, QOR_JIT_RM_KIND_ANY, false, 2, 11},
        {"pair in the argument registers", 0, 0xf, 0, QOR_JIT_RM_KIND_ANY, true, 2, 2},
        {"pair never r12:r13", 0, bit32(12), 0, QOR_JIT_RM_KIND_ANY, true, 2, -1},
        {"pair never from r14", 0, bit32(14), 0, QOR_JIT_RM_KIND_ANY, true, 2, -1},
        {"pair outside the set when allowed", 0, bit32(14), 0, QOR_JIT_RM_KIND_ANY, false, 2, 11},
        {"pair skips a busy high half", bit32(12) | bit32(9), kAll, 0, QOR_JIT_RM_KIND_ANY, false, 2, 10},
        {"busy registers pass over", kAll & ~bit32(6), kAll, 0, QOR_JIT_RM_KIND_ANY, false, 1, 6},
        {"everything pinned", kAll, kAll, 0, QOR_JIT_RM_KIND_ANY, false, 1, -1},
    };
    for (const Row& r : rows) {
        auto e = std::make_unique<EmitContext>();
        QORJITRegisterManager* rm = e->rm();
        int got = -2;
        ASSERT_EQ(armtest::guarded(*e, [&] {
            for (int reg = 0; reg < 15; reg++)
                if ((r.busy & bit32(reg)) != 0) QORJITrmGetInRegister(rm, reg, 1);
            got = QORJITrmChooseRegister(rm, r.target, r.avoid, r.kind, r.pinned, r.words);
        }), 0) << r.name;
        EXPECT_EQ(got, r.expected) << r.name;
        EXPECT_EQ(e->pc(), 0) << r.name; // nothing to evict, nothing emitted
        QORJITrmCheck(rm);
    }
}

TEST(RegisterManager, AllocateGivesPinnedResources) {
    auto e = std::make_unique<EmitContext>();
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITRMResource* a = QORJITrmAllocatePinned(rm, bit32(2), 0, 1);
        QORJITRMResource* p = QORJITrmAllocate(rm, kAll, 0, QOR_JIT_RM_KIND_ANY, false, 2);
        EXPECT_EQ(a->reg, 2);
        EXPECT_EQ(a->refCount, 1);
        EXPECT_EQ(a->flags & QOR_JIT_RM_PINNED, QOR_JIT_RM_PINNED);
        EXPECT_EQ(p->reg, 11);
        EXPECT_EQ(p->mask, 0x1800u);
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | 0x1804u);
        EXPECT_EQ(rm->pinned, rm->inUse);
        QORJITrmCheck(rm);
        QORJITrmRelease(rm, p);
        QORJITrmRelease(rm, a);
        EXPECT_EQ(rm->inUse, (uint32_t)QOR_JIT_RM_FIXED);
        EXPECT_EQ(a->flags, QOR_JIT_RM_RELEASED);
        QORJITrmCheck(rm);
        // Released resources are recycled.
        QORJITRMResource* again = QORJITrmAllocatePinned(rm, bit32(3), 0, 1);
        EXPECT_TRUE(again == a || again == p);
        // Temporaries for a block record their registers in its mask.
        QORJITBlock* block = QORJITnewBlock(e->c(), 0);
        QORJITRMTempList list = QORJITrmAllocateTemps(rm, block, 0x00c0, 0, 2);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(block->pinnedMask, 0x00c0u);
        QORJITrmReleaseList(rm, list);
        EXPECT_EQ(QORJITrmAllocateTemps(rm, block, kAll, 0, 0).count, 0);
        EXPECT_EQ(QORJITrmAllocateTemps(rm, block, kAll, 0, -1).count, 0);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, EvictionToSpillSlots) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>(4096, 8, 2); // two phi words reserved
    QORJITRegisterManager* rm = e->rm();
    QORJITRegisterState* s = QORJITrmContextState(e->c());
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // Everything but r0, r1 and r2 pinned; r0 a dirty temporary, r1 a
        // dirty local, r2 a constant.
        for (int reg = 3; reg < 15; reg++)
            if ((kAll & bit32(reg)) != 0) QORJITrmGetInRegister(rm, reg, 1);
        QORJITRMResource* t = temporaryIn(rm, 0);
        t->flags |= QOR_JIT_RM_REFERENCE;
        QORJITRMResource* local = QORJITrmGetLocalPinned(rm, bit32(1), 0, 1, false, false, 3);
        local->flags |= QOR_JIT_RM_DIRTY;
        QORJITRMResource* k = QORJITrmGetConstant(rm, 42);
        QORJITrmPin(rm, k, bit32(2), 0);
        QORJITrmUnpin(rm, k);
        QORJITrmCheck(rm);
        int32_t from = e->pc();
        EXPECT_EQ(armtest::listing(*e), "ldr r1, [r4, #-20]; mov r2, #42");

        // Three more values: the constant goes first (highest), then the
        // local, then the temporary, which alone is stored.
        QORJITRMResource* a = QORJITrmAllocatePinned(rm, kAll, 0, 1);
        QORJITRMResource* b = QORJITrmAllocatePinned(rm, kAll, 0, 1);
        QORJITRMResource* c = QORJITrmAllocatePinned(rm, kAll, 0, 1);
        EXPECT_EQ(a->reg, 2);
        EXPECT_EQ(b->reg, 1);
        EXPECT_EQ(c->reg, 0);
        EXPECT_EQ(armtest::listing(*e, from), "str r0, [r4, #32]");
        EXPECT_EQ(t->reg, -1);
        EXPECT_EQ(t->spillSlot, 2); // the first slot above the phi words
        EXPECT_EQ(t->flags & QOR_JIT_RM_DIRTY, 0);
        EXPECT_EQ(local->reg, -1);
        EXPECT_EQ(k->reg, -1);
        EXPECT_TRUE(QORJITbitSetHas(&s->referenceSlots, 2));
        EXPECT_EQ(s->highestSpillSlot, 2);
        QORJITrmCheck(rm);

        // Reloads come from the slot, the frame word and the constant.
        QORJITrmRelease(rm, a);
        QORJITrmRelease(rm, b);
        QORJITrmRelease(rm, c);
        from = e->pc();
        QORJITrmPin(rm, t, bit32(0), 0);
        QORJITrmPin(rm, local, bit32(1), 0);
        QORJITrmPin(rm, k, bit32(2), 0);
        EXPECT_EQ(armtest::listing(*e, from), "ldr r0, [r4, #32]; ldr r1, [r4, #-20]; mov r2, #42");
        // Releasing the temporary frees its slot; the local and the
        // constant stay cached at zero uses.
        QORJITrmRelease(rm, t);
        EXPECT_FALSE(QORJITbitSetHas(&s->slotsInUse, 2));
        QORJITrmRelease(rm, local);
        QORJITrmRelease(rm, k);
        EXPECT_EQ(QORJITrmFindConstant(rm, 42), k);
        EXPECT_EQ(QORJITrmGetLocal(rm, 1, false, 3), local);
        QORJITrmCheck(rm);
        QORJITrmFinishBlock(e->c());
        EXPECT_EQ(s->spillWords, 3);
    }), 0);
}

TEST(RegisterManager, PairsMoveAndCopy) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>();
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITrmGetInRegister(rm, 3, 1); // r3 busy
        QORJITRMResource* p = temporaryIn(rm, 0, 2);
        EXPECT_EQ(p->mask, 0x3u);
        // To r1:r2: the high word first, the new low register being the old high one.
        QORJITrmMoveResource(rm, p, 0x6, 0, QOR_JIT_RM_KIND_ANY, true);
        EXPECT_EQ(p->reg, 1);
        // Back to r0:r1: the low word first.
        QORJITrmMoveResource(rm, p, 0x1, 0, QOR_JIT_RM_KIND_ANY, true);
        EXPECT_EQ(p->reg, 0);
        EXPECT_EQ(armtest::listing(*e), "mov r2, r1; mov r1, r0; mov r0, r1; mov r1, r2");
        QORJITrmCheck(rm);

        // A pinned pair asked for in r6 gets a pinned copy there with one use.
        p->refCount = 2;
        QORJITrmPin(rm, p, 0x3, 0);
        int32_t from = e->pc();
        QORJITRMResource* copy = QORJITrmPinToRegister(rm, p, 6);
        EXPECT_NE(copy, p);
        EXPECT_EQ(copy->reg, 6);
        EXPECT_EQ(copy->flags & (QOR_JIT_RM_COPY | QOR_JIT_RM_PINNED), QOR_JIT_RM_COPY | QOR_JIT_RM_PINNED);
        EXPECT_EQ(p->refCount, 1);
        EXPECT_EQ(armtest::listing(*e, from), "mov r6, r0; mov r7, r1");
        // An unpinned pair is moved there instead.
        QORJITrmRelease(rm, copy);
        QORJITrmUnpin(rm, p);
        from = e->pc();
        EXPECT_EQ(QORJITrmPinToRegister(rm, p, 8), p);
        EXPECT_EQ(p->reg, 8);
        EXPECT_EQ(armtest::listing(*e, from), "mov r8, r0; mov r9, r1");
        QORJITrmCheck(rm);
        // A pair spilled by eviction takes two slots and no reference bit.
        QORJITrmUnpin(rm, p);
        QORJITRMResource* big = QORJITrmAllocatePinned(rm, bit32(8), 0, 1);
        EXPECT_EQ(big->reg, 8);
        EXPECT_EQ(p->spillSlot, 0);
        EXPECT_EQ(QORJITrmAllocateSpill(e->c(), 1, true), 2);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, KillCallerSavedAndRestore) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>();
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITRMResource* argDone = temporaryIn(rm, 0);   // an argument with no further use
        QORJITRMResource* argKept = temporaryIn(rm, 1);   // an argument used after the call
        argKept->refCount = 2;
        QORJITRMResource* callee = temporaryIn(rm, 7);    // survives in r7
        callee->flags |= QOR_JIT_RM_REFERENCE;
        QORJITRMResource* scratch = temporaryIn(rm, 12);  // a dirty temporary in r12
        QORJITRMResource* k = QORJITrmGetConstantInRegister(rm, bit32(3), 0, 7);
        int32_t from = e->pc();
        QORJITrmKillCallerSaved(e->c(), 0x3);
        EXPECT_EQ(armtest::listing(*e, from), "str r1, [r4, #24]; str ip, [r4, #28]");
        EXPECT_EQ(argDone->reg, -1);
        EXPECT_EQ(argDone->spillSlot, -1);
        EXPECT_EQ(argKept->spillSlot, 0);
        EXPECT_EQ(scratch->spillSlot, 1);
        EXPECT_EQ(k->reg, -1);
        EXPECT_EQ(callee->reg, 7);
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | bit32(7));
        QORJITrmCheck(rm);
        // After the call the saved values come back from their slots.
        from = e->pc();
        QORJITrmPin(rm, argKept, bit32(2), 0);
        QORJITrmPin(rm, scratch, bit32(12), 0);
        EXPECT_EQ(armtest::listing(*e, from), "ldr r2, [r4, #24]; ldr ip, [r4, #28]");
        QORJITrmUnpin(rm, argKept);
        QORJITrmUnpin(rm, scratch);

        // Before an out-of-line call keeping r6-r11: references never
        // survive, other values in the surviving set do.
        QORJITRMResource* kept = temporaryIn(rm, 9);
        from = e->pc();
        QORJITrmFlushForCall(e->c(), 0, QOR_JIT_RM_CALLEE_SAVED);
        EXPECT_EQ(armtest::listing(*e, from), "str r7, [r4, #32]");
        EXPECT_EQ(kept->reg, 9);
        EXPECT_EQ(callee->reg, -1);
        EXPECT_EQ(argKept->reg, -1);
        // r2 held a value already saved: freed without a store.
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | bit32(9));
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, SavesAroundGcCheck) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>(4096, 4, 4);
    QORJITRegisterManager* rm = e->rm();
    QORJITRegisterState* s = QORJITrmContextState(e->c());
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITRMResource* ref = QORJITrmIncomingPhi(e->c(), 6, 1, true, 0, 1);
        QORJITRMResource* word = QORJITrmIncomingPhi(e->c(), 7, 1, false, 1, 2);
        QORJITRMResource* outside = QORJITrmIncomingPhi(e->c(), 2, 2, false, 2, 1);
        QORJITRMResource* slot = QORJITrmIncomingPhi(e->c(), -1, 1, true, 3, 1);
        EXPECT_EQ(word->refCount, 2);
        EXPECT_EQ(slot->flags & QOR_JIT_RM_PHI_SLOT, QOR_JIT_RM_PHI_SLOT);
        EXPECT_TRUE(QORJITbitSetHas(&s->referenceSlots, 3));
        QORJITrmCheck(rm);
        // The reference and the pair outside r6-r11 need saving.
        EXPECT_EQ(QORJITrmCountSavesNeeded(e->c(), QOR_JIT_RM_CALLEE_SAVED), 2);
        QORJITrmSaveForCall(e->c(), QOR_JIT_RM_CALLEE_SAVED);
        EXPECT_TRUE(QORJITbitSetHas(&s->referenceSlots, 0));
        QORJITrmRestoreAfterCall(e->c(), QOR_JIT_RM_CALLEE_SAVED);
        EXPECT_FALSE(QORJITbitSetHas(&s->referenceSlots, 0));
        EXPECT_EQ(armtest::listing(*e),
                  "str r2, [r4, #32]; str r3, [r4, #36]; str r6, [r4, #24]; "
                  "ldr r2, [r4, #32]; ldr r3, [r4, #36]; ldr r6, [r4, #24]");
        (void)ref;
        (void)outside;
        // Releasing a phi-slot value never frees its slot.
        QORJITrmRelease(rm, slot);
        EXPECT_TRUE(QORJITbitSetHas(&s->slotsInUse, 3));
        EXPECT_EQ(s->slotUseCounts[3], 255);
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, PhiRegistersAndSlotsAcrossAnEdge) {
    ARMTEST_NEED_OBJDUMP();
    // Register choice from the pool: lowest first, pairs rN, rN+1.
    struct Row {
        int words;
        int expected;
    } rows[] = {{1, 6}, {2, 7}, {1, 9}, {2, 10}, {1, -1}, {2, -1}};
    uint32_t pool = QOR_JIT_RM_PHI_POOL;
    for (const Row& r : rows) EXPECT_EQ(QORJITrmTakePhiRegister(&pool, r.words), r.expected) << r.words;
    EXPECT_EQ(pool, 0u);
    pool = 0x0f40; // r7 taken: a pair starts at r8
    EXPECT_EQ(QORJITrmTakePhiRegister(&pool, 2), 8);

    // The outgoing edge: one value goes to its phi slot (stored), one phi
    // value already in its own slot stays, one in another slot is refused.
    auto e = std::make_unique<EmitContext>(4096, 4, 4);
    QORJITRegisterManager* rm = e->rm();
    QORJITRegisterState* s = QORJITrmContextState(e->c());
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITRMResource* v = temporaryIn(rm, 3);
        EXPECT_TRUE(QORJITrmAssignPhiSlot(e->c(), 1, v, 1, true));
        EXPECT_EQ(v->flags, QOR_JIT_RM_RELEASED);
        EXPECT_TRUE(QORJITbitSetHas(&s->referenceSlots, 1));
        QORJITRMResource* p = temporaryIn(rm, 0, 2);
        EXPECT_TRUE(QORJITrmAssignPhiSlot(e->c(), 2, p, 2, false));
        EXPECT_FALSE(QORJITbitSetHas(&s->referenceSlots, 2));
        QORJITRMResource* same = QORJITrmIncomingPhi(e->c(), -1, 1, false, 0, 2);
        EXPECT_TRUE(QORJITrmAssignPhiSlot(e->c(), 0, same, 1, false));
        EXPECT_FALSE(QORJITrmAssignPhiSlot(e->c(), 3, same, 1, false));
        EXPECT_EQ(armtest::listing(*e), "str r3, [r4, #28]; str r0, [r4, #32]; str r1, [r4, #36]");
        // The next block sees the values arriving: in the agreed register
        // (dirty, unpinned) or loaded from the slot when first needed.
        QORJITrmFinishBlock(e->c());
        QORJITrmResetForBlock(e->c());
        QORJITRMResource* inReg = QORJITrmIncomingPhi(e->c(), 6, 1, false, 1, 1);
        QORJITRMResource* inSlot = QORJITrmIncomingPhi(e->c(), -1, 2, false, 2, 1);
        EXPECT_EQ(inReg->flags & (QOR_JIT_RM_DIRTY | QOR_JIT_RM_PINNED), QOR_JIT_RM_DIRTY);
        int32_t from = e->pc();
        QORJITrmPin(rm, inSlot, 0x1, 0); // a pair's set names its low register
        EXPECT_EQ(armtest::listing(*e, from), "ldr r0, [r4, #32]; ldr r1, [r4, #36]");
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, ConstantsAndLocals) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>(4096, 6, 0);
    QORJITRegisterManager* rm = e->rm();
    QORJITRegisterState* s = QORJITrmContextState(e->c());
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITRMResource* a = QORJITrmGetConstant(rm, 42);
        QORJITRMResource* b = QORJITrmGetConstant(rm, 42);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a->refCount, 2);
        EXPECT_EQ(a->reg, -1);
        EXPECT_EQ(QORJITrmFindConstant(rm, 43), nullptr);
        QORJITRMResource* big = QORJITrmGetConstantInRegister(rm, bit32(1), 0, (int32_t)0xfffffff0);
        EXPECT_EQ(big->reg, 1);

        // A local read, then a computed value stored to it: the value
        // becomes the local's, the old resource keeps its value as a
        // temporary while it has uses.
        QORJITRMResource* l = QORJITrmGetLocalPinned(rm, bit32(2), 0, 1, true, true, 0);
        QORJITRMResource* v = QORJITrmAllocatePinned(rm, bit32(3), 0, 1);
        QORJITrmStoreLocal(rm, v, 1, false, 0);
        EXPECT_EQ(v->flags & QOR_JIT_RM_LOCAL, QOR_JIT_RM_LOCAL);
        EXPECT_EQ(QORJITrmGetLocal(rm, 1, false, 0), v);
        EXPECT_EQ(l->flags & QOR_JIT_RM_LOCAL, 0);
        EXPECT_EQ(l->flags & QOR_JIT_RM_DIRTY, QOR_JIT_RM_DIRTY);
        EXPECT_FALSE(QORJITbitSetHas(&s->liveReferenceLocals, 0));
        // A reference into a two-word slot pair's first word sets its bit.
        QORJITRMResource* r = QORJITrmAllocatePinned(rm, bit32(6), 0, 1);
        QORJITrmStoreLocal(rm, r, 1, true, 4);
        EXPECT_TRUE(QORJITbitSetHas(&s->liveReferenceLocals, 4));
        QORJITRMResource* pair = QORJITrmAllocatePinned(rm, bit32(8), 0, 2);
        QORJITrmStoreLocal(rm, pair, 2, false, 4);
        EXPECT_FALSE(QORJITbitSetHas(&s->liveReferenceLocals, 4));
        // The result left in local 0 by the return action.
        QORJITrmReloadResource(rm, pair);
        EXPECT_EQ(armtest::listing(*e),
                  "mvn r1, #15; ldr r2, [r4, #-24]; str r3, [r4, #-24]; str r6, [r4, #-8]; "
                  "str r8, [r4, #-8]; str r9, [r4, #-4]; str r8, [r4, #-24]; str r9, [r4, #-20]");
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, BlockStartWithIncomingPhis) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>(4096, 4, 6);
    QORJITRegisterManager* rm = e->rm();
    QORJITRegisterState* s = QORJITrmContextState(e->c());
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // Phis: an int and a reference that may travel in registers, a long
        // that may, and an int that must stay in its slot.
        struct Phi {
            unsigned type;
            int16_t offset;
            uint8_t registers;
            int16_t uses;
            int expectedReg;
        } phis[] = {{QOR_JIT_TYPE_INT, 0, 1, 1, 6},
                    {QOR_JIT_TYPE_OBJECT, 1, 1, 2, 7},
                    {QOR_JIT_TYPE_LONG, 2, 1, 1, 8},
                    {QOR_JIT_TYPE_INT, 4, 0, 1, -1}};
        QORJITBlock* block = QORJITnewBlock(e->c(), 10);
        block->phiArray = (QORJITIRNode**)QORJITmemAlloc(e->c(), QOR_JIT_MEM_BLOCKS, sizeof(QORJITIRNode*) * 4);
        for (int i = 0; i < 4; i++) {
            block->phiArray[i] = QORJITirNewIndexedLeaf(e->c(), QORJITirTag(QOR_JIT_OP_USED, 6, phis[i].type),
                                                        phis[i].offset, phis[i].registers);
            block->phiArray[i]->refCount = phis[i].uses;
        }
        block->phiCount = 4;
        block->phiWords = 6;
        QORJITbitSetAdd(e->c(), &block->incomingLive, 3);
        block->pinnedMask = 0x000f;
        e->globals.XregisterPhis = 0; // without register phis every phi travels in its slot
        QORJITrmBeginBlock(e->c(), block);
        for (int i = 0; i < 4; i++) EXPECT_EQ(block->phiArray[i]->preferredRegister, -1) << i;
        e->globals.XregisterPhis = 1;
        QORJITrmBeginBlock(e->c(), block);
        for (int i = 0; i < 4; i++) EXPECT_EQ(block->phiArray[i]->preferredRegister, phis[i].expectedReg) << i;

        fillTo(*e, 12);
        QORJITrmStartBlock(e->c(), block);
        EXPECT_EQ(block->logicalPc, 12u);
        EXPECT_EQ(rm->allocatable, 0x000fu);
        EXPECT_TRUE(QORJITbitSetHas(&s->liveReferenceLocals, 3));
        EXPECT_EQ(rm->inUse, QOR_JIT_RM_FIXED | 0x3c0u);
        for (int i = 0; i < 4; i++) {
            QORJITRMResource* r = (QORJITRMResource*)block->phiArray[i]->operand2;
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->reg, phis[i].expectedReg) << i;
            EXPECT_EQ(r->refCount, phis[i].uses) << i;
            EXPECT_EQ(r->node, block->phiArray[i]);
            EXPECT_EQ((r->flags & QOR_JIT_RM_REFERENCE) != 0, phis[i].type == QOR_JIT_TYPE_OBJECT) << i;
        }
        // Slots below the phi words are reserved for the whole method.
        EXPECT_EQ(QORJITrmAllocateSpill(e->c(), 1, false), 6);
        // The block's temporaries come from its mask; the reset restores all.
        QORJITRMResource* t = QORJITrmAllocatePinned(rm, QOR_JIT_RM_ALLOCATABLE, 0, 1);
        EXPECT_EQ(t->reg, 3);
        QORJITrmResetSandbox(rm, block);
        EXPECT_EQ(rm->allocatable, (uint32_t)QOR_JIT_RM_ALLOCATABLE);
        EXPECT_EQ(block->pinnedMask, 0u);
        QORJITrmCheck(rm);

        // Binding: a value read from its own local stays clean; a shared
        // node's extra uses are added and it records the resource.
        QORJITIRNode* local = QORJITirNewIndexLeaf(e->c(), QORJITirTag(QOR_JIT_OP_LOCAL, 2, QOR_JIT_TYPE_INT), 1);
        QORJITRMResource* l = QORJITrmGetLocalPinned(rm, bit32(0), 0, 1, false, true, 1);
        QORJITrmBindToNode(rm, l, local);
        EXPECT_EQ(l->flags & (QOR_JIT_RM_DIRTY | QOR_JIT_RM_PINNED | QOR_JIT_RM_BOUND), QOR_JIT_RM_BOUND);
        QORJITIRNode* ident = QORJITirNewUnary(e->c(), QORJITirTag(QOR_JIT_OP_IDENT, 7, QOR_JIT_TYPE_OBJECT), local);
        ident->refCount = 3;
        QORJITRMResource* v = QORJITrmAllocatePinned(rm, bit32(1), 0, 1);
        QORJITrmBindToNode(rm, v, ident);
        EXPECT_EQ(v->refCount, 3);
        EXPECT_EQ(v->flags & (QOR_JIT_RM_DIRTY | QOR_JIT_RM_REFERENCE | QOR_JIT_RM_PINNED),
                  QOR_JIT_RM_DIRTY | QOR_JIT_RM_REFERENCE);
        EXPECT_EQ(QORJITrmResourceOfNode(rm, ident), v);
        for (int i = 0; i < 3; i++) QORJITrmRelease(rm, v);
        EXPECT_EQ(QORJITrmResourceOfNode(rm, ident), nullptr);
        EXPECT_EQ(armtest::listing(*e, 12), "ldr r0, [r4, #-12]");
        QORJITrmCheck(rm);
    }), 0);
}

TEST(RegisterManager, OutgoingPhiValues) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>(4096, 4, 4);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // The successor: phi 0 in r6, phi 1 (a pair) in r7:r8, phi 2 in slot 3.
        QORJITBlock* successor = QORJITnewBlock(e->c(), 20);
        const unsigned types[3] = {QOR_JIT_TYPE_INT, QOR_JIT_TYPE_LONG, QOR_JIT_TYPE_OBJECT};
        const int16_t offsets[3] = {0, 1, 3};
        const int16_t regs[3] = {6, 7, -1};
        successor->phiArray = (QORJITIRNode**)QORJITmemAlloc(e->c(), QOR_JIT_MEM_BLOCKS, sizeof(QORJITIRNode*) * 3);
        QORJITIRNode** defines = (QORJITIRNode**)QORJITmemAlloc(e->c(), QOR_JIT_MEM_BLOCKS, sizeof(QORJITIRNode*) * 3);
        QORJITRMResource* values[3] = {temporaryIn(rm, 0), temporaryIn(rm, 2, 2), temporaryIn(rm, 1)};
        for (int i = 0; i < 3; i++) {
            QORJITIRNode* used = QORJITirNewIndexedLeaf(e->c(), QORJITirTag(QOR_JIT_OP_USED, 6, types[i]), offsets[i], 1);
            used->preferredRegister = regs[i];
            successor->phiArray[i] = used;
            defines[i] = QORJITirNewBinaryEffectNode(e->c(), QORJITirTag(QOR_JIT_OP_DEFINE_VALUE, 8, types[i]),
                                                     QORJITirNewConstant(e->c(), 0x0103, 0), used);
            EXPECT_TRUE(QORJITrmAssignPhiValue(e->c(), defines[i], values[i], QORJITirTypeIs64(types[i]) ? 2 : 1));
        }
        successor->phiCount = 3;
        EXPECT_EQ(armtest::listing(*e), "str r1, [r4, #36]"); // the slot phi at once
        EXPECT_EQ(values[2]->flags, QOR_JIT_RM_RELEASED);
        EXPECT_TRUE(QORJITbitSetHas(&QORJITrmContextState(e->c())->referenceSlots, 3));
        QORJITIRNode* load = QORJITirNewPairNode(e->c(), QORJITirTag(QOR_JIT_OP_LOAD_PHIS, 3, 0), (QORWord)successor,
                                                 (QORWord)defines);
        int32_t from = e->pc();
        QORJITrmPinPhis(e->c(), load, 1);
        EXPECT_EQ(armtest::listing(*e, from), "mov r6, r0; mov r7, r2; mov r8, r3");
        EXPECT_EQ(rm->pinned & 0x1c0u, 0x1c0u);
        QORJITrmCheck(rm);
        QORJITrmPinPhis(e->c(), load, 0);
        EXPECT_EQ(rm->pinned, (uint32_t)QOR_JIT_RM_FIXED);
        EXPECT_EQ(rm->inUse, (uint32_t)QOR_JIT_RM_FIXED);
        // A phi-slot value handed to a phi in another slot is refused.
        QORJITRMResource* inSlot = QORJITrmIncomingPhi(e->c(), -1, 1, true, 2, 1);
        EXPECT_FALSE(QORJITrmAssignPhiValue(e->c(), defines[2], inSlot, 1));
        QORJITrmCheck(rm);
    }), 0);
}

#if QOR_DEBUG
TEST(RegisterManagerDeathTest, InvariantCheckCatchesInconsistentState) {
    struct Row {
        const char* name;
        void (*corrupt)(QORJITRegisterManager* rm, QORJITRMResource* r);
    } rows[] = {
        {"pinned but not in use", [](QORJITRegisterManager* rm, QORJITRMResource*) { rm->pinned |= bit32(3); }},
        {"register table disagrees", [](QORJITRegisterManager* rm, QORJITRMResource* r) { rm->registers[r->reg] = nullptr; }},
        {"pinned flag without the mask", [](QORJITRegisterManager* rm, QORJITRMResource* r) { rm->pinned &= ~r->mask; }},
        {"fixed register handed out", [](QORJITRegisterManager* rm, QORJITRMResource*) { rm->inUse &= ~bit32(5); }},
    };
    for (const Row& row : rows) {
        EXPECT_DEATH(
            {
                auto e = std::make_unique<EmitContext>();
                QORJITRMResource* r = QORJITrmAllocatePinned(e->rm(), bit32(2), 0, 1);
                QORJITrmCheck(e->rm()); // consistent so far
                row.corrupt(e->rm(), r);
                QORJITrmCheck(e->rm());
            },
            "regman.cpp:[0-9]+: check failed")
            << row.name;
    }
}
#endif

TEST(RegisterManager, StoreOverALocalStillInUse) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>(4096, 4, 0);
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // The old value of local 2 has a pending use but lives only in the
        // frame word: it is loaded before the store overwrites that word.
        QORJITRMResource* old = QORJITrmGetLocal(rm, 1, false, 2);
        QORJITRMResource* v = QORJITrmAllocatePinned(rm, bit32(0), 0, 1);
        QORJITrmStoreLocal(rm, v, 1, false, 2);
        EXPECT_EQ(armtest::listing(*e), "ldr lr, [r4, #-8]; str r0, [r4, #-8]");
        EXPECT_EQ(old->reg, 14);
        EXPECT_EQ(old->flags & (QOR_JIT_RM_LOCAL | QOR_JIT_RM_DIRTY | QOR_JIT_RM_PINNED), QOR_JIT_RM_DIRTY);
        // Evicting it now saves it, as any temporary.
        int32_t from = e->pc();
        QORJITRMResource* t = QORJITrmAllocatePinned(rm, bit32(14), 0, 1);
        EXPECT_EQ(armtest::listing(*e, from), "str lr, [r4, #24]");
        EXPECT_EQ(old->spillSlot, 0);
        // A store of a local without other uses frees its old resource.
        QORJITrmRelease(rm, t);
        QORJITRMResource* unused = QORJITrmGetLocal(rm, 1, false, 3);
        QORJITrmRelease(rm, unused);
        from = e->pc();
        QORJITrmStoreLocal(rm, v, 1, false, 3);
        EXPECT_EQ(armtest::listing(*e, from), "str r0, [r4, #-4]");
        EXPECT_EQ(unused->flags, QOR_JIT_RM_RELEASED);
        QORJITrmCheck(rm);
    }), 0);
}

// ---- Operand-stack model ---------------------------------------------------------

TEST(StackModel, PushPopAndReferenceSlots) {
    ARMTEST_NEED_OBJDUMP();
    auto e = std::make_unique<EmitContext>();
    QORJITRegisterManager* rm = e->rm();
    uint32_t highWater = 99;
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITstackReset(e->c(), &highWater);
        EXPECT_EQ(highWater, 0u);
        QORJITRMResource* ref = QORJITrmAllocatePinned(rm, bit32(0), 0, 1);
        ref->flags |= QOR_JIT_RM_REFERENCE;
        QORJITRMResource* i = QORJITrmAllocatePinned(rm, bit32(1), 0, 1);
        QORJITRMResource* l = QORJITrmAllocatePinned(rm, 0xc, 0, 2);
        QORJITstackPush32(e->c(), rm, ref);
        QORJITstackPush64(e->c(), rm, l);
        EXPECT_TRUE(QORJITstackSlotIsReference(e->c(), 0));
        EXPECT_EQ(QORJITstackDepth(e->c()), 3);
        QORJITstackPop64(e->c(), rm, l);
        QORJITstackPop32(e->c(), rm, nullptr);
        // An int over the slot that held a reference clears its bit.
        QORJITstackPush32(e->c(), rm, i);
        EXPECT_FALSE(QORJITstackSlotIsReference(e->c(), 0));
        QORJITstackPop32(e->c(), rm, i);
        QORJITstackPush64(e->c(), rm, l);
        QORJITstackPop64(e->c(), rm, nullptr);
        EXPECT_EQ(QORJITstackDepth(e->c()), 0);
        EXPECT_EQ(highWater, 3u);
        EXPECT_EQ(armtest::listing(*e),
                  "str r0, [r5], #4; str r2, [r5], #4; str r3, [r5], #4; ldr r3, [r5, #-4]!; ldr r2, [r5, #-4]!; "
                  "sub r5, r5, #4; str r1, [r5], #4; ldr r1, [r5, #-4]!; str r2, [r5], #4; str r3, [r5], #4; "
                  "sub r5, r5, #8");
    }), 0);
}

TEST(StackModel, ReferenceSetGrowsAndResults) {
    auto e = std::make_unique<EmitContext>();
    QORJITRegisterManager* rm = e->rm();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORJITRMResource* ref = QORJITrmAllocatePinned(rm, bit32(0), 0, 1);
        ref->flags |= QOR_JIT_RM_REFERENCE;
        QORJITstackDrop(e->c(), -40); // depth 40
        QORJITstackPush32(e->c(), rm, ref);
        QORJITRegisterState* s = QORJITrmContextState(e->c());
        EXPECT_GE(s->stackReferences.wordCount, 2);
        EXPECT_TRUE(QORJITstackSlotIsReference(e->c(), 40));
        EXPECT_FALSE(QORJITstackSlotIsReference(e->c(), 39));
        int32_t pc = e->pc();
        // Results left on the stack by the callee: no code.
        struct Row {
            unsigned type;
            int words;
            bool reference;
        } rows[] = {{2, 0, false}, {11, 1, true}, {6, 2, false}, {9, 2, false}, {3, 1, false}, {8, 1, false}};
        for (const Row& r : rows) {
            int32_t depth = QORJITstackDepth(e->c());
            QORJITIRNode* call = QORJITirNewNullaryNode(e->c(), QORJITirTag(QOR_JIT_OP_INVOKE, 11, r.type));
            QORJITRMResource* res = QORJITstackPushResult(e->c(), rm, call);
            EXPECT_EQ(QORJITstackDepth(e->c()) - depth, r.words) << r.type;
            if (r.words == 0) {
                EXPECT_EQ(res, nullptr);
                continue;
            }
            ASSERT_NE(res, nullptr);
            EXPECT_EQ(res->words, r.words);
            EXPECT_EQ(res->flags & QOR_JIT_RM_STACK, QOR_JIT_RM_STACK);
            EXPECT_EQ((res->flags & QOR_JIT_RM_REFERENCE) != 0, r.reference);
            EXPECT_EQ(QORJITstackSlotIsReference(e->c(), depth), r.reference);
        }
        EXPECT_EQ(e->pc(), pc);
        // Loading a stack value pops it and leaves it dirty.
        QORJITRMResource* top =
            QORJITstackPushResult(e->c(), rm, QORJITirNewNullaryNode(e->c(), QORJITirTag(QOR_JIT_OP_INVOKE, 11, 3)));
        QORJITrmPin(rm, top, bit32(2), 0);
        EXPECT_EQ(e->words(pc)[0], 0xe5352004u); // ldr r2, [r5, #-4]!
        EXPECT_EQ(top->flags & (QOR_JIT_RM_STACK | QOR_JIT_RM_DIRTY), QOR_JIT_RM_DIRTY);
    }), 0);
}

TEST(StackModel, LimitEndsTheCompilation) {
    auto e = std::make_unique<EmitContext>();
    int error = armtest::guarded(*e, [&] {
        QORJITstackDrop(e->c(), -(QOR_JIT_STACK_MAX_WORDS - 1));
        QORJITIRNode* call = QORJITirNewNullaryNode(e->c(), QORJITirTag(QOR_JIT_OP_INVOKE, 11, 3));
        QORJITstackPushResult(e->c(), e->rm(), call); // word 32767: fine
        EXPECT_EQ(QORJITstackDepth(e->c()), QOR_JIT_STACK_MAX_WORDS);
        QORJITstackPushResult(e->c(), e->rm(), call); // word 32768
    });
    EXPECT_EQ(error, QOR_JIT_ERROR_NEVER); // no inlining in use
}

} // namespace
