// translate.cpp: opening the translation record of a method (its block
// discovery included) and the entry that builds a compilation's IR.
#include "jit/translate.h"
#include "jit/translate-control.h"
#include "jit/translate-invoke.h"
#include "jit/translate-inline.h"

#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "interpreter/javamath.h"
#include "jit/blocks.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/reglocals.h"
#include "jit/translate-access.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

#include <cstring>

// The argument words of a method: what its callers push.
static uint32_t argumentWords(const QORMethodBlock* mb) { return mb->argsSize; }

// Opens the record of a method on top of whatever method context is current: with none it becomes
// the root of the compilation, otherwise the method is being inlined into the current one. For an
// inlined method the call's arguments must still be on the operand stack and the caller's pc must
// still be at the invoke, since both are read here. On return the new record is the current
// context and its blocks are in the context's block list.
QORJITMethodContext* QORJITnewMethodContext(QORJITContext* context, QORMethodBlock* method, uint32_t inlineFlags,
                                            int needsReceiverCheck) {
    QORJITMethodContext* caller = context->currentMethodContext;
    QORJITMethodContext* mc =
        (QORJITMethodContext*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, sizeof(QORJITMethodContext));
    QORJavaMethodInfo* code = QORmethodCode(method);
    mc->outer = caller;
    mc->method = method;
    mc->code = code;
    mc->clazz = QORmethodGetClassBlock(method);
    mc->constantPool = mc->clazz != nullptr ? mc->clazz->constantPool : nullptr;
    mc->codeStart = QORmethodInfoCode(code);
    mc->codeEnd = mc->codeStart + code->codeLength;
    mc->handlersInScope = code->exceptionTableLength != 0;
    unsigned access = QORmethodAccess(method);
    bool isStatic = (access & QOR_METHOD_ACC_STATIC) != 0;
    if (caller != nullptr) {
        mc->depth = caller->depth + 1;
        // The callee's own operand stack begins below its arguments.
        QORJITOperandStack* stack = context->operandStack;
        // The argument size counts words but the stack holds one item per value, so the walk goes
        // down from the top and takes two words for a 64-bit item. With arguments (int, long),
        // three words, and a stack top of 5, the long at item 4 leaves one word and the int at
        // item 3 leaves none, so argumentBase is 3. The test for two remaining words keeps the
        // unsigned count from wrapping.
        uint32_t words = argumentWords(method);
        uint32_t depth = stack->top;
        while (words > 0 && depth > 0) {
            depth--;
            words -= QORJITirTypeIs64(QORJITirType(stack->items[depth])) && words >= 2 ? 2 : 1;
        }
        mc->argumentBase = depth;
        context->bytecodeSize += code->codeLength;
        // A callee's locals are numbered directly after its caller's. The caller's localsEnd does
        // not change here, so two methods inlined one after the other into the same caller begin
        // at the same number and share frame slots.
        mc->firstLocal = caller->localsEnd;
        mc->localCount = code->maxLocals;
        // A synchronized instance method inlined with this flag gets one more local than its
        // bytecode uses. With maxLocals 3, syncLocal is 3 and localCount becomes 4; localsEnd and
        // frameWords below then include the extra slot.
        if ((access & QOR_METHOD_ACC_SYNCHRONIZED) && !isStatic && (inlineFlags & 0x2)) {
            mc->syncLocal = code->maxLocals;
            mc->localCount = code->maxLocals + 1u;
        }
        mc->localsEnd = mc->firstLocal + mc->localCount;
        // The callee's maxLocals share is replaced by localCount, so that an added sync local is
        // paid for. With 20 caller words, a frame capacity of 15, maxLocals 4 and localCount 5,
        // the result is 20 + 15 - 8 - 4 + 5 = 28.
        mc->frameWords = caller->frameWords + code->frameCapacity - 8 - code->maxLocals + mc->localCount;
        // The call's offset in the caller. linkHandlers looks up a callee's exception at this
        // offset in the caller's table, which works because the caller's pc is advanced after the
        // invoke has been translated, not before.
        mc->invokePc = (uint16_t)(caller->pc - caller->codeStart);
        // A callee without an exception table still has handlers in scope when its caller does;
        // otherwise its throwing instructions would get no edges to the caller's handlers.
        mc->handlersInScope = caller->handlersInScope != 0 || code->exceptionTableLength != 0;
    } else {
        context->rootMethodContext = mc;
        mc->depth = 0;
        mc->localCount = mc->localsEnd = code->maxLocals;
        mc->frameWords = code->frameCapacity;
        mc->firstLocal = mc->argumentBase = 0;
    }
    // The deepest level reached decides the size of the per-depth array that QORJITbuildIR
    // allocates at the end.
    if (mc->depth > context->deepestInlining) context->deepestInlining = mc->depth;
    // One area for both arrays (8 bytes per local on ARM).
    QORJITIRNode** values =
        (QORJITIRNode**)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, 2 * (size_t)mc->localCount * sizeof(QORJITIRNode*));
    // The first half holds the value known for each local, the second the value its frame slot
    // already has. They must stay adjacent, because QORJITtranslateBlock clears both with one
    // memset that starts at localValues.
    mc->localValues = values;
    mc->assignedValues = values + mc->localCount;
    // These two are maxima over the whole compilation, not sums: methods inlined side by side
    // reuse the same part of the frame, so the deepest reach is what counts.
    if (mc->localsEnd > context->frameLocalWords) context->frameLocalWords = mc->localsEnd;
    if (mc->frameWords > context->frameWords) context->frameWords = mc->frameWords;
    QORJITlistClear(context, &mc->blocks);
    // Indexed by bytecode offset, with one entry more than the code has bytes. The entry at
    // codeLength stands for the point just past the code, and an inlined method takes its
    // continuation block from there.
    mc->blockTable = (QORJITBlock**)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS,
                                                   ((size_t)code->codeLength + 1) * sizeof(QORJITBlock*));
    QORJITbitSetInit(context, &mc->blockPcs);
    QORJITbitSetInit(context, &mc->boundaries);
    QORJITbitSetInit(context, &mc->spare);
    mc->local0Unchanged = !isStatic;
    // The block discovery steps below are passed the context alone, so the new record has to be
    // current and its sets initialized before they run.
    context->currentMethodContext = mc;
    QORJITmarkHandlerRanges(context);
    QORJITcreateHandlerBlocks(context);
    QORJITfindBlockBoundaries(context);
    QORJITqueueBlocks(context);
    if (context->subroutineList.count != 0)
        mc->subroutineEntries = (uint32_t*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, (size_t)mc->localCount * 8);
    mc->inlineFlags = inlineFlags;
    if (caller != nullptr) {
        // An inlined method gets an extra block in front of its own block for offset 0, where the
        // arguments are bound to its locals. It is not entered in blockTable, so a branch back to
        // offset 0 reaches the method's own first block and does not bind the arguments again.
        QORJITBlock* entry = QORJITnewBlock(context, 0);
        QORJITlistPrepend(&mc->blocks, &entry->link);
        entry->flags |= QOR_JIT_BLOCK_INLINED_ENTRY;
        entry->needsReceiverCheck = (uint8_t)(needsReceiverCheck != 0);
        mc->continuationBlock = mc->blockTable[code->codeLength];
        // The callee's blocks go directly behind the block that contains the call. List order is
        // fall-through order, so the calling block runs into the entry block, and the rest of the
        // caller follows the callee's last block.
        QORJITlistSpliceAfter(context, &context->blockList, &caller->currentBlock->link, &mc->blocks);
    } else {
        QORJITlistConcat(context, &context->blockList, &mc->blocks);
    }
    mc->pc = mc->translationEnd = mc->codeStart;
    return mc;
}

// ---- Operand stack ----------------------------------------------------------------------

static void push(QORJITContext* context, QORJITIRNode* n) {
    // The stack holds nodes, not words: a long or double takes one item here, though it counts as
    // two words in argument sizes and phi offsets.
    QORJITOperandStack* s = context->operandStack;
    if (s->top >= s->capacity) QORJITlimitExceeded(context, "Exceeded max stack capacity.");
    s->items[s->top++] = n;
}

static QORJITIRNode* pop(QORJITContext* context) {
    QORJITOperandStack* s = context->operandStack;
    // Verified code never pops an empty stack; a method that would cannot be compiled.
    if (s->top == 0) QORJITrefuse(context, "operand stack underflow");
    return s->items[--s->top];
}

// Gives the node a place in the block, where it is evaluated. A null node is accepted, and a node
// that is already anchored is left alone, since a second root would place it twice.
void QORJITflushNode(QORJITContext* context, QORJITBlock* block, QORJITIRNode* node) {
    if (node != nullptr && (node->flags & QOR_JIT_NODE_ANCHORED) == 0) (void)QORJITirAppendRoot(context, block, node);
}

// Works from the bottom up, so that effects happen in the order in which the bytecode pushed them.
// The items stay on the stack, and items without effects stay pending because evaluating them
// later gives the same value.
void QORJITflushStack(QORJITContext* context, QORJITBlock* block) {
    QORJITOperandStack* s = context->operandStack;
    for (uint32_t i = 0; i < s->top; i++) {
        QORJITIRNode* n = s->items[i];
        if ((n->flags & QOR_JIT_NODE_ANCHORED) == 0 && (n->flags & QOR_JIT_NODE_EFFECTS) != 0)
            QORJITflushNode(context, block, n);
    }
}

// ---- Ending blocks and phis -------------------------------------------------------------

void QORJITendBlockWithPhis(QORJITContext* context, QORJITBlock* block, QORJITBlock* successor, QORJITIRNode* left,
                            QORJITIRNode* right, QORJITIRNode* branchRoot) {
    // Hands the operand stack to the successor. The first predecessor to arrive creates one phi
    // leaf per stack item, and later ones define the same leaves with their own items, so the
    // successor reads one set of nodes whichever way it was entered. A phiCount of -1 means that
    // no predecessor has arrived yet.
    QORJITOperandStack* s = context->operandStack;
    uint32_t n = s->top;
    if (n > 0) QORJITblockResetBoundary(successor);
    bool first = successor->phiCount == -1;
    if (first) {
        successor->phiCount = (int16_t)n;
        if (n > 0)
            successor->phiArray = (QORJITIRNode**)QORJITmemAlloc(context, QOR_JIT_MEM_NODES, n * sizeof(QORJITIRNode*));
    }
    // Predecessors of one block agree on the stack depth in verified code.
    if ((uint32_t)successor->phiCount != n) QORJITrefuse(context, "predecessors disagree on the stack depth");
    // With an empty stack there is nothing to define, and the branch root alone ends the block.
    if (n == 0) {
        successor->phiWords = 0;
        if (branchRoot != nullptr) (void)QORJITirAppendRoot(context, block, branchRoot);
        return;
    }
    QORJITIRNode** defines = (QORJITIRNode**)QORJITmemAlloc(context, QOR_JIT_MEM_NODES, n * sizeof(QORJITIRNode*));
    // Word offset of the current phi. A stack of int, long, int gives the offsets 0, 1 and 3 and a
    // phiWords of 4.
    uint32_t w = 0;
    for (uint32_t i = 0; i < n; i++) {
        QORJITIRNode* item = s->items[i];
        unsigned type = QORJITirType(item);
        if (first)
            successor->phiArray[i] = QORJITirNewIndexedLeaf(context, (uint16_t)(0x6860 | type), (int16_t)w,
                                                            (uint8_t)QORJITcontextOptions(context)->XregisterPhis);
        // The define takes its type from the phi leaf and not from the item, so the definitions
        // made by different predecessors agree with the leaf that the first one created.
        QORJITIRNode* used = successor->phiArray[i];
        unsigned usedType = QORJITirType(used);
        QORJITIRNode* def = QORJITirNewBinaryEffectNode(
            context, QORJITirTag(QOR_JIT_OP_DEFINE_VALUE, QOR_JIT_SHAPE_DEFINE, usedType), item, used);
        (void)QORJITirAppendRoot(context, block, def);
        defines[i] = def;
        // The define just appended evaluates the item, so it is marked as placed and a later flush
        // does not emit it again.
        item->flags |= QOR_JIT_NODE_ANCHORED;
        w += QORJITirTypeIs64(usedType) ? 2 : 1;
    }
    successor->phiWords = (uint16_t)w;
    if (w > context->maxPhiWords) context->maxPhiWords = (uint16_t)w;
    // The branch operands are evaluated before the pair of nodes that encloses the branch. Both
    // nodes of the pair carry the same successor and define list, one directly before the branch
    // root and one directly after it.
    QORJITflushNode(context, block, left);
    QORJITflushNode(context, block, right);
    (void)QORJITirAppendRoot(context, block,
                             QORJITirNewPairNode(context, 0x6930, (QORWord)successor, (QORWord)defines));
    if (branchRoot != nullptr) (void)QORJITirAppendRoot(context, block, branchRoot);
    (void)QORJITirAppendRoot(context, block, QORJITirNewPairNode(context, 0x6a30, (QORWord)successor, (QORWord)defines));
}

// Ends a block on an ordinary edge: pending stores and operands are written, the successor is
// queued for translation, and the stack is passed on through phis. A clearStack of 0 leaves the
// operand stack in place for a caller that still needs its items, for instance to end the block
// towards a second successor.
void QORJITendBlock(QORJITContext* context, QORJITBlock* block, QORJITBlock* successor, QORJITIRNode* left,
                    QORJITIRNode* right, QORJITIRNode* branchRoot, int clearStack) {
    // A handler starts with the exception object in place of incoming stack values, so it cannot
    // be entered by a branch or by falling into it.
    if (successor->flags & QOR_JIT_BLOCK_HANDLER) QORJITrefuse(context, "ordinary control flow into a handler block");
    // Pending local stores: all but the last two before the branch
    // operands, those two after them.
    QORJITMethodContext* m = block->rangeCell != nullptr ? block->rangeCell->methodContext : block->methodContext;
    // The range cell's method is preferred to the block's own because a block can absorb code of
    // an inlined method; the locals to write belong to the level whose code was translated last.
    QORJITflushLocalsAndStack(context, block, m, 0);
    if (left != nullptr && (left->flags & QOR_JIT_NODE_EFFECTS)) QORJITflushNode(context, block, left);
    if (right != nullptr && (right->flags & QOR_JIT_NODE_EFFECTS)) QORJITflushNode(context, block, right);
    QORJITflushLocalsAndStack(context, block, m, 1);
    (void)QORJITqueueBlock(context, block, successor);
    QORJITendBlockWithPhis(context, block, successor, left, right, branchRoot);
    if (clearStack) context->operandStack->top = 0;
}

// Sets up the operand stack with which a block starts. The phis are pushed in array order, which
// restores the order the predecessors had, and a phiCount of -1 pushes nothing.
void QORJITpushIncomingValues(QORJITContext* context, QORJITBlock* block) {
    if (block->flags & QOR_JIT_BLOCK_SUBROUTINE) {
        QORJITIRNode* ra = QORJITirNewNullaryNode(context, 0x181e);
        ra->flags = QOR_JIT_NODE_EFFECT;
        ra->operand1 = block->pc;
        push(context, ra);
    }
    for (int32_t i = 0; i < block->phiCount; i++) push(context, block->phiArray[i]);
}

// The node is marked as an effect so that the next stack flush anchors it in the block at that
// point, before the code that follows is evaluated.
QORJITIRNode* QORJITpushExceptionObject(QORJITContext* context) {
    QORJITIRNode* e = QORJITirNewNullaryNode(
        context, QORJITirTag(QOR_JIT_OP_EXCEPTION_OBJECT, QOR_JIT_SHAPE_NULLARY, QOR_JIT_TYPE_OBJECT));
    e->flags = QOR_JIT_NODE_EFFECT;
    push(context, e);
    return e;
}

// ---- The instruction loop ---------------------------------------------------------------

static int32_t readS16(const uint8_t* p) { return (int16_t)(p[0] << 8 | p[1]); }
// Bytecode operands are big-endian and unaligned, so they are put together byte by byte. The bytes
// ff ff ff fe give -2; readS16 gives the same for ff fe through its int16_t cast.
static int32_t readS32(const uint8_t* p) { return (int32_t)((uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]); }

// The value is a raw 32-bit pattern that the type interprets, so float constants pass through here
// as well: 1.0f arrives as 0x3f800000 with the float type.
static QORJITIRNode* intConstant(QORJITContext* context, unsigned type, int32_t v) {
    return QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_ICONST_32, QOR_JIT_SHAPE_CONSTANT, type), v);
}

// The low word comes first in the pair, for doubles as for longs; the double constants pass their
// bit pattern.
static QORJITIRNode* longConstant(QORJITContext* context, unsigned type, uint64_t v) {
    uint32_t words[2] = {(uint32_t)v, (uint32_t)(v >> 32)};
    return QORJITirNewConstant64(context, QORJITirTag(QOR_JIT_OP_ICONST_64, QOR_JIT_SHAPE_CONSTANT, type), words);
}

// Turns a method's own local number into its number in the shared frame: local 2 of an inlined
// method whose firstLocal is 5 becomes 7.
static QORJITIRNode* localNode(QORJITContext* context, QORJITMethodContext* m, unsigned type, uint32_t index) {
    return QORJITirNewIndexLeaf(context, QORJITirTag(QOR_JIT_OP_LOCAL, QOR_JIT_SHAPE_INDEX, type),
                                (uint16_t)(m->firstLocal + index));
}

// A read of a local: the value known in this block, else one frame read
// that later reads of the block share.
static QORJITIRNode* localRead(QORJITContext* context, QORJITMethodContext* m, unsigned type, uint32_t index) {
    if (index < m->localCount && m->localValues[index] != nullptr) {
        // A value of another size or kind than the read (a slot reused with
        // another type) is read from the frame once its store is written.
        QORJITIRNode* v = m->localValues[index];
        unsigned t = QORJITirType(v);
        // The known value serves when it has the same width as the read and both or neither are
        // references. An int and a float count as alike here; an int and an object reference, or
        // an int and a long, do not.
        if (QORJITirTypeIs64(t) == QORJITirTypeIs64(type) && (t == QOR_JIT_TYPE_OBJECT) == (type == QOR_JIT_TYPE_OBJECT))
            return v;
        // Known value and frame value differ when a store is still pending. It has to be written
        // before the slot is read, or the read would fetch what the slot held before the store.
        if (v != m->assignedValues[index] && m->currentBlock != nullptr)
            QORJITflushLocalsAndStack(context, m->currentBlock, m, 1);
    }
    QORJITIRNode* n = localNode(context, m, type, index);
    n->flags |= QOR_JIT_NODE_FRAME_LOCAL;
    // A value that was just read from the frame is both known and already stored there, so
    // recording it in both arrays means that no store is owed for it.
    if (index < m->localCount) m->localValues[index] = m->assignedValues[index] = n;
    QORJITBlock* b = m->currentBlock;
    // This table is indexed by frame-wide number, so one block can record reads from several
    // inlining levels. QORJITtranslateBlock enlarges it before code with more locals is
    // translated.
    if (b != nullptr && b->frameLocalNodes != nullptr) b->frameLocalNodes[m->firstLocal + index] = n;
    QORJITnoteLocalRead(context, b, n);
    return n;
}

// A store into a local from bytecode: deferred until the block end or an
// exception edge needs it in the frame.
static void localStore(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, unsigned type, uint32_t index,
                       QORJITIRNode* value) {
    // The local store translation receives its value through the operand stack, so even a value
    // that was never there, such as the sum of an iinc, is pushed first.
    push(context, value);
    QORJITtranslateLocalStore(context, b, index, type, m, 0);
}

// A binary node built from bytecode; fold passes it through the constant
// folder (the int add, multiply and logic operations, and iinc's).
static QORJITIRNode* binaryFromBytecode(QORJITContext* context, unsigned op, unsigned type, QORJITIRNode* l,
                                        QORJITIRNode* r, bool fold) {
    QORJITIRNode* n = QORJITirNewBinary(context, QORJITirTag(op, QOR_JIT_SHAPE_BINARY, type), l, r);
    QORJITirSetBinaryBits(n, QOR_JIT_BINARY_FROM_BYTECODE);
    // Integer division and remainder throw on a zero divisor; the float and double forms do not,
    // and so they stay unmarked.
    if ((op == QOR_JIT_OP_DIV || op == QOR_JIT_OP_REM) && (type == QOR_JIT_TYPE_INT || type == QOR_JIT_TYPE_LONG))
        n->flags |= QOR_JIT_NODE_MAY_THROW;
    // Folding is limited to int nodes; the flag has no effect for the other types.
    if (fold && type == QOR_JIT_TYPE_INT) n = QORJITfoldIntArithmetic(context, n);
    return n;
}

// iadd, imul, iand, ior, ixor: a constant deeper operand moves to the right,
// and the node is folded. An iand of a byte element just loaded with 255
// becomes the element's load as an unsigned byte.
static QORJITIRNode* commutativeFromBytecode(QORJITContext* context, unsigned op, QORJITIRNode* l, QORJITIRNode* r) {
    // With the constant on the right, 5 + x and x + 5 reach the folder in the same form. The swap
    // is valid because the callers pass commutative operations only.
    if (QORJITirShape(l) == QOR_JIT_SHAPE_CONSTANT) {
        QORJITIRNode* t = l;
        l = r;
        r = t;
    }
    // A signed byte load of 0xf0 gives -16, and -16 & 255 is 240, which is just what an unsigned
    // load of the same byte gives, so the mask can be dropped.
    if (op == QOR_JIT_OP_AND && QORJITirShape(r) == QOR_JIT_SHAPE_CONSTANT && QORJITirValue(r) == 255 &&
        QORJITirOp(l) == QOR_JIT_OP_FETCH && (l->flags & QOR_JIT_NODE_ANCHORED) == 0) {
        // An anchored load was evaluated where it was flushed; a new load
        // could see a later store, so only a pending one is replaced.
        const QORJITIRNode* index = QORJITirLeft(l);
        if (index != nullptr && QORJITirOp(index) == QOR_JIT_OP_INDEX && (uint16_t)index->annotation == QOR_JIT_TYPE_BYTE) {
            // New index and load nodes are built and the old ones left unchanged, because a dup
            // puts the same node on the stack twice and the other use still needs the signed
            // value.
            QORJITIRNode* unsignedIndex = QORJITirNewBinary(
                context, QORJITirTag(QOR_JIT_OP_INDEX, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_INT), QORJITirLeft(index),
                QORJITirRight(index));
            // The low 16 bits of the annotation hold the element type and are replaced; the bits
            // above them are kept.
            unsignedIndex->annotation = (unsignedIndex->annotation & ~(QORWord)0xffff) | QOR_JIT_TYPE_UNSIGNED_BYTE;
            QORJITIRNode* fetch =
                QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_FETCH, QOR_JIT_SHAPE_UNARY, QOR_JIT_TYPE_INT), unsignedIndex);
            // The load depends on memory, so it is marked as an effect and stack flushes keep it
            // in order with the stores around it.
            fetch->flags |= QOR_JIT_NODE_EFFECT;
            return fetch;
        }
    }
    return binaryFromBytecode(context, op, QOR_JIT_TYPE_INT, l, r, true);
}

static QORJITIRNode* unaryFromBytecode(QORJITContext* context, unsigned op, unsigned type, QORJITIRNode* v) {
    QORJITIRNode* n = QORJITirNewUnary(context, QORJITirTag(op, QOR_JIT_SHAPE_UNARY, type), v);
    n->operand2 |= QOR_JIT_UNARY_FROM_BYTECODE;
    return n;
}

// The type of a store from bytecode. The astore that begins a subroutine
// stores its return address: an int, never a reference, and the local
// remembers which subroutine it returns from.
static unsigned storeType(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, unsigned type,
                          uint32_t index, uint32_t pcOffset) {
    // Only an object store at the very start of a subroutine block is treated specially. In every
    // other case the type passes through unchanged, also when no subroutine table was allocated.
    if (type != QOR_JIT_TYPE_OBJECT || !(b->flags & QOR_JIT_BLOCK_SUBROUTINE) || b->pc != pcOffset ||
        m->subroutineEntries == nullptr || index >= m->localCount)
        return type;
    // Zero means that no subroutine has been noted for this local. Storing again from the same
    // subroutine is fine, but if subroutines at offsets 20 and 40 both keep their return address
    // in local 3, the method is refused, since the local could no longer tell which of them it
    // returns from.
    uint32_t& entry = m->subroutineEntries[index];
    if (entry != 0 && entry != pcOffset) QORJITrefuse(context, "two subroutines keep their return address in one local");
    entry = pcOffset;
    return QOR_JIT_TYPE_INT;
}

// iinc: the local plus the constant (minus its negation for a negative
// one), folded, becomes the local's value.
void QORJITtranslateIinc(QORJITContext* context, QORJITBlock* b, uint32_t index, int32_t c) {
    // An iinc by -1 becomes a subtraction of 1. The most negative constant, -32768 from the wide
    // form, can be negated because the arithmetic is done in 32 bits.
    QORJITMethodContext* m = context->currentMethodContext;
    QORJITIRNode* v = localRead(context, m, QOR_JIT_TYPE_INT, index);
    QORJITIRNode* sum = c < 0 ? binaryFromBytecode(context, QOR_JIT_OP_SUB, QOR_JIT_TYPE_INT, v,
                                                   intConstant(context, QOR_JIT_TYPE_INT, -c), true)
                              : binaryFromBytecode(context, QOR_JIT_OP_ADD, QOR_JIT_TYPE_INT, v,
                                                   intConstant(context, QOR_JIT_TYPE_INT, c), true);
    localStore(context, b, m, QOR_JIT_TYPE_INT, index, sum);
}

// Records a successor of b (not for switches and ret).
static void recordSuccessor(QORJITContext* context, QORJITBlock* b, QORJITBlock* target, bool conditional,
                            bool transfer) {
    // A branch to a loop head is a GC check site; falling into one is not.
    if (transfer && (target->flags & QOR_JIT_BLOCK_LOOP_HEAD)) context->gcCheckCount++;
    // A target is recorded once. The GC check above is counted before this test, so a second
    // branch to the same loop head still counts as a site of its own.
    for (unsigned i = 0; i < b->successorCount; i++)
        if (b->successorRecords[i].block == target) return;
    unsigned index = b->successorCount;
    // The table holds four records. When it is full, a further conditional edge is dropped, while
    // an unconditional one replaces the last record.
    if (index == 4) {
        if (conditional) return;
        index = 3;
    } else {
        b->successorCount++;
    }
    // The record is a snapshot of b at the moment of the edge. The last two fields are 1 while b
    // has had no call and no GC point, which can be true for an early exit and no longer true for
    // a later one.
    b->successorRecords[index] = QORJITSuccessorRecord{target, b->registerLocalSlots.slotCount, b->localAssignmentCount,
                                                        (uint8_t)(1 - b->hasCall), (uint8_t)(1 - b->hasGcPoint)};
}

// The list links point to one another, so the cast relies on link being at the very start of a
// block. The result is null behind the last block.
static QORJITBlock* nextInList(QORJITBlock* b) { return (QORJITBlock*)b->link.next; }

// Ends b with a jump to target (GOTO unless target follows in the list).
static void jumpTo(QORJITContext* context, QORJITBlock* b, QORJITBlock* target) {
    // The GOTO node is made for any target; the translation of goto tests for the next block
    // itself before it calls this.
    QORJITIRNode* go = QORJITirNewDataNode(context, QORJITirTag(QOR_JIT_OP_GOTO, QOR_JIT_SHAPE_DATA, 0), (QORWord)target);
    QORJITendBlock(context, b, target, nullptr, nullptr, go, 1);
    recordSuccessor(context, b, target, false, true);
}

QORJITIRNode* QORJITreadLocal(QORJITContext* context, QORJITMethodContext* m, unsigned type, uint32_t index) {
    return localRead(context, m, type, index);
}

void QORJITrecordSuccessor(QORJITContext* context, QORJITBlock* b, QORJITBlock* target, int conditional, int transfer) {
    recordSuccessor(context, b, target, conditional != 0, transfer != 0);
}

void QORJITjumpToBlock(QORJITContext* context, QORJITBlock* b, QORJITBlock* target) { jumpTo(context, b, target); }

// Exception edges of an instruction that may throw; pending local stores
// are written before the first.
static void linkHandlers(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t pcOffset) {
    // Walks from the throwing method outwards through its callers. In a callee inlined at offset
    // 12 of its caller, a throw at offset 7 is looked up as 7 in the callee's table and as 12 in
    // the caller's.
    for (QORJITMethodContext* c = m; c != nullptr; c = c->outer) {
        const QORExceptionTableEntry* t = QORmethodInfoExceptionTable(c->code);
        bool any = false;
        for (uint32_t i = 0; i < c->code->exceptionTableLength; i++) {
            // The start of a protected range is inclusive and its end exclusive, as in the class
            // file format.
            if (pcOffset < t[i].startPc || pcOffset >= t[i].endPc) continue;
            // The handler reads the locals from the frame.
            QORJITflushLocalsAndStack(context, b, m, 1);
            (void)QORJITqueueBlock(context, b, c->blockTable[t[i].handlerPc]);
            if (t[i].catchType == 0) any = true;
        }
        // An entry with catch type 0 catches everything, so the exception cannot leave this method
        // and the handlers of outer methods are not reachable from here. The rest of this method's
        // table has been linked by then.
        if (any) break;
        pcOffset = c->invokePc;
    }
}

static void mapPc(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t pcOffset) {
    // Effects of earlier instructions must be in the block before the marker, or they would seem
    // to belong to the code after it.
    QORJITflushStack(context, b);
    (void)QORJITirAppendRoot(context, b,
                             QORJITirNewEffectIndexLeaf(context, QORJITirTag(QOR_JIT_OP_MAP_PC, QOR_JIT_SHAPE_VALUE16, 0),
                                                        (uint16_t)pcOffset));
    context->pcMapCount++;
    // Removing the offset keeps it from being mapped twice. What is still in the set when the
    // block loop is done belongs to code that was not translated, and QORJITtranslateMethodBlocks
    // looks for it there.
    QORJITbitSetRemove(&m->boundaries, pcOffset);
}

// In the order of the bytecodes iload to aload, which is also that of istore to astore, so the
// distance from the first opcode is the index for both.
static const unsigned kLoadTypes[5] = {QOR_JIT_TYPE_INT, QOR_JIT_TYPE_LONG, QOR_JIT_TYPE_FLOAT, QOR_JIT_TYPE_DOUBLE,
                                       QOR_JIT_TYPE_OBJECT};

// The group of an instruction this translator does not handle yet.
static const char* untranslatedGroup(uint8_t op, uint16_t attr) {
    (void)attr;
    if (op >= QOR_OPC_dup_x1 && op <= QOR_OPC_swap) return "not translated yet: stack manipulation";
    return "not translated yet: other";
}

static bool wide64(const QORJITIRNode* n) { return QORJITirTypeIs64(QORJITirType(n)); }

// The dup and swap family over nodes: a 64-bit node is both words of its
// value. A node pushed twice is shared by the numbering pass.
static void stackManipulation(QORJITContext* context, uint8_t op) {
    // v1 is the top item and v2, v3 and v4 lie below it in that order. Because a long or double is
    // one node, the same opcode needs a different number of pops depending on the types it finds.
    QORJITIRNode* v1 = pop(context);
    switch (op) {
    case QOR_OPC_dup_x1: {
        QORJITIRNode* v2 = pop(context);
        push(context, v1), push(context, v2), push(context, v1);
        return;
    }
    // From the bottom up, v3 v2 v1 becomes v1 v3 v2 v1. If v2 is 64 bits wide it fills both
    // skipped words alone, and v2 v1 becomes v1 v2 v1.
    case QOR_OPC_dup_x2: {
        QORJITIRNode* v2 = pop(context);
        if (wide64(v2)) {
            push(context, v1), push(context, v2), push(context, v1);
            return;
        }
        QORJITIRNode* v3 = pop(context);
        push(context, v1), push(context, v3), push(context, v2), push(context, v1);
        return;
    }
    case QOR_OPC_dup2: {
        if (wide64(v1)) {
            push(context, v1), push(context, v1);
            return;
        }
        QORJITIRNode* v2 = pop(context);
        push(context, v2), push(context, v1), push(context, v2), push(context, v1);
        return;
    }
    case QOR_OPC_dup2_x1: {
        QORJITIRNode* v2 = pop(context);
        if (wide64(v1)) {
            push(context, v1), push(context, v2), push(context, v1);
            return;
        }
        QORJITIRNode* v3 = pop(context);
        push(context, v2), push(context, v1), push(context, v3), push(context, v2), push(context, v1);
        return;
    }
    // Four layouts, from the bottom up: two wide values v2 v1 give v1 v2 v1; a wide v1 over two
    // single ones gives v1 v3 v2 v1; two single ones over a wide v3 give v2 v1 v3 v2 v1; four
    // single ones give v2 v1 v4 v3 v2 v1.
    case QOR_OPC_dup2_x2: {
        QORJITIRNode* v2 = pop(context);
        if (wide64(v1)) {
            if (wide64(v2)) {
                push(context, v1), push(context, v2), push(context, v1);
                return;
            }
            QORJITIRNode* v3 = pop(context);
            push(context, v1), push(context, v3), push(context, v2), push(context, v1);
            return;
        }
        QORJITIRNode* v3 = pop(context);
        if (wide64(v3)) {
            push(context, v2), push(context, v1), push(context, v3), push(context, v2), push(context, v1);
            return;
        }
        QORJITIRNode* v4 = pop(context);
        push(context, v2), push(context, v1), push(context, v4), push(context, v3), push(context, v2), push(context, v1);
        return;
    }
    default: { // swap
        QORJITIRNode* v2 = pop(context);
        push(context, v1), push(context, v2);
        return;
    }
    }
}

// Translates one instruction; returns 0 when it ended the block.
// *extra receives the bytes of a following instruction translated with it.
static int translateOne(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, const uint8_t* insn,
                        uint32_t pcOffset, uint32_t length, uint32_t* extra) {
    // Opcodes are tried in the order switch, opcode ranges, control, invoke, access. A return of 1
    // does not by itself mean that the next instruction is translated: a goto to the following
    // block sets m->stop and still returns 1, so that the block falls through.
    uint8_t op = insn[0];
    uint32_t nextPc = pcOffset + length;
    switch (op) {
    case QOR_OPC_nop:
    case QOR_OPC_breakpoint:
    case 186:
    case QOR_OPC_exittransition:
    case 207: case 210: case 221: case 222: case 227:
    case 250: case 251: case 252: case 253: case 254: case 255:
        return 1;
    case QOR_OPC_aconst_null:
        push(context, QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_REFERENCE_CONST, 0, QOR_JIT_TYPE_OBJECT), 0));
        return 1;
    case QOR_OPC_iconst_m1: case QOR_OPC_iconst_0: case QOR_OPC_iconst_1: case QOR_OPC_iconst_2:
    case QOR_OPC_iconst_3: case QOR_OPC_iconst_4: case QOR_OPC_iconst_5:
        // iconst_m1 comes directly before iconst_0 in opcode order, so the subtraction gives -1
        // for it and 0 to 5 for the others.
        push(context, intConstant(context, QOR_JIT_TYPE_INT, (int32_t)op - QOR_OPC_iconst_0));
        return 1;
    case QOR_OPC_lconst_0: case QOR_OPC_lconst_1:
        push(context, longConstant(context, QOR_JIT_TYPE_LONG, (uint64_t)(op - QOR_OPC_lconst_0)));
        return 1;
    case QOR_OPC_fconst_0: case QOR_OPC_fconst_1: case QOR_OPC_fconst_2: {
        float f = (float)(op - QOR_OPC_fconst_0);
        uint32_t bits;
        memcpy(&bits, &f, 4);
        push(context, intConstant(context, QOR_JIT_TYPE_FLOAT, (int32_t)bits));
        return 1;
    }
    case QOR_OPC_dconst_0: case QOR_OPC_dconst_1: {
        double d = (double)(op - QOR_OPC_dconst_0);
        uint64_t bits;
        memcpy(&bits, &d, 8);
        push(context, longConstant(context, QOR_JIT_TYPE_DOUBLE, bits));
        return 1;
    }
    case QOR_OPC_bipush:
        // The cast extends the sign: the byte 0xff is -1, not 255.
        push(context, intConstant(context, QOR_JIT_TYPE_INT, (int8_t)insn[1]));
        return 1;
    case QOR_OPC_sipush:
        push(context, intConstant(context, QOR_JIT_TYPE_INT, readS16(insn + 1)));
        return 1;
    case QOR_OPC_iload: case QOR_OPC_lload: case QOR_OPC_fload: case QOR_OPC_dload: case QOR_OPC_aload:
        push(context, localRead(context, m, kLoadTypes[op - QOR_OPC_iload], insn[1]));
        return 1;
    case QOR_OPC_istore: case QOR_OPC_lstore: case QOR_OPC_fstore: case QOR_OPC_dstore: case QOR_OPC_astore:
        localStore(context, b, m, storeType(context, b, m, kLoadTypes[op - QOR_OPC_istore], insn[1], pcOffset), insn[1],
                   pop(context));
        return 1;
    case QOR_OPC_iinc:
        QORJITtranslateIinc(context, b, insn[1], (int8_t)insn[2]);
        return 1;
    // The wide prefix is followed by the real opcode and a two-byte local index; for iinc a
    // two-byte signed constant comes after those, at byte 4.
    case QOR_OPC_wide: {
        uint8_t wop = insn[1];
        uint32_t index = (uint32_t)(insn[2] << 8 | insn[3]);
        if (wop >= QOR_OPC_iload && wop <= QOR_OPC_aload) {
            push(context, localRead(context, m, kLoadTypes[wop - QOR_OPC_iload], index));
            return 1;
        }
        if (wop >= QOR_OPC_istore && wop <= QOR_OPC_astore) {
            localStore(context, b, m, storeType(context, b, m, kLoadTypes[wop - QOR_OPC_istore], index, pcOffset), index,
                       pop(context));
            return 1;
        }
        if (wop == QOR_OPC_iinc) {
            QORJITtranslateIinc(context, b, index, readS16(insn + 4));
            return 1;
        }
        break; // wide ret
    }
    case QOR_OPC_pop: {
        // The flush evaluates every item with effects in stack order, the
        // popped one included.
        QORJITflushStack(context, b);
        (void)pop(context);
        return 1;
    }
    case QOR_OPC_pop2: {
        QORJITflushStack(context, b);
        QORJITIRNode* v = pop(context);
        // A long or double is a single item that covers both words of the pop2; otherwise a second
        // item has to go.
        if (!QORJITirTypeIs64(QORJITirType(v))) (void)pop(context);
        return 1;
    }
    case QOR_OPC_dup: {
        QORJITIRNode* v = pop(context);
        push(context, v);
        push(context, v);
        return 1;
    }
    // Like dup, this adds copies above items that keep their places, so no evaluation order
    // changes and no flush is needed.
    case QOR_OPC_dup2:
        stackManipulation(context, op);
        return 1;
    case QOR_OPC_dup_x1: case QOR_OPC_dup_x2: case QOR_OPC_dup2_x1: case QOR_OPC_dup2_x2: case QOR_OPC_swap:
        // Items with effects are evaluated in their order before they move.
        QORJITflushStack(context, b);
        stackManipulation(context, op);
        return 1;
    case QOR_OPC_goto:
    case QOR_OPC_goto_w: {
        int32_t off = op == QOR_OPC_goto ? readS16(insn + 1) : readS32(insn + 1);
        // The offset counts from the goto itself and may be negative: at 30 with an offset of -10
        // the target is the block at 20.
        QORJITBlock* target = m->blockTable[pcOffset + off];
        // Nothing after the goto in this block can be reached, so the instruction loop must stop
        // even when the block then falls into the target.
        m->stop = 1;
        // To the next block: nothing is emitted; the block falls into it.
        if (target == nextInList(b)) return 1;
        jumpTo(context, b, target);
        return 0;
    }
    case QOR_OPC_return:
    case QOR_OPC_ireturn: case QOR_OPC_lreturn: case QOR_OPC_freturn: case QOR_OPC_dreturn: case QOR_OPC_areturn: {
        // A return in inlined code must not leave the compiled method; it only ends the callee's
        // level and lets the caller continue.
        if (m->depth > 0) return QORJITtranslateInlinedReturn(context, b, m, op, nextPc);
        QORJITIRNode* r;
        if (op == QOR_OPC_return) {
            r = QORJITirNewNullaryNode(context, QORJITirTag(QOR_JIT_OP_RETURN, QOR_JIT_SHAPE_NULLARY, QOR_JIT_TYPE_VOID));
        } else {
            QORJITIRNode* v = pop(context);
            r = QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_VALUE_RETURN, QOR_JIT_SHAPE_UNARY, QORJITirType(v)), v);
        }
        r->flags |= QOR_JIT_NODE_EFFECT;
        // Items still on the stack below the returned value may have effects that the bytecode has
        // already performed, so they are evaluated before the return node.
        QORJITflushStack(context, b);
        (void)QORJITirAppendRoot(context, b, r);
        return 0;
    }
    case QOR_OPC_athrow: {
        QORJITIRNode* v = pop(context);
        // As with returns, effects left on the stack happen before the exception is thrown.
        QORJITflushStack(context, b);
        QORJITIRNode* t = QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_ATHROW, QOR_JIT_SHAPE_UNARY, 0), v);
        t->flags |= QOR_JIT_NODE_EFFECTS;
        (void)QORJITirAppendRoot(context, b, t);
        return 0;
    }
    default:
        break;
    }
    if (op >= QOR_OPC_iload_0 && op <= QOR_OPC_aload_3) {
        // The short forms come in groups of four per type. aload_1 is 17 past iload_0, so 17 / 4 =
        // 4 selects the object type and 17 % 4 = 1 the local.
        unsigned k = (op - QOR_OPC_iload_0) / 4;
        push(context, localRead(context, m, kLoadTypes[k], (op - QOR_OPC_iload_0) % 4));
        return 1;
    }
    if (op >= QOR_OPC_istore_0 && op <= QOR_OPC_astore_3) {
        unsigned k = (op - QOR_OPC_istore_0) / 4;
        uint32_t index = (op - QOR_OPC_istore_0) % 4;
        localStore(context, b, m, storeType(context, b, m, kLoadTypes[k], index, pcOffset), index, pop(context));
        return 1;
    }
    // Arithmetic: add to rem in int, long, float, double order; neg; shifts and logic.
    if (op >= QOR_OPC_iadd && op <= QOR_OPC_drem) {
        static const unsigned ops[6] = {QOR_JIT_OP_ADD, QOR_JIT_OP_SUB, QOR_JIT_OP_MUL, QOR_JIT_OP_DIV, QOR_JIT_OP_REM};
        static const unsigned types[4] = {QOR_JIT_TYPE_INT, QOR_JIT_TYPE_LONG, QOR_JIT_TYPE_FLOAT, QOR_JIT_TYPE_DOUBLE};
        // The opcodes run through four types per operation. lsub is 5 past iadd, so 5 / 4 = 1
        // selects SUB and 5 % 4 = 1 selects long.
        unsigned i = op - QOR_OPC_iadd;
        // The right operand was pushed last and comes off first. The order matters for
        // subtraction, division and remainder.
        QORJITIRNode* r = pop(context);
        QORJITIRNode* l = pop(context);
        if (op == QOR_OPC_iadd || op == QOR_OPC_imul) push(context, commutativeFromBytecode(context, ops[i / 4], l, r));
        else push(context, binaryFromBytecode(context, ops[i / 4], types[i % 4], l, r, false));
        return 1;
    }
    if (op >= QOR_OPC_ineg && op <= QOR_OPC_dneg) {
        static const unsigned types[4] = {QOR_JIT_TYPE_INT, QOR_JIT_TYPE_LONG, QOR_JIT_TYPE_FLOAT, QOR_JIT_TYPE_DOUBLE};
        push(context, unaryFromBytecode(context, QOR_JIT_OP_NEG, types[op - QOR_OPC_ineg], pop(context)));
        return 1;
    }
    if (op >= QOR_OPC_ishl && op <= QOR_OPC_lxor) {
        static const unsigned ops[6] = {QOR_JIT_OP_SLL, QOR_JIT_OP_SRA, QOR_JIT_OP_SRL, QOR_JIT_OP_AND, QOR_JIT_OP_OR,
                                        QOR_JIT_OP_XOR};
        // Int and long forms alternate. lushr is 5 past ishl, so 5 / 2 = 2 selects SRL and the odd
        // index selects long. The count of a long shift is still an int node, so the two operands
        // can differ in type.
        unsigned i = op - QOR_OPC_ishl;
        QORJITIRNode* r = pop(context);
        QORJITIRNode* l = pop(context);
        if (op == QOR_OPC_iand || op == QOR_OPC_ior || op == QOR_OPC_ixor)
            push(context, commutativeFromBytecode(context, ops[i / 2], l, r));
        else push(context, binaryFromBytecode(context, ops[i / 2], i % 2 ? QOR_JIT_TYPE_LONG : QOR_JIT_TYPE_INT, l, r, false));
        return 1;
    }
    if (op >= QOR_OPC_i2l && op <= QOR_OPC_i2s) {
        // {op, result type} per conversion, i2l to i2s.
        static const uint8_t conv[15][2] = {{0x2e, 6}, {0x2e, 8}, {0x2e, 9}, {0x2f, 3}, {0x2f, 8},
                                            {0x2f, 9}, {0x30, 3}, {0x30, 6}, {0x30, 9}, {0x31, 3},
                                            {0x31, 6}, {0x31, 8}, {0x2b, 3}, {0x2c, 3}, {0x2d, 3}};
        // l2f is 4 past i2l and so takes the entry {0x2f, 8}. The table must keep the bytecode
        // order.
        const uint8_t* c = conv[op - QOR_OPC_i2l];
        push(context, unaryFromBytecode(context, c[0], c[1], pop(context)));
        return 1;
    }
    if (op >= QOR_OPC_lcmp && op <= QOR_OPC_dcmpg) {
        static const unsigned ops[5] = {QOR_JIT_OP_LCMP, QOR_JIT_OP_FCMPL, QOR_JIT_OP_FCMPG, QOR_JIT_OP_DCMPL,
                                        QOR_JIT_OP_DCMPG};
        static const unsigned types[5] = {QOR_JIT_TYPE_LONG, QOR_JIT_TYPE_FLOAT, QOR_JIT_TYPE_FLOAT, QOR_JIT_TYPE_DOUBLE,
                                          QOR_JIT_TYPE_DOUBLE};
        // The l variants give -1 when an operand is NaN and the g variants give 1. The choice must
        // survive both ways of translating the compare, so it goes into the branch as well as into
        // the plain compare node.
        bool lessOnNaN = op == QOR_OPC_fcmpl || op == QOR_OPC_dcmpl;
        QORJITIRNode* r = pop(context);
        QORJITIRNode* l = pop(context);
        const uint8_t* next = insn + 1;
        // The two are joined if the whole if lies before the end of this block's code, so no other
        // branch can enter between them. At the root level a boundary at the if also prevents it,
        // because the map node for that offset would have to stand between compare and branch;
        // inlined code gets no such nodes here.
        if (next + 3 <= m->translationEnd && *next >= QOR_OPC_ifeq && *next <= QOR_OPC_ifle &&
            !(m->depth == 0 && QORJITbitSetHas(&m->boundaries, nextPc))) {
            // The compare and the if become one branch on the compared values.
            static const uint32_t conds[6] = {QOR_JIT_COND_EQ, QOR_JIT_COND_NE, QOR_JIT_COND_LT,
                                              QOR_JIT_COND_GE, QOR_JIT_COND_GT, QOR_JIT_COND_LE};
            // The offset counts from the if and not from the compare: with lcmp at 10 and the if
            // at 11, an offset of 9 leads to 20. The three extra bytes make the loop step over the
            // if as well.
            QORJITBlock* target = m->blockTable[nextPc + readS16(next + 1)];
            *extra = 3;
            return QORJITtranslateConditionalBranch(context, b, types[op - QOR_OPC_lcmp], conds[*next - QOR_OPC_ifeq], r,
                                                    l, target, lessOnNaN ? 2 : 0);
        }
        QORJITIRNode* n =
            QORJITirNewBinary(context, QORJITirTag(ops[op - QOR_OPC_lcmp], QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_INT), l, r);
        if (lessOnNaN) n->annotation |= 0x2;
        push(context, n);
        return 1;
    }
    if ((op >= QOR_OPC_ifeq && op <= QOR_OPC_if_acmpne) || op == QOR_OPC_ifnull || op == QOR_OPC_ifnonnull) {
        // Condition codes in bytecode order: eq, ne, lt, ge, gt, le.
        static const uint32_t conds[6] = {QOR_JIT_COND_EQ, QOR_JIT_COND_NE, QOR_JIT_COND_LT,
                                          QOR_JIT_COND_GE, QOR_JIT_COND_GT, QOR_JIT_COND_LE};
        // All forms are reduced to a compare of l with r: ifnull compares with a null reference,
        // iflt with the int 0. The range tests below depend on opcode order, and ifnull and
        // ifnonnull are taken out first because they lie outside it.
        uint32_t cond;
        QORJITIRNode *l, *r;
        unsigned type;
        if (op == QOR_OPC_ifnull || op == QOR_OPC_ifnonnull) {
            cond = op == QOR_OPC_ifnull ? QOR_JIT_COND_EQ : QOR_JIT_COND_NE;
            type = QOR_JIT_TYPE_OBJECT;
            l = pop(context);
            r = QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_REFERENCE_CONST, 0, QOR_JIT_TYPE_OBJECT), 0);
        } else if (op <= QOR_OPC_ifle) {
            cond = conds[op - QOR_OPC_ifeq];
            type = QOR_JIT_TYPE_INT;
            l = pop(context);
            r = intConstant(context, QOR_JIT_TYPE_INT, 0);
        } else if (op <= QOR_OPC_if_icmple) {
            cond = conds[op - QOR_OPC_if_icmpeq];
            type = QOR_JIT_TYPE_INT;
            r = pop(context);
            l = pop(context);
        } else {
            cond = op == QOR_OPC_if_acmpeq ? QOR_JIT_COND_EQ : QOR_JIT_COND_NE;
            type = QOR_JIT_TYPE_OBJECT;
            r = pop(context);
            l = pop(context);
        }
        QORJITBlock* target = m->blockTable[pcOffset + readS16(insn + 1)];
        return QORJITtranslateConditionalBranch(context, b, type, cond, r, l, target, 0);
    }
    // The return points read the locals from the frame.
    if (op == QOR_OPC_ret || op == QOR_OPC_wide) QORJITflushLocalsAndStack(context, b, m, 1);
    // The control and invoke translators answer -1 for an instruction that is not theirs, so the
    // next one is asked; 0 and 1 are passed on as the result. Access instructions do not end a
    // block.
    int handled = QORJITtranslateControlInstruction(context, b, m, insn, pcOffset);
    if (handled >= 0) return handled;
    handled = QORJITtranslateInvokeInstruction(context, b, m, insn, pcOffset);
    if (handled >= 0) return handled;
    if (QORJITtranslateAccessInstruction(context, b, m, insn)) return 1;
    // An instruction that no translator accepts gives up the compilation of the method, since
    // leaving it out would change what the code does.
    QORJITrefuse(context, untranslatedGroup(op, QORbcAttributes[op]));
}

// Translates the code from m->pc up to m->translationEnd into b, which may have been opened for
// another block or another method. Returns 0 when an instruction ended the block and 1 when
// control falls out at the end.
int QORJITtranslateBytecodes(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m) {
    // The instructions' translations find m as the current method context.
    QOR_ASSERT(context->currentMethodContext == m);
    m->stop = 0;
    uint32_t pcOffset = (uint32_t)(m->pc - m->codeStart);
    // A range cell ties a stretch of b to one method. A new one is begun when b has none yet or
    // when its code passes to another inlining level.
    if (b->rangeCell == nullptr || b->rangeCell->methodContext != m) b->rangeCell = QORJITnewContextCell(context, pcOffset);
    // Only at b's own start, so code absorbed later does not push a second exception object.
    // Mapping the offset first also removes it from the boundaries, and the loop below does not
    // map it again.
    if (m->depth == 0 && (b->flags & QOR_JIT_BLOCK_HANDLER) && b->pc == pcOffset) {
        mapPc(context, b, m, pcOffset);
        (void)QORJITpushExceptionObject(context);
    }
    int result = 1;
    while (m->pc < m->translationEnd && !m->stop) {
        if (m->depth == 0 && QORJITbitSetHas(&m->boundaries, pcOffset)) mapPc(context, b, m, pcOffset);
        uint8_t op = *m->pc;
        int32_t len = QORJITinstructionLength(m->pc, m->codeStart, m->codeEnd);
        if (len <= 0) QORJITrefuse(context, "malformed instruction");
        uint16_t attr = QORbcAttributes[op];
        // The edges are made before the instruction is translated, so the handler sees the locals
        // as they were before it. Invokes are left out because their translation links the
        // handlers itself.
        if (m->handlersInScope && (attr & QOR_BC_THROWS) && !(attr & QOR_BC_INVOKE)) linkHandlers(context, b, m, pcOffset);
        uint32_t extra = 0;
        if (!translateOne(context, b, m, m->pc, pcOffset, (uint32_t)len, &extra)) {
            result = 0;
            // The pc is moved past the ending instruction too, because QORJITtranslateBlock takes
            // the end of the range cell from it.
            m->pc += len;
            break;
        }
        m->pc += len + extra;
        pcOffset += (uint32_t)len + extra;
    }
    if (result == 0) context->operandStack->top = 0;
    // The end of an inlined method's code closes its level (a block that
    // ended there hands over no value).
    if (m->depth > 0) {
        // The level is closed when no later block in the list belongs to this method, which holds
        // once, at its last block.
        QORJITBlock* n = nextInList(b);
        if (n == nullptr || !QORJITblockBelongsTo(n, m)) QORJITendInlinedMethod(context, b, m);
    }
    return result;
}

// ---- The block loop ----------------------------------------------------------------------

static uint32_t nextPcInContext(QORJITBlock* b, QORJITMethodContext* m) {
    // A neighbour from another method, or none at all, means that the code of this block runs to
    // the end of its method.
    QORJITBlock* n = nextInList(b);
    return n != nullptr && n->methodContext == m ? n->pc : m->code->codeLength;
}

// Translates b and then goes on with the blocks behind it in the list, as long as they need no
// start of their own. Their nodes all go into b, so straight code split by block discovery becomes
// one block again.
void QORJITtranslateBlock(QORJITContext* context, QORJITBlock* b) {
    QORJITMethodContext* m = b->methodContext;
    b->frameLocalNodes =
        (QORJITIRNode**)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, ((size_t)m->localsEnd + 1) * sizeof(QORJITIRNode*));
    context->operandStack->top = 0;
    // Handlers and return points find the locals in the frame, so nothing is carried over from a
    // predecessor.
    if (b->flags & (QOR_JIT_BLOCK_HANDLER | QOR_JIT_BLOCK_RETURN_POINT)) QORJITblockResetLocals(b);
    // A handler's stack holds just the exception object, which QORJITtranslateBytecodes pushes.
    if (!(b->flags & QOR_JIT_BLOCK_HANDLER)) QORJITpushIncomingValues(context, b);
    if (b->flags & (QOR_JIT_BLOCK_LOOP_HEAD | QOR_JIT_BLOCK_RETURN_POINT)) context->gcCheckCount++;
    if (b->flags & QOR_JIT_BLOCK_LOOP_HEAD) context->method->jitFlags |= 0x0004;
    QORJITbitSetCopy(context, &context->liveLocals, &b->incomingLive);
    uint32_t frameLocals = m->localsEnd + 1;
    QORJITBlock* s = b;
    // b receives the nodes throughout; s is the block whose bytecode is being read, first b itself
    // and then each absorbed block in turn.
    for (;;) {
        m = s->methodContext;
        m->currentBlock = b;
        context->currentMethodContext = m;
        s->flags |= QOR_JIT_BLOCK_TRANSLATED;
        // The known values are cleared once per receiving block. An absorbed block finds b as the
        // owner already and keeps them, which is right because control reaches it from b's code
        // alone.
        if (m->localsOwner != b) {
            memset(m->localValues, 0, 2 * (size_t)m->localCount * sizeof(QORJITIRNode*));
            m->localsOwner = b;
        }
        // Inlined code absorbed into b reads frame locals past the caller's.
        if (m->localsEnd + 1 > frameLocals) {
            // The reads recorded so far are copied, since absorbed code may go back to the
            // caller's locals. With 5 frame locals the table has 6 entries; absorbing a callee
            // whose localsEnd is 9 makes it 10.
            QORJITIRNode** wider =
                (QORJITIRNode**)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, ((size_t)m->localsEnd + 1) * sizeof(QORJITIRNode*));
            memcpy(wider, b->frameLocalNodes, frameLocals * sizeof(QORJITIRNode*));
            b->frameLocalNodes = wider;
            frameLocals = m->localsEnd + 1;
        }
        int falls = 1;
        if (s->flags & QOR_JIT_BLOCK_INLINED_ENTRY) {
            // A guarded call's out-of-line block, or an inlined method's entry.
            if (b->outOfLineMethod != nullptr) {
                (void)QORJITtranslateOutOfLineInvoke(context, b);
                return;
            }
            if (b->rangeCell == nullptr || b->rangeCell->methodContext != m) b->rangeCell = QORJITnewContextCell(context, s->pc);
            (void)QORJITbindInlinedArguments(context, b, s);
        } else {
            // The pc is set again for every absorbed block, because a goto to the next block can
            // leave unreachable bytes between the two.
            m->pc = m->codeStart + s->pc;
            // Absorbed blocks have left the list: the next block is b's.
            m->translationEnd = m->codeStart + nextPcInContext(b, m);
            falls = QORJITtranslateBytecodes(context, b, m);
            b->rangeCell->endPc = (uint16_t)(m->pc - m->codeStart);
        }
        if (!falls) return;
        QORJITBlock* n = nextInList(b);
        if (n == nullptr) QORJITrefuse(context, "control falls off the end of the code");
        // An explicit block has to keep its own start, so b ends here with an edge to it. There is
        // no branch node, and the edge is recorded as no transfer, so falling into a loop head
        // adds no GC check.
        if (n->flags & QOR_JIT_BLOCK_EXPLICIT) {
            context->currentMethodContext = n->methodContext;
            QORJITendBlock(context, b, n, nullptr, nullptr, nullptr, 1);
            recordSuccessor(context, b, n, false, false);
            b->flags |= QOR_JIT_BLOCK_FALLS_THROUGH;
            return;
        }
        // Absorbed: n's code continues b.
        if (!(n->flags & QOR_JIT_BLOCK_INLINED_ENTRY)) n->methodContext->blockTable[n->pc] = nullptr;
        // With n out of the list, the block behind it becomes b's next, and the loop can test that
        // one in its turn. The table entry is cleared so that the offset no longer leads to a
        // block; an inlined entry block had no entry to clear.
        QORJITlistRemove(context, &context->blockList, &n->link);
        s = n;
    }
}

void QORJITtranslateMethodBlocks(QORJITContext* context) {
    QORJITMethodContext* root = context->rootMethodContext;
    QORJITBlock* first = root->blockTable[0];
    // Block 0 starts with the reference arguments live.
    QORJITbitSetClear(context, &context->liveLocals);
    const QORMethodBlock* mb = context->method;
    bool isStatic = (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0;
    uint32_t word = 0;
    // Word 0 of an instance method is the receiver, which is a reference but does not appear in
    // the signature.
    if (!isStatic) QORJITbitSetAdd(context, &context->liveLocals, word++);
    if (mb->argsSize > word) {
        QORSigIterator it;
        QORtypeidFormIterInit(QORmethodSigID(mb), &it);
        for (uint32_t code; (code = QORsigIterNextCode(&it)) != QOR_TERSE_END;) {
            // Live locals are numbered in words. For an instance method taking (int, Object, long)
            // the receiver is word 0, the int 1, the object 2 and the long 3 and 4, so the set
            // becomes {0, 2}.
            if (code == QOR_TERSE_OBJECT) QORJITbitSetAdd(context, &context->liveLocals, word);
            word += code == QOR_TERSE_J || code == QOR_TERSE_D ? 2 : 1;
        }
    }
    // The first block has no predecessor to queue it, so it is put on the work list by hand. The
    // others are queued as edges to them are found, and code that no edge reaches is not
    // translated.
    first->flags |= QOR_JIT_BLOCK_ON_TRANSLATION;
    context->translationFirst = context->translationLast = first;
    QORJITbitSetInit(context, &first->incomingLive);
    QORJITbitSetCopy(context, &first->incomingLive, &context->liveLocals);
    while (QORJITBlock* b = QORJITtakeTranslationBlock(context)) QORJITtranslateBlock(context, b);
    // Blocks never reached keep their place for the tables; they hold no code.
    for (QORJITBlock* b = (QORJITBlock*)context->blockList.first; b != nullptr; b = nextInList(b)) {
        if (b->flags & QOR_JIT_BLOCK_TRANSLATED) continue;
        QORJITMethodContext* m = b->methodContext;
        uint32_t end = nextPcInContext(b, m);
        // Ends up as the last boundary still unmapped in the block's range: with 12 and 15 left in
        // a block from 10 to 20, g is 15.
        int32_t g = -1;
        for (uint32_t pc = b->pc; pc < end; pc++)
            if (QORJITbitSetHas(&m->boundaries, pc)) g = (int32_t)pc;
        // The last block of an inlined method closes its level.
        QORJITBlock* n = nextInList(b);
        bool last = m->depth >= 1 && (n == nullptr || !QORJITblockBelongsTo(n, m));
        // An untranslated block matters only if it still has an offset to map or if its method's
        // inlining level has to be closed here.
        if (g < 0 && !last) continue;
        b->flags = (b->flags & ~0x431u) | 0x11u;
        QORJITbitSetInit(context, &b->incomingLive);
        // Mapping and closing a level work on the operand stack, the current method and the range
        // cell, so all three are set up as for a translated block, with an empty stack.
        context->operandStack->top = 0;
        context->currentMethodContext = m;
        b->rangeCell = QORJITnewContextCell(context, b->pc);
        if (g >= 0 && m->depth == 0) mapPc(context, b, m, (uint32_t)g);
        if (last) QORJITcloseInlinedLevel(context, b);
        b->rangeCell->endPc = (uint16_t)end;
    }
    // Out-of-line blocks go behind the whole main code, so the usual path does not have to run
    // through or jump around them.
    QORJITlistConcat(context, &context->blockList, &context->outOfLineBlocks);
    // Liveness work list: blocks whose incoming set shrank after they were
    // translated pass the smaller set on until nothing changes.
    while (QORJITBlock* b = QORJITtakeLivenessBlock(context)) (void)QORJITaddSuccessorEdge(context, b);
    // Registers are assigned after the liveness sets have settled; assigned earlier, they could
    // rest on sets that still shrink.
    if (QORJITcontextOptions(context)->XregisterLocals) QORJITassignRegisterLocals(context);
}

int QORJITbuildIR(QORJITContext* context) {
    // Both work lists must be empty before the method is opened, since translation adds to them
    // and runs until they are used up.
    context->translationFirst = context->translationLast = nullptr;
    context->livenessFirst = context->livenessLast = nullptr;
    (void)QORJITnewMethodContext(context, context->method, 2, 0);
    QORJITtranslateMethodBlocks(context);
    if (context->sawRet) {
        // The flag word belongs to the method and outlives this compilation. Setting a bit is a
        // read followed by a write, and the lock keeps it from losing a bit that another holder of
        // the same lock sets meanwhile.
        QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
        context->method->jitFlags |= QOR_JIT_FLAG_USES_RET;
        QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    }
    // One 8-byte entry per inlining level below the root. The size is known only now, when all
    // calls have been translated, and a compilation without inlining needs no array.
    if (context->deepestInlining > 0)
        context->perDepthArray = QORJITmemAlloc(context, QOR_JIT_MEM_TABLES, 8 * (size_t)context->deepestInlining);
    return 1;
}
