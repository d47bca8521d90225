// ir.cpp: IR node constructors, operand replacement, root appending, the
// numbering pass and the 32-bit integer folder.
#include "jit/ir.h"

#include "jit/blocks.h"
#include "jit/context.h"

#include <cstring>

// ---- Operator table ----------------------------------------------------------------

namespace {
// Builds the expression nodes of the compiler's trees, simplifies 32-bit integer arithmetic in
// them and hangs finished trees as roots on blocks. Each constructor derives a node's flags and
// height from its operands, so operands must exist before their parent. QORJITirAppendRoot links a
// tree into its block and runs QORJITirNumberTree, which counts parents, anchors what it visits
// and turns a non-constant value met a second time into an IDENT over a copy. Anchored nodes no
// longer pass effect bits to later parents, because a root already accounts for them. Folding
// relies on those same effect bits to know when a subtree may be dropped.
struct OpRow {
    const char* text;
    uint8_t shape;
    uint8_t used;
};
} // namespace

// The table is filled on the first call from irops.def and indexed by the op byte of a tag, hence
// 256 rows. Rows that irops.def does not name keep the zeros of static storage, so their used
// field stays 0.
static const OpRow* opTable() {
    static OpRow rows[256];
    static bool built;
    if (!built) {
#define QOR_JIT_IROP(value, name, shape, text) rows[value] = OpRow{text, shape, 1};
#include "jit/irops.def"
#undef QOR_JIT_IROP
        built = true;
    }
    return rows;
}

// Both an op above 255 and a row with used still 0 give "?", so a caller never gets a null text
// for an unused value.
const char* QORJITirOpName(unsigned op) {
    const OpRow* rows = opTable();
    return op < 256 && rows[op].used ? rows[op].text : "?";
}

// An unused op yields 0, which is also QOR_JIT_SHAPE_CONSTANT, so the result alone cannot tell an
// unused value from a constant operator.
unsigned QORJITirOpShape(unsigned op) { return op < 256 ? opTable()[op].shape : 0; }

// ---- Constructors ------------------------------------------------------------------

static QORJITIRNode* newNode(QORJITContext* context, uint16_t tag, size_t size = sizeof(QORJITIRNode)) {
    // Only tag, refCount and height are set here. Constructors then OR bits into flags and
    // operand2 without clearing them first, so they depend on QORJITmemAlloc handing out zeroed
    // memory. The size argument makes room for the longer branch and switch records, whose first
    // member is the plain node.
    QORJITIRNode* n = (QORJITIRNode*)QORJITmemAlloc(context, QOR_JIT_MEM_NODES, size);
    n->tag = tag;
    n->refCount = 0;
    n->height = 1;
    return n;
}

// What a parent takes from one operand: the effect bits of a non-anchored
// operand, and a pending null check, which the parent consumes.
static void inherit(QORJITIRNode* parent, QORJITIRNode* operand) {
    // The null check is looked at even on an anchored operand, unlike the effect bits. Clearing
    // the operand's bit ensures that one parent alone takes over the check; that parent may now
    // throw.
    if (operand == nullptr) return;
    if ((operand->flags & QOR_JIT_NODE_ANCHORED) == 0)
        parent->flags = (uint16_t)(parent->flags | (operand->flags & QOR_JIT_NODE_EFFECTS));
    if (operand->flags & QOR_JIT_NODE_PENDING_NULLCHECK) {
        parent->flags = (uint16_t)(parent->flags | QOR_JIT_NODE_MAY_THROW);
        operand->flags = (uint16_t)(operand->flags & ~QOR_JIT_NODE_PENDING_NULLCHECK);
    }
}

// A missing operand counts as height 0, so a parent over null operands gets height 1, the same as
// a leaf.
static uint16_t heightOf(const QORJITIRNode* n) { return n != nullptr ? n->height : 0; }

static uint16_t taller(const QORJITIRNode* a, const QORJITIRNode* b) {
    uint16_t ha = heightOf(a), hb = heightOf(b);
    return (uint16_t)((ha > hb ? ha : hb) + 1);
}

// The cast through uint32_t keeps the upper half of a 64-bit word clear: -1 is stored as
// 0xffffffff, and QORJITirValue turns it back into -1. Constants start out anchored since they
// have no effects to hand to a parent.
QORJITIRNode* QORJITirNewConstant(QORJITContext* context, uint16_t tag, int32_t value) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = (QORWord)(uint32_t)value;
    n->flags = QOR_JIT_NODE_ANCHORED;
    return n;
}

// The two words are kept in the order given, the first in operand1 and the second in operand2.
QORJITIRNode* QORJITirNewConstant64(QORJITContext* context, uint16_t tag, const uint32_t* words) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = words[0];
    n->operand2 = words[1];
    n->flags = QOR_JIT_NODE_ANCHORED;
    return n;
}

// The node holds the pointer itself, not the data behind it, so that data must live as long as the
// node is used.
QORJITIRNode* QORJITirNewConstantData(QORJITContext* context, uint16_t tag, const void* pointer) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = (QORWord)pointer;
    n->flags = QOR_JIT_NODE_ANCHORED;
    return n;
}

// Index and byte share operand1: the index fills bits 0 to 15 and the byte bits 16 to 23. Index -1
// with byte 2 gives 0x2ffff. The cast to uint16_t stops a negative index from spreading its sign
// over the byte. QORJITirIndex and QORJITirIndexByte take the parts out again.
QORJITIRNode* QORJITirNewIndexedLeaf(QORJITContext* context, uint16_t tag, int16_t index, uint8_t byte) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = (QORWord)(uint16_t)index | (QORWord)byte << 16;
    n->operand2 = 0;
    n->flags = QOR_JIT_NODE_ANCHORED;
    return n;
}

QORJITIRNode* QORJITirNewNullaryNode(QORJITContext* context, uint16_t tag) { return newNode(context, tag); }

// Unlike the indexed leaf above, this one starts without flags: it is not anchored until the
// numbering pass reaches it, and it has no effect for a parent to inherit.
QORJITIRNode* QORJITirNewIndexLeaf(QORJITContext* context, uint16_t tag, uint16_t index) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = index;
    return n;
}

// Same layout as the plain index leaf, but marked as an effect, which keeps a parent built over it
// from being folded away.
QORJITIRNode* QORJITirNewEffectIndexLeaf(QORJITContext* context, uint16_t tag, uint16_t value) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = value;
    n->flags = QOR_JIT_NODE_EFFECT;
    return n;
}

QORJITIRNode* QORJITirNewDataNode(QORJITContext* context, uint16_t tag, QORWord word) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = word;
    n->flags = QOR_JIT_NODE_EFFECT;
    return n;
}

QORJITIRNode* QORJITirNewPairNode(QORJITContext* context, uint16_t tag, QORWord word1, QORWord word2) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = word1;
    n->operand2 = word2;
    n->flags = QOR_JIT_NODE_EFFECT;
    return n;
}

// The height is one more than the operand's. operand2 is not a node here: its low byte holds the
// unary bits, and callers OR them in afterwards.
QORJITIRNode* QORJITirNewUnary(QORJITContext* context, uint16_t tag, QORJITIRNode* operand) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = (QORWord)operand;
    inherit(n, operand);
    n->height = (uint16_t)(heightOf(operand) + 1);
    return n;
}

// When left and right are the same node, a pending null check is consumed once, by the first
// inherit call.
QORJITIRNode* QORJITirNewBinary(QORJITContext* context, uint16_t tag, QORJITIRNode* left, QORJITIRNode* right) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = (QORWord)left;
    n->operand2 = (QORWord)right;
    inherit(n, left);
    inherit(n, right);
    n->height = taller(left, right);
    return n;
}

// Flags and height are taken from left alone; right is only stored. A pending null check on left
// raises the flags from EFFECT to EFFECTS, which is EFFECT plus MAY_THROW.
QORJITIRNode* QORJITirNewBinaryEffectNode(QORJITContext* context, uint16_t tag, QORJITIRNode* left,
                                          QORJITIRNode* right) {
    QORJITIRNode* n = newNode(context, tag);
    n->operand1 = (QORWord)left;
    n->operand2 = (QORWord)right;
    n->flags = QOR_JIT_NODE_EFFECT;
    if (left != nullptr && (left->flags & QOR_JIT_NODE_PENDING_NULLCHECK)) {
        n->flags = QOR_JIT_NODE_EFFECTS;
        left->flags = (uint16_t)(left->flags & ~QOR_JIT_NODE_PENDING_NULLCHECK);
    }
    n->height = (uint16_t)(heightOf(left) + 1);
    return n;
}

QORJITIRNode* QORJITirNewBoundsCheck(QORJITContext* context, QORJITIRNode* index, QORJITIRNode* length) {
    QORJITIRNode* n = QORJITirNewBinary(context, QORJITirTag(QOR_JIT_OP_BOUNDS_CHECK, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_INT),
                                        index, length);
    // The bit is ORed in so that effects inherited from the index or the length survive.
    n->flags = (uint16_t)(n->flags | QOR_JIT_NODE_MAY_THROW);
    return n;
}

QORJITIRNode* QORJITirNewResolveNode(QORJITContext* context, uint16_t cpIndex, uint8_t flagsByte, unsigned kind) {
    // The kind serves as the op byte of a constant leaf with shape 0 and type 0, and the constant
    // pool index is its value. The resolve node above it can therefore be read through
    // QORJITirLeft like any unary node.
    QORJITIRNode* k = QORJITirNewConstant(context, (uint16_t)(kind << 8), cpIndex);
    QORJITIRNode* n = QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_RESOLVE_REF, QOR_JIT_SHAPE_UNARY, 0), k);
    // The flags byte lands where QORJITirUnaryBits reads it.
    n->operand2 |= flagsByte;
    n->flags = (uint16_t)(n->flags | QOR_JIT_NODE_MAY_THROW);
    context->codeSizeEstimate += 64;
    return n;
}

QORJITBranchNode* QORJITirNewBranch(QORJITContext* context, QORJITIRNode* left, QORJITIRNode* right, unsigned type,
                                    uint32_t condition, QORJITBlock* target, uint8_t branchFlags) {
    QORJITBranchNode* b = (QORJITBranchNode*)newNode(
        context, QORJITirTag(QOR_JIT_OP_BCOND, QOR_JIT_SHAPE_BRANCH, type), sizeof(QORJITBranchNode));
    QORJITIRNode* n = &b->node;
    n->operand1 = (QORWord)left;
    n->operand2 = (QORWord)right;
    // EFFECT must be assigned before the inherit calls, which add to the flags; assigning it later
    // would wipe out a MAY_THROW taken from an operand.
    n->flags = QOR_JIT_NODE_EFFECT;
    inherit(n, left);
    inherit(n, right);
    n->height = taller(left, right);
    b->condition = condition;
    b->target = target;
    b->branchFlags = branchFlags;
    return b;
}

// The switches: effect, and the key's pending null check consumed.
static void switchFlags(QORJITIRNode* n, QORJITIRNode* key) {
    n->operand1 = (QORWord)key;
    n->height = (uint16_t)(heightOf(key) + 1);
    n->flags = QOR_JIT_NODE_EFFECT;
    if (key != nullptr && (key->flags & QOR_JIT_NODE_PENDING_NULLCHECK)) {
        n->flags = QOR_JIT_NODE_EFFECTS;
        key->flags = (uint16_t)(key->flags & ~QOR_JIT_NODE_PENDING_NULLCHECK);
    }
}

QORJITTableSwitchNode* QORJITirNewTableSwitch(QORJITContext* context, int32_t low, int32_t high, QORJITIRNode* key,
                                              QORJITBlock* defaultBlock) {
    // The subtraction is done in 64 bits so that it cannot overflow. Low 3 and high 5 give 3
    // targets; high 0 and low 5 give -4, which becomes 0.
    int64_t count = (int64_t)high - low + 1;
    if (count < 0) count = 0;
    // Room for at least one target is kept, matching the one-element array in the record. The
    // target entries are left for the caller to fill.
    size_t size = offsetof(QORJITTableSwitchNode, targets) + (size_t)(count > 0 ? count : 1) * sizeof(QORJITBlock*);
    QORJITTableSwitchNode* s = (QORJITTableSwitchNode*)newNode(
        context, QORJITirTag(QOR_JIT_OP_TABLESWITCH, QOR_JIT_SHAPE_TABLE, 0), size);
    switchFlags(&s->node, key);
    s->node.operand2 = (QORWord)defaultBlock;
    s->low = low;
    s->high = high;
    s->count = (int32_t)count;
    return s;
}

QORJITLookupSwitchNode* QORJITirNewLookupSwitch(QORJITContext* context, QORJITBlock* defaultBlock, QORJITIRNode* key,
                                                int32_t count) {
    // As with the table switch, an empty or negative count still reserves one pair, while the
    // stored count becomes 0. The caller fills in the pairs.
    size_t size = offsetof(QORJITLookupSwitchNode, pairs) + (size_t)(count > 0 ? count : 1) * sizeof(QORJITLookupPair);
    QORJITLookupSwitchNode* s = (QORJITLookupSwitchNode*)newNode(
        context, QORJITirTag(QOR_JIT_OP_LOOKUPSWITCH, QOR_JIT_SHAPE_LOOKUP, 0), size);
    switchFlags(&s->node, key);
    s->node.operand2 = (QORWord)defaultBlock;
    s->count = count > 0 ? count : 0;
    return s;
}

// ---- Operand replacement ------------------------------------------------------------

static void afterReplace(QORJITIRNode* node, QORJITIRNode* newOperand) {
    // Flags are only added: effect bits that came from the operand being replaced stay on the
    // node, which errs toward keeping it. Only this node's height is refreshed; parents already
    // built above it keep their old height, so a root's height can be too small.
    if (newOperand != nullptr && (newOperand->flags & QOR_JIT_NODE_ANCHORED) == 0)
        node->flags = (uint16_t)(node->flags | (newOperand->flags & QOR_JIT_NODE_EFFECTS));
    unsigned shape = QORJITirShape(node);
    if (shape == QOR_JIT_SHAPE_BINARY || shape == QOR_JIT_SHAPE_BRANCH)
        node->height = taller(QORJITirLeft(node), QORJITirRight(node));
    else
        node->height = (uint16_t)(heightOf(newOperand) + 1);
}

void QORJITirReplaceLeftOperand(QORJITContext* context, QORJITIRNode* node, QORJITIRNode* newOperand) {
    (void)context;
    node->operand1 = (QORWord)newOperand;
    afterReplace(node, newOperand);
}

void QORJITirReplaceRightOperand(QORJITContext* context, QORJITIRNode* node, QORJITIRNode* newOperand) {
    (void)context;
    node->operand2 = (QORWord)newOperand;
    afterReplace(node, newOperand);
}

// ---- Roots and numbering ---------------------------------------------------------------

QORJITRootCell* QORJITirAppendRoot(QORJITContext* context, QORJITBlock* block, QORJITIRNode* node) {
    QORJITRootCell* cell = (QORJITRootCell*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, sizeof(QORJITRootCell));
    cell->node = node;
    QORJITlistAppend2(context, &block->roots, &cell->link);
    // The first root appended while the block has a range cell becomes that cell's firstRoot;
    // later roots leave it alone.
    if (block->rangeCell != nullptr && block->rangeCell->firstRoot == nullptr) block->rangeCell->firstRoot = cell;
    // The height must be read before numbering, which overwrites it. A tree of height 5 whose deep
    // part turns into an IDENT may come out of the pass with height 2.
    if (node->height > context->maxTreeHeight) context->maxTreeHeight = node->height;
    QORJITirNumberTree(context, node);
    return cell;
}

// A node reached from a second parent becomes IDENT over a copy of itself.
static void makeShared(QORJITContext* context, QORJITIRNode* node) {
    QORJITIRNode* copy = newNode(context, node->tag);
    unsigned shape = QORJITirShape(node);
    copy->flags = node->flags;
    copy->height = node->height;
    copy->operand1 = node->operand1;
    if (shape == QOR_JIT_SHAPE_UNARY) {
        // For a unary node only the low byte of operand2 carries bits that belong to the
        // operation, so just that byte moves to the copy.
        copy->operand2 = node->operand2 & 0xff;
    } else if (shape == QOR_JIT_SHAPE_BINARY || shape == QOR_JIT_SHAPE_DEFINE) {
        copy->operand2 = node->operand2;
        copy->annotation = node->annotation;
    } else {
        copy->operand2 = node->operand2;
    }
    // The register marks (a LOCAL read's, or a hint) go with the value to
    // the copy, where the register manager meets the LOCAL.
    copy->registerPassing = node->registerPassing;
    copy->preferredRegister = node->preferredRegister;
    // The copy has a single parent, the IDENT, whereas the original node keeps its own count of 2.
    copy->refCount = 1;
    unsigned type = QORJITirType(node);
    // The node is retagged in place, so every parent that already points to it now sees the IDENT
    // without being updated. The value's type is kept in the new tag.
    node->tag = QORJITirTag(QOR_JIT_OP_IDENT, QOR_JIT_SHAPE_UNARY, type);
    node->operand1 = (QORWord)copy;
    node->operand2 = node->operand2 & 0x10;
    node->annotation = 0;
    node->extra = 0;
    // An IDENT counts as a leaf for tree height, because the walk stops at it.
    node->height = 1;
}

namespace {
struct Pending {
    QORJITIRNode* node;
    uint32_t depth;
};
} // namespace

// Walks the tree left first with an explicit stack, so deep trees do not use up the native stack.
// The root counts as depth 1. For x + x with x a LOCAL, the left visit sets x's count to 1, the
// right visit makes it 2 and turns x into an IDENT over a copy, and the root ends with height 2.
// Running the pass twice over one root would count its nodes twice and make the root itself an
// IDENT.
void QORJITirNumberTree(QORJITContext* context, QORJITIRNode* root) {
    Pending local[64];
    Pending* stack = local;
    uint32_t capacity = 64;
    if (root->height > 64) {
        capacity = root->height;
        stack = (Pending*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, capacity * sizeof(Pending));
    }
    uint32_t top = 0;
    uint32_t deepest = 0;
    QORJITIRNode* node = root;
    uint32_t depth = 1;
    for (;;) {
        bool pathEnds = node == nullptr;
        if (!pathEnds) {
            node->refCount++;
            // Constants are exempt and may have many parents without a copy. An existing IDENT is
            // exempt too: a third parent only raises its count.
            if (node->refCount == 2 && QORJITirShape(node) != QOR_JIT_SHAPE_CONSTANT &&
                QORJITirOp(node) != QOR_JIT_OP_IDENT)
                makeShared(context, node);
            if (depth > deepest) deepest = depth;
            // The shape is read after makeShared, which may just have changed the tag.
            unsigned shape = QORJITirShape(node);
            if (QORJITirOp(node) == QOR_JIT_OP_IDENT) {
                // A shared value: its subtree was numbered through the copy.
                pathEnds = true;
            } else {
                node->flags = (uint16_t)(node->flags | QOR_JIT_NODE_NUMBERED | QOR_JIT_NODE_ANCHORED);
                // Shapes up to USED are leaves whose operand words hold data, so following them as
                // pointers would be wrong.
                if (shape <= QOR_JIT_SHAPE_USED) {
                    pathEnds = true;
                } else if (shape == QOR_JIT_SHAPE_BINARY || shape == QOR_JIT_SHAPE_BRANCH) {
                    if (top == capacity) {
                        // Deeper than the root's height says: grow the stack.
                        Pending* bigger = (Pending*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS,
                                                                   2 * capacity * sizeof(Pending));
                        memcpy(bigger, stack, top * sizeof(Pending));
                        stack = bigger;
                        capacity *= 2;
                    }
                    // Just the nodes with two node operands are saved, together with their depth,
                    // so that the right side can be visited once the left path ends.
                    stack[top++] = Pending{node, depth};
                    node = QORJITirLeft(node);
                    depth++;
                    continue;
                } else {
                    // Unary, define and switch nodes have one node operand. Their operand2 holds
                    // bits, a block or other data and is not followed.
                    node = QORJITirLeft(node);
                    depth++;
                    continue;
                }
            }
        }
        if (top == 0) break;
        // The right operand lies one below the saved node, whatever depth the left path reached.
        Pending p = stack[--top];
        node = QORJITirRight(p.node);
        depth = p.depth + 1;
    }
    root->height = (uint16_t)deepest;
}

// Despite the name, no count changes: the resource goes into the annotation of an IDENT, and a
// node with another op is ignored.
void QORJITirAdjustRefCount(QORJITContext* context, void* resource, QORJITIRNode* node) {
    (void)context;
    if (QORJITirOp(node) == QOR_JIT_OP_IDENT) node->annotation = (QORWord)resource;
}

// Null means either that the node is not an IDENT or that nothing has been bound yet, as
// makeShared clears the annotation.
void* QORJITirSharedResource(QORJITContext* context, QORJITIRNode* node) {
    (void)context;
    if (QORJITirOp(node) != QOR_JIT_OP_IDENT) return nullptr;
    return (void*)node->annotation;
}

// ---- Folding -----------------------------------------------------------------------------

static bool isConst(const QORJITIRNode* n) {
    return n != nullptr && QORJITirShape(n) == QOR_JIT_SHAPE_CONSTANT && QORJITirOp(n) == QOR_JIT_OP_ICONST_32;
}

static QORJITIRNode* intConst(QORJITContext* context, uint32_t value) {
    return QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_ICONST_32, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_INT),
                               (int32_t)value);
}

// Returns a constant, an operand or the node itself, possibly rewritten in place, so the caller
// must use the result. An inner node is read but never changed, since other parents may point to
// it.
QORJITIRNode* QORJITfoldIntArithmetic(QORJITContext* context, QORJITIRNode* node) {
    for (;;) {
        unsigned op = QORJITirOp(node);
        // A node with effects or a possible throw is left alone, because several cases below
        // discard x entirely. Within the operator range, those without a case fall to the default
        // and stay unchanged.
        if ((node->flags & QOR_JIT_NODE_EFFECTS) != 0 || op < QOR_JIT_OP_ADD || op > QOR_JIT_OP_XOR) return node;
        QORJITIRNode* x = QORJITirLeft(node);
        QORJITIRNode* r = QORJITirRight(node);
        // This compares node addresses, so two separate reads of the same local do not match.
        if ((op == QOR_JIT_OP_AND || op == QOR_JIT_OP_OR || op == QOR_JIT_OP_XOR) && x == r && x != nullptr) {
            if (op == QOR_JIT_OP_XOR) return intConst(context, 0);
            return x;
        }
        // Just a constant on the right is handled; 3 + x comes back unchanged.
        if (!isConst(r)) return node;
        // All arithmetic is done unsigned, which gives the wraparound of 32-bit ints without C++
        // signed overflow: 0x7fffffff + 1 folds to 0x80000000.
        uint32_t c = (uint32_t)QORJITirValue(r);
        bool leftConst = isConst(x);
        uint32_t c1 = leftConst ? (uint32_t)QORJITirValue(x) : 0;
        // The inner node of (x op c1) op c, when its op matches and c1 is constant.
        QORJITIRNode* inner = nullptr;
        // The ops must be equal, so (x + 3) - 1 is not merged. An IDENT on the left does not match
        // either, so shared values are not looked through.
        if (x != nullptr && QORJITirOp(x) == op && QORJITirShape(x) == QOR_JIT_SHAPE_BINARY && isConst(QORJITirRight(x)))
            inner = x;
        uint32_t ic = inner != nullptr ? (uint32_t)QORJITirValue(QORJITirRight(inner)) : 0;
        switch (op) {
        case QOR_JIT_OP_ADD:
        case QOR_JIT_OP_SUB:
            if (c == 0) return x;
            if (leftConst) return intConst(context, op == QOR_JIT_OP_ADD ? c1 + c : c1 - c);
            if (inner != nullptr) {
                // One sum serves both operators: (x + 3) + 4 becomes x + 7 and (x - 3) - 4 becomes
                // x - 7. If the sum wraps to 0, as in (x + 5) + -5, x alone is left.
                if (ic + c == 0) return QORJITirLeft(inner);
                QORJITirReplaceLeftOperand(context, node, QORJITirLeft(inner));
                QORJITirReplaceRightOperand(context, node, intConst(context, ic + c));
            }
            return node;
        case QOR_JIT_OP_MUL:
            if (c == 0) return intConst(context, 0);
            if (c == 1) return x;
            if (leftConst) return intConst(context, c1 * c);
            if (inner != nullptr) {
                QORJITirReplaceLeftOperand(context, node, QORJITirLeft(inner));
                QORJITirReplaceRightOperand(context, node, intConst(context, ic * c));
                // The merged factor may itself be 0 or 1, so the node is examined again. For (x *
                // 65536) * 65536 the product wraps to 0, and the next round returns the constant
                // 0.
                continue;
            }
            return node;
        case QOR_JIT_OP_AND:
            if (c == 0) return intConst(context, 0);
            if (leftConst) return intConst(context, c1 & c);
            if (inner != nullptr) {
                // Masks without a common bit leave nothing: (x & 0xf0) & 0x0f is 0 for any x.
                if ((ic & c) == 0) return intConst(context, 0);
                QORJITirReplaceLeftOperand(context, node, QORJITirLeft(inner));
                QORJITirReplaceRightOperand(context, node, intConst(context, ic & c));
            }
            return node;
        case QOR_JIT_OP_OR:
            if (c == 0) return x;
            if (leftConst) return intConst(context, c1 | c);
            if (inner != nullptr) {
                // Once the two masks cover all 32 bits x no longer matters: (x | 0xffff0000) |
                // 0xffff is -1.
                if ((ic | c) == 0xffffffffu) return intConst(context, 0xffffffffu);
                QORJITirReplaceLeftOperand(context, node, QORJITirLeft(inner));
                QORJITirReplaceRightOperand(context, node, intConst(context, ic | c));
            }
            return node;
        case QOR_JIT_OP_XOR:
            if (c == 0) return x;
            if (leftConst) return intConst(context, c1 ^ c);
            if (inner != nullptr) {
                // Equal constants cancel: (x ^ 5) ^ 5 gives back x.
                if (ic == c) return QORJITirLeft(inner);
                QORJITirReplaceLeftOperand(context, node, QORJITirLeft(inner));
                QORJITirReplaceRightOperand(context, node, intConst(context, ic ^ c));
            }
            return node;
        default:
            return node;
        }
    }
}
