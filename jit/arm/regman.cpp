// regman.cpp: the register manager, the frame's spill area (see regman.h).
#include "jit/arm/regman.h"

#include "jit/arm/armemit.h"
#include "jit/arm/stackmodel.h"
#include "jit/blocks.h"
#include "jit/compiledmethod.h"
#include "jit/context.h"
#include "jit/ir.h"
#include "jit/jit.h"

// Tracks where each value of the block being compiled lives (register, frame local, spill slot,
// constant or operand stack) and emits the loads, stores and moves that change this. QORJITrmInit
// makes one state per compilation; QORJITrmStartBlock resets and fills it for a block, and
// QORJITrmFinishBlock empties it again. In between, a value is pinned while an instruction uses
// its register, then bound to a node or released, after which it may be evicted. Phi values and
// selected locals cross block edges in registers that both sides derive from the target block by
// the same rule, so QORJITrmBeginBlock must precede QORJITrmStartBlock.
static inline uint32_t bit(int reg) { return 1u << reg; }

// v must not be zero, since __builtin_clz is undefined there; the callers test first. For 0x68 the
// result is 6.
static int highestBit(uint32_t v) { return 31 - __builtin_clz(v); }

static QORJITContext* contextOf(QORJITRegisterManager* rm) { return rm->ops.context; }

// For a pair, reg is the low register: maskFor(4, 2) is 0x30, which is r4 and r5.
static uint32_t maskFor(int reg, int registers) { return (registers == 2 ? 3u : 1u) << reg; }

// ---- State ----------------------------------------------------------------------------

QORJITRegisterState* QORJITrmContextState(QORJITContext* context) {
    QOR_ASSERT(context->registerState != nullptr);
    return context->registerState;
}

QORJITRegisterManager* QORJITrmState(QORJITContext* context, int type) {
    (void)type;
    return &QORJITrmContextState(context)->manager;
}

void QORJITrmInit(QORJITContext* context) {
    int32_t localCount = (int32_t)context->frameLocalWords;
    int32_t phiWords = context->maxPhiWords;
    QORJITRegisterState* s =
        (QORJITRegisterState*)QORJITmemAlloc(context, QOR_JIT_MEM_REGISTERS, sizeof(QORJITRegisterState));
    // Must be set before the call to QORJITrmResetForBlock below, which fetches the state through
    // the context.
    context->registerState = s;
    QORJITRegisterManager* rm = &s->manager;
    rm->phiPool = QOR_JIT_RM_PHI_POOL;
    rm->currentPhiPool = QOR_JIT_RM_PHI_POOL;
    rm->fixed = QOR_JIT_RM_FIXED;
    rm->calleeSaved = QOR_JIT_RM_CALLEE_SAVED;
    rm->callerSaved = QOR_JIT_RM_CALLER_SAVED;
    rm->allocatableSet = QOR_JIT_RM_ALLOCATABLE;
    rm->localCount = localCount;
    // A method without locals still gets tables of one pointer, so the size asked for is not zero.
    size_t tableBytes = sizeof(QORJITRMResource*) * (size_t)(localCount > 0 ? localCount : 1);
    rm->locals = (QORJITRMResource**)QORJITmemAlloc(context, QOR_JIT_MEM_REGISTERS, tableBytes);
    rm->cachedLocals = (QORJITRMResource**)QORJITmemAlloc(context, QOR_JIT_MEM_REGISTERS, tableBytes);
    rm->ops = {context, QOR_CPU_LDR, QOR_CPU_LOAD_PAIR, QOR_CPU_STR, QOR_CPU_STORE_PAIR, QOR_CPU_MOV,
               QORCPUemitLoadConstant};
    rm->firstPoolRegister = 0;
    rm->lastPoolRegister = 14;
    rm->alignment32 = 1;
    rm->alignment64 = 1;

    s->phiWords = phiWords;
    // The spill area starts with the phi words. QORJITrmFinishBlock raises this figure when a
    // block needed more.
    s->spillWords = phiWords;
    // The capacity grows in steps of 64 until it covers the phi words: 100 phi words give 128.
    s->slotUseCapacity = 64;
    while (s->slotUseCapacity < phiWords) s->slotUseCapacity += 64;
    s->slotUseCounts = (uint8_t*)QORJITmemAlloc(context, QOR_JIT_MEM_REGISTERS, (size_t)s->slotUseCapacity);
    QORJITbitSetInit(context, &s->slotsInUse);
    QORJITbitSetInit(context, &s->referenceSlots);
    QORJITbitSetInit(context, &s->liveReferenceLocals);
    QORJITbitSetInit(context, &s->stackReferences);
    s->stackHighWater = &s->stackHighWaterOwn;
    QORJITrmResetForBlock(context);
}

// The caller must have taken r off the live list and read its next pointer, as both links are
// overwritten here. The RELEASED flag lets QORJITrmRelease and QORJITrmResourceOfNode recognise a
// leftover pointer until newResource hands the record out again.
static void toFreeList(QORJITRegisterManager* rm, QORJITRMResource* r) {
    r->flags = QOR_JIT_RM_RELEASED;
    r->reg = -1;
    r->mask = 0;
    r->previous = nullptr;
    r->next = rm->freeList;
    rm->freeList = r;
}

void QORJITrmResetForBlock(QORJITContext* context) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    memset(s->slotUseCounts, 0, (size_t)s->slotUseCapacity);
    QORJITbitSetClear(context, &s->slotsInUse);
    QORJITbitSetClear(context, &s->referenceSlots);
    for (int32_t i = 0; i < s->phiWords; i++) {
        // 255 marks a slot as reserved for the whole block; releaseSlots skips that count, so a
        // phi slot does not become an ordinary spill slot.
        s->slotUseCounts[i] = 255;
        QORJITbitSetAdd(context, &s->slotsInUse, (uint32_t)i);
    }
    // The phi slots count as used from the start. Without phi words this is -1, so the first
    // one-word spill raises it to 0.
    s->highestSpillSlot = s->phiWords - 1;
    while (rm->live != nullptr) {
        QORJITRMResource* r = rm->live;
        rm->live = r->next;
        toFreeList(rm, r);
    }
    // Fixed registers are entered as in use and pinned, which keeps them out of all four tiers of
    // QORJITrmChooseRegister.
    rm->inUse = rm->pinned = rm->fixed;
    // Undoes the narrowing that QORJITrmStartBlock applies to a block with a pinnedMask.
    rm->allocatable = QOR_JIT_RM_ALLOCATABLE;
    memset(rm->registers, 0, sizeof rm->registers);
    for (int32_t i = 0; i < rm->localCount; i++) rm->locals[i] = rm->cachedLocals[i] = nullptr;
}

void QORJITrmFinishBlock(QORJITContext* context) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    // The consistency check has to come before the tables are torn down.
    QORJITrmCheck(rm);
    // No stores are emitted here. What a later block needs must already be in the frame or in the
    // registers agreed for the edge.
    while (rm->live != nullptr) {
        QORJITRMResource* r = rm->live;
        rm->live = r->next;
        toFreeList(rm, r);
    }
    memset(rm->registers, 0, sizeof rm->registers);
    for (int32_t i = 0; i < rm->localCount; i++) rm->locals[i] = rm->cachedLocals[i] = nullptr;
    rm->inUse = rm->pinned = rm->fixed;
    s->currentBlock = nullptr;
    // Keeps the largest need of the blocks so far. A highest slot of 5 means 6 words.
    if (s->highestSpillSlot + 1 > s->spillWords) s->spillWords = s->highestSpillSlot + 1;
}

// States the invariants that the other methods keep. The checks are compiled in with QOR_DEBUG;
// otherwise the call does nothing.
void QORJITrmCheck(QORJITRegisterManager* rm) {
#if QOR_DEBUG
    QOR_CHECK((rm->inUse & rm->fixed) == rm->fixed);
    QOR_CHECK((rm->pinned & rm->fixed) == rm->fixed);
    QOR_CHECK((rm->pinned & ~rm->inUse) == 0);
    for (int r = 0; r < 15; r++) {
        if ((rm->fixed & bit(r)) != 0) {
            QOR_CHECK(rm->registers[r] == nullptr);
            continue;
        }
        QORJITRMResource* res = rm->registers[r];
        // Apart from the fixed registers, a register is in use exactly when the table names an
        // owner for it.
        QOR_CHECK((res != nullptr) == ((rm->inUse & bit(r)) != 0));
        if (res == nullptr) continue;
        QOR_CHECK((res->flags & QOR_JIT_RM_RELEASED) == 0);
        QOR_CHECK((res->mask & bit(r)) != 0);
    }
    for (QORJITRMResource* res = rm->live; res != nullptr; res = res->next) {
        QOR_CHECK((res->flags & QOR_JIT_RM_RELEASED) == 0);
        if (res->next != nullptr) QOR_CHECK(res->next->previous == res);
        if (res->reg < 0) {
            // A value without a register has an empty mask and cannot be pinned.
            QOR_CHECK(res->mask == 0);
            QOR_CHECK((res->flags & QOR_JIT_RM_PINNED) == 0);
            continue;
        }
        QOR_CHECK(res->mask == maskFor(res->reg, res->registers));
        for (int r = res->reg; r < res->reg + res->registers; r++) QOR_CHECK(rm->registers[r] == res);
        bool pinnedFlag = (res->flags & QOR_JIT_RM_PINNED) != 0;
        // A pair is pinned as a whole: the flag goes with both bits, and without the flag neither
        // bit may be set.
        QOR_CHECK(pinnedFlag == ((rm->pinned & res->mask) == res->mask));
        QOR_CHECK(pinnedFlag || (rm->pinned & res->mask) == 0);
    }
#else
    (void)rm;
#endif
}

// ---- Resources ------------------------------------------------------------------------

static QORJITRMResource* newResource(QORJITRegisterManager* rm, int words) {
    QORJITRMResource* r = rm->freeList;
    if (r != nullptr) {
        rm->freeList = r->next;
    } else {
        r = (QORJITRMResource*)QORJITmemAlloc(contextOf(rm), QOR_JIT_MEM_REGISTERS, sizeof(QORJITRMResource));
    }
    // The new resource starts with one use, held by the caller, and without a register, slot or
    // flags. The caller sets the flags that tell where its value comes from.
    r->refCount = 1;
    r->flags = 0;
    r->reg = -1;
    r->mask = 0;
    r->spillSlot = -1;
    // 0xffff stands for no index. needsSave relies on it to tell phi values that arrived in
    // registers from ordinary temporaries.
    r->index = 0xffff;
    r->words = (int8_t)words;
    r->registers = (int8_t)words;
    r->constant = -1;
    r->node = nullptr;
    r->previous = nullptr;
    r->next = rm->live;
    if (rm->live != nullptr) rm->live->previous = r;
    rm->live = r;
    return r;
}

// A null previous link means that r heads the list, so the head pointer has to move instead of a
// neighbour's link.
static void unlinkLive(QORJITRegisterManager* rm, QORJITRMResource* r) {
    if (r->previous != nullptr) {
        r->previous->next = r->next;
    } else {
        rm->live = r->next;
    }
    if (r->next != nullptr) r->next->previous = r->previous;
}

// The resource gives up its register(s); the value stays wherever else it is.
static void forgetRegister(QORJITRegisterManager* rm, QORJITRMResource* r) {
    if (r->reg < 0) return;
    // The tables are cleared while reg and mask are still valid, as both are wiped at the end. No
    // store is emitted, so a dirty value must have gone through saveToSpill if it is still needed.
    for (int i = r->reg; i < r->reg + r->registers; i++) rm->registers[i] = nullptr;
    rm->inUse &= ~r->mask;
    rm->pinned &= ~r->mask;
    r->flags &= (uint16_t)~QOR_JIT_RM_PINNED;
    r->reg = -1;
    r->mask = 0;
}

uint32_t QORJITrmLoadOpcode(QORJITRegisterManager* rm, const QORJITRMResource* r) {
    return r->words == 2 ? rm->ops.load64 : rm->ops.load32;
}

uint32_t QORJITrmStoreOpcode(QORJITRegisterManager* rm, const QORJITRMResource* r) {
    return r->words == 2 ? rm->ops.store64 : rm->ops.store32;
}

// A local can be loaded again from its frame word and a constant rebuilt from its value. Neither
// needs a spill slot, and QORJITrmRelease keeps both cached when their uses run out.
static bool keepsOwnCopy(const QORJITRMResource* r) {
    return (r->flags & (QOR_JIT_RM_LOCAL | QOR_JIT_RM_CONSTANT)) != 0;
}

// Stores a dirty temporary to its spill slot (allocated when it has none).
static void saveToSpill(QORJITRegisterManager* rm, QORJITRMResource* r) {
    QORJITContext* context = contextOf(rm);
    if ((r->flags & QOR_JIT_RM_DIRTY) != 0 && !keepsOwnCopy(r) && r->reg >= 0) {
        // A slot from an earlier spill is used again. The reference flag is passed on so that a
        // new slot is recorded in referenceSlots.
        if (r->spillSlot < 0)
            r->spillSlot = (int16_t)QORJITrmAllocateSpill(context, r->words, (r->flags & QOR_JIT_RM_REFERENCE) != 0);
        QORCPUemitLocalAccess(context, QORJITrmStoreOpcode(rm, r), r->reg, QOR_CPU_AREA_SPILL, r->spillSlot);
    }
    // Cleared even when nothing was stored: for a local or constant, the frame word or the
    // constant itself stands in for the register.
    r->flags &= (uint16_t)~QOR_JIT_RM_DIRTY;
}

static void evict(QORJITRegisterManager* rm, int reg) {
    QORJITRMResource* r = rm->registers[reg];
    if (r == nullptr) return;
    // A pinned register is in use by the instruction being built, so the choice of a register must
    // have excluded it.
    QOR_ASSERT((r->flags & QOR_JIT_RM_PINNED) == 0);
    saveToSpill(rm, r);
    forgetRegister(rm, r);
}

// Picks a register and empties it, which may emit spill stores. The result is not yet marked in
// use, so the caller has to assign it before asking for another. Target rows come first; within a
// row, free registers outrank occupied ones, and the preferred kind decides within a tier.
int QORJITrmChooseRegister(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int kind,
                           bool pinned, int words) {
    const uint32_t all = QOR_JIT_RM_ALLOCATABLE;
    uint32_t c = targetSet & all;
    // When avoidSet covers the whole target, the target is replaced by the allocatable registers
    // outside avoidSet. Target {r3} with avoid {r3} thus becomes the allocatable registers other
    // than r3.
    if ((c & ~avoidSet) == 0 && (avoidSet & all) != all) c = ~avoidSet & all;
    uint32_t kindSet = 0;
    if (kind == QOR_JIT_RM_KIND_ANY) kindSet = all;
    if (kind == QOR_JIT_RM_KIND_CALLER) kindSet = QOR_JIT_RM_CALLER_SAVED;
    if (kind == QOR_JIT_RM_KIND_CALLEE) kindSet = QOR_JIT_RM_CALLEE_SAVED;
    uint32_t rows[2][2];
    int rowSizes[2];
    // For this kind kindSet is the full set, so a second mask would only repeat the first.
    if (kind == QOR_JIT_RM_KIND_ANY) {
        rows[0][0] = c & kindSet;
        rowSizes[0] = 1;
    } else if (kind == QOR_JIT_RM_KIND_CALLER || kind == QOR_JIT_RM_KIND_CALLEE) {
        rows[0][0] = c & kindSet;
        rows[0][1] = c;
        rowSizes[0] = 2;
    } else {
        // An unknown kind expresses no preference: the first mask is empty and is passed over.
        rows[0][0] = 0;
        rows[0][1] = c;
        rowSizes[0] = 2;
    }
    int rowCount = 1;
    // Here pinned means that the choice may not leave the target. Other requests get a second row
    // that falls back to the whole allocatable set.
    if (!pinned) {
        rows[1][0] = kindSet & all;
        rows[1][1] = all;
        rowSizes[1] = kind == QOR_JIT_RM_KIND_ANY ? 1 : 2;
        rowCount = 2;
    }
    uint32_t freeRegs = rm->allocatable & ~rm->inUse;
    uint32_t unpinned = rm->allocatable & ~rm->pinned;
    // Tried in this order: free and not avoided, free though avoided, evictable and not avoided,
    // evictable though avoided. Using an avoided free register thus comes before spilling a value.
    const uint32_t tiers[4] = {freeRegs & ~avoidSet, freeRegs, unpinned & ~avoidSet, unpinned};
    for (int row = 0; row < rowCount; row++) {
        for (int t = 0; t < 4; t++) {
            // An equal tier offers the same registers and would fail in the same way.
            if (t > 0 && tiers[t] == tiers[t - 1]) continue;
            for (int m = 0; m < rowSizes[row]; m++) {
                // For a pair, a bit survives only if the next register is in the tier too. A tier
                // of 0x68 (r3, r5, r6) leaves r5, giving r5:r6. The row limits the low register
                // alone.
                uint32_t v = words == 2 ? tiers[t] & (tiers[t] >> 1) & rows[row][m] : tiers[t] & rows[row][m];
                if (v == 0) continue;
                int reg = highestBit(v);
                evict(rm, reg);
                // If one value held both registers, the first eviction has already freed them and
                // this call finds nothing.
                if (words == 2) evict(rm, reg + 1);
                return reg;
            }
        }
    }
    // Reached when the permitted registers are pinned, or when no two neighbours are available for
    // a pair.
    return -1;
}

// The registers must be free already, and r must have given up its former ones, since their table
// entries are not cleared here. No load is emitted.
void QORJITrmAssignRegister(QORJITRegisterManager* rm, QORJITRMResource* r, int reg) {
    QOR_ASSERT(reg >= 0 && reg + r->registers <= 15);
    r->reg = (int8_t)reg;
    r->mask = maskFor(reg, r->registers);
    QOR_ASSERT((rm->inUse & r->mask) == 0);
    rm->inUse |= r->mask;
    for (int i = reg; i < reg + r->registers; i++) rm->registers[i] = r;
}

static void pinFlags(QORJITRegisterManager* rm, QORJITRMResource* r) {
    r->flags |= QOR_JIT_RM_PINNED;
    rm->pinned |= r->mask;
}

static int chooseOrFail(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int kind, bool pinned,
                        int words) {
    int reg = QORJITrmChooseRegister(rm, targetSet, avoidSet, kind, pinned, words);
    // A failed choice is reported here, so the callers use the result without testing it.
    if (reg < 0) QORJITerror(contextOf(rm), QOR_JIT_ERROR_NEVER);
    return reg;
}

// The result comes back pinned whatever the pinned argument says; that argument decides only
// whether the choice may leave targetSet. The value is not dirty yet; QORJITrmBindToNode marks it
// so once it belongs to a node.
QORJITRMResource* QORJITrmAllocate(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int kind,
                                   bool pinned, int words) {
    int reg = chooseOrFail(rm, targetSet, avoidSet, kind, pinned, words);
    QORJITRMResource* r = newResource(rm, words);
    QORJITrmAssignRegister(rm, r, reg);
    pinFlags(rm, r);
    return r;
}

// Prefers callee-saved registers, which QORJITrmKillCallerSaved leaves alone unless they carry
// arguments.
QORJITRMResource* QORJITrmGetRegister(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int words) {
    return QORJITrmAllocate(rm, targetSet, avoidSet, QOR_JIT_RM_KIND_CALLEE, false, words);
}

// Makes the same request as QORJITrmGetRegister. Despite the name, the resource is pinned until it
// is bound, unpinned or released.
QORJITRMResource* QORJITrmAllocateUnpinned(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                           int words) {
    return QORJITrmAllocate(rm, targetSet, avoidSet, QOR_JIT_RM_KIND_CALLEE, false, words);
}

// The register comes from targetSet unless avoidSet covers that set, or the request fails; there
// is no fallback to the other registers.
QORJITRMResource* QORJITrmAllocatePinned(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                         int words) {
    return QORJITrmAllocate(rm, targetSet, avoidSet, QOR_JIT_RM_KIND_ANY, true, words);
}

// The register is demanded, not chosen, so whatever occupies it is evicted first and must not be
// pinned.
QORJITRMResource* QORJITrmGetInRegister(QORJITRegisterManager* rm, int reg, int words) {
    evict(rm, reg);
    if (words == 2) evict(rm, reg + 1);
    QORJITRMResource* r = newResource(rm, words);
    QORJITrmAssignRegister(rm, r, reg);
    pinFlags(rm, r);
    return r;
}

QORJITRMTempList QORJITrmAllocateTemps(QORJITRegisterManager* rm, QORJITBlock* block, uint32_t targetSet,
                                       uint32_t avoidSet, int count) {
    QORJITRMTempList list = {count > 0 ? count : 0, nullptr};
    // A count of zero or less gives an empty list, which QORJITrmReleaseList accepts.
    if (count <= 0) return list;
    list.resources = (QORJITRMResource**)QORJITmemAlloc(contextOf(rm), QOR_JIT_MEM_REGISTERS,
                                                        sizeof(QORJITRMResource*) * (size_t)count);
    for (int i = 0; i < count; i++) {
        // Each temporary is pinned before the next is chosen, so the list cannot name one register
        // twice.
        list.resources[i] = QORJITrmAllocatePinned(rm, targetSet, avoidSet, 1);
        // Collects the registers that QORJITrmStartBlock will make the sole allocatable ones when
        // it starts this block.
        if (block != nullptr) block->pinnedMask |= list.resources[i]->mask;
    }
    return list;
}

// Fills the register already assigned to r from wherever the value lives. The order of the tests
// matters: constants and locals have no spill slot to fall back on, and a stack value must be
// popped.
void QORJITrmLoadResource(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* r) {
    QOR_ASSERT(r->reg >= 0);
    if ((r->flags & QOR_JIT_RM_CONSTANT) != 0) {
        rm->ops.loadConstant(context, r->reg, r->constant);
    } else if ((r->flags & QOR_JIT_RM_LOCAL) != 0) {
        QORCPUemitLocalAccess(context, QORJITrmLoadOpcode(rm, r), r->reg, QOR_CPU_AREA_LOCAL, r->index);
    } else if ((r->flags & QOR_JIT_RM_STACK) != 0) {
        if (r->words == 2) {
            QORJITstackPop64(context, rm, r);
        } else {
            QORJITstackPop32(context, rm, r);
        }
        // The pop removed the value from the operand stack, so the register now holds its sole
        // copy. Clearing STACK prevents a second pop, and DIRTY makes an eviction store it.
        r->flags = (uint16_t)((r->flags & ~QOR_JIT_RM_STACK) | QOR_JIT_RM_DIRTY);
    } else {
        QOR_ASSERT(r->spillSlot >= 0);
        QORCPUemitLocalAccess(context, QORJITrmLoadOpcode(rm, r), r->reg, QOR_CPU_AREA_SPILL, r->spillSlot);
    }
}

// A value already in a register stays there even if targetSet excludes it; QORJITrmPinToSet is the
// call that moves it. Even on a load the sets are preferences, as the choice may fall back to
// other registers.
void QORJITrmPin(QORJITRegisterManager* rm, QORJITRMResource* r, uint32_t targetSet, uint32_t avoidSet) {
    if (r->reg < 0) {
        int reg = chooseOrFail(rm, targetSet, avoidSet, QOR_JIT_RM_KIND_ANY, false, r->registers);
        QORJITrmAssignRegister(rm, r, reg);
        QORJITrmLoadResource(contextOf(rm), rm, r);
    }
    pinFlags(rm, r);
}

// Moves the value's register(s) to newReg with MOVs; the high word goes
// first when the new low register is the old high one.
static void moveTo(QORJITRegisterManager* rm, QORJITRMResource* r, int newReg) {
    QORJITContext* context = contextOf(rm);
    int old = r->reg;
    // Remembered because forgetRegister drops the pin.
    bool wasPinned = (r->flags & QOR_JIT_RM_PINNED) != 0;
    // Moving r4:r5 to r5:r6 must copy r5 to r6 first, or the low move would overwrite the high
    // word. Moving down to r3:r4 needs the low word first, which the other branch does.
    if (r->registers == 2 && newReg == old + 1) {
        QORCPUemitMoveRegister(context, newReg + 1, old + 1);
        QORCPUemitMoveRegister(context, newReg, old);
    } else {
        QORCPUemitMoveRegister(context, newReg, old);
        if (r->registers == 2) QORCPUemitMoveRegister(context, newReg + 1, old + 1);
    }
    forgetRegister(rm, r);
    QORJITrmAssignRegister(rm, r, newReg);
    if (wasPinned) pinFlags(rm, r);
}

// A register for r's value other than the ones it holds (kept pinned while
// choosing so that it is not evicted).
static int chooseBeside(QORJITRegisterManager* rm, QORJITRMResource* r, uint32_t targetSet, uint32_t avoidSet,
                        int kind, bool pinned) {
    bool wasPinned = (r->flags & QOR_JIT_RM_PINNED) != 0;
    // Only the manager's mask is changed, not r's flag, so the earlier state can be restored
    // exactly after the choice.
    rm->pinned |= r->mask;
    int reg = chooseOrFail(rm, targetSet, avoidSet | r->mask, kind, pinned, r->registers);
    if (!wasPinned) rm->pinned &= ~r->mask;
    return reg;
}

void QORJITrmMoveResource(QORJITRegisterManager* rm, QORJITRMResource* r, uint32_t targetSet, uint32_t avoidSet,
                          int kind, bool pinned) {
    QOR_ASSERT(r->reg >= 0);
    // The value's own registers count as free (the new pair may overlap the
    // old one) but come last.
    int old = r->reg;
    uint32_t oldMask = r->mask;
    bool wasPinned = (r->flags & QOR_JIT_RM_PINNED) != 0;
    // Gives up the registers in the tables alone; the value stays in them until the moves below.
    // Evictions made by the choice store other registers and do not disturb it.
    forgetRegister(rm, r);
    int reg = chooseOrFail(rm, targetSet, avoidSet | oldMask, kind, pinned, r->registers);
    QORJITContext* context = contextOf(rm);
    // The choice can return the old register when nothing better is available, and then no move is
    // needed.
    if (reg != old) {
        if (r->registers == 2 && reg == old + 1) {
            QORCPUemitMoveRegister(context, reg + 1, old + 1);
            QORCPUemitMoveRegister(context, reg, old);
        } else {
            QORCPUemitMoveRegister(context, reg, old);
            if (r->registers == 2) QORCPUemitMoveRegister(context, reg + 1, old + 1);
        }
    }
    QORJITrmAssignRegister(rm, r, reg);
    if (wasPinned) pinFlags(rm, r);
}

void QORJITrmPinToSet(QORJITRegisterManager* rm, QORJITRMResource* r, uint32_t targetSet, uint32_t avoidSet) {
    // A pinned value is left where it is, since its user relies on that register. A pair counts as
    // outside the set if either of its registers is missing from it.
    if (r->reg >= 0 && (r->flags & QOR_JIT_RM_PINNED) == 0 && (r->mask & ~targetSet) != 0)
        QORJITrmMoveResource(rm, r, targetSet, avoidSet, QOR_JIT_RM_KIND_ANY, true);
    QORJITrmPin(rm, r, targetSet, avoidSet);
}

QORJITRMResource* QORJITrmCopyToNewRegister(QORJITRegisterManager* rm, QORJITRMResource* r, uint32_t targetSet,
                                            uint32_t avoidSet) {
    // The source must be in a register, since the copy is made by register moves and not by a
    // second load.
    QOR_ASSERT(r->reg >= 0);
    int reg = chooseBeside(rm, r, targetSet, avoidSet, QOR_JIT_RM_KIND_ANY, false);
    QORJITRMResource* copy = newResource(rm, r->words);
    copy->registers = r->registers;
    // The COPY flag stops QORJITrmStoreLocal from turning this resource into the cached local.
    copy->flags = (uint16_t)(QOR_JIT_RM_COPY | (r->flags & QOR_JIT_RM_REFERENCE));
    QORJITrmAssignRegister(rm, copy, reg);
    QORCPUemitMoveRegister(contextOf(rm), reg, r->reg);
    if (r->registers == 2) QORCPUemitMoveRegister(contextOf(rm), reg + 1, r->reg + 1);
    pinFlags(rm, copy);
    // One use moves to the copy.
    if (r->refCount > 0) r->refCount -= 1;
    return copy;
}

// Callers must go on with the returned resource, which can be a new copy instead of r.
// QORJITrmSyncLocals and QORJITrmPinPhis store it for that reason.
QORJITRMResource* QORJITrmPinToRegister(QORJITRegisterManager* rm, QORJITRMResource* r, int reg) {
    if (r->reg == reg) {
        pinFlags(rm, r);
        return r;
    }
    // Free the wanted registers of other values (r's own registers stay).
    for (int i = reg; i < reg + r->registers; i++)
        if (rm->registers[i] != r) evict(rm, i);
    // The present user of a pinned value still needs it where it is, so the wanted register
    // receives a copy.
    if ((r->flags & QOR_JIT_RM_PINNED) != 0) {
        // A register set names the low register of a pair.
        QORJITRMResource* copy = QORJITrmCopyToNewRegister(rm, r, bit(reg), 0);
        QOR_ASSERT(copy->reg == reg);
        return copy;
    }
    if (r->reg >= 0) {
        moveTo(rm, r, reg);
    } else {
        // Evicting the other owners above has left the wanted registers free for this assignment.
        QORJITrmAssignRegister(rm, r, reg);
        QORJITrmLoadResource(contextOf(rm), rm, r);
    }
    pinFlags(rm, r);
    return r;
}

// Acts on a hint at no cost to other values: it takes a free register of the preferred set or does
// nothing. The value is loaded but not pinned, so it may be evicted again.
void QORJITrmPreferRegister(QORJITRegisterManager* rm, QORJITRMResource* r, uint32_t preferredSet,
                            uint32_t avoidSet) {
    if (r->reg >= 0) return;
    uint32_t freeRegs = rm->allocatable & ~rm->inUse & preferredSet & ~avoidSet;
    // A bit stays if the next register is free and preferred as well.
    if (r->registers == 2) freeRegs &= freeRegs >> 1;
    if (freeRegs == 0) return;
    QORJITrmAssignRegister(rm, r, highestBit(freeRegs));
    QORJITrmLoadResource(contextOf(rm), rm, r);
}

// A pin is a flag and not a count, so one call undoes any number of pins.
void QORJITrmUnpin(QORJITRegisterManager* rm, QORJITRMResource* r) {
    r->flags &= (uint16_t)~QOR_JIT_RM_PINNED;
    rm->pinned &= ~r->mask;
}

// Frees the resource's spill slots (phi slots stay reserved).
static void releaseSlots(QORJITRegisterManager* rm, QORJITRMResource* r) {
    if (r->spillSlot < 0 || (r->flags & QOR_JIT_RM_PHI_SLOT) != 0) return;
    QORJITRegisterState* s = QORJITrmContextState(contextOf(rm));
    for (int i = r->spillSlot; i < r->spillSlot + r->words; i++) {
        uint8_t& count = s->slotUseCounts[i];
        // Phi slots reserved with 255 and slots already free are passed over, so the count cannot
        // wrap below zero.
        if (count == 255 || count == 0) continue;
        count -= 1;
        // From here on QORJITrmAllocateSpill may give the slot to another value.
        if (count == 0) QORJITbitSetRemove(&s->slotsInUse, (uint32_t)i);
    }
}

static void freeResource(QORJITRegisterManager* rm, QORJITRMResource* r) {
    releaseSlots(rm, r);
    forgetRegister(rm, r);
    // The table may meanwhile name another resource, for instance after the local was read with a
    // different width, and that entry must stay.
    if ((r->flags & QOR_JIT_RM_LOCAL) != 0 && r->index < rm->localCount && rm->locals[r->index] == r)
        rm->locals[r->index] = nullptr;
    // Unlinking comes before toFreeList, which overwrites both links.
    unlinkLive(rm, r);
    toFreeList(rm, r);
}

// Ends one use. Null and already released resources are ignored. The pin goes even if uses remain,
// so a caller sharing the value must pin it again before relying on its register.
void QORJITrmRelease(QORJITRegisterManager* rm, QORJITRMResource* r) {
    if (r == nullptr || (r->flags & QOR_JIT_RM_RELEASED) != 0) return;
    QORJITrmUnpin(rm, r);
    r->refCount -= 1;
    // Locals and constants stay live at zero uses, so a later request can find them, perhaps still
    // in a register.
    if (r->refCount > 0 || keepsOwnCopy(r)) return;
    freeResource(rm, r);
}

void QORJITrmReleaseList(QORJITRegisterManager* rm, QORJITRMTempList list) {
    for (int i = 0; i < list.count; i++) QORJITrmRelease(rm, list.resources[i]);
}

// ---- Constants, locals, stack values ------------------------------------------------------

QORJITRMResource* QORJITrmFindConstant(QORJITRegisterManager* rm, int32_t value) {
    for (QORJITRMResource* r = rm->live; r != nullptr; r = r->next)
        if ((r->flags & QOR_JIT_RM_CONSTANT) != 0 && r->constant == value) return r;
    return nullptr;
}

// Equal constants share one resource with a count of uses. A new one gets no register here; the
// first pin builds the value.
QORJITRMResource* QORJITrmGetConstant(QORJITRegisterManager* rm, int32_t value) {
    QORJITRMResource* r = QORJITrmFindConstant(rm, value);
    if (r != nullptr) {
        r->refCount += 1;
        return r;
    }
    r = newResource(rm, 1);
    r->flags = QOR_JIT_RM_CONSTANT;
    r->constant = value;
    return r;
}

QORJITRMResource* QORJITrmGetConstantInRegister(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                                int32_t value) {
    QORJITRMResource* r = QORJITrmGetConstant(rm, value);
    QORJITrmPinToSet(rm, r, targetSet, avoidSet);
    return r;
}

// Returns the shared resource of the frame local with one more use. No load is emitted; that
// happens at the first pin.
QORJITRMResource* QORJITrmGetLocal(QORJITRegisterManager* rm, int words, bool isReference, int index) {
    QOR_ASSERT(index >= 0 && index < rm->localCount);
    QORJITRMResource* r = rm->locals[index];
    // A read with another width does not reuse the cached value. The new resource takes over the
    // table entry, while the old one stays live for its users.
    if (r != nullptr && r->words == words) {
        r->refCount += 1;
        return r;
    }
    r = newResource(rm, words);
    r->flags = (uint16_t)(QOR_JIT_RM_LOCAL | (isReference ? QOR_JIT_RM_REFERENCE : 0));
    r->index = (uint16_t)index;
    rm->locals[index] = r;
    return r;
}

QORJITRMResource* QORJITrmGetLocalPinned(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                         int words, bool isReference, bool pinned, int index) {
    QORJITRMResource* r = QORJITrmGetLocal(rm, words, isReference, index);
    QORJITrmPin(rm, r, targetSet, avoidSet);
    // The unpinned form still leaves the value loaded. If it is evicted later, the frame word
    // serves to load it again.
    if (!pinned) QORJITrmUnpin(rm, r);
    return r;
}

// The resource a local's frame words are cached in stops being that local:
// a value still in use keeps it as a dirty temporary in a register.
static void detachLocal(QORJITRegisterManager* rm, int index) {
    if (index < 0 || index >= rm->localCount) return;
    QORJITRMResource* old = rm->locals[index];
    if (old == nullptr) return;
    rm->locals[index] = nullptr;
    if (old->refCount <= 0) {
        freeResource(rm, old);
        return;
    }
    bool wasPinned = (old->flags & QOR_JIT_RM_PINNED) != 0;
    // Loads the old value while the LOCAL flag still directs the load to the frame word. This must
    // precede the store that overwrites the word, or the remaining users would see the new value.
    if (old->reg < 0) QORJITrmPin(rm, old, rm->allocatable, 0);
    if (!wasPinned) QORJITrmUnpin(rm, old);
    // With the frame word about to change, the register holds the sole copy; DIRTY makes an
    // eviction save it to a spill slot.
    old->flags = (uint16_t)((old->flags & ~QOR_JIT_RM_LOCAL) | QOR_JIT_RM_DIRTY);
    old->index = 0xffff;
}

void QORJITrmStoreLocal(QORJITRegisterManager* rm, QORJITRMResource* r, int words, bool isReference, int index) {
    QORJITContext* context = contextOf(rm);
    // For example, a one-word store to local 3 hits the second word of a two-word value cached for
    // local 2, so that value has to be detached as well.
    QORJITRegisterState* s = QORJITrmContextState(context);
    // A two-word local below may overlap the first word.
    if (index > 0 && rm->locals[index - 1] != nullptr && rm->locals[index - 1]->words == 2) detachLocal(rm, index - 1);
    for (int i = index; i < index + words; i++)
        if (rm->locals[i] != r) detachLocal(rm, i);
    // Done after the detaching, whose loads can evict r. The pin is left in place for the caller
    // to end.
    QORJITrmPin(rm, r, rm->allocatable, 0);
    QORCPUemitLocalAccess(context, words == 2 ? rm->ops.store64 : rm->ops.store32, r->reg, QOR_CPU_AREA_LOCAL, index);
    r->flags &= (uint16_t)~QOR_JIT_RM_DIRTY;
    // A temporary becomes the local's cached value; a shared value (a
    // constant, another local, a copy) stays what it is.
    if ((r->flags & (QOR_JIT_RM_LOCAL | QOR_JIT_RM_CONSTANT | QOR_JIT_RM_COPY | QOR_JIT_RM_PHI_SLOT)) == 0 &&
        r->words == words) {
        // The frame word is now the value's home, so its spill slot can serve others.
        releaseSlots(rm, r);
        r->spillSlot = -1;
        r->flags |= QOR_JIT_RM_LOCAL;
        r->index = (uint16_t)index;
        rm->locals[index] = r;
    }
    if (isReference) {
        // Keeps the set of locals holding references in step with the frame. A store of another
        // type clears each word it covers.
        QORJITbitSetAdd(context, &s->liveReferenceLocals, (uint32_t)index);
    } else {
        for (int i = index; i < index + words; i++) QORJITbitSetRemove(&s->liveReferenceLocals, (uint32_t)i);
    }
}

// The value stays on the operand stack until a pin gives it a register, when QORJITrmLoadResource
// pops it.
QORJITRMResource* QORJITrmNewStackResource(QORJITRegisterManager* rm, QORJITIRNode* node, int words) {
    QORJITRMResource* r = newResource(rm, words);
    r->flags = QOR_JIT_RM_STACK;
    r->node = node;
    return r;
}

void QORJITrmReloadResource(QORJITRegisterManager* rm, QORJITRMResource* r) {
    QOR_ASSERT(r->reg >= 0);
    QORCPUemitLocalAccess(contextOf(rm), QORJITrmStoreOpcode(rm, r), r->reg, QOR_CPU_AREA_LOCAL, 0);
}

// ---- Spill slots ------------------------------------------------------------------------------

static bool slotFree(QORJITRegisterState* s, int32_t slot) {
    return !QORJITbitSetHas(&s->slotsInUse, (uint32_t)slot);
}

int32_t QORJITrmAllocateSpill(QORJITContext* context, int words, bool isReference) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    // The search begins behind the phi slots and takes the first gap wide enough, so released
    // slots are used again before the area grows.
    int32_t slot = s->phiWords;
    while (!(slotFree(s, slot) && (words == 1 || slotFree(s, slot + 1)))) slot++;
    if (slot + words - 1 >= QOR_JIT_RM_MAX_SPILL_SLOTS) QORJITlimitExceeded(context, "exceeding max spill locations");
    // Rounds up to a multiple of 64: slot 63 with two words gives (63 + 2 + 63) / 64 * 64 = 128.
    int32_t need = (slot + words + 63) / 64 * 64;
    if (need > s->slotUseCapacity) {
        uint8_t* grown = (uint8_t*)QORJITmemAlloc(context, QOR_JIT_MEM_REGISTERS, (size_t)need);
        memcpy(grown, s->slotUseCounts, (size_t)s->slotUseCapacity);
        s->slotUseCounts = grown;
        s->slotUseCapacity = need;
    }
    for (int32_t i = slot; i < slot + words; i++) {
        QORJITbitSetAdd(context, &s->slotsInUse, (uint32_t)i);
        s->slotUseCounts[i] = 1;
        // A reused slot may carry the mark of its former value, so the mark is set or removed on
        // each allocation.
        if (words == 1 && isReference) {
            QORJITbitSetAdd(context, &s->referenceSlots, (uint32_t)i);
        } else {
            QORJITbitSetRemove(&s->referenceSlots, (uint32_t)i);
        }
    }
    // QORJITrmFinishBlock turns this high-water mark into the size of the spill area.
    if (slot + words - 1 > s->highestSpillSlot) s->highestSpillSlot = slot + words - 1;
    return slot;
}

// ---- Calls ------------------------------------------------------------------------------------

// Frees a register before a call: an argument without a further use is
// dropped, any other dirty temporary is saved to its spill slot first.
static void flushRegister(QORJITRegisterManager* rm, int reg, uint32_t argumentMask) {
    QORJITRMResource* r = rm->registers[reg];
    if (r == nullptr) return;
    QORJITrmUnpin(rm, r);
    // With its last use being the call, the argument need not be saved. Its register is given up
    // in the tables only, so the content is still there for the call.
    if ((argumentMask & bit(reg)) != 0 && r->refCount <= 1) {
        r->flags &= (uint16_t)~QOR_JIT_RM_DIRTY;
    } else {
        saveToSpill(rm, r);
    }
    forgetRegister(rm, r);
}

void QORJITrmFlushForCall(QORJITContext* context, uint32_t argumentMask, uint32_t survivingMask) {
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    for (int reg = 0; reg < 15; reg++) {
        if ((rm->inUse & ~rm->fixed & bit(reg)) == 0) continue;
        QORJITRMResource* r = rm->registers[reg];
        bool reference = r != nullptr && (r->flags & QOR_JIT_RM_REFERENCE) != 0;
        // A reference leaves its register even if the call preserves that register, so it is not
        // kept in a register across the call. A pair is given up whole as soon as one half has to
        // go.
        if (reference || (survivingMask & bit(reg)) == 0) flushRegister(rm, reg, argumentMask);
    }
    QORJITrmCheck(rm);
}

// Unlike QORJITrmFlushForCall, this leaves references in callee-saved registers unless those
// registers carry arguments.
void QORJITrmKillCallerSaved(QORJITContext* context, uint32_t argumentMask) {
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    for (int reg = 0; reg < 15; reg++) {
        if ((rm->inUse & ~rm->fixed & bit(reg)) == 0) continue;
        if ((QOR_JIT_RM_CALLEE_SAVED & bit(reg)) != 0 && (argumentMask & bit(reg)) == 0) continue;
        flushRegister(rm, reg, argumentMask);
    }
    QORJITrmCheck(rm);
}

// Register values that a GC check point saves: phi values arriving in
// registers (index = their phi slot) holding references or living outside
// keepMask.
static bool needsSave(const QORJITRMResource* r, uint32_t keepMask) {
    // Locals are excluded because their index is a frame local's number, not a phi slot.
    if (r->reg < 0 || r->index == 0xffff || (r->flags & (QOR_JIT_RM_LOCAL | QOR_JIT_RM_CONSTANT)) != 0) return false;
    // A pair needs saving as soon as one of its registers lies outside keepMask.
    return (r->flags & QOR_JIT_RM_REFERENCE) != 0 || (r->mask & ~keepMask) != 0;
}

// Uses the same test as QORJITrmSaveForCall, so for the same state and mask it gives the number of
// values that call stores.
int QORJITrmCountSavesNeeded(QORJITContext* context, uint32_t keepMask) {
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    int n = 0;
    for (QORJITRMResource* r = rm->live; r != nullptr; r = r->next)
        if (needsSave(r, keepMask)) n++;
    return n;
}

void QORJITrmSaveForCall(QORJITContext* context, uint32_t keepMask) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    for (QORJITRMResource* r = rm->live; r != nullptr; r = r->next) {
        if (!needsSave(r, keepMask)) continue;
        // The value goes to its own phi slot, which is reserved, so nothing needs allocating. The
        // resource keeps its register, which lets the restore select the same values if it gets
        // the same keepMask.
        QORCPUemitLocalAccess(context, QORJITrmStoreOpcode(rm, r), r->reg, QOR_CPU_AREA_SPILL, r->index);
        // The slot is marked as a reference for the duration of the call; the restore takes the
        // mark away again.
        if ((r->flags & QOR_JIT_RM_REFERENCE) != 0) QORJITbitSetAdd(context, &s->referenceSlots, r->index);
    }
}

void QORJITrmRestoreAfterCall(QORJITContext* context, uint32_t keepMask) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    for (QORJITRMResource* r = rm->live; r != nullptr; r = r->next) {
        if (!needsSave(r, keepMask)) continue;
        // Loads whatever the slot holds after the call, into the register the resource still owns.
        QORCPUemitLocalAccess(context, QORJITrmLoadOpcode(rm, r), r->reg, QOR_CPU_AREA_SPILL, r->index);
        if ((r->flags & QOR_JIT_RM_REFERENCE) != 0) QORJITbitSetRemove(&s->referenceSlots, r->index);
    }
}

// ---- Phi values -------------------------------------------------------------------------------

int QORJITrmTakePhiRegister(uint32_t* pool, int words) {
    // Takes the lowest fitting register. For a pair, a pool of 0xB gives 0xB & 0x5 = 1, so r0:r1
    // is taken and 0x8 remains. The result depends on the order of the calls, so both sides of an
    // edge must ask in the same order.
    uint32_t v = words == 2 ? *pool & (*pool >> 1) : *pool;
    // The pool is left unchanged, so a narrower request can still succeed after a pair did not
    // fit.
    if (v == 0) return -1;
    int reg = __builtin_ctz(v);
    *pool &= ~maskFor(reg, words);
    return reg;
}

QORJITRMResource* QORJITrmIncomingPhi(QORJITContext* context, int reg, int words, bool isReference,
                                      int phiWordOffset, int32_t useCount) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    QORJITRMResource* r = newResource(rm, words);
    // Replaces the single use set by newResource with the number of uses the phi value has in this
    // block.
    r->refCount = useCount;
    r->index = (uint16_t)phiWordOffset;
    r->flags = (uint16_t)(QOR_JIT_RM_BOUND | (isReference ? QOR_JIT_RM_REFERENCE : 0));
    if (reg >= 0) {
        QORJITrmAssignRegister(rm, r, reg);
        // The phi slot does not hold a value that arrives in a register, so an eviction has to
        // store it.
        r->flags |= QOR_JIT_RM_DIRTY;
    } else {
        // The value is already in its reserved slot: the first pin loads it from there, and
        // releaseSlots leaves the slot alone.
        r->flags |= QOR_JIT_RM_PHI_SLOT;
        r->spillSlot = (int16_t)phiWordOffset;
        if (isReference) QORJITbitSetAdd(context, &s->referenceSlots, (uint32_t)phiWordOffset);
    }
    return r;
}

bool QORJITrmAssignPhiSlot(QORJITContext* context, int phiWordOffset, QORJITRMResource* r, int words,
                           bool isReference) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    if ((r->flags & QOR_JIT_RM_PHI_SLOT) != 0) {
        // A value that lives in this very slot needs no store. For another phi slot the method
        // returns false without having emitted anything or released r.
        if (r->spillSlot != phiWordOffset) return false;
    } else {
        QORJITrmPin(rm, r, rm->allocatable, 0);
        QORCPUemitLocalAccess(context, words == 2 ? rm->ops.store64 : rm->ops.store32, r->reg, QOR_CPU_AREA_SPILL,
                              phiWordOffset);
    }
    // Ends the use that the edge had of the value; the store is done by now.
    QORJITrmRelease(rm, r);
    for (int i = phiWordOffset; i < phiWordOffset + words; i++) {
        if (isReference && words == 1) {
            QORJITbitSetAdd(context, &s->referenceSlots, (uint32_t)i);
        } else {
            QORJITbitSetRemove(&s->referenceSlots, (uint32_t)i);
        }
    }
    return true;
}

// ---- Locals passed in registers between blocks --------------------------------------------

static int wordsOfNode(const QORJITIRNode* node) { return QORJITirTypeIs64(QORJITirType(node)) ? 2 : 1; }

// The block's boundary state, made on first use (no registers).
static QORJITRegisterBoundary* boundaryOf(QORJITContext* context, QORJITBlock* block) {
    if (block->boundary == nullptr) {
        QORJITRegisterBoundary* b =
            (QORJITRegisterBoundary*)QORJITmemAlloc(context, QOR_JIT_MEM_REGISTERS, sizeof(QORJITRegisterBoundary));
        for (int8_t& reg : b->slotRegisters) reg = -1;
        block->boundary = b;
    }
    return block->boundary;
}

// Follows a chain of IDENT nodes to the value underneath and accepts null, which it returns.
static const QORJITIRNode* throughIdent(const QORJITIRNode* n) {
    while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
    return n;
}

// The LOCAL node that register-local slot k of block holds, or null.
static const QORJITIRNode* slotLocal(const QORJITBlock* block, int k) {
    const QORJITIRNode* n = throughIdent(block->registerLocalSlots.slots[k]);
    return n != nullptr && QORJITirOp(n) == QOR_JIT_OP_LOCAL ? n : nullptr;
}

static int slotCountOf(const QORJITBlock* block) {
    int n = block->registerLocalSlots.slotCount;
    // The limit keeps the slot loops inside the fixed number of entries, whatever the block's
    // count says.
    return n < (int)QOR_JIT_REGISTER_LOCAL_SLOTS ? n : (int)QOR_JIT_REGISTER_LOCAL_SLOTS;
}

// The predecessor asks this about its target and the target asks it about itself. Both must get
// the same answer, or the target would expect registers that nobody filled.
bool QORJITrmReceivesLocals(QORJITContext* context, const QORJITBlock* block) {
    if (QORJITcontextOptions(context)->XregisterLocals == 0) return false;
    // Handler entries and subroutine return points are entered by jumps
    // that bring no locals into registers; phi values arriving in a block
    // take the same registers.
    if ((block->flags & (QOR_JIT_BLOCK_HANDLER | QOR_JIT_BLOCK_RETURN_POINT)) != 0 || block->phiCount > 0) return false;
    for (int k = 0; k < slotCountOf(block); k++)
        if (slotLocal(block, k) != nullptr) return true;
    return false;
}

// Depends only on the block's slots, so each predecessor and the block itself compute the same
// registers. Returns their mask.
uint32_t QORJITrmSlotRegisters(const QORJITBlock* block, int8_t registers[6]) {
    uint32_t pool = QOR_JIT_RM_PHI_POOL;
    uint32_t taken = 0;
    for (int k = 0; k < (int)QOR_JIT_REGISTER_LOCAL_SLOTS; k++) registers[k] = -1;
    for (int k = 0; k < slotCountOf(block); k++) {
        const QORJITIRNode* local = slotLocal(block, k);
        if (local == nullptr) {
            QORJITrmTakePhiRegister(&pool, 1); // an empty slot keeps its register unused
            continue;
        }
        int words = wordsOfNode(local);
        // When the pool runs out this is -1, and that local is then read from its frame word
        // instead of being passed.
        int reg = QORJITrmTakePhiRegister(&pool, words);
        registers[k] = (int8_t)reg;
        if (reg >= 0) taken |= maskFor(reg, words);
    }
    return taken;
}

void QORJITrmEndBlock(QORJITContext* context, QORJITBlock* block) {
    if (!QORJITrmReceivesLocals(context, block)) return;
    QORJITRegisterBoundary* b = boundaryOf(context, block);
    // Recorded in the block's boundary, where successorRegister finds it when a predecessor looks
    // for a register hint.
    b->localMask = QORJITrmSlotRegisters(block, b->slotRegisters);
}

// At the start of a block entered only by edges that brought its locals
// into their registers: the manager knows them there (clean, no uses).
static void bindLocals(QORJITContext* context, QORJITBlock* block) {
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    int8_t regs[6];
    QORJITrmSlotRegisters(block, regs);
    for (int k = 0; k < slotCountOf(block); k++) {
        const QORJITIRNode* local = slotLocal(block, k);
        if (local == nullptr || regs[k] < 0) continue;
        int index = QORJITirIndex(local);
        int words = wordsOfNode(local);
        // Skips a local that lies outside the frame's locals or that an earlier slot has already
        // bound.
        if (index + words > rm->localCount || rm->locals[index] != nullptr) continue;
        QORJITRMResource* r = newResource(rm, words);
        // Nothing has used the value yet. As a local it stays cached at zero uses, and the first
        // QORJITrmGetLocal raises the count to 1.
        r->refCount = 0;
        r->flags = (uint16_t)(QOR_JIT_RM_LOCAL | (QORJITirType(local) == QOR_JIT_TYPE_OBJECT ? QOR_JIT_RM_REFERENCE : 0));
        r->index = (uint16_t)index;
        rm->locals[index] = r;
        // No load is emitted, because each incoming edge has filled the register.
        QORJITrmAssignRegister(rm, r, regs[k]);
    }
}

void QORJITrmSyncLocals(QORJITContext* context, QORJITBlock* target, int flag) {
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    int8_t regs[6];
    QORJITrmSlotRegisters(target, regs);
    for (int k = 0; k < slotCountOf(target); k++) {
        const QORJITIRNode* local = slotLocal(target, k);
        int reg = regs[k];
        if (local == nullptr || reg < 0) continue;
        int index = QORJITirIndex(local);
        int words = wordsOfNode(local);
        if (index + words > rm->localCount) continue;
        QORJITRMResource* r = rm->locals[index];
        // A cached value of another width cannot serve, so QORJITrmGetLocal makes a fresh one
        // below.
        if (r != nullptr && r->words != words) r = nullptr;
        uint32_t want = maskFor(reg, words);
        // Another value pinned there would be overwritten, and a pinned
        // value overlapping the registers cannot be copied into them.
        bool blocked = false;
        for (int i = reg; i < reg + words; i++)
            if ((rm->pinned & bit(i)) != 0 && rm->registers[i] != r) blocked = true;
        // For example, a value pinned in r5:r6 and wanted in r4:r5 would need a copy that
        // overwrites its own pinned low word.
        if (r != nullptr && r->reg >= 0 && r->reg != reg && (r->flags & QOR_JIT_RM_PINNED) != 0 && (r->mask & want) != 0)
            blocked = true;
        if (blocked) QORJITrefuse(context, "a register-passed local's register is pinned");
        // No use is taken and no entry made in cachedLocals, so QORJITrmSyncLocalsAtEnd will not
        // release it.
        if (r != nullptr && r->reg == reg && (r->flags & QOR_JIT_RM_PINNED) != 0) continue; // held there by its user
        // After a GC check point the frame word is the value.
        if (r != nullptr && flag != 0 && (r->flags & QOR_JIT_RM_PINNED) == 0) forgetRegister(rm, r);
        // The edge holds one use of the local until QORJITrmSyncLocalsAtEnd.
        if (r != nullptr) {
            r->refCount += 1;
        } else {
            r = QORJITrmGetLocal(rm, words, QORJITirType(local) == QOR_JIT_TYPE_OBJECT, index);
        }
        // The returned resource is kept because it can be a copy. A local with one use goes to 2,
        // gives one to the copy and is back at 1; releasing the copy then frees just the copy.
        rm->cachedLocals[index] = QORJITrmPinToRegister(rm, r, reg);
    }
    QORJITrmCheck(rm);
}

void QORJITrmSyncLocalsAtBranch(QORJITContext* context, QORJITBlock* target, int flag) {
    if (!QORJITrmReceivesLocals(context, target)) return;
    QORJITrmSyncLocals(context, target, flag);
}

// Second half of the edge: releases what QORJITrmSyncLocals pinned. If that did not run for this
// target, the cachedLocals entries are null and nothing happens.
void QORJITrmSyncLocalsAtEnd(QORJITContext* context, QORJITBlock* target) {
    if (QORJITcontextOptions(context)->XregisterLocals == 0) return;
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    for (int k = 0; k < slotCountOf(target); k++) {
        const QORJITIRNode* local = slotLocal(target, k);
        if (local == nullptr) continue;
        int index = QORJITirIndex(local);
        if (index >= rm->localCount) continue;
        QORJITRMResource* r = rm->cachedLocals[index];
        if (r == nullptr) continue;
        // Cleared before the release, so that a second slot naming the same local cannot release
        // it twice.
        rm->cachedLocals[index] = nullptr;
        QORJITrmRelease(rm, r); // a copy made for the edge is freed here
    }
    QORJITrmCheck(rm);
}

// ---- Register hints ------------------------------------------------------------------------

static void setHint(QORJITIRNode* node, int reg) {
    // The first register hint wins; registerPassing 1 means that preferredRegister already names a
    // register.
    if (node == nullptr || reg < 0 || node->registerPassing == 1) return;
    node->registerPassing = 1;
    node->preferredRegister = (int16_t)reg;
}

// The register that frame slot frameSlot takes in the first successor of
// block, from record start on, whose register-local slots hold it in a
// slot with a register; -1 when there is none.
static int successorRegister(const QORJITBlock* block, int start, uint32_t frameSlot) {
    for (int i = start < 0 ? 0 : start; i < block->successorCount; i++) {
        const QORJITBlock* s = block->successorRecords[i].block;
        // A successor without a boundary has no registers recorded, so the search goes on to the
        // next edge.
        if (s == nullptr || s->boundary == nullptr) continue;
        int k = QORJITfindPhiIndex(s, frameSlot);
        if (k >= 0 && k < (int)QOR_JIT_REGISTER_LOCAL_SLOTS && s->boundary->slotRegisters[k] >= 0)
            return s->boundary->slotRegisters[k];
    }
    return -1;
}

void QORJITrmAssignPhiRegisters(QORJITContext* context, QORJITIRNode* assign) {
    const QORJITBlock* b = QORJITrmContextState(context)->currentBlock;
    // With registerPassing 2, preferredRegister does not hold a register but a count of
    // assignments, which is compared with the successor records below.
    if (b == nullptr || assign->registerPassing != 2 || b->successorCount == 0) return;
    const QORJITIRNode* dest = QORJITirLeft(assign);
    if (dest == nullptr || QORJITirOp(dest) != QOR_JIT_OP_LOCAL) return;
    // The first edge taken after the assignment.
    int start = b->successorCount - 1;
    for (int i = 0; i < b->successorCount; i++) {
        // With a count of 2 and records at 1, 2 and 4, the third record is chosen. If no record is
        // higher, the last one stays selected.
        if (b->successorRecords[i].assignmentCount > assign->preferredRegister) {
            start = i;
            break;
        }
    }
    // The hint goes to the assigned value, so that it can be computed in the register the edge
    // will want.
    setHint(QORJITirRight(assign), successorRegister(b, start, QORJITirIndex(dest)));
}

void QORJITrmPrepareLocalPhi(QORJITContext* context, QORJITIRNode* local) {
    if (local->registerPassing != 3) return;
    int records = local->preferredRegister; // the block's successor records when the read was built
    // Reset before the search, because without a hint the record number left in preferredRegister
    // could be taken for a register.
    local->registerPassing = 0;
    local->preferredRegister = -1;
    const QORJITBlock* b = QORJITrmContextState(context)->currentBlock;
    if (b == nullptr || b->successorCount == 0) return;
    // The number is limited to the last record: 3 of 3 records gives 2, while 1 stays 1.
    int start = records >= b->successorCount ? b->successorCount - 1 : records;
    setHint(local, successorRegister(b, start, QORJITirIndex(local)));
}

// Passes the register chosen for the phi value on to the node that defines it, which can spare the
// move in QORJITrmPinPhis. The successor's QORJITrmBeginBlock must have made that choice.
void QORJITrmNotePhiLocal(QORJITContext* context, QORJITIRNode* defineValue) {
    (void)context;
    const QORJITIRNode* used = QORJITirRight(defineValue);
    if (used == nullptr || QORJITirIndexByte(used) == 0) return;
    if (used->registerPassing != 1 || used->preferredRegister < 0) return;
    setHint(QORJITirLeft(defineValue), used->preferredRegister);
}

// ---- Blocks and nodes ---------------------------------------------------------------------

void QORJITrmBeginBlock(QORJITContext* context, QORJITBlock* block) {
    bool registers = QORJITcontextOptions(context)->XregisterPhis != 0;
    uint32_t pool = QOR_JIT_RM_PHI_POOL;
    for (int16_t i = 0; i < block->phiCount; i++) {
        QORJITIRNode* used = block->phiArray[i];
        int reg = -1;
        // Phi values get registers in array order. Once the pool has none that fits, reg stays -1
        // and the value travels through its phi slot.
        if (registers && QORJITirIndexByte(used) != 0) reg = QORJITrmTakePhiRegister(&pool, wordsOfNode(used));
        // registerPassing 1: the value arrives in preferredRegister.
        used->registerPassing = reg >= 0 ? 1 : 0;
        used->preferredRegister = (int16_t)reg;
    }
    // The boundary records the registers taken from the pool for phi values.
    if (block->phiCount > 0) boundaryOf(context, block)->phiMask = QOR_JIT_RM_PHI_POOL & ~pool;
}

void QORJITrmStartBlock(QORJITContext* context, QORJITBlock* block) {
    QORJITRegisterState* s = QORJITrmContextState(context);
    QORJITRegisterManager* rm = &s->manager;
    QORJITrmResetForBlock(context);
    QORJITbitSetCopy(context, &s->liveReferenceLocals, &block->incomingLive);
    // Runs backwards because newResource puts each resource at the head of the live list, which
    // thus ends up in phi order.
    for (int16_t i = (int16_t)(block->phiCount - 1); i >= 0; i--) {
        QORJITIRNode* used = block->phiArray[i];
        bool reference = QORJITirType(used) == QOR_JIT_TYPE_OBJECT;
        QORJITRMResource* r = QORJITrmIncomingPhi(context, used->preferredRegister, wordsOfNode(used), reference,
                                                  QORJITirIndex(used), used->refCount);
        r->node = used;
        // The phi node remembers its resource, so that later uses of the node can find it.
        used->operand2 = (QORWord)r;
    }
    s->currentBlock = block;
    block->logicalPc = context->logicalPc;
    // The exception dispatch enters a handler here with the frame as the map says.
    if ((block->flags & QOR_JIT_BLOCK_HANDLER) != 0) QORJITcaptureStackMap(context, 0);
    if (QORJITrmReceivesLocals(context, block)) {
        bool first = (QORJITBlock*)context->blockList.first == block;
        if (first || (block->flags & QOR_JIT_BLOCK_LOOP_HEAD) != 0) {
            // The method's entry and loop heads load their locals themselves;
            // branches from blocks that brought them in land behind the loads.
            block->preloadPc = context->logicalPc;
            // After the reset nothing is cached, so each local is loaded from its frame word into
            // its agreed register.
            QORJITrmSyncLocals(context, block, 1);
            // Drops the uses and pins taken for the edge. The locals stay cached in their
            // registers with no uses, the same state that bindLocals sets up.
            QORJITrmSyncLocalsAtEnd(context, block);
            block->logicalPc = context->logicalPc;
        } else {
            bindLocals(context, block);
        }
    }
    // Narrowed last, so the loads above could still use the full set.
    if (block->pinnedMask != 0) rm->allocatable = block->pinnedMask;
    QORJITrmCheck(rm);
}

// Ends the restriction to pinnedMask; the later allocations of the block may use the full set
// again. A block without a mask is left alone.
void QORJITrmResetSandbox(QORJITRegisterManager* rm, QORJITBlock* block) {
    if (block->pinnedMask == 0) return;
    rm->allocatable = QOR_JIT_RM_ALLOCATABLE;
    block->pinnedMask = 0;
}

// Hands a freshly computed value over to its node. The order counts: DIRTY must be set before the
// unpin, for once unpinned the value can be evicted, and a clean one would not be stored.
void QORJITrmBindToNode(QORJITRegisterManager* rm, QORJITRMResource* r, QORJITIRNode* node) {
    r->flags |= QOR_JIT_RM_BOUND;
    if (node == nullptr) {
        r->flags |= QOR_JIT_RM_DIRTY;
        QORJITrmUnpin(rm, r);
        return;
    }
    // A value read from the very local the resource caches is not dirty.
    bool readsOwnLocal = QORJITirOp(node) == QOR_JIT_OP_LOCAL && (r->flags & QOR_JIT_RM_LOCAL) != 0 &&
                         QORJITirIndex(node) == r->index;
    if (!readsOwnLocal) r->flags |= QOR_JIT_RM_DIRTY;
    // The resource already has one use, so a node with 3 uses adds 2.
    if (node->refCount > 1) r->refCount += node->refCount - 1;
    // Only IDENT nodes get this link, and QORJITrmResourceOfNode accepts no others.
    if (QORJITirOp(node) == QOR_JIT_OP_IDENT) node->annotation = (QORWord)r;
    if (QORJITirType(node) == QOR_JIT_TYPE_OBJECT) r->flags |= QOR_JIT_RM_REFERENCE;
    r->node = node;
    QORJITrmUnpin(rm, r);
}

QORJITRMResource* QORJITrmResourceOfNode(QORJITRegisterManager* rm, QORJITIRNode* node) {
    (void)rm;
    if (node == nullptr || QORJITirOp(node) != QOR_JIT_OP_IDENT) return nullptr;
    QORJITRMResource* r = (QORJITRMResource*)node->annotation;
    // The annotation can outlive the resource, so a released one is reported as absent.
    if (r == nullptr || (r->flags & QOR_JIT_RM_RELEASED) != 0) return nullptr;
    return r;
}

bool QORJITrmAssignPhiValue(QORJITContext* context, QORJITIRNode* defineValue, QORJITRMResource* r, int words) {
    QORJITIRNode* used = QORJITirRight(defineValue);
    if (used->preferredRegister >= 0) {
        // For a register phi the value is just noted here. QORJITrmPinPhis moves it into place at
        // the edge, when no further values need computing.
        defineValue->annotation = (QORWord)r;
        return true;
    }
    defineValue->annotation = 0;
    // A slot phi is stored at once and r is released. False means that the value sits in a
    // different phi slot and nothing was done.
    return QORJITrmAssignPhiSlot(context, QORJITirIndex(used), r, words, QORJITirType(used) == QOR_JIT_TYPE_OBJECT);
}

// Used twice around an edge: with pin set it places the noted values in their registers, and with
// pin 0 it releases them. The node carries the successor block and its array of defining nodes.
void QORJITrmPinPhis(QORJITContext* context, QORJITIRNode* phisNode, int pin) {
    QORJITRegisterManager* rm = QORJITrmState(context, 0);
    QORJITBlock* successor = (QORJITBlock*)phisNode->operand1;
    QORJITIRNode** defines = (QORJITIRNode**)phisNode->operand2;
    for (int16_t i = 0; i < successor->phiCount; i++) {
        QORJITIRNode* d = defines[i];
        if (d == nullptr) continue;
        QORJITRMResource* r = (QORJITRMResource*)d->annotation;
        int reg = QORJITirRight(d)->preferredRegister;
        if (r == nullptr || reg < 0) continue;
        if (pin != 0) {
            // Placed values stay pinned, so later ones cannot displace them, and a value feeding
            // two phis gets a copy for the second. The returned resource replaces the annotation,
            // so that the release call ends the right one.
            d->annotation = (QORWord)QORJITrmPinToRegister(rm, r, reg);
        } else {
            QORJITrmRelease(rm, r);
            d->annotation = 0;
        }
    }
}
