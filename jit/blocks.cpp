// blocks.cpp: basic blocks, the block-boundary pre-pass, handler blocks,
// subroutine checks, the work lists and the phi hand-over.
#include "jit/blocks.h"

#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "interpreter/javamath.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/translate.h"

#include <cstring>

// ---- Blocks -------------------------------------------------------------------------

void QORJITblockResetBoundary(QORJITBlock* block) {
    // The register manager keeps its boundary state behind this pointer;
    // without it the block expects every local and phi value in the frame.
    block->boundary = nullptr;
}

void QORJITblockResetLocals(QORJITBlock* block) {
    QORJITblockResetBoundary(block);
    // Six empty pinned slots: the translator collects no candidates into a
    // full set, and the slot passes keep pinned slots from slot 0 and move
    // nothing into a pinned one, so no later pass gives the block locals.
    QORJITRegisterLocalSlots* s = &block->registerLocalSlots;
    for (QORJITIRNode*& n : s->slots) n = nullptr;
    s->slotCount = QOR_JIT_REGISTER_LOCAL_SLOTS;
    // One pinned bit per slot: for six slots this is (1 << 6) - 1 = 0x3f, in step with the full
    // slotCount although every node is null.
    s->pinned = (uint16_t)((1u << QOR_JIT_REGISTER_LOCAL_SLOTS) - 1);
}

// Fields such as flags and predecessorCount are not set here but are later updated in place, so
// this relies on QORJITmemAlloc returning zeroed memory. The block belongs to whichever method
// context is current at the call.
QORJITBlock* QORJITnewBlock(QORJITContext* context, uint32_t pc) {
    QORJITBlock* b = (QORJITBlock*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, sizeof(QORJITBlock));
    b->pc = (uint16_t)pc;
    // Numbers come from the compilation context, not the method context, so blocks of different
    // method contexts can share the predecessor and successor sets without clashing.
    b->number = (uint16_t)context->nextBlockNumber++;
    b->phiCount = -1;
    b->guardIndex = -1;
    b->guardWord = -1;
    b->guardMethod = nullptr;
    QORJITMethodContext* mc = context->currentMethodContext;
    b->methodContext = mc;
    b->depth = mc != nullptr ? mc->depth : 0;
    QORJITbitSetInit(context, &b->predecessors);
    QORJITbitSetInit(context, &b->successors);
    QORJITbitSetInit(context, &b->translatorSet);
    QORJITbitSetInit(context, &b->incomingLive);
    // A word count of zero marks the set as never merged; QORJITblockMergeLiveness tests it to
    // choose between copying and intersecting.
    b->incomingLive.wordCount = 0;
    // Without register-local slots the passes never run and the register
    // manager passes no locals: the slots stay as the translator collects them.
    if (!QORJITcontextOptions(context)->XregisterLocals) QORJITblockResetBoundary(b);
    return b;
}

// Keeps one block per pc in the current method context. The pc indexes blockTable unchecked, so
// callers must have checked its range; the code length itself is a valid index, used for the block
// behind an inlined method's last instruction.
QORJITBlock* QORJITgetBlockAtPc(QORJITContext* context, uint32_t pc) {
    QORJITMethodContext* mc = context->currentMethodContext;
    QORJITBlock* b = mc->blockTable[pc];
    if (b != nullptr) return b;
    b = QORJITnewBlock(context, pc);
    mc->blockTable[pc] = b;
    QORJITbitSetAdd(context, &mc->blockPcs, pc);
    // Each block start is a boundary, but not the reverse: QORJITmarkHandlerRanges adds boundaries
    // that have no block.
    QORJITbitSetAdd(context, &mc->boundaries, pc);
    return b;
}

QORJITBlock* QORJITgetTargetBlock(QORJITContext* context, uint32_t pc) {
    QORJITBlock* b = QORJITgetBlockAtPc(context, pc);
    b->flags |= QOR_JIT_BLOCK_EXPLICIT;
    return b;
}

// The sets hold an edge once, but the count rises on each call: recording the same pair twice
// leaves one bit in each set and a predecessorCount of 2.
static void recordEdge(QORJITContext* context, QORJITBlock* from, QORJITBlock* to) {
    QORJITbitSetAdd(context, &from->successors, to->number);
    QORJITbitSetAdd(context, &to->predecessors, from->number);
    to->predecessorCount++;
}

QORJITBlock* QORJITaddBlockSuccessor(QORJITContext* context, QORJITBlock* from, uint32_t pc) {
    QORJITMethodContext* mc = context->currentMethodContext;
    // An existing block comes back untouched, with neither its list position nor its edges
    // changed. Only a block created here is linked directly behind from and given the edge.
    if (mc->blockTable[pc] != nullptr) return mc->blockTable[pc];
    QORJITBlock* b = QORJITgetBlockAtPc(context, pc);
    (void)QORJITlistInsertAfter(context, &context->blockList, &from->link, &b->link);
    recordEdge(context, from, b);
    return b;
}

QORJITRangeCell* QORJITnewContextCell(QORJITContext* context, uint32_t pc) {
    QORJITRangeCell* cell = (QORJITRangeCell*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, sizeof(QORJITRangeCell));
    cell->methodContext = context->currentMethodContext;
    cell->startPc = (uint16_t)pc;
    cell->endPc = (uint16_t)pc;
    return cell;
}

// ---- Discovery ----------------------------------------------------------------------

void QORJITmarkHandlerRanges(QORJITContext* context) {
    QORJITMethodContext* mc = context->currentMethodContext;
    const QORExceptionTableEntry* table = QORmethodInfoExceptionTable(mc->code);
    for (uint32_t i = 0; i < mc->code->exceptionTableLength; i++) {
        QORJITbitSetAdd(context, &mc->boundaries, table[i].handlerPc);
        QORJITbitSetAdd(context, &mc->boundaries, table[i].startPc);
        // The end of a range is exclusive, so it may equal the code length. Only boundaries are
        // marked here; handler blocks come from QORJITcreateHandlerBlocks.
        QORJITbitSetAdd(context, &mc->boundaries, table[i].endPc);
    }
}

void QORJITcreateHandlerBlocks(QORJITContext* context) {
    QORJITMethodContext* mc = context->currentMethodContext;
    const QORExceptionTableEntry* table = QORmethodInfoExceptionTable(mc->code);
    for (uint32_t i = 0; i < mc->code->exceptionTableLength; i++) {
        // Must precede the block lookup, which uses handlerPc as a table index.
        if (table[i].handlerPc >= mc->code->codeLength) QORJITrefuse(context, "a handler outside the code");
        QORJITgetTargetBlock(context, table[i].handlerPc)->flags |= QOR_JIT_BLOCK_HANDLER;
    }
}

// The cast to int16_t restores the sign of a branch offset: bytes 0xff 0xf6 give 0xfff6, which is
// -10.
static int32_t be16(const uint8_t* p) { return (int16_t)(p[0] << 8 | p[1]); }
static int32_t be32(const uint8_t* p) { return (int32_t)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]); }

// A branch target inside the method; anything else cannot be compiled.
static QORJITBlock* targetAt(QORJITContext* context, uint32_t branchPc, int64_t target) {
    QORJITMethodContext* mc = context->currentMethodContext;
    // The target is 64 bits wide so that adding a 32-bit offset cannot wrap: pc 10 with offset -20
    // arrives as -10 and is refused before it is narrowed to an index.
    if (target < 0 || target >= mc->code->codeLength) QORJITrefuse(context, "a branch outside the code");
    QORJITBlock* b = QORJITgetTargetBlock(context, (uint32_t)target);
    // A branch backwards or to itself marks a loop: from pc 40, target 12 becomes a loop head and
    // target 52 does not. Subroutine entries are left out.
    if ((uint32_t)target <= branchPc && (b->flags & QOR_JIT_BLOCK_SUBROUTINE) == 0) b->flags |= QOR_JIT_BLOCK_LOOP_HEAD;
    return b;
}

int32_t QORJITinstructionLength(const uint8_t* insn, const uint8_t* codeStart, const uint8_t* codeEnd) {
    uint8_t op = insn[0];
    // Fixed lengths are returned without comparing them with codeEnd, so the caller has to check
    // that the instruction fits.
    if (QORopLength[op] != 0) return QORopLength[op];
    if (op == QOR_OPC_tableswitch) {
        // A table with high below low has no entries: only its default.
        uint32_t pc = (uint32_t)(insn - codeStart);
        // Operands start at the next multiple of 4 from the start of the code. For a tableswitch
        // at pc 5 they start at 8; with low 1 and high 3 there are 3 entries, and the length is 3
        // + 12 + 12 = 27.
        const uint8_t* p = codeStart + ((pc + 4) & ~3u);
        if (p + 12 > codeEnd) return -1;
        int64_t n = (int64_t)be32(p + 8) - be32(p + 4) + 1;
        if (n < 0) n = 0;
        int64_t len = (p - insn) + 12 + 4 * n;
        return len > codeEnd - insn ? -1 : (int32_t)len;
    }
    int32_t len = QORopcodeVariableLengthBounded(insn, codeEnd);
    // 255 is taken as failure. A lookupswitch cannot really have that length: opcode, padding, 8
    // fixed bytes and 8 per pair leave a remainder of 1 to 4 when divided by 8, while 255 leaves
    // 7.
    return len == 255 ? -1 : len;
}

void QORJITfindBlockBoundaries(QORJITContext* context) {
    QORJITMethodContext* mc = context->currentMethodContext;
    const uint8_t* code = QORmethodInfoCode(mc->code);
    uint32_t length = mc->code->codeLength;
    const uint8_t* end = code + length;
    (void)QORJITgetBlockAtPc(context, 0);
    uint32_t pc = 0;
    while (pc < length) {
        uint8_t op = code[pc];
        int32_t len = QORJITinstructionLength(code + pc, code, end);
        // Refusing a zero or negative length also guarantees that the loop advances. The operand
        // reads below depend on this check, as it proves the whole instruction lies inside the
        // code.
        if (len <= 0 || pc + (uint32_t)len > length) QORJITrefuse(context, "malformed instruction");
        uint16_t attr = QORbcAttributes[op];
        if (op == QOR_OPC_wide) attr = QORbcAttributes[code[pc + 1]];
        uint32_t next = pc + (uint32_t)len;
        // In an inlined method a return before the end has to continue somewhere, so a block is
        // made at pc == length, one past the last instruction.
        if ((attr & QOR_BC_RETURN) && next < length && mc->depth > 0) (void)QORJITgetTargetBlock(context, length);
        if (attr & QOR_BC_BRANCH) {
            if (op == QOR_OPC_tableswitch || op == QOR_OPC_lookupswitch) {
                const uint8_t* p = code + ((pc + 4) & ~3u);
                (void)targetAt(context, pc, (int64_t)pc + be32(p));
                if (op == QOR_OPC_tableswitch) {
                    int64_t n = (int64_t)be32(p + 8) - be32(p + 4) + 1;
                    for (int64_t i = 0; i < n; i++) (void)targetAt(context, pc, (int64_t)pc + be32(p + 12 + 4 * i));
                } else {
                    int32_t n = be32(p + 4);
                    // After the default and the pair count, each pair is a 4-byte match and a
                    // 4-byte offset, so the offsets lie at p + 12, p + 20 and so on.
                    for (int32_t i = 0; i < n; i++) (void)targetAt(context, pc, (int64_t)pc + be32(p + 12 + 8 * i));
                }
            } else {
                bool wide = op == QOR_OPC_goto_w || op == QOR_OPC_jsr_w;
                int64_t target = (int64_t)pc + (wide ? be32(code + pc + 1) : be16(code + pc + 1));
                if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w) {
                    // The instruction after the jsr must exist as well, because it becomes the
                    // return point.
                    if (target < 0 || target >= length || next >= length) QORJITrefuse(context, "a jsr outside the code");
                    QORJITBlock* sub = QORJITgetTargetBlock(context, (uint32_t)target);
                    QORJITBlock* ret = QORJITgetTargetBlock(context, next);
                    QORJITnoteReturnAddressStore(context, (uint32_t)target, sub, ret);
                } else {
                    (void)targetAt(context, pc, target);
                }
            }
        }
        // Covers the three encodings of astore to local 0. The wide form has a two-byte index, so
        // both bytes must be zero: wide astore 256 also ends in a zero byte but leaves local 0
        // alone.
        if (op == QOR_OPC_astore_0 || (op == QOR_OPC_astore && code[pc + 1] == 0) ||
            (op == QOR_OPC_wide && code[pc + 1] == QOR_OPC_astore && code[pc + 2] == 0 && code[pc + 3] == 0))
            mc->local0Unchanged = 0;
        // Code after a goto, return or throw can be reached only by a jump, so it cannot extend
        // the block before it.
        if ((attr & QOR_BC_NO_FALLTHROUGH) && next < length) (void)QORJITgetTargetBlock(context, next);
        pc = next;
    }
}

void QORJITqueueBlocks(QORJITContext* context) {
    QORJITMethodContext* mc = context->currentMethodContext;
    uint32_t length = mc->code->codeLength;
    // Includes pc == length to pick up the block made there for inlined returns. Walking upwards
    // leaves the method's block list in bytecode order.
    for (uint32_t pc = 0; pc <= length; pc++) {
        if (!QORJITbitSetHas(&mc->blockPcs, pc)) continue;
        QORJITBlock* b = mc->blockTable[pc];
        if (b != nullptr) QORJITlistAppend2(context, &mc->blocks, &b->link);
    }
}

// Runs once per jsr, so a subroutine called from three places gets three pairs with the same
// entryPc and different return blocks. The entry pc must already be known to lie inside the code.
void QORJITnoteReturnAddressStore(QORJITContext* context, uint32_t subroutinePc, QORJITBlock* subroutineBlock,
                                  QORJITBlock* returnBlock) {
    QORJITMethodContext* mc = context->currentMethodContext;
    const uint8_t* code = QORmethodInfoCode(mc->code);
    uint32_t length = mc->code->codeLength;
    uint8_t op = code[subroutinePc];
    bool stores = op == QOR_OPC_astore || (op >= QOR_OPC_astore_0 && op <= QOR_OPC_astore_3) ||
                  (op == QOR_OPC_wide && subroutinePc + 1 < length && code[subroutinePc + 1] == QOR_OPC_astore);
    if (!stores) QORJITrefuse(context, "a subroutine that does not store its return address first");
    // An earlier backward branch may have marked this entry as a loop head. Clearing the mark
    // here, together with the test in targetAt, gives the same result whichever comes first.
    subroutineBlock->flags = (subroutineBlock->flags | QOR_JIT_BLOCK_SUBROUTINE) & ~QOR_JIT_BLOCK_LOOP_HEAD;
    returnBlock->flags |= QOR_JIT_BLOCK_RETURN_POINT;
    QORJITSubroutinePair* pair =
        (QORJITSubroutinePair*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, sizeof(QORJITSubroutinePair));
    pair->entryPc = subroutinePc;
    pair->returnBlock = returnBlock;
    QORJITlistAppend2(context, &context->subroutineList, &pair->link);
}

// ---- Work lists and edges -----------------------------------------------------------

int QORJITblockMergeLiveness(QORJITContext* context, QORJITBlock* block) {
    int changed;
    // The first edge copies the live locals up to localsEnd; later edges can only remove some. If
    // {0, 1, 3} arrives first and {0, 3, 4} second, {0, 3} remains and the change is reported.
    if (block->incomingLive.wordCount == 0) {
        uint32_t n = block->methodContext != nullptr ? block->methodContext->localsEnd : 0;
        QORJITbitSetCopyPrefix(context, &block->incomingLive, &context->liveLocals, (int32_t)n);
        changed = 1;
    } else {
        changed = QORJITbitSetIntersectChanged(&block->incomingLive, &context->liveLocals);
    }
    // Only a block already translated needs another liveness visit. The ON_LIVENESS flag keeps it
    // from being linked twice, which would corrupt the queue.
    if (changed && (block->flags & QOR_JIT_BLOCK_TRANSLATED) && !(block->flags & QOR_JIT_BLOCK_ON_LIVENESS)) {
        block->flags |= QOR_JIT_BLOCK_ON_LIVENESS;
        block->queueLink = nullptr;
        if (context->livenessLast != nullptr) context->livenessLast->queueLink = block;
        else context->livenessFirst = block;
        context->livenessLast = block;
    }
    return changed;
}

int QORJITqueueBlock(QORJITContext* context, QORJITBlock* from, QORJITBlock* block) {
    // Both queues link through queueLink. That works because this one takes only untranslated
    // blocks and the liveness queue only translated ones.
    if (!(block->flags & (QOR_JIT_BLOCK_TRANSLATED | QOR_JIT_BLOCK_ON_TRANSLATION))) {
        block->flags |= QOR_JIT_BLOCK_ON_TRANSLATION;
        block->queueLink = nullptr;
        if (context->translationLast != nullptr) context->translationLast->queueLink = block;
        else context->translationFirst = block;
        context->translationLast = block;
    }
    // With no source block, as for an entry, the predecessor is counted but no edge is recorded,
    // so the count can exceed the size of the set.
    if (from != nullptr) recordEdge(context, from, block);
    else block->predecessorCount++;
    block->flags |= QOR_JIT_BLOCK_EXPLICIT;
    return QORJITblockMergeLiveness(context, block);
}

QORJITBlock* QORJITtakeTranslationBlock(QORJITContext* context) {
    QORJITBlock* b = context->translationFirst;
    if (b == nullptr) return nullptr;
    context->translationFirst = b->queueLink;
    if (context->translationFirst == nullptr) context->translationLast = nullptr;
    b->queueLink = nullptr;
    // TRANSLATED is not set here. Until the caller sets it, a branch back to this block would
    // queue it for translation again.
    b->flags &= ~QOR_JIT_BLOCK_ON_TRANSLATION;
    return b;
}

QORJITBlock* QORJITtakeLivenessBlock(QORJITContext* context) {
    QORJITBlock* b = context->livenessFirst;
    if (b == nullptr) return nullptr;
    context->livenessFirst = b->queueLink;
    if (context->livenessFirst == nullptr) context->livenessLast = nullptr;
    b->queueLink = nullptr;
    // Cleared on removal so that a change arriving while the block is being processed can queue it
    // once more.
    b->flags &= ~QOR_JIT_BLOCK_ON_LIVENESS;
    return b;
}
