// ir.h: prefix QORJITir (and QORJITfold). The compiler's intermediate
// representation: expression trees of QORJITIRNode hung as roots on basic
// blocks. A tag packs op << 8 | shape << 4 | type. This module holds the
// node record, the operators, shapes, types and flags, the constructors,
// operand replacement, root appending with the numbering pass (a value
// reached from two parents becomes an IDENT over a copy) and the folder of
// 32-bit integer arithmetic.
//
// Operand words that hold nodes, blocks or addresses are pointer-sized on
// the host; 32-bit data (constants, indexes) use their low 32 bits.
#pragma once

#include "base/base.h"

struct QORJITContext;
struct QORJITBlock;
struct QORJITRootCell;

// ---- Records ------------------------------------------------------------------

struct QORJITIRNode {
    uint16_t tag;             // op << 8 | shape << 4 | type
    int16_t refCount;         // parents found by the numbering pass
    uint16_t height;          // tree height while building; selector state later
    uint16_t flags;           // QOR_JIT_NODE_*
    uint8_t clobberSummary;   // computed by the selector
    uint8_t registerPassing;  // 1: preferredRegister is a hint; 2, 3: translator marks
    int16_t preferredRegister;
    QORWord operand1;         // left operand, or the leaf's first data word
    QORWord operand2;         // right operand, second data word, or unary bits
    QORWord annotation;       // binary: u16 + two bytes; IDENT/DEFINE_VALUE: a resource
    QORWord extra;            // the selector's
};

// Conditional branch (shape 12).
struct QORJITBranchNode {
    QORJITIRNode node;
    uint32_t condition;       // QOR_JIT_COND_*
    QORJITBlock* target;
    uint8_t branchFlags;
};

// TABLESWITCH (shape 10); the default block is in node.operand2.
struct QORJITTableSwitchNode {
    QORJITIRNode node;
    int32_t low;
    int32_t high;
    int32_t count;            // high - low + 1
    QORJITBlock* targets[1];  // count entries
};

struct QORJITLookupPair {
    int32_t match;
    QORJITBlock* target;
};

// LOOKUPSWITCH (shape 9); the default block is in node.operand2.
struct QORJITLookupSwitchNode {
    QORJITIRNode node;
    int32_t count;
    QORJITLookupPair pairs[1]; // count entries
};

// ---- Constants ----------------------------------------------------------------

// Types (low four bits of a tag).
enum : unsigned {
    QOR_JIT_TYPE_NONE = 0,
    QOR_JIT_TYPE_VOID = 2,
    QOR_JIT_TYPE_INT = 3,
    QOR_JIT_TYPE_SHORT = 4,
    QOR_JIT_TYPE_CHAR = 5,
    QOR_JIT_TYPE_LONG = 6,
    QOR_JIT_TYPE_BYTE = 7,
    QOR_JIT_TYPE_FLOAT = 8,
    QOR_JIT_TYPE_DOUBLE = 9,
    QOR_JIT_TYPE_BOOLEAN = 10,
    QOR_JIT_TYPE_OBJECT = 11,
    QOR_JIT_TYPE_WORD32 = 12,  // untyped 32-bit constant-pool value
    QOR_JIT_TYPE_WORD64 = 13,  // untyped 64-bit constant-pool value
    QOR_JIT_TYPE_VMWORD = 14,  // method block, class block, return address
    QOR_JIT_TYPE_UNSIGNED_BYTE = 15,  // an INDEX's element type: a byte loaded with zero extension
};

// Shapes (bits 4 to 7 of a tag).
enum : unsigned {
    QOR_JIT_SHAPE_CONSTANT = 0,
    QOR_JIT_SHAPE_NULLARY = 1,
    QOR_JIT_SHAPE_INDEX = 2,      // LOCAL
    QOR_JIT_SHAPE_PAIR = 3,       // LOAD_PHIS, RELEASE_PHIS
    QOR_JIT_SHAPE_VALUE16 = 4,    // MAP_PC
    QOR_JIT_SHAPE_DATA = 5,       // GOTO, JSR
    QOR_JIT_SHAPE_USED = 6,
    QOR_JIT_SHAPE_UNARY = 7,
    QOR_JIT_SHAPE_DEFINE = 8,
    QOR_JIT_SHAPE_LOOKUP = 9,
    QOR_JIT_SHAPE_TABLE = 10,
    QOR_JIT_SHAPE_BINARY = 11,
    QOR_JIT_SHAPE_BRANCH = 12,
};

// Node flags.
enum : uint16_t {
    QOR_JIT_NODE_ANCHORED = 0x0001,
    QOR_JIT_NODE_FRAME_LOCAL = 0x0002,
    QOR_JIT_NODE_EFFECT = 0x0004,
    QOR_JIT_NODE_MAY_THROW = 0x0008,
    QOR_JIT_NODE_PENDING_NULLCHECK = 0x0010,
    QOR_JIT_NODE_NUMBERED = 0x0020,
    QOR_JIT_NODE_EFFECTS = 0x000c,   // the bits a parent inherits
};

// Branch conditions.
enum : uint32_t {
    QOR_JIT_COND_LT = 0,
    QOR_JIT_COND_LE = 1,
    QOR_JIT_COND_EQ = 2,
    QOR_JIT_COND_GE = 3,
    QOR_JIT_COND_GT = 4,
    QOR_JIT_COND_NE = 5,
};

// Operators (the op byte), from jit/irops.def.
enum : unsigned {
#define QOR_JIT_IROP(value, name, shape, text) QOR_JIT_OP_##name = value,
#include "jit/irops.def"
#undef QOR_JIT_IROP
};

// Unary-node bits in the low byte of operand2, and binary-node bits in the
// last byte of the annotation.
enum : unsigned {
    QOR_JIT_UNARY_FRESH = 0x1,
    QOR_JIT_UNARY_VOLATILE = 0x4,
    QOR_JIT_UNARY_FROM_BYTECODE = 0x8,
    QOR_JIT_BINARY_FRESH = 0x1,
    QOR_JIT_BINARY_VOLATILE = 0x4,
    QOR_JIT_BINARY_FROM_BYTECODE = 0x8,
};

// ---- Tag helpers ----------------------------------------------------------------

static inline uint16_t QORJITirTag(unsigned op, unsigned shape, unsigned type) {
    return (uint16_t)(op << 8 | shape << 4 | type);
}
static inline unsigned QORJITirOp(const QORJITIRNode* n) { return n->tag >> 8; }
static inline unsigned QORJITirShape(const QORJITIRNode* n) { return (n->tag >> 4) & 0xf; }
static inline unsigned QORJITirType(const QORJITIRNode* n) { return n->tag & 0xf; }
// Types 6, 9 and 13 take two words.
static inline int QORJITirTypeIs64(unsigned type) {
    return type == QOR_JIT_TYPE_LONG || type == QOR_JIT_TYPE_DOUBLE || type == QOR_JIT_TYPE_WORD64;
}
static inline QORJITIRNode* QORJITirLeft(const QORJITIRNode* n) { return (QORJITIRNode*)n->operand1; }
static inline QORJITIRNode* QORJITirRight(const QORJITIRNode* n) { return (QORJITIRNode*)n->operand2; }
// A 32-bit constant's value; a LOCAL's, MAP_PC's or USED's 16-bit index.
static inline int32_t QORJITirValue(const QORJITIRNode* n) { return (int32_t)(uint32_t)n->operand1; }
static inline uint16_t QORJITirIndex(const QORJITIRNode* n) { return (uint16_t)n->operand1; }
// The byte after a USED node's index.
static inline uint8_t QORJITirIndexByte(const QORJITIRNode* n) { return (uint8_t)(n->operand1 >> 16); }
// The per-node bits of a unary node and of a binary node.
static inline uint8_t QORJITirUnaryBits(const QORJITIRNode* n) { return (uint8_t)n->operand2; }
static inline uint8_t QORJITirBinaryBits(const QORJITIRNode* n) { return (uint8_t)(n->annotation >> 24); }
static inline void QORJITirSetBinaryBits(QORJITIRNode* n, uint8_t bits) {
    n->annotation = (n->annotation & ~(QORWord)0xff000000u) | ((QORWord)bits << 24);
}
// The name of an operator ("?" for an unused value).
const char* QORJITirOpName(unsigned op);
// The shape an operator is built with.
unsigned QORJITirOpShape(unsigned op);

// ---- Constructors -------------------------------------------------------------------

QORJITIRNode* QORJITirNewConstant(QORJITContext* context, uint16_t tag, int32_t value);
QORJITIRNode* QORJITirNewConstant64(QORJITContext* context, uint16_t tag, const uint32_t* words);
QORJITIRNode* QORJITirNewConstantData(QORJITContext* context, uint16_t tag, const void* pointer);
QORJITIRNode* QORJITirNewIndexedLeaf(QORJITContext* context, uint16_t tag, int16_t index, uint8_t byte);
QORJITIRNode* QORJITirNewNullaryNode(QORJITContext* context, uint16_t tag);
QORJITIRNode* QORJITirNewIndexLeaf(QORJITContext* context, uint16_t tag, uint16_t index);
QORJITIRNode* QORJITirNewEffectIndexLeaf(QORJITContext* context, uint16_t tag, uint16_t value);
QORJITIRNode* QORJITirNewDataNode(QORJITContext* context, uint16_t tag, QORWord word);
QORJITIRNode* QORJITirNewPairNode(QORJITContext* context, uint16_t tag, QORWord word1, QORWord word2);
QORJITIRNode* QORJITirNewUnary(QORJITContext* context, uint16_t tag, QORJITIRNode* operand);
QORJITIRNode* QORJITirNewBinary(QORJITContext* context, uint16_t tag, QORJITIRNode* left, QORJITIRNode* right);
QORJITIRNode* QORJITirNewBinaryEffectNode(QORJITContext* context, uint16_t tag, QORJITIRNode* left,
                                          QORJITIRNode* right);
QORJITIRNode* QORJITirNewBoundsCheck(QORJITContext* context, QORJITIRNode* index, QORJITIRNode* length);
QORJITIRNode* QORJITirNewResolveNode(QORJITContext* context, uint16_t cpIndex, uint8_t flagsByte, unsigned kind);
QORJITBranchNode* QORJITirNewBranch(QORJITContext* context, QORJITIRNode* left, QORJITIRNode* right,
                                    unsigned type, uint32_t condition, QORJITBlock* target,
                                    uint8_t branchFlags);
QORJITTableSwitchNode* QORJITirNewTableSwitch(QORJITContext* context, int32_t low, int32_t high,
                                              QORJITIRNode* key, QORJITBlock* defaultBlock);
QORJITLookupSwitchNode* QORJITirNewLookupSwitch(QORJITContext* context, QORJITBlock* defaultBlock,
                                                QORJITIRNode* key, int32_t count);

// ---- Operations ---------------------------------------------------------------------

void QORJITirReplaceLeftOperand(QORJITContext* context, QORJITIRNode* node, QORJITIRNode* newOperand);
void QORJITirReplaceRightOperand(QORJITContext* context, QORJITIRNode* node, QORJITIRNode* newOperand);
// Appends node as the block's next statement and numbers its tree.
QORJITRootCell* QORJITirAppendRoot(QORJITContext* context, QORJITBlock* block, QORJITIRNode* node);
// The numbering pass over one root tree.
void QORJITirNumberTree(QORJITContext* context, QORJITIRNode* root);
// Binds a register-manager resource to an IDENT node (its annotation).
void QORJITirAdjustRefCount(QORJITContext* context, void* resource, QORJITIRNode* node);
// The resource bound to an IDENT node, or null.
void* QORJITirSharedResource(QORJITContext* context, QORJITIRNode* node);
// Folds a 32-bit int arithmetic node; returns the node to use in its place.
QORJITIRNode* QORJITfoldIntArithmetic(QORJITContext* context, QORJITIRNode* node);
