// translate-access.cpp: field, static and array access, constant-pool
// constants, monitors, allocation and type checks, with the per-block caches
// that let one null check, one bounds check and one load serve repeated
// uses of the same value inside a block.
#include "jit/translate-access.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/opcodes.h"
#include "classes/resolve.h"
#include "jit/blocks.h"
#include "jit/ir.h"
#include "jit/reglocals.h"
#include "jit/translate.h"
#include "jit/translate-invoke.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include <cstddef>

namespace {

// Ring capacities of the block caches. The next index wraps by remainder, so with 80 slots the
// 81st entry lands in slot 0 over the oldest one; a lost entry costs a repeated check or load, not
// a wrong result.
enum : uint32_t { kRing = 80, kLengths = 40 };

// One array element the block has addressed, keyed by the array and the unchecked subscript. A
// null array marks a cleared slot. A null index with the key still present means that the bounds
// check holds but the address must be built again.
struct ArrayRefEntry {
    QORJITIRNode* array;
    QORJITIRNode* subscript;
    QORJITIRNode* index; // the element address, or null once dropped
    QORJITIRNode* fetch; // the loaded element, or null
};

// A known array length, filled both by arraylength and by element accesses, so a[i] followed by
// a.length needs one length node. A null length marks a cleared slot.
struct LengthEntry {
    QORJITIRNode* array;
    QORJITIRNode* length;
};

// The value of a non-volatile field at a word offset known while translating. A null fetch marks a
// cleared slot, whatever its offset says.
struct FieldEntry {
    QORJITIRNode* object;
    uint32_t offset;
    QORJITIRNode* fetch;
};

// The caches of the block being translated (context->translatorState).
struct AccessState {
    // The caches hold facts about this one block; stateOf compares it by pointer on each lookup.
    QORJITBlock* owner;
    QORJITIRNode* nullChecked[kRing];
    // nullNext is the slot written next and nullCount the number of slots to search; the count
    // stops at the capacity while next goes on wrapping. The three pairs below work alike.
    uint32_t nullNext, nullCount;
    ArrayRefEntry arrays[kRing];
    uint32_t arrayNext, arrayCount;
    LengthEntry lengths[kLengths];
    uint32_t lengthNext, lengthCount;
    FieldEntry fields[kRing];
    uint32_t fieldNext, fieldCount;
};

// The caches of block b, emptied when b is not the block they describe.
AccessState* stateOf(QORJITContext* context, QORJITBlock* b) {
    // The state is allocated on first use and then reused from block to block for the life of the
    // context.
    AccessState* s = (AccessState*)context->translatorState;
    if (s == nullptr) {
        s = (AccessState*)QORJITmemAlloc(context, QOR_JIT_MEM_BLOCKS, sizeof(AccessState));
        context->translatorState = s;
    }
    // What was proved in one block need not hold on another path into the next, so a change of
    // owner forgets everything. Coming back to an earlier block also starts with empty caches.
    if (s->owner != b) {
        *s = AccessState{};
        s->owner = b;
    }
    return s;
}

void push(QORJITContext* context, QORJITIRNode* n) {
    QORJITOperandStack* s = context->operandStack;
    // top is the index of the next free item, so a stack with top equal to capacity is full. The
    // write below relies on this call not returning.
    if (s->top >= s->capacity) QORJITlimitExceeded(context, "Exceeded max stack capacity.");
    s->items[s->top++] = n;
}

QORJITIRNode* pop(QORJITContext* context) {
    QORJITOperandStack* s = context->operandStack;
    // top is unsigned, so an empty stack has to be refused before the decrement would wrap it.
    if (s->top == 0) QORJITrefuse(context, "operand stack underflow");
    return s->items[--s->top];
}

// Strips the IDENT wrappers so that a value is compared by the node beneath them. Null comes back
// as null, which the matching functions rely on for cleared cache slots.
const QORJITIRNode* throughIdent(const QORJITIRNode* n) {
    while (n != nullptr && QORJITirOp(n) == QOR_JIT_OP_IDENT) n = QORJITirLeft(n);
    return n;
}

// Proves two operands equal when they are one node or two constants with the same tag and
// operand1. Objects, VM words and 64-bit constants match only as the same node. Null equals
// nothing, not even null, so cleared cache slots fail here without a test of their own.
bool sameValue(const QORJITIRNode* a, const QORJITIRNode* b) {
    a = throughIdent(a);
    b = throughIdent(b);
    if (a == nullptr || b == nullptr) return false;
    if (a == b) return true;
    unsigned t = QORJITirType(a);
    return QORJITirShape(a) == QOR_JIT_SHAPE_CONSTANT && QORJITirShape(b) == QOR_JIT_SHAPE_CONSTANT &&
           a->tag == b->tag && t != QOR_JIT_TYPE_OBJECT && t != QOR_JIT_TYPE_VMWORD &&
           QORJITirOp(a) != QOR_JIT_OP_ICONST_64 && a->operand1 == b->operand1;
}

// One level further for array operands: equal operations built from bytecode.
bool sameArrayOperand(const QORJITIRNode* a, const QORJITIRNode* b) {
    // Lets a[i + 1] match a second a[i + 1]: each i + 1 is a new binary node, but the tags agree
    // and the operands i and 1 match in turn. The operands are compared in order, so 1 + i does
    // not match i + 1, and they are compared by sameValue, so the search goes no deeper.
    if (sameValue(a, b)) return true;
    a = throughIdent(a);
    b = throughIdent(b);
    if (a == nullptr || b == nullptr || a->tag != b->tag) return false;
    if (QORJITirShape(a) == QOR_JIT_SHAPE_UNARY)
        return (QORJITirUnaryBits(a) & QOR_JIT_UNARY_FROM_BYTECODE) && (QORJITirUnaryBits(b) & QOR_JIT_UNARY_FROM_BYTECODE) &&
               sameValue(QORJITirLeft(a), QORJITirLeft(b));
    if (QORJITirShape(a) == QOR_JIT_SHAPE_BINARY)
        return (QORJITirBinaryBits(a) & QOR_JIT_BINARY_FROM_BYTECODE) &&
               (QORJITirBinaryBits(b) & QOR_JIT_BINARY_FROM_BYTECODE) && sameValue(QORJITirLeft(a), QORJITirLeft(b)) &&
               sameValue(QORJITirRight(a), QORJITirRight(b));
    return false;
}

// Allocation nodes carry the fresh bit, set in translateAccess, and a fresh object cannot be null.
// The value must not be null here, since its shape is read at once.
bool isFresh(const QORJITIRNode* v) {
    v = throughIdent(v);
    if (QORJITirShape(v) == QOR_JIT_SHAPE_UNARY) return (QORJITirUnaryBits(v) & QOR_JIT_UNARY_FRESH) != 0;
    if (QORJITirShape(v) == QOR_JIT_SHAPE_BINARY) return (QORJITirBinaryBits(v) & QOR_JIT_BINARY_FRESH) != 0;
    return false;
}

bool readsSlot(const QORJITIRNode* n, uint32_t slot) {
    n = throughIdent(n);
    return n != nullptr && QORJITirOp(n) == QOR_JIT_OP_LOCAL && QORJITirIndex(n) == slot;
}

// Looks one level down, as sameArrayOperand does: an entry keyed by i + 1 has to go when i is
// stored, although the subscript itself is not a local read. The node must not be null.
bool usesSlot(const QORJITIRNode* n, uint32_t slot) {
    if (readsSlot(n, slot)) return true;
    n = throughIdent(n);
    if (QORJITirShape(n) == QOR_JIT_SHAPE_UNARY) return readsSlot(QORJITirLeft(n), slot);
    if (QORJITirShape(n) == QOR_JIT_SHAPE_BINARY)
        return readsSlot(QORJITirLeft(n), slot) || readsSlot(QORJITirRight(n), slot);
    return false;
}

// Forgets element addresses but keeps the array and subscript of each entry. Those still prove the
// subscript in range, so QORJITarrayElementRef can rebuild the address without a second bounds
// check. With fetches set the loaded elements go too, for events after which memory may have
// changed.
void dropAddresses(AccessState* s, bool fetches) {
    for (uint32_t i = 0; i < s->arrayCount; i++) {
        s->arrays[i].index = nullptr;
        if (fetches) s->arrays[i].fetch = nullptr;
    }
}

QORJITIRNode* unaryNode(QORJITContext* context, uint16_t tag, QORJITIRNode* v) { return QORJITirNewUnary(context, tag, v); }

QORJITIRNode* binaryNode(QORJITContext* context, uint16_t tag, QORJITIRNode* l, QORJITIRNode* r) {
    return QORJITirNewBinary(context, tag, l, r);
}

void appendRoot(QORJITContext* context, QORJITBlock* b, QORJITIRNode* n) { (void)QORJITirAppendRoot(context, b, n); }

// Memory types: byte, char, short and boolean are handled as int.
unsigned memoryType(unsigned type) {
    // Narrow types widen to int as on the Java operand stack. Array accesses keep the real element
    // type in the annotation of the address node, since the type of the load no longer tells it.
    return type == QOR_JIT_TYPE_SHORT || type == QOR_JIT_TYPE_CHAR || type == QOR_JIT_TYPE_BYTE ||
                   type == QOR_JIT_TYPE_BOOLEAN
               ? QOR_JIT_TYPE_INT
               : type;
}

unsigned fieldTypeCode(uint32_t memberID) {
    // The low 16 bits are the type code, and codes above 10 become the object type. An unresolved
    // entry passes its out value instead of a member ID: -1 gives 65535 in the low bits and so
    // counts as an object.
    unsigned t = (uint16_t)memberID;
    return t > 10 ? QOR_JIT_TYPE_OBJECT : t;
}

// Whether entry index is resolved; *out as for QORcpIsResolved.
bool entryResolved(QORClassBlock* cb, QORConstantPool* cp, unsigned index, int32_t* out) {
    *out = -1;
    // A pool without a type table is taken as resolved throughout, so its words are read as
    // pointers straight away.
    if (QORcpEntryTypes(cp) == nullptr || (QORcpEntryTypes(cp)[index] & QOR_CP_RESOLVED)) return true;
    return QORcpIsResolved(0, cb, cp, index, out) != 0;
}

// Class-file operands are big-endian: bytes 0x01 0x2c give 300.
unsigned u16(const uint8_t* p) { return (unsigned)(p[0] << 8 | p[1]); }

// A class that becomes initialised after this test merely keeps a check it no longer needs.
bool classInitialised(QORClassBlock* cb) { return (*QORclassInitWordPtr(cb) & QOR_INIT_INITIALIZED) != 0; }

QORJITIRNode* classBlockNode(QORJITContext* context, QORClassBlock* cb) {
    return QORJITirNewConstantData(context, QORJITirTag(QOR_JIT_OP_CLASS_BLOCK, 0, QOR_JIT_TYPE_VMWORD), cb);
}

QORJITIRNode* resolveWithInvalidation(QORJITContext* context, QORJITBlock* b, unsigned index, uint8_t flags,
                                      unsigned kind) {
    // The caches are emptied while translating, at the point in the block where the resolving code
    // will run, so later uses load again. Callers must pop and flush what they need before this,
    // as the node is only returned here, not appended.
    QORJITinvalidateCaches(context, b);
    return QORJITirNewResolveNode(context, (uint16_t)index, flags, kind);
}

// The class operand of new, checkcast, instanceof, anewarray and multianewarray.
QORJITIRNode* classOperand(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint8_t op, unsigned index) {
    QORConstantPool* cp = m->constantPool;
    if (cp == nullptr) QORJITrefuse(context, "class operand without a constant pool");
    int32_t out;
    // out is needed for the call but not used here: a class operand has no type to recover from
    // it.
    bool resolved = entryResolved(m->clazz, cp, index, &out);
    QORClassBlock* cb = resolved ? (QORClassBlock*)QORcpEntryWords(cp)[index] : nullptr;
    switch (op) {
    case QOR_OPC_new: case QOR_OPC_new_quick: case QOR_OPC_new_checkinit_quick:
        // The interface and abstract bits of the class-file access flags. Such a class cannot be
        // instantiated, so it gets no constant operand and is left to the run-time resolve below.
        if (cb != nullptr && (cb->accessFlags & 0x600) == 0) {
            QORJITIRNode* c = classBlockNode(context, cb);
            // An uninitialised class is wrapped in a check, so that its initialiser runs before
            // the object is allocated.
            return classInitialised(cb) ? c : QORJITaddClassInitCheck(context, cb, b, c);
        }
        return resolveWithInvalidation(context, b, index, 0x08, 11);
    case QOR_OPC_anewarray: case QOR_OPC_anewarray_quick: {
        // anewarray names the element class while the allocation needs the class of the array. If
        // that is not loaded yet the operand is resolved at run time, even though the element
        // class is already known.
        QORClassBlock* array = cb != nullptr ? QORclassGetArrayClassIfLoaded(context->ee, cb) : nullptr;
        if (array != nullptr) return classBlockNode(context, array);
        return resolveWithInvalidation(context, b, index, 0, 13);
    }
    // Casts, instance tests and multianewarray use the named class as it stands; for
    // multianewarray it is already the array class. None of them needs it initialised, so no check
    // is added.
    default:
        if (cb != nullptr) return classBlockNode(context, cb);
        return resolveWithInvalidation(context, b, index, 0, 12);
    }
}

// Element types of the array loads and stores, iaload to saload order.
const unsigned kElementTypes[8] = {QOR_JIT_TYPE_INT,    QOR_JIT_TYPE_LONG, QOR_JIT_TYPE_FLOAT, QOR_JIT_TYPE_DOUBLE,
                                   QOR_JIT_TYPE_OBJECT, QOR_JIT_TYPE_BYTE, QOR_JIT_TYPE_CHAR,  QOR_JIT_TYPE_SHORT};

// Takes the subscript and array from the stack through QORJITarrayElementRef and pushes the
// element. The entry returned has a live address, because a dropped one is rebuilt there.
void arrayLoad(QORJITContext* context, QORJITBlock* b, unsigned elementType) {
    context->codeSizeEstimate += 8 + (QORJITirTypeIs64(elementType) ? 16 : 0);
    AccessState* s = stateOf(context, b);
    ArrayRefEntry* e = &s->arrays[QORJITarrayElementRef(context, b, 0, elementType)];
    // The same load was made earlier and nothing has dropped it since, so the one node gets a
    // second use instead of a second read of memory.
    if (e->fetch != nullptr) {
        push(context, e->fetch);
        return;
    }
    // The bits live on the binary node itself, so wrappers are stripped before it is marked. A
    // load sets 0x10 and a store 0x20; the single address of a[i] += 1 ends with 0x30.
    QORJITIRNode* index = (QORJITIRNode*)throughIdent(e->index);
    QORJITirSetBinaryBits(index, (uint8_t)(QORJITirBinaryBits(index) | 0x10));
    QORJITIRNode* fetch = unaryNode(context, QORJITirTag(QOR_JIT_OP_FETCH, QOR_JIT_SHAPE_UNARY, memoryType(elementType)),
                                    e->index);
    // The load is marked as having an effect because its result depends on when it runs relative
    // to stores.
    fetch->flags |= QOR_JIT_NODE_EFFECT;
    e->fetch = fetch;
    push(context, fetch);
}

void arrayStore(QORJITContext* context, QORJITBlock* b, unsigned elementType) {
    context->codeSizeEstimate += 8;
    if (elementType == QOR_JIT_TYPE_OBJECT) {
        context->codeSizeEstimate += 16;
        context->barrierSizeEstimate += 16;
    }
    // Loads still waiting on the stack must read memory before this store changes it. Flushing
    // before the pops also evaluates the array, subscript and value where needed, which is why
    // QORJITarrayElementRef does no flush of its own for stores.
    QORJITflushStack(context, b);
    QORJITIRNode* value = pop(context);
    AccessState* s = stateOf(context, b);
    ArrayRefEntry* e = &s->arrays[QORJITarrayElementRef(context, b, 1, elementType)];
    QORJITIRNode* index = (QORJITIRNode*)throughIdent(e->index);
    QORJITirSetBinaryBits(index, (uint8_t)(QORJITirBinaryBits(index) | 0x20));
    QORJITIRNode* assign =
        binaryNode(context, QORJITirTag(QOR_JIT_OP_ASSIGN, QOR_JIT_SHAPE_BINARY, elementType), e->index, value);
    assign->flags |= QOR_JIT_NODE_EFFECT;
    appendRoot(context, b, assign);
    // Two different nodes may hold the same array, so the loaded elements of every entry are
    // dropped, not just this one's. The addresses remain valid. The stored value is not cached, so
    // the next a[i] loads again.
    for (uint32_t i = 0; i < s->arrayCount; i++) s->arrays[i].fetch = nullptr;
}

void arrayLength(QORJITContext* context, QORJITBlock* b) {
    AccessState* s = stateOf(context, b);
    QORJITIRNode* array = pop(context);
    // A cached length also stands for the null check made when it was built, so a hit needs
    // neither a check nor a new node.
    for (uint32_t i = 0; i < s->lengthCount; i++) {
        if (s->lengths[i].length != nullptr && sameValue(s->lengths[i].array, array)) {
            push(context, s->lengths[i].length);
            return;
        }
    }
    QORJITIRNode* len = unaryNode(context, QORJITirTag(QOR_JIT_OP_ALENGTH, QOR_JIT_SHAPE_UNARY, QOR_JIT_TYPE_INT),
                                  QORJITcheckNotNull(context, b, array, 0));
    // The key is the popped array, so later accesses are compared with the operand as the bytecode
    // supplied it.
    s->lengths[s->lengthNext] = LengthEntry{array, len};
    s->lengthNext = (s->lengthNext + 1) % kLengths;
    if (s->lengthCount < kLengths) s->lengthCount++;
    push(context, len);
}

// Instance-field operands of getfield and putfield from the constant pool.
void fieldAccess(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t pc, unsigned index,
                 bool isGet, bool quickW) {
    QORConstantPool* cp = m->constantPool;
    if (cp == nullptr) QORJITrefuse(context, "field access without a constant pool");
    int32_t out;
    bool resolved = entryResolved(m->clazz, cp, index, &out);
    QORFieldBlock* fb = resolved ? (QORFieldBlock*)QORcpEntryWords(cp)[index] : nullptr;
    // The quick_w forms are accepted without the static and final tests, which are made here for
    // the plain getfield and putfield. A field that fails them is handled like an unresolved one.
    bool usable = fb != nullptr && (quickW || (fb->accessFlags & QOR_FIELD_ACC_STATIC) == 0);
    if (usable && !isGet && !quickW) usable = QORcpCheckFinalFieldWrite(context->ee, fb, m->clazz, 0) != 0;
    if (usable) {
        // With a resolved field the offset is a constant and the access can use the field cache. A
        // null offset node tells the load and store functions so.
        unsigned type = fieldTypeCode(fb->memberID);
        int isVolatile = (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0;
        if (isGet)
            QORJITtranslateFieldLoad(context, b, pc, nullptr, fb->offset, type, isVolatile);
        else
            QORJITtranslateFieldStore(context, b, pc, nullptr, fb->offset, type, isVolatile);
        return;
    }
    // The field may still be known here, when a test on it failed; then its member ID gives the
    // type. Otherwise the type comes from what entryResolved left in out.
    unsigned type = fieldTypeCode(fb != nullptr ? fb->memberID : (uint32_t)out);
    // The resolve node takes the place of the offset, and the access is marked volatile because
    // the real flag is not established yet. The value is not entered in the field cache.
    QORJITIRNode* r = resolveWithInvalidation(context, b, index, 0, isGet ? 14 : 15);
    if (isGet)
        QORJITtranslateFieldLoad(context, b, pc, r, 0, type, 1);
    else
        QORJITtranslateFieldStore(context, b, pc, r, 0, type, 1);
}

// The fieldref node; a volatile one is marked so that it is never reordered.
QORJITIRNode* fieldRef(QORJITContext* context, QORJITIRNode* object, QORJITIRNode* offset, unsigned t, int isVolatile) {
    QORJITIRNode* ref = binaryNode(context, QORJITirTag(QOR_JIT_OP_FIELDREF, QOR_JIT_SHAPE_BINARY, t), object, offset);
    // Volatility sits on the reference, not on the load or assignment, so both kinds of access
    // find it in the same place.
    if (isVolatile) QORJITirSetBinaryBits(ref, (uint8_t)(QORJITirBinaryBits(ref) | QOR_JIT_BINARY_VOLATILE));
    return ref;
}

QORJITIRNode* offsetConstant(QORJITContext* context, uint32_t wordOffset) {
    return QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_FIELD_OFFSET_CONST, 0, 0), (int32_t)wordOffset);
}

// Locking orders memory between threads: values loaded before the monitor operation may be out of
// date after it, so the caches go. Loads still on the stack are flushed ahead of the node, or a
// read made inside a synchronized region could run after its exit.
void monitor(QORJITContext* context, QORJITBlock* b, unsigned op) {
    QORJITIRNode* object = pop(context);
    QORJITinvalidateCaches(context, b);
    QORJITflushStack(context, b);
    QORJITIRNode* n = unaryNode(context, QORJITirTag(op, QOR_JIT_SHAPE_UNARY, 0), object);
    n->flags |= QOR_JIT_NODE_EFFECTS;
    appendRoot(context, b, n);
}

// Finishes an allocation. It may collect garbage, so element addresses are dropped and the block
// is marked; loaded elements and fields stay, because allocating writes to no existing object.
void allocated(QORJITContext* context, QORJITBlock* b, QORJITIRNode* n) {
    n->flags |= QOR_JIT_NODE_EFFECTS;
    push(context, n);
    AccessState* s = stateOf(context, b);
    dropAddresses(s, false);
    b->hasGcPoint = 1;
}

void ldc(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, unsigned index) {
    QORConstantPool* cp = m->constantPool;
    // Without a type byte the kind of constant is unknown.
    if (cp == nullptr || QORcpEntryTypes(cp) == nullptr) QORJITrefuse(context, "ldc of an entry of unknown type");
    // Unlike the quick forms, plain ldc does not show in its opcode what it loads, so the pool's
    // type byte decides.
    unsigned type = QORcpEntryTag(cp, index);
    QORWord word = QORcpEntryWords(cp)[index];
    switch (type) {
    // Integers and floats share one 32-bit constant: the bits are passed on unchanged and the type
    // says only how wide they are.
    case QOR_CP_INTEGER: case QOR_CP_FLOAT:
        push(context, QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_ICONST_32, 0, QOR_JIT_TYPE_WORD32),
                                          (int32_t)(uint32_t)word));
        return;
    case QOR_CP_CLASS: case QOR_CP_RESOLVED_CLASS:
        QORJITtranslateLdc(context, b, cp, index, m->clazz);
        return;
    case QOR_CP_STRING:
        push(context, QORJITirNewConstantData(context, 0x030b, (const void*)word));
        return;
    default:
        QORJITrefuse(context, "ldc of an entry that is no int, float, class or string");
    }
}

void ldc2(QORJITContext* context, QORJITMethodContext* m, unsigned index) {
    QORConstantPool* cp = m->constantPool;
    if (cp == nullptr) QORJITrefuse(context, "ldc2_w without a constant pool");
    QORWord* w = QORcpEntryWords(cp);
    // A long or double takes two neighbouring pool entries with 32 bits in each. They are handed
    // on in pool order, typed merely as 64 bits wide because the opcode does not tell long from
    // double.
    uint32_t words[2] = {(uint32_t)w[index], (uint32_t)w[index + 1]};
    push(context, QORJITirNewConstant64(context, QORJITirTag(QOR_JIT_OP_ICONST_64, 0, QOR_JIT_TYPE_WORD64), words));
}

} // namespace

// A result of 1 means the two were proved equal. A result of 0 means only that no proof was found;
// two different nodes can still hold one reference.
int QORJITmayAlias(QORJITContext*, const QORJITIRNode* a, const QORJITIRNode* b) { return sameValue(a, b) ? 1 : 0; }

// Called where other code may run or other threads' writes may become visible. Element addresses,
// loaded elements and fields are forgotten, while null checks and lengths stay: a value found
// non-null remains so, and the length of an array is fixed.
void QORJITinvalidateCaches(QORJITContext* context, QORJITBlock* b) {
    AccessState* s = stateOf(context, b);
    dropAddresses(s, true);
    // A count of zero is enough, since the searches stop at it and never see the old entries.
    s->fieldCount = s->fieldNext = 0;
    b->hasGcPoint = 1;
}

// A store to a local makes facts keyed by reads of it stale, because the same expression now names
// another value. n counts from the start of the whole frame, firstLocal included, and a long or
// double needs a call for each of its two words.
void QORJITinvalidateLocalReads(QORJITContext* context, QORJITBlock* b, uint32_t n) {
    AccessState* s = stateOf(context, b);
    // Entries are cleared in place; a cleared entry never matches.
    for (uint32_t i = 0; i < s->nullCount; i++)
        if (readsSlot(s->nullChecked[i], n)) s->nullChecked[i] = nullptr;
    // Subscripts may be expressions, so both operands are searched one level down. The whole entry
    // goes, unlike in dropAddresses, because the bounds check was made for the old value.
    for (uint32_t i = 0; i < s->arrayCount; i++)
        if (s->arrays[i].array != nullptr && (usesSlot(s->arrays[i].array, n) || usesSlot(s->arrays[i].subscript, n)))
            s->arrays[i] = ArrayRefEntry{};
    for (uint32_t i = 0; i < s->fieldCount; i++)
        if (readsSlot(s->fields[i].object, n)) s->fields[i] = FieldEntry{nullptr, 0, nullptr};
    for (uint32_t i = 0; i < s->lengthCount; i++)
        if (readsSlot(s->lengths[i].array, n)) s->lengths[i] = LengthEntry{};
}

// Does not look for duplicates; the callers have searched first. When the ring is full the oldest
// fact is overwritten, and that value is simply checked again at its next use.
static void recordNullChecked(AccessState* s, QORJITIRNode* value) {
    s->nullChecked[s->nullNext] = value;
    s->nullNext = (s->nullNext + 1) % kRing;
    if (s->nullCount < kRing) s->nullCount++;
}

// A fresh allocation, or the receiver of an instance method whose local 0
// no astore writes.
static bool nonNullByOrigin(QORJITContext* context, const QORJITIRNode* value) {
    QORJITMethodContext* m = context->currentMethodContext;
    // localValues[0] has to be present and match the value, so the rule covers the receiver itself
    // and not whatever else reads like it.
    return isFresh(value) || (m != nullptr && m->local0Unchanged && m->localCount > 0 && m->localValues[0] != nullptr &&
                              sameValue(m->localValues[0], value));
}

// Only asks: unlike QORJITcheckNotNull it records nothing and marks nothing on the value.
int QORJITisKnownNonNull(QORJITContext* context, QORJITBlock* b, QORJITIRNode* value) {
    AccessState* s = stateOf(context, b);
    for (uint32_t i = 0; i < s->nullCount; i++)
        if (sameValue(s->nullChecked[i], value)) return 1;
    return nonNullByOrigin(context, value) ? 1 : 0;
}

// Records the fact without building a check. The caller must already have established that value
// is not null at this point of b, since later uses in the block will go unchecked.
void QORJITnoteNullChecked(QORJITContext* context, QORJITBlock* b, QORJITIRNode* value) {
    AccessState* s = stateOf(context, b);
    for (uint32_t i = 0; i < s->nullCount; i++)
        if (sameValue(s->nullChecked[i], value)) return;
    recordNullChecked(s, value);
}

// Returns the node to use in place of value. A known or fresh value comes back unchanged. An
// explicit check wraps it in a node that may throw, and an implicit one marks the value itself and
// leaves the check to whoever uses it. Callers can thus compare the result with value to see
// whether a node was built.
QORJITIRNode* QORJITcheckNotNull(QORJITContext* context, QORJITBlock* b, QORJITIRNode* value, int isExplicit) {
    AccessState* s = stateOf(context, b);
    bool known = false;
    for (uint32_t i = 0; i < s->nullCount && !known; i++) known = sameValue(s->nullChecked[i], value);
    if (known) return value;
    bool nonNull = nonNullByOrigin(context, value);
    // Recorded before the check has been evaluated, so the check must stay ahead of the later uses
    // that now skip theirs. Values known by origin are entered too, which makes the next lookup a
    // plain hit.
    recordNullChecked(s, value);
    if (nonNull) return value;
    if (isExplicit) {
        QORJITIRNode* check = unaryNode(context, 0x227b, value);
        check->flags |= QOR_JIT_NODE_MAY_THROW;
        return check;
    }
    value->flags |= QOR_JIT_NODE_PENDING_NULLCHECK;
    return value;
}

// Pops the subscript and then the array, and returns the number of their entry in the arrays ring
// with a live address in it. For a[i] += 1 the load misses and builds the length, bounds check and
// address; the store then hits the entry and reuses them, unless something in between cleared it.
int QORJITarrayElementRef(QORJITContext* context, QORJITBlock* b, int isStore, unsigned elementType) {
    AccessState* s = stateOf(context, b);
    QORJITIRNode* subscript = pop(context);
    QORJITIRNode* array = pop(context);
    for (uint32_t i = 0; i < s->arrayCount; i++) {
        ArrayRefEntry* e = &s->arrays[i];
        if (e->array == nullptr || !sameArrayOperand(e->array, array) || !sameArrayOperand(e->subscript, subscript))
            continue;
        // A hit uses the nodes of the earlier access, so the operands just popped might not be
        // used at all. Those with effects are evaluated here, after the rest of the stack, to keep
        // the program's order.
        if (!isStore) {
            QORJITflushStack(context, b);
            if (array->flags & QOR_JIT_NODE_EFFECTS) QORJITflushNode(context, b, array);
            if (subscript->flags & QOR_JIT_NODE_EFFECTS) QORJITflushNode(context, b, subscript);
        }
        // The address was dropped but its key was kept. The subscript goes in bare: the same
        // subscript was already checked against the same array, whose length cannot change.
        if (e->index == nullptr) {
            e->index = binaryNode(context, 0x40b3, array, subscript);
            // The low 16 bits of the annotation hold the element type; the rest is preserved.
            e->index->annotation = (e->index->annotation & ~(QORWord)0xffff) | elementType;
        }
        return (int)i;
    }
    QORJITIRNode* length = nullptr;
    for (uint32_t i = 0; i < s->lengthCount && length == nullptr; i++)
        if (s->lengths[i].length != nullptr && sameValue(s->lengths[i].array, array)) length = s->lengths[i].length;
    // A known length implies that the array was already checked for null, so the check is built
    // only together with a new length.
    if (length == nullptr) {
        length = unaryNode(context, 0x1c73, QORJITcheckNotNull(context, b, array, 0));
        s->lengths[s->lengthNext] = LengthEntry{array, length};
        s->lengthNext = (s->lengthNext + 1) % kLengths;
        if (s->lengthCount < kLengths) s->lengthCount++;
    }
    // The bounds check takes the place of the subscript inside the address, which makes it
    // impossible to form the address without it.
    QORJITIRNode* index = binaryNode(context, 0x40b3, array, QORJITirNewBoundsCheck(context, subscript, length));
    index->annotation = (index->annotation & ~(QORWord)0xffff) | elementType;
    uint32_t at = s->arrayNext;
    // The key keeps the plain subscript, not the bounds check, so that the next access with the
    // same operands can match it.
    s->arrays[at] = ArrayRefEntry{array, subscript, index, nullptr};
    s->arrayNext = (at + 1) % kRing;
    if (s->arrayCount < kRing) s->arrayCount++;
    return (int)at;
}

// A null offsetNode means that wordOffset is the real offset and the field cache applies.
// Otherwise the offset is computed at run time by that node and wordOffset is ignored.
void QORJITtranslateFieldLoad(QORJITContext* context, QORJITBlock* b, uint32_t, QORJITIRNode* offsetNode,
                              uint32_t wordOffset, unsigned type, int isVolatile) {
    AccessState* s = stateOf(context, b);
    QORJITIRNode* object = pop(context);
    bool cacheable = false;
    if (offsetNode == nullptr) {
        for (uint32_t i = 0; i < s->fieldCount; i++) {
            FieldEntry* e = &s->fields[i];
            // Both the offset and the object must match. Volatile loads are not entered in the
            // cache, nor are those whose offset is still unresolved.
            if (e->fetch != nullptr && e->offset == wordOffset && sameValue(e->object, object)) {
                push(context, e->fetch);
                return;
            }
        }
        offsetNode = offsetConstant(context, wordOffset);
        cacheable = !isVolatile;
    }
    // The check is made on the object even when the offset is unresolved; the result becomes the
    // base of the field reference.
    QORJITIRNode* checked = QORJITcheckNotNull(context, b, object, 0);
    unsigned t = memoryType(type);
    QORJITIRNode* fetch =
        unaryNode(context, QORJITirTag(QOR_JIT_OP_FETCH, QOR_JIT_SHAPE_UNARY, t), fieldRef(context, checked, offsetNode, t, isVolatile));
    fetch->flags |= QOR_JIT_NODE_EFFECT;
    if (cacheable) {
        // A cached load has to be evaluated exactly here. Left pending, it could run after a later
        // store to the same field and then hand the new value to a use that needs the old one.
        // Older stack values are flushed first to keep their order.
        QORJITflushStack(context, b);
        QORJITflushNode(context, b, fetch);
        // Keyed by the popped object, so a second read of the same field through the same
        // reference finds it.
        s->fields[s->fieldNext] = FieldEntry{object, wordOffset, fetch};
        s->fieldNext = (s->fieldNext + 1) % kRing;
        if (s->fieldCount < kRing) s->fieldCount++;
    }
    push(context, fetch);
}

void QORJITtranslateFieldStore(QORJITContext* context, QORJITBlock* b, uint32_t, QORJITIRNode* offsetNode,
                               uint32_t wordOffset, unsigned type, int isVolatile) {
    AccessState* s = stateOf(context, b);
    // Pending loads, perhaps of this very field, must read the old value before the assignment is
    // appended.
    QORJITflushStack(context, b);
    QORJITIRNode* value = pop(context);
    QORJITIRNode* object = pop(context);
    if (offsetNode == nullptr) {
        offsetNode = offsetConstant(context, wordOffset);
        // Entries at this offset go whatever their object, as two nodes may name one object; other
        // offsets cannot be the field being written. With an offset node no search is needed,
        // because fieldAccess has emptied the field cache while making that node.
        for (uint32_t i = 0; i < s->fieldCount; i++)
            if (s->fields[i].offset == wordOffset) s->fields[i] = FieldEntry{nullptr, 0, nullptr};
    }
    QORJITIRNode* checked = QORJITcheckNotNull(context, b, object, 0);
    unsigned t = memoryType(type);
    QORJITIRNode* assign = binaryNode(context, QORJITirTag(QOR_JIT_OP_ASSIGN, QOR_JIT_SHAPE_BINARY, t),
                                      fieldRef(context, checked, offsetNode, t, isVolatile), value);
    assign->flags |= QOR_JIT_NODE_EFFECT;
    appendRoot(context, b, assign);
    // Only a stored reference adds to the estimate for the write barrier.
    if (type == QOR_JIT_TYPE_OBJECT) context->barrierSizeEstimate += 16;
}

void QORJITtranslateStaticFieldQuick(QORJITContext* context, QORJITBlock* b, QORConstantPool* cp, unsigned index,
                                     QORClassBlock* currentClass, int isGet) {
    if (cp == nullptr) QORJITrefuse(context, "static access without a constant pool");
    QORJITIRNode* value = nullptr;
    // The value leaves the stack before the address is built, because resolving or initialising
    // the class may have to run code at that point.
    if (!isGet) {
        QORJITflushStack(context, b);
        value = pop(context);
    }
    int32_t out;
    bool resolved = entryResolved(currentClass, cp, index, &out);
    QORFieldBlock* fb = resolved ? (QORFieldBlock*)QORcpEntryWords(cp)[index] : nullptr;
    // A field that is not static, or a final one this class may not write, takes the same run-time
    // path as an unresolved entry.
    bool usable = fb != nullptr && (fb->accessFlags & QOR_FIELD_ACC_STATIC) != 0;
    if (usable && !isGet) usable = QORcpCheckFinalFieldWrite(context->ee, fb, currentClass, 0) != 0;
    QORJITIRNode* address;
    unsigned type;
    bool isVolatile;
    if (usable) {
        QORClassBlock* owner = QORfieldGetClassBlock(fb);
        // The address of the static cell is put into the code as a constant, so the generated code
        // needs no lookup in the pool.
        address = QORJITirNewConstantData(context, QORJITirTag(QOR_JIT_OP_STATIC_ADDRESS_CONST, 0, QOR_JIT_TYPE_VMWORD),
                                          &owner->statics[fb->offset]);
        // Wrapping the address makes the initialiser run before the cell is read or written.
        if (!classInitialised(owner)) address = QORJITaddClassInitCheck(context, owner, b, address);
        type = fieldTypeCode(fb->memberID);
        isVolatile = (fb->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0;
    } else {
        address = resolveWithInvalidation(context, b, index, 0x08, isGet ? 16 : 17);
        type = fieldTypeCode(fb != nullptr ? fb->memberID : (uint32_t)out);
        // The field's real flags are not established on this path, so the access is marked
        // volatile and will not be reordered.
        isVolatile = true;
    }
    unsigned t = memoryType(type);
    QORJITIRNode* stat = unaryNode(context, QORJITirTag(QOR_JIT_OP_STATIC, QOR_JIT_SHAPE_UNARY, t), address);
    if (isVolatile) stat->operand2 |= QOR_JIT_UNARY_VOLATILE;
    // Static loads are pushed afresh each time; the block caches cover instance fields and array
    // elements, not statics.
    if (isGet) {
        QORJITIRNode* fetch = unaryNode(context, QORJITirTag(QOR_JIT_OP_FETCH, QOR_JIT_SHAPE_UNARY, t), stat);
        fetch->flags |= QOR_JIT_NODE_EFFECT;
        push(context, fetch);
        return;
    }
    QORJITIRNode* assign = binaryNode(context, QORJITirTag(QOR_JIT_OP_ASSIGN, QOR_JIT_SHAPE_BINARY, t), stat, value);
    assign->flags |= QOR_JIT_NODE_EFFECT;
    appendRoot(context, b, assign);
    if (t == QOR_JIT_TYPE_OBJECT) context->barrierSizeEstimate += 16;
}

void QORJITtranslateLdc(QORJITContext* context, QORJITBlock* b, QORConstantPool* cp, unsigned index,
                        QORClassBlock* currentClass) {
    int32_t out;
    QORJITIRNode* cell;
    // The constant is the address of the cell in the class block that holds the class object, not
    // the object itself. The reference is read through the cell when the code runs.
    if (entryResolved(currentClass, cp, index, &out)) {
        QORClassBlock* cb = (QORClassBlock*)QORcpEntryWords(cp)[index];
        cell = QORJITirNewConstantData(context, QORJITirTag(QOR_JIT_OP_STATIC_ADDRESS_CONST, 0, QOR_JIT_TYPE_VMWORD),
                                       &cb->classObjectCell);
    } else {
        // Resolving a class constant initialises nothing: no invalidation.
        QORJITIRNode* r = QORJITirNewResolveNode(context, (uint16_t)index, 0, 12);
        // The class block becomes known only when the resolve node runs, so the cell is reached
        // from its result by the cell's offset within the block.
        QORJITIRNode* off = QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_ICONST_32, 0, QOR_JIT_TYPE_INT),
                                                (int32_t)offsetof(QORClassBlock, classObjectCell));
        cell = unaryNode(context, 0x207e, binaryNode(context, 0x4fbe, r, off));
        cell->flags |= QOR_JIT_NODE_EFFECT;
    }
    (void)b;
    QORJITIRNode* fetch = unaryNode(context, 0x207b, unaryNode(context, 0x3b7b, cell));
    fetch->flags |= QOR_JIT_NODE_EFFECT;
    push(context, fetch);
}

// Ties the class check to expression, and the caller must use the returned node in place of
// expression. A static initialiser is arbitrary Java code that may write fields or collect, so the
// caches are emptied first.
QORJITIRNode* QORJITaddClassInitCheck(QORJITContext* context, QORClassBlock* cb, QORJITBlock* b,
                                      QORJITIRNode* expression) {
    QORJITinvalidateCaches(context, b);
    QORJITIRNode* n = binaryNode(context, 0x3ab0, classBlockNode(context, cb), expression);
    // An initialiser can throw, and this flag is what makes the liveness walk include the
    // exception handlers around the node.
    n->flags |= QOR_JIT_NODE_MAY_THROW;
    QORJITirSetBinaryBits(n, (uint8_t)(QORJITirBinaryBits(n) | 0x8));
    context->codeSizeEstimate += 52;
    return n;
}

// Returns either insn itself or copy filled with three consistent bytes, so the result must not
// outlive the caller's array. Opcodes outside the list are read in place, which also lets longer
// instructions such as multianewarray reach their fourth byte.
const uint8_t* QORJITrereadInstruction(const uint8_t* insn, uint8_t copy[3]) {
    uint8_t op = __atomic_load_n(&insn[0], __ATOMIC_RELAXED);
    if (op != QOR_OPC_getfield && op != QOR_OPC_putfield && op != QOR_OPC_invokevirtual &&
        op != QOR_OPC_invokevirtual_quick_w && op != QOR_OPC_invokespecial)
        return insn;
    // The quickener writes the operands and then the opcode under this
    // microlock: read under it, the three bytes are one instruction's.
    QORmicrolockAcquire(&QORglobals.quickenMicrolock);
    // The opcode is read again because it may have been rewritten since the test above: a getfield
    // can come back here as one of its quick forms. The caller must dispatch on copy[0], not on
    // the opcode it saw earlier.
    copy[0] = __atomic_load_n(&insn[0], __ATOMIC_ACQUIRE);
    copy[1] = __atomic_load_n(&insn[1], __ATOMIC_RELAXED);
    copy[2] = __atomic_load_n(&insn[2], __ATOMIC_RELAXED);
    QORmicrolockRelease(&QORglobals.quickenMicrolock);
    return copy;
}

static int translateAccess(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, const uint8_t* insn,
                           uint32_t pc);

int QORJITtranslateAccessInstruction(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m,
                                     const uint8_t* insn) {
    uint8_t copy[3];
    // The offset must come from the original pointer; the copy lies on the stack and has no place
    // in the method's code.
    uint32_t pc = (uint32_t)(insn - m->codeStart);
    return translateAccess(context, b, m, QORJITrereadInstruction(insn, copy), pc);
}

// insn: the instruction's bytes (a copy for the forms the quickener may be
// rewriting); pc: its offset in the code.
static int translateAccess(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, const uint8_t* insn,
                           uint32_t pc) {
    // Returns 1 when the instruction was translated and 0 when its opcode is not handled here,
    // with the stack then untouched.
    uint8_t op = insn[0];
    if (op >= QOR_OPC_iaload && op <= QOR_OPC_saload) {
        // The table relies on the opcodes being consecutive: baload is the sixth of the loads, so
        // its difference of 5 selects the byte type. The stores use the same order.
        arrayLoad(context, b, kElementTypes[op - QOR_OPC_iaload]);
        return 1;
    }
    if (op >= QOR_OPC_iastore && op <= QOR_OPC_sastore) {
        arrayStore(context, b, kElementTypes[op - QOR_OPC_iastore]);
        return 1;
    }
    switch (op) {
    case QOR_OPC_arraylength:
        arrayLength(context, b);
        return 1;
    case QOR_OPC_nonnull_quick: {
        QORJITIRNode* v = pop(context);
        QORJITIRNode* c = QORJITcheckNotNull(context, b, v, 1);
        // A new node means that a check was built. Nothing will use its value, so it is appended
        // as a root, after the pending stack values that come before it in the program.
        if (c != v) {
            QORJITflushStack(context, b);
            appendRoot(context, b, c);
        }
        return 1;
    }
    case QOR_OPC_getfield: case QOR_OPC_putfield:
        fieldAccess(context, b, m, pc, u16(insn + 1), op == QOR_OPC_getfield, false);
        return 1;
    case QOR_OPC_getfield_quick_w: case QOR_OPC_putfield_quick_w:
        fieldAccess(context, b, m, pc, u16(insn + 1), op == QOR_OPC_getfield_quick_w, true);
        return 1;
    // The one-byte operand is the word offset itself, 0 to 255, and the pool is not consulted. The
    // opcode gives the width or says that the field is a reference, but it does not tell int from
    // float.
    case QOR_OPC_getfield_quick:
        QORJITtranslateFieldLoad(context, b, pc, nullptr, insn[1], QOR_JIT_TYPE_WORD32, 0);
        return 1;
    case QOR_OPC_agetfield_quick:
        QORJITtranslateFieldLoad(context, b, pc, nullptr, insn[1], QOR_JIT_TYPE_OBJECT, 0);
        return 1;
    case QOR_OPC_getfield2_quick:
        QORJITtranslateFieldLoad(context, b, pc, nullptr, insn[1], QOR_JIT_TYPE_WORD64, 0);
        return 1;
    case QOR_OPC_putfield_quick:
        QORJITtranslateFieldStore(context, b, pc, nullptr, insn[1], QOR_JIT_TYPE_WORD32, 0);
        return 1;
    case QOR_OPC_aputfield_quick:
        QORJITtranslateFieldStore(context, b, pc, nullptr, insn[1], QOR_JIT_TYPE_OBJECT, 0);
        return 1;
    case QOR_OPC_putfield2_quick:
        QORJITtranslateFieldStore(context, b, pc, nullptr, insn[1], QOR_JIT_TYPE_WORD64, 0);
        return 1;
    case QOR_OPC_getstatic: case QOR_OPC_putstatic:
        QORJITtranslateStaticFieldQuick(context, b, m->constantPool, u16(insn + 1), m->clazz, op == QOR_OPC_getstatic);
        return 1;
    case QOR_OPC_ldc: case QOR_OPC_ldc_w:
        ldc(context, b, m, op == QOR_OPC_ldc ? insn[1] : u16(insn + 1));
        return 1;
    case QOR_OPC_ldc2_w: case QOR_OPC_ldc2_w_quick:
        ldc2(context, m, u16(insn + 1));
        return 1;
    // These opcodes were rewritten after resolution, so the pool word is used without a resolved
    // test. The opcode alone tells a plain 32-bit value, a reference and the indirect form apart.
    case QOR_OPC_ldc_quick: case QOR_OPC_ldc_w_quick: case QOR_OPC_aldc_quick: case QOR_OPC_aldc_w_quick:
    case QOR_OPC_aldc_ind_quick: case QOR_OPC_aldc_ind_w_quick: {
        if (m->constantPool == nullptr) QORJITrefuse(context, "ldc without a constant pool");
        // The narrow forms carry a one-byte index, the others two bytes.
        bool narrow = op == QOR_OPC_ldc_quick || op == QOR_OPC_aldc_quick || op == QOR_OPC_aldc_ind_quick;
        QORWord word = QORcpEntryWords(m->constantPool)[narrow ? insn[1] : u16(insn + 1)];
        if (op == QOR_OPC_aldc_ind_quick || op == QOR_OPC_aldc_ind_w_quick)
            push(context, QORJITirNewConstantData(context, 0x030b, (const void*)word));
        else if (op == QOR_OPC_aldc_quick || op == QOR_OPC_aldc_w_quick)
            push(context, QORJITirNewConstantData(context, QORJITirTag(QOR_JIT_OP_REFERENCE_CONST, 0, QOR_JIT_TYPE_OBJECT),
                                                  (const void*)word));
        else
            push(context, QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_ICONST_32, 0, QOR_JIT_TYPE_WORD32),
                                              (int32_t)(uint32_t)word));
        return 1;
    }
    case QOR_OPC_monitorenter:
        monitor(context, b, QOR_JIT_OP_MONITOR_ENTER);
        return 1;
    case QOR_OPC_monitorexit:
        monitor(context, b, QOR_JIT_OP_MONITOR_EXIT);
        return 1;
    case QOR_OPC_new: case QOR_OPC_new_quick: case QOR_OPC_new_checkinit_quick: {
        // The class operand is built first, because it may empty the caches and mark the block
        // before the allocation itself is recorded.
        QORJITIRNode* n = unaryNode(context, 0x217b, classOperand(context, b, m, op, u16(insn + 1)));
        // The fresh bit lets nonNullByOrigin skip null checks on the new object.
        n->operand2 |= QOR_JIT_UNARY_FRESH;
        allocated(context, b, n);
        return 1;
    }
    case QOR_OPC_newarray: {
        // Class files number the primitive element types 4 to 11. Each has an operation of its own
        // at 31 plus the code, so 4 gives 35 and 11 gives 42; the range test keeps other values
        // from selecting an unrelated operation.
        if (insn[1] < 4 || insn[1] > 11) QORJITrefuse(context, "newarray of an unknown element type");
        QORJITIRNode* n = unaryNode(context, QORJITirTag(31u + insn[1], QOR_JIT_SHAPE_UNARY, QOR_JIT_TYPE_OBJECT), pop(context));
        n->operand2 |= QOR_JIT_UNARY_FRESH;
        allocated(context, b, n);
        return 1;
    }
    case QOR_OPC_anewarray: case QOR_OPC_anewarray_quick: {
        // The count is popped before the class operand is built, since resolving the class may
        // empty the caches.
        QORJITIRNode* count = pop(context);
        QORJITIRNode* n = binaryNode(context, 0x4dbb, classOperand(context, b, m, op, u16(insn + 1)), count);
        QORJITirSetBinaryBits(n, QOR_JIT_BINARY_FRESH);
        allocated(context, b, n);
        return 1;
    }
    case QOR_OPC_multianewarray: case QOR_OPC_multianewarray_quick: {
        // The counts (one word each) become a parameter list as call arguments do.
        unsigned dims = insn[3];
        QORJITIRNode* list = QORJITpopArguments(context, dims);
        QORJITIRNode* n = binaryNode(context, 0x4ebb, classOperand(context, b, m, op, u16(insn + 1)), list);
        QORJITirSetBinaryBits(n, QOR_JIT_BINARY_FRESH);
        // The number of dimensions goes into the low 16 bits of the annotation, as the argument
        // list does not show it directly to a reader of this node.
        n->annotation = (n->annotation & ~(QORWord)0xffff) | dims;
        allocated(context, b, n);
        return 1;
    }
    // A cast yields the object again as a new node, an instance test yields an int. The cast
    // carries the may-throw flag because it can fail by itself.
    case QOR_OPC_checkcast: case QOR_OPC_checkcast_quick: case QOR_OPC_instanceof: case QOR_OPC_instanceof_quick: {
        bool cast = op == QOR_OPC_checkcast || op == QOR_OPC_checkcast_quick;
        QORJITIRNode* object = pop(context);
        QORJITIRNode* n = binaryNode(context, cast ? 0x44bb : 0x45b3, object, classOperand(context, b, m, op, u16(insn + 1)));
        if (cast) n->flags |= QOR_JIT_NODE_MAY_THROW;
        context->codeSizeEstimate += cast ? 60 : 64;
        push(context, n);
        return 1;
    }
    default:
        if (op >= QOR_OPC_agetstatic_quick && op <= QOR_OPC_putstatic2_checkinit_quick) {
            // The quick static opcodes form one run in which reads occupy two stretches, one for
            // the plain forms and one for those that check initialisation. The rest of the run are
            // writes.
            bool get = (op >= QOR_OPC_agetstatic_quick && op <= QOR_OPC_getstatic2_quick) ||
                       (op >= QOR_OPC_agetstatic_checkinit_quick && op <= QOR_OPC_getstatic2_checkinit_quick);
            QORJITtranslateStaticFieldQuick(context, b, m->constantPool, u16(insn + 1), m->clazz, get);
            return 1;
        }
        return 0;
    }
}

// ---- Reference liveness ----------------------------------------------------------------

void QORJITnoteLocalStore(QORJITContext* context, uint32_t n, unsigned type) {
    // The live set holds the locals that contain a reference at the current point. Storing a
    // reference adds the local, and storing anything else removes it, together with the second
    // word of a long or double.
    if (type == QOR_JIT_TYPE_OBJECT) {
        QORJITbitSetAdd(context, &context->liveLocals, n);
        return;
    }
    QORJITbitSetRemove(&context->liveLocals, n);
    if (QORJITirTypeIs64(type)) QORJITbitSetRemove(&context->liveLocals, n + 1);
}

namespace {

// Merges the current live set into the handlers covering pc, outward
// through the call sites of inlined contexts.
int mergeIntoHandlers(QORJITContext* context, QORJITMethodContext* m, uint32_t pc) {
    int changed = 0;
    // An exception not caught in an inlined method goes on to its caller, so the walk moves
    // outward with pc set to the call site.
    for (QORJITMethodContext* c = m; c != nullptr; c = c->outer) {
        const QORExceptionTableEntry* t = QORmethodInfoExceptionTable(c->code);
        bool catchAll = false;
        for (uint32_t i = 0; i < c->code->exceptionTableLength; i++) {
            // The end of a range is exclusive: a handler for 10 to 20 covers pc 10 up to 19.
            if (pc < t[i].startPc || pc >= t[i].endPc) continue;
            QORJITBlock* h = c->blockTable[t[i].handlerPc];
            if (h != nullptr) changed |= QORJITblockMergeLiveness(context, h);
            if (t[i].catchType == 0) catchAll = true;
        }
        // A handler with catch type 0 takes every exception, so nothing reaches the outer
        // contexts.
        if (catchAll) break;
        pc = c->invokePc;
    }
    return changed;
}

int mergeInto(QORJITContext* context, QORJITBlock* b) {
    return b != nullptr ? QORJITblockMergeLiveness(context, b) : 0;
}

// The return points of the subroutine entered at entryPc.
int mergeIntoReturnPoints(QORJITContext* context, uint32_t entryPc) {
    int changed = 0;
    // A subroutine may be called from several places. Its ret can continue at each of them, so the
    // set is merged into every return block recorded for the entry.
    for (QORJITListCell* c = context->subroutineList.first; c != nullptr; c = c->next) {
        QORJITSubroutinePair* p = (QORJITSubroutinePair*)c;
        if (p->entryPc == entryPc) changed |= mergeInto(context, p->returnBlock);
    }
    return changed;
}

} // namespace

// Walks block b forward from its incoming live set and merges the current set into each successor
// at the point where control can leave. The result is nonzero when some successor's set changed,
// which tells a caller repeating the passes that the sets have not settled yet.
int QORJITaddSuccessorEdge(QORJITContext* context, QORJITBlock* b) {
    QORJITbitSetCopy(context, &context->liveLocals, &b->incomingLive);
    // Where the block has a range cell, its context and start pc are used in place of the block's
    // own.
    QORJITMethodContext* m = b->rangeCell != nullptr ? b->rangeCell->methodContext : b->methodContext;
    uint32_t pc = b->rangeCell != nullptr ? b->rangeCell->startPc : b->pc;
    int changed = 0;
    for (QORJITListCell* c = b->roots.first; c != nullptr; c = c->next) {
        QORJITIRNode* n = ((QORJITRootCell*)c)->node;
        // Handlers receive the set as it was before this root's own store, since the exception may
        // come first. Just the flags of the root are looked at, so a throwing operand counts only
        // if its root carries the flag.
        if ((n->flags & QOR_JIT_NODE_MAY_THROW) && m != nullptr) changed |= mergeIntoHandlers(context, m, pc);
        switch (QORJITirOp(n)) {
        // These markers carry the bytecode offset of the roots after them, which decides the
        // handlers that apply.
        case QOR_JIT_OP_MAP_PC:
            pc = QORJITirIndex(n);
            break;
        case QOR_JIT_OP_ASSIGN: {
            const QORJITIRNode* dest = throughIdent(QORJITirLeft(n));
            if (dest != nullptr && QORJITirOp(dest) == QOR_JIT_OP_LOCAL)
                QORJITnoteLocalStore(context, QORJITirIndex(dest), QORJITirType(dest));
            break;
        }
        case QOR_JIT_OP_GOTO: case QOR_JIT_OP_JSR:
            changed |= mergeInto(context, (QORJITBlock*)n->operand1);
            break;
        // A conditional branch leaves with the set as it is here; the walk then goes on for the
        // path not taken.
        case QOR_JIT_OP_BCOND:
            changed |= mergeInto(context, ((QORJITBranchNode*)n)->target);
            break;
        case QOR_JIT_OP_TABLESWITCH: {
            QORJITTableSwitchNode* s = (QORJITTableSwitchNode*)n;
            // The default target is kept in operand2, apart from the listed cases.
            changed |= mergeInto(context, (QORJITBlock*)n->operand2);
            for (int32_t i = 0; i < s->count; i++) changed |= mergeInto(context, s->targets[i]);
            break;
        }
        case QOR_JIT_OP_LOOKUPSWITCH: {
            QORJITLookupSwitchNode* s = (QORJITLookupSwitchNode*)n;
            changed |= mergeInto(context, (QORJITBlock*)n->operand2);
            for (int32_t i = 0; i < s->count; i++) changed |= mergeInto(context, s->pairs[i].target);
            break;
        }
        case QOR_JIT_OP_RET: {
            const QORJITIRNode* v = throughIdent(QORJITirLeft(n));
            if (v != nullptr && QORJITirOp(v) == QOR_JIT_OP_LOCAL) {
                // slot counts from the start of the frame and the table from the method's first
                // local: with firstLocal 3 and 4 locals, slot 5 selects entry 2. The range test
                // keeps slots of other contexts out.
                uint32_t slot = QORJITirIndex(v);
                if (m != nullptr && m->subroutineEntries != nullptr && slot >= m->firstLocal &&
                    slot - m->firstLocal < m->localCount)
                    changed |= mergeIntoReturnPoints(context, m->subroutineEntries[slot - m->firstLocal]);
            } else if (v != nullptr) {
                // When the return address is not read from a local, the value itself carries the
                // subroutine's entry pc in the low 16 bits of operand1.
                changed |= mergeIntoReturnPoints(context, (uint16_t)v->operand1);
            }
            break;
        }
        default:
            break;
        }
    }
    // Merged last, so the following block receives the effect of all stores in b.
    if (b->flags & QOR_JIT_BLOCK_FALLS_THROUGH) changed |= mergeInto(context, (QORJITBlock*)b->link.next);
    return changed;
}

// ---- Local stores ------------------------------------------------------------------------

void QORJITtranslateLocalStore(QORJITContext* context, QORJITBlock* b, uint32_t i, unsigned type,
                               QORJITMethodContext* m, int materialize) {
    // Verified code never stores past its locals.
    if (i >= m->localCount || (QORJITirTypeIs64(type) && i + 1 >= m->localCount))
        QORJITrefuse(context, "local index out of range");
    // From here on i is the local's number within its own method and n its place in the frame
    // shared with inlined methods. The value tables use i; nodes, live set and caches use n.
    uint32_t n = i + m->firstLocal;
    QORJITIRNode* value = pop(context);
    // Without materialize no assignment is built: the value is just remembered in localValues and
    // becomes a pending store, which QORJITflushLocalsAndStack may write out later.
    if (!materialize) {
        // A value with effects is evaluated where the store stands.
        if ((value->flags & QOR_JIT_NODE_ANCHORED) == 0 && (value->flags & QOR_JIT_NODE_EFFECTS) != 0) {
            // Pushing the value back lets the ordinary stack flush evaluate it after the older
            // entries; the pop then fetches what the flush left in its place.
            push(context, value);
            QORJITflushStack(context, b);
            value = pop(context);
        }
    } else {
        QORJITflushStack(context, b);
        // The block's reads of the overwritten words are evaluated first.
        QORJITIRNode** reads = b->frameLocalNodes;
        // A read of the local that has been built but not evaluated would see the new value if it
        // ran after the assignment. Evaluating it now and forgetting it makes later reads build a
        // new node.
        auto flushRead = [&](uint32_t s) {
            if (reads == nullptr || reads[s] == nullptr) return;
            QORJITflushNode(context, b, reads[s]);
            reads[s] = nullptr;
        };
        flushRead(n);
        // A long or double read from the word before also covers word n, so this store would cut
        // it in half.
        if (n > 0 && reads != nullptr && reads[n - 1] != nullptr && QORJITirTypeIs64(QORJITirType(reads[n - 1])))
            flushRead(n - 1);
        if (QORJITirTypeIs64(type)) flushRead(n + 1);
        QORJITIRNode* dest = QORJITirNewIndexLeaf(context, QORJITirTag(QOR_JIT_OP_LOCAL, QOR_JIT_SHAPE_INDEX, type), (uint16_t)n);
        QORJITIRNode* assign = binaryNode(context, QORJITirTag(QOR_JIT_OP_ASSIGN, QOR_JIT_SHAPE_BINARY, type), dest, value);
        assign->flags |= QOR_JIT_NODE_EFFECT;
        appendRoot(context, b, assign);
        QORJITnoteLocalAssignment(context, b, assign);
        // Equal entries in localValues and assignedValues mean that the frame already holds the
        // value, so it will not count as pending.
        m->assignedValues[i] = value;
        QORJITnoteLocalStore(context, n, type);
    }
    // A long or double covers the next local too; one that began a local
    // earlier is cut by this store (its pending store is dead).
    if (QORJITirTypeIs64(type)) m->localValues[i + 1] = m->assignedValues[i + 1] = nullptr;
    // For example, an int stored in local 3 destroys a long begun in local 2, so local 2 no longer
    // has a known value.
    if (i > 0 && m->localValues[i - 1] != nullptr && QORJITirTypeIs64(QORJITirType(m->localValues[i - 1])))
        m->localValues[i - 1] = m->assignedValues[i - 1] = nullptr;
    m->localValues[i] = value;
    // Done last, once the operands have been popped and flushed: facts about the local's old
    // contents must not be applied to the new ones.
    QORJITinvalidateLocalReads(context, b, n);
    if (QORJITirTypeIs64(type)) QORJITinvalidateLocalReads(context, b, n + 1);
}

void QORJITflushLocalsAndStack(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, int phase) {
    QORJITflushStack(context, b);
    // The remembered values belong to the block in localsOwner; for another block there is nothing
    // of its own to write out.
    if (m == nullptr || m->localsOwner != b) return;
    // A store is pending when a value is remembered that differs from the one last assigned to the
    // frame.
    auto pending = [](const QORJITMethodContext* c, uint32_t j) {
        return c->localValues[j] != nullptr && c->localValues[j] != c->assignedValues[j];
    };
    int32_t count = 0;
    for (QORJITMethodContext* c = m; c != nullptr && c->localsOwner == b; c = c->outer)
        for (uint32_t j = 0; j < c->localCount; j++) count += pending(c, j) ? 1 : 0;
    // Phase 0 may leave two stores pending, other phases leave none.
    int32_t keep = phase == 0 ? 2 : 0;
    for (QORJITMethodContext* c = m; c != nullptr && c->localsOwner == b; c = c->outer) {
        for (uint32_t j = 0; j < c->localCount; j++) {
            if (!pending(c, j)) continue;
            // With five pending in phase 0 the count falls to 4, 3 and 2 while three are stored,
            // then to 1, which ends the walk with two left. With two pending nothing is stored.
            // Inner contexts and lower locals come first, so the last ones found are those left
            // waiting.
            if (--count < keep) return;
            QORJITIRNode* v = c->localValues[j];
            // The store function takes its value from the operand stack, which was flushed above,
            // so it is pushed just for that call.
            push(context, v);
            QORJITtranslateLocalStore(context, b, j, QORJITirType(v), c, 1);
        }
    }
}
