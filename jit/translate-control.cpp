// translate-control.cpp: the switches (a nearly dense lookupswitch becomes
// a test for its one outlier and a table switch), jsr and ret.
#include "jit/translate-control.h"

#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "jit/blocks.h"
#include "jit/ir.h"
#include "jit/translate-access.h"

static int32_t readS32(const uint8_t* p) { return (int32_t)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]); }
static int32_t readS16(const uint8_t* p) { return (int16_t)(p[0] << 8 | p[1]); }

static QORJITBlock* nextInList(QORJITBlock* b) { return (QORJITBlock*)b->link.next; }

static QORJITIRNode* popKey(QORJITContext* context) {
    QORJITOperandStack* s = context->operandStack;
    if (s->top == 0) QORJITrefuse(context, "operand stack underflow");
    return s->items[--s->top];
}

int QORJITtranslateConditionalBranch(QORJITContext* context, QORJITBlock* b, unsigned type, uint32_t condition,
                                     QORJITIRNode* right, QORJITIRNode* left, QORJITBlock* target,
                                     uint8_t branchFlags) {
    QORJITMethodContext* m = context->currentMethodContext;
    bool nullTest = type == QOR_JIT_TYPE_OBJECT && condition == QOR_JIT_COND_EQ &&
                    QORJITirShape(right) == QOR_JIT_SHAPE_CONSTANT && QORJITirOp(right) == QOR_JIT_OP_REFERENCE_CONST &&
                    QORJITirValue(right) == 0;
    if (nullTest && QORJITisKnownNonNull(context, b, left)) {
        // Never taken; what the operands do still happens, in order.
        QORJITflushStack(context, b);
        if (left->flags & QOR_JIT_NODE_EFFECTS) QORJITflushNode(context, b, left);
        return 1;
    }
    if (type == QOR_JIT_TYPE_INT && QORJITirShape(left) == QOR_JIT_SHAPE_CONSTANT &&
        QORJITirShape(right) == QOR_JIT_SHAPE_CONSTANT) {
        int32_t x = QORJITirValue(left), y = QORJITirValue(right);
        bool taken = false;
        switch (condition) {
        case QOR_JIT_COND_LT: taken = x < y; break;
        case QOR_JIT_COND_LE: taken = x <= y; break;
        case QOR_JIT_COND_EQ: taken = x == y; break;
        case QOR_JIT_COND_GE: taken = x >= y; break;
        case QOR_JIT_COND_GT: taken = x > y; break;
        default: taken = x != y; break;
        }
        if (!taken) return 1;
        m->stop = 1;
        // Into the next block: nothing is emitted, the block falls into it.
        if (target == nextInList(b)) return 1;
        QORJITjumpToBlock(context, b, target);
        return 0;
    }
    QORJITBranchNode* br = QORJITirNewBranch(context, left, right, type, condition, target, branchFlags);
    QORJITendBlock(context, b, target, left, right, &br->node, 0);
    QORJITrecordSuccessor(context, b, target, 1, 1);
    // The fall-through path sees the reference non-null.
    if (nullTest) QORJITnoteNullChecked(context, b, left);
    return 1;
}

// The target of a switch entry; a pc outside the code cannot be compiled.
static QORJITBlock* switchTarget(QORJITContext* context, QORJITMethodContext* m, uint32_t pcOffset, int32_t offset) {
    int64_t pc = (int64_t)pcOffset + offset;
    QORJITBlock* t = pc >= 0 && pc < (int64_t)m->code->codeLength ? m->blockTable[pc] : nullptr;
    if (t == nullptr) QORJITrefuse(context, "a switch target without a block");
    return t;
}

// A transfer to a loop head is a GC check site.
static void countLoopHead(QORJITContext* context, const QORJITBlock* target) {
    if (target->flags & QOR_JIT_BLOCK_LOOP_HEAD) context->gcCheckCount++;
}

// Ends b towards the switch's default (with the key and the switch as the
// branch root) and then towards every other target once; the operand stack
// is handed to each as phi values.
static void endSwitch(QORJITContext* context, QORJITBlock* b, QORJITIRNode* key, QORJITIRNode* sw,
                      QORJITBlock* defaultBlock, QORJITBlock* const* targets, int32_t count, size_t stride) {
    QORJITblockResetLocals(defaultBlock);
    QORJITendBlock(context, b, defaultBlock, key, nullptr, sw, 0);
    countLoopHead(context, defaultBlock);
    for (int32_t i = 0; i < count; i++) {
        QORJITBlock* t = *(QORJITBlock* const*)((const char*)targets + (size_t)i * stride);
        bool seen = t == defaultBlock;
        for (int32_t j = 0; j < i && !seen; j++)
            seen = *(QORJITBlock* const*)((const char*)targets + (size_t)j * stride) == t;
        if (seen) continue;
        QORJITblockResetLocals(t);
        QORJITendBlock(context, b, t, nullptr, nullptr, nullptr, 0);
        countLoopHead(context, t);
    }
}

static void translateTableSwitch(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t pcOffset) {
    const uint8_t* p = m->codeStart + ((pcOffset + 4) & ~3u);
    QORJITBlock* defaultBlock = switchTarget(context, m, pcOffset, readS32(p));
    int32_t low = readS32(p + 4), high = readS32(p + 8);
    QORJITIRNode* key = popKey(context);
    QORJITTableSwitchNode* sw = QORJITirNewTableSwitch(context, low, high, key, defaultBlock);
    for (int32_t i = 0; i < sw->count; i++) sw->targets[i] = switchTarget(context, m, pcOffset, readS32(p + 12 + 4 * i));
    endSwitch(context, b, key, &sw->node, defaultBlock, sw->targets, sw->count, sizeof(QORJITBlock*));
}

// The pair left out of an otherwise consecutive run of match values, when
// there are more than four pairs and the one gap lies after the first pair
// or before the last: its index, else -1.
int32_t QORJITlookupSwitchOutlier(const int32_t* matches, int32_t count) {
    if (count <= 4) return -1;
    int32_t gaps = 0, at = -1;
    for (int32_t i = 0; i + 1 < count; i++) {
        if ((int64_t)matches[i + 1] == (int64_t)matches[i] + 1) continue;
        gaps++;
        at = i;
    }
    if (gaps != 1) return -1;
    if (at == 0) return 0;
    if (at == count - 2) return count - 1;
    return -1;
}

static void translateLookupSwitch(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t pcOffset) {
    const uint8_t* p = m->codeStart + ((pcOffset + 4) & ~3u);
    QORJITBlock* defaultBlock = switchTarget(context, m, pcOffset, readS32(p));
    int32_t count = readS32(p + 4);
    if (count < 0) QORJITrefuse(context, "a lookupswitch with a negative pair count");
    QORJITIRNode* key = popKey(context);
    int32_t* matches = (int32_t*)QORJITmemAlloc(context, QOR_JIT_MEM_NODES, ((size_t)count + 1) * sizeof(int32_t));
    for (int32_t i = 0; i < count; i++) matches[i] = readS32(p + 8 + 8 * i);
    int32_t outlier = QORJITlookupSwitchOutlier(matches, count);
    if (outlier < 0) {
        QORJITLookupSwitchNode* sw = QORJITirNewLookupSwitch(context, defaultBlock, key, count);
        for (int32_t i = 0; i < count; i++)
            sw->pairs[i] = QORJITLookupPair{matches[i], switchTarget(context, m, pcOffset, readS32(p + 12 + 8 * i))};
        endSwitch(context, b, key, &sw->node, defaultBlock, &sw->pairs[0].target, count, sizeof(QORJITLookupPair));
        return;
    }
    // The outlier's test, then a table switch over the consecutive rest.
    QORJITBlock* outlierTarget = switchTarget(context, m, pcOffset, readS32(p + 12 + 8 * outlier));
    QORJITIRNode* constant =
        QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_ICONST_32, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_INT),
                            matches[outlier]);
    QORJITBranchNode* br =
        QORJITirNewBranch(context, key, constant, QOR_JIT_TYPE_INT, QOR_JIT_COND_EQ, outlierTarget, 0);
    QORJITendBlock(context, b, outlierTarget, key, constant, &br->node, 0);
    QORJITrecordSuccessor(context, b, outlierTarget, 1, 1); // counts a loop-head target
    int32_t first = outlier == 0 ? 1 : 0;
    int32_t rest = count - 1;
    QORJITTableSwitchNode* sw =
        QORJITirNewTableSwitch(context, matches[first], matches[first + rest - 1], key, defaultBlock);
    for (int32_t i = 0; i < rest; i++)
        sw->targets[i] = switchTarget(context, m, pcOffset, readS32(p + 12 + 8 * (first + i)));
    endSwitch(context, b, key, &sw->node, defaultBlock, sw->targets, sw->count, sizeof(QORJITBlock*));
}

static void translateJsr(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, const uint8_t* insn,
                         uint32_t pcOffset) {
    int32_t off = insn[0] == QOR_OPC_jsr ? readS16(insn + 1) : readS32(insn + 1);
    QORJITBlock* target = switchTarget(context, m, pcOffset, off);
    m->stop = 1;
    // The subroutine's entry must be reached by the JSR, not by falling in.
    if (target == nextInList(b)) QORJITrefuse(context, "a jsr to the block that follows it");
    QORJITIRNode* jsr = QORJITirNewDataNode(context, QORJITirTag(QOR_JIT_OP_JSR, QOR_JIT_SHAPE_DATA, 0), (QORWord)target);
    jsr->flags |= QOR_JIT_NODE_EFFECT;
    QORJITendBlock(context, b, target, nullptr, nullptr, jsr, 1);
    QORJITrecordSuccessor(context, b, target, 0, 1); // counts a loop-head target
}

// The local a subroutine's first instruction stores its return address
// into (block discovery makes sure it is an astore).
static int32_t returnAddressLocal(const QORJITMethodContext* m, uint32_t entryPc) {
    const uint8_t* c = m->codeStart + entryPc;
    if (c[0] >= QOR_OPC_astore_0 && c[0] <= QOR_OPC_astore_3) return c[0] - QOR_OPC_astore_0;
    if (c[0] == QOR_OPC_astore) return c[1];
    if (c[0] == QOR_OPC_wide) return c[2] << 8 | c[3];
    return -1;
}

void QORJITtranslateRet(QORJITContext* context, QORJITBlock* b, uint32_t localIndex) {
    QORJITMethodContext* m = context->currentMethodContext;
    if (context->operandStack->top != 0) QORJITrefuse(context, "a ret with values on the operand stack");
    if (localIndex >= m->localCount) QORJITrefuse(context, "a ret of a local outside the frame");
    // The local's value in the block, or a read of it registered like any
    // other (its block's frame-local reads, the translator's marks).
    QORJITIRNode* value = m->localValues[localIndex];
    if (value == nullptr) value = QORJITreadLocal(context, m, QOR_JIT_TYPE_VMWORD, localIndex);
    // Every return point of a subroutine that keeps its return address in
    // this local may follow. The entry recorded for the local when it was
    // stored names the subroutine; without one, every subroutine storing
    // into the local is taken (more edges only widen liveness).
    uint32_t entry = m->subroutineEntries != nullptr ? m->subroutineEntries[localIndex] : 0;
    bool known = false;
    for (QORJITListCell* c = context->subroutineList.first; c != nullptr && !known; c = c->next)
        known = entry != 0 && ((QORJITSubroutinePair*)c)->entryPc == entry;
    for (QORJITListCell* c = context->subroutineList.first; c != nullptr; c = c->next) {
        QORJITSubroutinePair* pair = (QORJITSubroutinePair*)c;
        bool match = known ? pair->entryPc == entry : returnAddressLocal(m, pair->entryPc) == (int32_t)localIndex;
        if (match) (void)QORJITqueueBlock(context, b, pair->returnBlock);
    }
    QORJITIRNode* ret = QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_RET, QOR_JIT_SHAPE_UNARY, 0), value);
    ret->flags |= QOR_JIT_NODE_EFFECT;
    (void)QORJITirAppendRoot(context, b, ret);
    context->sawRet = 1;
    m->stop = 1;
}

int QORJITtranslateControlInstruction(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m,
                                      const uint8_t* insn, uint32_t pcOffset) {
    switch (insn[0]) {
    case QOR_OPC_tableswitch:
        translateTableSwitch(context, b, m, pcOffset);
        return 0;
    case QOR_OPC_lookupswitch:
        translateLookupSwitch(context, b, m, pcOffset);
        return 0;
    case QOR_OPC_jsr:
    case QOR_OPC_jsr_w:
        translateJsr(context, b, m, insn, pcOffset);
        return 0;
    case QOR_OPC_ret:
        QORJITtranslateRet(context, b, insn[1]);
        return 0;
    case QOR_OPC_wide:
        if (insn[1] != QOR_OPC_ret) return -1;
        QORJITtranslateRet(context, b, (uint32_t)(insn[2] << 8 | insn[3]));
        return 0;
    default:
        return -1;
    }
}
