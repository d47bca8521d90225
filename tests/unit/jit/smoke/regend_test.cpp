// The register manager's block-end pre-pass over the IR of every Java method
// of the built-in image: a block whose locals arrive in registers must be
// entered only by edges that bring them there (branches and falling
// through), never by a switch's jump, an exception or a subroutine's ret;
// and its one-word slot k lives in r(6 + k).
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "jit/arm/regman.h"
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/translate.h"
#include "porting/sysstate.h"
#include "runtime/globals.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <set>
#include <string>

namespace {

// Each Java method of the walked classes is translated with register locals and phis switched on,
// the register manager's begin and end steps are run over its blocks, and the outcome is compared
// with the ways control can enter each block. The class visitor picks the methods, a helper builds
// the IR, and the checker judges it. Findings gather in one tally passed through the whole walk
// and become test failures only when the walk is over, so one bad method does not hide the next.
struct Seen {
    int receiving = 0;           // blocks that take locals in registers
    int switchTargets = 0;       // translated blocks a switch enters
    // A set, so the same fault in several blocks of one method is reported once.
    std::set<std::string> faults;
};

// Handlers and return points are known by the block's own flags, switch targets only by the set,
// which must therefore be complete before the first call.
bool entersByJump(const QORJITBlock* b, const std::set<const QORJITBlock*>& switchTargets) {
    return (b->flags & (QOR_JIT_BLOCK_HANDLER | QOR_JIT_BLOCK_RETURN_POINT)) != 0 || switchTargets.count(b) != 0;
}

// Works in three passes over the block list. Switch targets come first, because a switch may stand
// after its target; then every translated block is ended, so that edges from later blocks, such as
// back edges, are processed before the last pass reads any result.
void checkMethod(QORJITContext* c, Seen* seen, const char* where) {
    QORJITrmInit(c);
    std::set<const QORJITBlock*> switchTargets;
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next) {
        for (QORJITListCell* rc = b->roots.first; rc != nullptr; rc = rc->next) {
            QORJITIRNode* n = ((QORJITRootCell*)rc)->node;
            if (QORJITirOp(n) == QOR_JIT_OP_TABLESWITCH) {
                QORJITTableSwitchNode* sw = (QORJITTableSwitchNode*)n;
                // This target is held outside the counted table, so a switch with a count of 0
                // still adds it.
                switchTargets.insert((QORJITBlock*)n->operand2);
                for (int32_t i = 0; i < sw->count; i++) switchTargets.insert(sw->targets[i]);
            } else if (QORJITirOp(n) == QOR_JIT_OP_LOOKUPSWITCH) {
                QORJITLookupSwitchNode* sw = (QORJITLookupSwitchNode*)n;
                switchTargets.insert((QORJITBlock*)n->operand2);
                for (int32_t i = 0; i < sw->count; i++) switchTargets.insert(sw->pairs[i].target);
            }
        }
    }
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next) {
        if ((b->flags & QOR_JIT_BLOCK_TRANSLATED) == 0) continue;
        if (b->phiCount > 0) QORJITrmBeginBlock(c, b);
        QORJITrmEndBlock(c, b);
    }
    for (QORJITBlock* b = (QORJITBlock*)c->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next) {
        if ((b->flags & QOR_JIT_BLOCK_TRANSLATED) == 0) continue;
        if (switchTargets.count(b) != 0) seen->switchTargets++;
        // The translator emptied the slots of blocks a jump enters for good.
        if (entersByJump(b, switchTargets))
            for (int k = 0; k < b->registerLocalSlots.slotCount && k < 6; k++)
                if (b->registerLocalSlots.slots[k] != nullptr)
                    seen->faults.insert(std::string(where) + ": a local in a slot where a jump enters");
        bool receives = QORJITrmReceivesLocals(c, b);
        uint32_t mask = b->boundary != nullptr ? b->boundary->localMask : 0;
        // A block that takes no locals must have an empty mask; the checks further down apply to
        // receiving blocks only.
        if (!receives) {
            if (mask != 0) seen->faults.insert(std::string(where) + ": registers for a block that takes none");
            continue;
        }
        seen->receiving++;
        if (entersByJump(b, switchTargets))
            seen->faults.insert(std::string(where) + ": locals in registers where a jump enters");
        // A bit in both masks would make one register hold two different values on entry.
        if (b->phiCount > 0 && (mask & b->boundary->phiMask) != 0)
            seen->faults.insert(std::string(where) + ": a local and a phi share a register");
        int8_t regs[6];
        QORJITrmSlotRegisters(b, regs);
        // Stays set once a 64-bit value is met, since slot k matches r(6 + k) only while the
        // values before it take one word each. With int, long, int only slot 0 is checked, against
        // r6. An empty slot still counts: an int in slot 1 after an empty slot 0 must be in r7.
        bool wide = false;
        for (int k = 0; k < b->registerLocalSlots.slotCount; k++) {
            const QORJITIRNode* n = b->registerLocalSlots.slots[k];
            while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
            if (n != nullptr && QORJITirTypeIs64(QORJITirType(n))) wide = true;
            if (!wide && n != nullptr && regs[k] != 6 + k)
                seen->faults.insert(std::string(where) + ": slot " + std::to_string(k) + " not in r" +
                                    std::to_string(6 + k));
        }
    }
}

// Carries no signature, so overloads with the same fault share one entry in the set.
std::string nameOf(QORMethodBlock* mb) {
    char cls[256], name[256];
    if (!QORtypeidClassNameToCString((QORClassTypeID)QORmethodGetClassBlock(mb)->classTypeID, cls, sizeof cls) ||
        !QORtypeidMethodNameToCString(mb->memberID, name, sizeof name))
        return "?";
    return std::string(cls) + "." + name;
}

// Translates mb (a refused method is passed over) and checks its blocks.
void checkOne(QORExecutionEnv* ee, QORMethodBlock* mb, QORJITGlobals* jit, QORJITContext* c, Seen* seen) {
    QORJITinitContext(c, mb, ee, QORglobals.jit.maxInliningDepth);
    c->jit = jit;
    // A refused translation jumps back here with a nonzero value, so its blocks are never checked;
    // the caller destroys the context on both paths.
    if (setjmp(c->errorJump) != 0) return;
    QORJITprepareContext(c);
    (void)QORJITbuildIR(c);
    checkMethod(c, seen, nameOf(mb).c_str());
}

void visitClass(QORExecutionEnv* ee, QORClassBlock* cb, void* data) {
    Seen* seen = (Seen*)data;
    if (QORclassIsArray(cb) || QORclassIsPrimitive(cb)) return;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        unsigned kind = QORmethodInvoker(mb);
        if (kind != QOR_INVOKER_JAVA && kind != QOR_INVOKER_SYNC_JAVA) continue;
        if (QORmethodAccess(mb) & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) continue;
        // The options are set in a copy, leaving the global settings alone. The context points to
        // this copy, which therefore has to outlive it.
        QORJITGlobals jit = QORglobals.jit;
        jit.XregisterLocals = 1;
        jit.XregisterPhis = 1;
        QORJITContext c;
        checkOne(ee, mb, &jit, &c, seen);
        QORJITdestroyContext(&c);
    }
}

class JitRegisterBoundaries : public testing::Test {
protected:
    QORExecutionEnv* ee = nullptr;
    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
    }
    void TearDown() override {
        QORdestroyPathValues(QORgetPathValues());
        // Skipped when VM creation never began, as after an early failure in SetUp.
        if (QORglobals.initProgress != QOR_INIT_NONE) QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }
};

TEST_F(JitRegisterBoundaries, LocalsArriveInRegistersOnlyWhereEdgesBringThem) {
    Seen seen;
    QORclassIterateAllClasses(ee, visitClass, &seen);
    for (const std::string& f : seen.faults) ADD_FAILURE() << f;
    // Both kinds of block occur in the image, so the checks above bite:
    // blocks that take locals in registers, and switch targets.
    EXPECT_GT(seen.receiving, 0);
    EXPECT_GT(seen.switchTargets, 0);
}

} // namespace
