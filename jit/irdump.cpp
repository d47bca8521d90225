// irdump.cpp: the IR text dump.
#include "jit/irdump.h"

#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/ir.h"

// Prints a compilation's blocks and statement trees as text, writing to the stream as it walks and
// building no intermediate form. The recursive tree printer carries the state of one dump, the
// list of shared values already met, so a value's tree is written once and later meetings print
// only its number. The shape of a node decides which operands are printed and how; the opcode
// matters only for constants, shared values and a few details. The whole-IR dump keeps one such
// list across the blocks, while a single-tree dump starts with an empty one.
static const char* const kTypeNames[16] = {"",     "?1",   "void",   "int",    "short", "char",  "long", "byte",
                                           "float", "double", "boolean", "object", "word", "word64", "vm", "?15"};

namespace {
// The shared values met so far in one dump, by their copy.
struct Shared {
    const QORJITIRNode* copies[256];
    unsigned count;
};
} // namespace

static void tree(QORJITIRNode* n, Shared* shared, FILE* out);

// The letters keep the order E, T, N: a node with an effect that may also throw prints {ET}. A
// node with none of the three flags prints nothing, not even the braces.
static void flagsText(const QORJITIRNode* n, FILE* out) {
    if (n->flags & (QOR_JIT_NODE_EFFECT | QOR_JIT_NODE_MAY_THROW | QOR_JIT_NODE_PENDING_NULLCHECK)) {
        fputc('{', out);
        if (n->flags & QOR_JIT_NODE_EFFECT) fputc('E', out);
        if (n->flags & QOR_JIT_NODE_MAY_THROW) fputc('T', out);
        if (n->flags & QOR_JIT_NODE_PENDING_NULLCHECK) fputc('N', out);
        fputc('}', out);
    }
}

static void head(const QORJITIRNode* n, FILE* out) {
    fputs(QORJITirOpName(QORJITirOp(n)), out);
    unsigned type = QORJITirType(n);
    // Type 0 has an empty name and gets no suffix. The index is not checked, so a type must stay
    // below the 16 entries of kTypeNames.
    if (type != 0) fprintf(out, ".%s", kTypeNames[type]);
    flagsText(n, out);
}

static void blockName(const QORJITBlock* b, FILE* out) {
    if (b == nullptr) fputs("B?", out);
    else fprintf(out, "B%u", (unsigned)b->number);
}

static void tree(QORJITIRNode* n, Shared* shared, FILE* out) {
    if (n == nullptr) {
        fputs("null", out);
        return;
    }
    unsigned op = QORJITirOp(n);
    unsigned shape = QORJITirShape(n);
    if (op == QOR_JIT_OP_IDENT) {
        const QORJITIRNode* copy = QORJITirLeft(n);
        // A shared value is recognised by the address of the node under the IDENT, so two equal
        // but separate trees get different numbers.
        for (unsigned i = 0; i < shared->count; i++)
            if (shared->copies[i] == copy) {
                fprintf(out, "IDENT<%u>", i);
                return;
            }
        unsigned id = shared->count;
        // Recorded before the recursion, so shared values inside this tree get higher numbers: the
        // first one met is 0, one nested in it is 1. When all 256 entries are taken the value is
        // not recorded, and each later meeting prints IDENT<256>= and the tree again.
        if (shared->count < 256) shared->copies[shared->count++] = copy;
        fprintf(out, "IDENT<%u>=", id);
        tree(QORJITirLeft(n), shared, out);
        return;
    }
    head(n, out);
    switch (shape) {
    case QOR_JIT_SHAPE_CONSTANT:
        // operand2 is the high word and is printed first: operand2 1 with operand1 2 gives
        // 0x0000000100000002.
        if (op == QOR_JIT_OP_ICONST_64) fprintf(out, " 0x%08x%08x", (unsigned)n->operand2, (unsigned)n->operand1);
        else if (op >= QOR_JIT_OP_REFERENCE_CONST && op != QOR_JIT_OP_MTINDEX_CONST && op != QOR_JIT_OP_FIELD_OFFSET_CONST &&
                 op < QOR_JIT_OP_RESOLVE_KIND_11)
            fputs(n->operand1 == 0 ? " 0" : " ptr", out);
        else fprintf(out, " %d", QORJITirValue(n));
        return;
    case QOR_JIT_SHAPE_NULLARY:
        // The inlined levels one VENDINLINING closes.
        if (op == QOR_JIT_OP_VENDINLINING) fprintf(out, " %u", (unsigned)QORJITirIndex(n));
        return;
    case QOR_JIT_SHAPE_INDEX:
    case QOR_JIT_SHAPE_VALUE16:
        fprintf(out, " %u", (unsigned)QORJITirIndex(n));
        return;
    case QOR_JIT_SHAPE_USED:
        fprintf(out, " %u/%u", (unsigned)QORJITirIndex(n), (unsigned)QORJITirIndexByte(n));
        return;
    case QOR_JIT_SHAPE_DATA:
        fputc(' ', out);
        blockName((const QORJITBlock*)n->operand1, out);
        return;
    case QOR_JIT_SHAPE_PAIR:
        fputc(' ', out);
        blockName((const QORJITBlock*)n->operand1, out);
        return;
    case QOR_JIT_SHAPE_UNARY:
    case QOR_JIT_SHAPE_DEFINE:
        fputc('(', out);
        // Left goes before right here and in the binary case, which also settles which operand
        // writes out a value shared by both.
        tree(QORJITirLeft(n), shared, out);
        if (shape == QOR_JIT_SHAPE_DEFINE) {
            fputs(", ", out);
            tree(QORJITirRight(n), shared, out);
        }
        fputc(')', out);
        return;
    case QOR_JIT_SHAPE_BINARY:
    case QOR_JIT_SHAPE_BRANCH:
        fputc('(', out);
        tree(QORJITirLeft(n), shared, out);
        fputs(", ", out);
        tree(QORJITirRight(n), shared, out);
        fputc(')', out);
        if (shape == QOR_JIT_SHAPE_BRANCH) {
            static const char* const conds[6] = {"LT", "LE", "EQ", "GE", "GT", "NE"};
            const QORJITBranchNode* b = (const QORJITBranchNode*)n;
            // The condition value indexes conds directly, so 2 prints EQ; the order of the names
            // must follow the condition values.
            fprintf(out, " %s ", b->condition < 6 ? conds[b->condition] : "?");
            blockName(b->target, out);
        }
        return;
    case QOR_JIT_SHAPE_TABLE: {
        const QORJITTableSwitchNode* s = (const QORJITTableSwitchNode*)n;
        fputc('(', out);
        tree(QORJITirLeft(n), shared, out);
        // The default block is in operand2 and the cases are in the node's own array. With low 3,
        // high 5 and three targets the text reads "3..5 default B7 B8 B9 B10". The loop trusts
        // count, not the range.
        fprintf(out, ") %d..%d default ", s->low, s->high);
        blockName((const QORJITBlock*)n->operand2, out);
        for (int32_t i = 0; i < s->count; i++) {
            fputc(' ', out);
            blockName(s->targets[i], out);
        }
        return;
    }
    case QOR_JIT_SHAPE_LOOKUP: {
        const QORJITLookupSwitchNode* s = (const QORJITLookupSwitchNode*)n;
        fputc('(', out);
        tree(QORJITirLeft(n), shared, out);
        fputs(") default ", out);
        blockName((const QORJITBlock*)n->operand2, out);
        for (int32_t i = 0; i < s->count; i++) {
            // Each case prints its match value and then its block, such as " 10:B4", in the order
            // of the pairs array.
            fprintf(out, " %d:", s->pairs[i].match);
            blockName(s->pairs[i].target, out);
        }
        return;
    }
    // For the remaining shapes the name, type and flags already written by head are the whole
    // text.
    default:
        return;
    }
}

void QORJITirDumpTree(QORJITContext* context, QORJITIRNode* node, FILE* out) {
    (void)context;
    Shared shared{};
    tree(node, &shared, out);
}

static void setText(const QORJITBitSet* s, FILE* out) {
    fputc('{', out);
    bool first = true;
    // Tests every bit the set has room for, so a set with bits 1 and 5 prints {1,5} and an empty
    // one {}.
    for (uint32_t bit = 0; bit < 32u * s->wordCount; bit++) {
        if (!QORJITbitSetHas(s, bit)) continue;
        fprintf(out, first ? "%u" : ",%u", bit);
        first = false;
    }
    fputc('}', out);
}

static void blockFlags(uint32_t flags, FILE* out) {
    static const char* const names[12] = {"translated", "handler", "subroutine", "emitted",  "entry",    "loop",
                                          "falls",      "liveness", "queued",    "explicit", "return-point", "interface"};
    // Bit i selects names[i], so the array order must follow the flag bits: 0x21 prints "
    // translated loop". Bits from 12 up are not shown.
    for (unsigned i = 0; i < 12; i++)
        if (flags & (1u << i)) fprintf(out, " %s", names[i]);
}

// The block's register-local slots by frame slot: "-" for an empty slot, a
// "*" after a pinned one; nothing when no slot holds a local (the block
// takes none in registers).
static void registerLocals(const QORJITRegisterLocalSlots* s, FILE* out) {
    // A first pass looks for an occupied slot, because the opening text may only be written when
    // there is one. Both passes stop at the smaller of slotCount and the array size.
    bool any = false;
    for (unsigned i = 0; i < s->slotCount && i < QOR_JIT_REGISTER_LOCAL_SLOTS; i++) any = any || s->slots[i] != nullptr;
    if (!any) return;
    fputs(" slots [", out);
    for (unsigned i = 0; i < s->slotCount && i < QOR_JIT_REGISTER_LOCAL_SLOTS; i++) {
        // A slot may hold an IDENT; the chain is followed to the node below it, whose index is the
        // number printed.
        const QORJITIRNode* n = s->slots[i];
        while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
        if (i > 0) fputc(' ', out);
        if (n != nullptr) fprintf(out, "%u", (unsigned)QORJITirIndex(n));
        else fputc('-', out);
        // Bit i of pinned belongs to slot i. With local 3, an empty slot and local 5, and pinned
        // equal to 4, the result is [3 - 5*].
        if ((s->pinned >> i) & 1) fputc('*', out);
    }
    fputc(']', out);
}

void QORJITirDumpIR(QORJITContext* context, FILE* out) {
    // One list serves the whole dump, so a later block can print IDENT<n> for a tree written out
    // in an earlier one.
    Shared shared{};
    for (QORJITBlock* b = (QORJITBlock*)context->blockList.first; b != nullptr; b = (QORJITBlock*)b->link.next) {
        fprintf(out, "B%u pc %u depth %d:", (unsigned)b->number, (unsigned)b->pc, b->depth);
        blockFlags(b->flags, out);
        fputs(" preds ", out);
        setText(&b->predecessors, out);
        fputs(" succs ", out);
        setText(&b->successors, out);
        if (b->phiCount > 0) {
            fprintf(out, " phis %d/%u", b->phiCount, (unsigned)b->phiWords);
            for (int32_t i = 0; i < b->phiCount; i++) {
                fputc(' ', out);
                // Only the head is printed, so phi values neither expand their operands nor take
                // an IDENT number.
                head(b->phiArray[i], out);
            }
        }
        registerLocals(&b->registerLocalSlots, out);
        fputc('\n', out);
        for (QORJITListCell* c = b->roots.first; c != nullptr; c = c->next) {
            fputs("  ", out);
            // Every cell on the roots list must be a QORJITRootCell, since the cast is not
            // checked.
            tree(((QORJITRootCell*)c)->node, &shared, out);
            fputc('\n', out);
        }
    }
}
