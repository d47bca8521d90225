// translate-invoke.cpp: the invoke instructions, unquickened and quick.
// A call whose method is known becomes an invoke node over METHOD_BLOCK
// (or an intrinsic node when the method has an intrinsic record); a
// virtual or interface call fetches its method from the receiver's method
// or interface table; an unresolved entry is resolved when the call runs.
// Every call site links the exception handlers that cover it.
#include "jit/translate-invoke.h"
#include "jit/translate-access.h"
#include "jit/translate-inline.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "jit/blocks.h"
#include "jit/intrinsics.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "classes/resolve.h"

// ---- Operand stack and small trees ----------------------------------------------------

static void push(QORJITContext* context, QORJITIRNode* n) {
    QORJITOperandStack* s = context->operandStack;
    // The index top names the next free slot, so top equal to capacity already means a full stack
    // and the test has to come before the store.
    if (s->top >= s->capacity) QORJITlimitExceeded(context, "Exceeded max stack capacity.");
    s->items[s->top++] = n;
}

// One entry is one tree whatever its width: a long or double takes a single item. Callers that
// drop a number of argument words must therefore take each tree's width from its type.
static QORJITIRNode* pop(QORJITContext* context) {
    QORJITOperandStack* s = context->operandStack;
    if (s->top == 0) QORJITrefuse(context, "operand stack underflow");
    return s->items[--s->top];
}

// Operands are big-endian and may be unaligned, so they are built from bytes: 0x01 0x2C gives 300.
static uint32_t readU16(const uint8_t* p) { return (uint32_t)(p[0] << 8 | p[1]); }

static QORJITIRNode* methodBlockConstant(QORJITContext* context, QORMethodBlock* mb) {
    return QORJITirNewConstantData(
        context, QORJITirTag(QOR_JIT_OP_METHOD_BLOCK, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_VMWORD), mb);
}

// The return type of a call node's tag: sub-int results are ints.
static unsigned callType(unsigned returnType) {
    return returnType == QOR_JIT_TYPE_SHORT || returnType == QOR_JIT_TYPE_CHAR || returnType == QOR_JIT_TYPE_BYTE ||
                   returnType == QOR_JIT_TYPE_BOOLEAN
               ? QOR_JIT_TYPE_INT
               : returnType;
}

static unsigned methodReturnType(const QORMethodBlock* mb) { return QORtypeidGetReturnType(QORmethodSigID(mb)); }

static bool isStaticMethod(const QORMethodBlock* mb) { return (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0; }

// ---- Null checks and memory caches ---------------------------------------------------------

// Whether the method's code never stores into local 0.
static bool neverWritesLocal0(const QORJITMethodContext* m) {
    // The scan steps by whole instructions, so an operand byte that happens to equal a store
    // opcode is not taken for one. It covers all the code, reachable or not, and runs again on
    // each query.
    for (const uint8_t* p = m->codeStart; p < m->codeEnd;) {
        uint8_t op = *p;
        // The two-byte stores name their local in p[1]. The bound on p + 1 keeps a truncated last
        // instruction from being read past the end of the code.
        if (op == QOR_OPC_astore_0 || ((op == QOR_OPC_astore || op == QOR_OPC_istore || op == QOR_OPC_fstore ||
                                        op == QOR_OPC_lstore || op == QOR_OPC_dstore) && p + 1 < m->codeEnd && p[1] == 0))
            return false;
        if (op == QOR_OPC_istore_0 || op == QOR_OPC_lstore_0 || op == QOR_OPC_fstore_0 || op == QOR_OPC_dstore_0)
            return false;
        // In the wide form the real opcode is in p[1] and the index in p[2] and p[3], so a store
        // to local 0 shows as two zero bytes. The range test relies on the store opcodes from
        // istore to astore being consecutive.
        if (op == QOR_OPC_wide && p + 3 < m->codeEnd && p[1] >= QOR_OPC_istore && p[1] <= QOR_OPC_astore &&
            p[2] == 0 && p[3] == 0)
            return false;
        int32_t len = QORJITinstructionLength(p, m->codeStart, m->codeEnd);
        // Without a length the scan cannot go on. Answering false is the cautious side, as it
        // costs a null check at most, where true could drop one that is needed.
        if (len <= 0) return false;
        p += len;
    }
    return true;
}

// A receiver that cannot be null: this, in an instance method that never
// writes local 0, or an object allocated here.
static bool knownNonNull(QORJITContext* context, QORJITIRNode* v) {
    if (QORJITirOp(v) == QOR_JIT_OP_NEW_OBJECT) return true;
    if (QORJITirOp(v) != QOR_JIT_OP_LOCAL || QORJITirType(v) != QOR_JIT_TYPE_OBJECT) return false;
    QORJITMethodContext* m = context->currentMethodContext;
    // Locals of an inlined method are numbered from its context's firstLocal. With firstLocal 5,
    // the receiver is LOCAL 5, and LOCAL 0 is some other method's variable about which nothing is
    // known here.
    if (isStaticMethod(m->method) || QORJITirIndex(v) != m->firstLocal) return false;
    // The flag is tested first because it is cheap; the scan of the bytecode runs only when the
    // flag holds.
    return m->local0Unchanged && neverWritesLocal0(m);
}

// NULLCHECK(value), or null when the value is known non-null.
static QORJITIRNode* explicitNullCheck(QORJITContext* context, QORJITIRNode* v) {
    if (knownNonNull(context, v)) return nullptr;
    // The check node carries the type of the value it tests, so it can stand in the tree where the
    // value itself would, as the interface table load does with it.
    QORJITIRNode* check =
        QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_NULLCHECK, QOR_JIT_SHAPE_UNARY, QORJITirType(v)), v);
    check->flags |= QOR_JIT_NODE_EFFECTS;
    return check;
}

// A call may change any field, static or array element a block has read:
// the redundancy caches of loads are dropped here.
static void invalidateMemoryCaches(QORJITContext* context) {
    // The caches dropped are those of the current context's current block, not of a block passed
    // in. Without a context or a current block there is nothing to drop.
    QORJITMethodContext* m = context->currentMethodContext;
    if (m != nullptr && m->currentBlock != nullptr) QORJITinvalidateCaches(context, m->currentBlock);
}

static void markCall(QORJITBlock* b) {
    b->hasCall = 1;
    b->hasGcPoint = 1;
}

// ---- Parameter lists, invoke nodes, exception edges -------------------------------------------

QORJITIRNode* QORJITpopArguments(QORJITContext* context, uint32_t argumentWords) {
    // Arguments come off the stack last first and each is put in front of the list, so the first
    // one ends outermost. For a receiver, an int and a long, argumentWords goes 4, 2, 1, 0 and the
    // list reads receiver, int, long, end node. Callers rely on this to find the receiver as the
    // left operand of the list; with no words the list is the end node alone, which is why they
    // test for PARAMETER first.
    QORJITIRNode* list = QORJITirNewNullaryNode(context, 0x1610);
    while (argumentWords > 0) {
        QORJITIRNode* item = pop(context);
        unsigned type = QORJITirType(item);
        list = QORJITirNewBinary(context, QORJITirTag(QOR_JIT_OP_PARAMETER, QOR_JIT_SHAPE_BINARY, type), item, list);
        uint32_t words = QORJITirTypeIs64(type) ? 2 : 1;
        // The count is unsigned, so it is clamped: a 64-bit tree popped with one word left ends
        // the loop instead of wrapping to a huge count.
        argumentWords = argumentWords >= words ? argumentWords - words : 0;
    }
    return list;
}

// Turns an argument list and a method expression into the call node. The arguments must already be
// off the operand stack, since the flush for a void call or the push of the result works on what
// remains there.
void QORJITemitInvokeNode(QORJITContext* context, QORJITBlock* b, unsigned returnType, QORJITIRNode* parameterList,
                          uint32_t argumentWords, QORJITIRNode* methodExpression) {
    invalidateMemoryCaches(context);
    markCall(b);
    QORJITIRNode* call = QORJITirNewBinary(
        context, QORJITirTag(QOR_JIT_OP_INVOKE, QOR_JIT_SHAPE_BINARY, callType(returnType)), parameterList,
        methodExpression);
    // The low 16 bits of the annotation hold the argument words; the bits above them are kept as
    // they were.
    call->annotation = (call->annotation & ~(QORWord)0xffff) | (uint16_t)argumentWords;
    call->flags |= QOR_JIT_NODE_MAY_THROW;
    // A void call has no value to push, so it becomes a root of the block at once. The stack is
    // flushed first, so that trees still pending from earlier instructions come before the call. A
    // call with a result is pushed as a tree instead.
    if (returnType == QOR_JIT_TYPE_VOID) {
        QORJITflushStack(context, b);
        (void)QORJITirAppendRoot(context, b, call);
    } else {
        push(context, call);
    }
}

// Adds an edge from the current block to each handler that can receive an exception thrown at pc,
// walking from m out through the methods it is inlined into. Returns non-zero when queueing a
// handler block reported a change.
int QORJITlinkHandlerBlocks(QORJITContext* context, QORJITMethodContext* m, uint32_t pc, int flushFirst) {
    QORJITBlock* b = m->currentBlock;
    int changed = 0;
    for (QORJITMethodContext* c = m; c != nullptr; c = c->outer) {
        const QORExceptionTableEntry* t = QORmethodInfoExceptionTable(c->code);
        bool catchAll = false;
        for (uint32_t i = 0; i < c->code->exceptionTableLength; i++) {
            // The covered range is half open: an entry from 4 to 10 covers pc 4 to 9. A pc equal
            // to endPc is outside it.
            if (pc < t[i].startPc || pc >= t[i].endPc) continue;
            // The handler reads the locals from the frame: pending stores first.
            if (flushFirst) QORJITflushLocalsAndStack(context, b, m, 1), flushFirst = 0;
            // The handler's block is looked up in the table of the method that owns the handler,
            // while the edge starts at the block of the innermost method, where the exception
            // arises.
            changed |= QORJITqueueBlock(context, b, c->blockTable[t[i].handlerPc]);
            if (t[i].catchType == 0) catchAll = true;
        }
        // A handler with catch type 0 takes every exception, so none passes on to the outer
        // methods. The test stands after the inner loop, so the remaining entries of the same
        // table are still linked.
        if (catchAll) break;
        // Each table is searched with a pc of its own method. For an exception in an inlined
        // callee, the caller's table is searched with the pc of the invoke: if the callee was
        // inlined at pc 17, the caller's ranges are tested against 17, not against the callee's
        // pc.
        pc = c->invokePc;
    }
    return changed;
}

// Links the handlers for the instruction at m->pc. The call translators run this while the
// arguments are still on the operand stack, so that the flush it may do includes them; after the
// pop they would be missed.
static void linkCallSite(QORJITContext* context, QORJITMethodContext* m) {
    QORJITlinkHandlerBlocks(context, m, (uint32_t)(m->pc - m->codeStart), 1);
}

// Ties the receiver's null check to the method expression of a direct call, which would otherwise
// never touch the receiver. The sequence node has the type of target and takes its place; a
// receiver known to be non-null leaves target as it was.
QORJITIRNode* QORJITguardReceiver(QORJITContext* context, QORJITBlock* b, QORJITIRNode* receiver,
                                  QORJITIRNode* target) {
    (void)b;
    QORJITIRNode* check = explicitNullCheck(context, receiver);
    if (check == nullptr) return target;
    QORJITIRNode* seq = QORJITirNewBinary(
        context, QORJITirTag(QOR_JIT_OP_SEQUENCE_R, QOR_JIT_SHAPE_BINARY, QORJITirType(target)), check, target);
    // The effects of the check are repeated on the sequence node, so that they show at the top of
    // the tree and not only on the operand below.
    seq->flags |= check->flags & QOR_JIT_NODE_EFFECTS;
    return seq;
}

// Builds the expression that yields the method from the receiver's table. The index is a constant
// when the entry is resolved, or a resolve node when the entry is resolved as the call runs; both
// shapes below take either.
QORJITIRNode* QORJITfetchDispatchTarget(QORJITContext* context, QORJITBlock* b, int isVirtual,
                                        QORJITIRNode* receiver, QORJITIRNode* index) {
    (void)b;
    if (isVirtual) {
        QORJITIRNode* table = QORJITirNewUnary(context, 0x1d70, receiver);
        // The vtable load faults on a null receiver: it is the null check.
        if (!knownNonNull(context, receiver)) table->flags |= QOR_JIT_NODE_PENDING_NULLCHECK | QOR_JIT_NODE_MAY_THROW;
        return QORJITirNewBinary(context, 0x46be, table, index);
    }
    QORJITIRNode* check = explicitNullCheck(context, receiver);
    // The check, when there is one, replaces the receiver as the operand of the load, so the
    // interface table is reached only through it.
    QORJITIRNode* table = QORJITirNewUnary(context, 0x1f70, check != nullptr ? check : receiver);
    return QORJITirNewBinary(context, 0x4abe, table, index);
}

// CHECKINIT(CLASS_BLOCK, target) when the method's class is not initialised.
static QORJITIRNode* withClassInit(QORJITContext* context, QORMethodBlock* method, QORJITIRNode* target) {
    QORClassBlock* cb = QORmethodGetClassBlock(method);
    // The state is read once, at translation. A class in any other state, including one whose
    // initialisation is in progress, gets the CHECKINIT node, and the node stays in the tree even
    // if the class is initialised soon after.
    if (__atomic_load_n(QORclassInitWordPtr(cb), __ATOMIC_ACQUIRE) == QOR_INIT_INITIALIZED) return target;
    QORJITIRNode* cls = QORJITirNewConstantData(
        context, QORJITirTag(QOR_JIT_OP_CLASS_BLOCK, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_VMWORD), cb);
    QORJITIRNode* n = QORJITirNewBinary(
        context, QORJITirTag(QOR_JIT_OP_CHECKINIT, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_VMWORD), cls, target);
    n->flags |= QOR_JIT_NODE_EFFECTS;
    return n;
}

// ---- Intrinsics -------------------------------------------------------------------------

int QORJITtranslateIntrinsicCall(QORJITContext* context, QORJITBlock* b, QORMethodBlock* method,
                                 int needsReceiverCheck, int needsClassInit) {
    // The lookup comes before anything is popped or linked, so a return of 0 leaves the operand
    // stack untouched and the caller can build an ordinary call from it.
    QORJITIntrinsic* record = QORJITfindIntrinsic(context->ee, method);
    if (record == nullptr) return 0;
    QORJITMethodContext* m = context->currentMethodContext;
    uint32_t properties = record->config->properties;
    // The upper half of the record's properties holds node flags that are copied to the call node
    // below. Whether the intrinsic may throw is known from them already here, and only then are
    // handler edges needed.
    uint16_t nodeFlags = (uint16_t)(properties >> 16);
    if (nodeFlags & QOR_JIT_NODE_MAY_THROW) linkCallSite(context, m);
    QORJITIRNode* target = methodBlockConstant(context, method);
    uint32_t words = method->argsSize;
    QORJITIRNode* list;
    QORJITIRNode* receiver = nullptr;
    // This property bit selects the form of the arguments: an ordinary parameter list as for an
    // invoke, or a list of IARG nodes that carry the position of each argument.
    if (properties & 0x0004) {
        list = QORJITpopArguments(context, words);
        if (words > 0) receiver = QORJITirLeft(list);
    } else {
        list = QORJITirNewNullaryNode(context, 0x1710);
        list->operand1 = record->number;
        uint32_t left = words;
        uint32_t base = (properties & QOR_JIT_INTRINSIC_FRAME_CONTEXT) ? 1 : 0;
        while (left > 0) {
            QORJITIRNode* v = pop(context);
            uint32_t w = QORJITirTypeIs64(QORJITirType(v)) ? 2 : 1;
            left = left >= w ? left - w : 0;
            list = QORJITirNewBinary(context, QORJITirTag(QOR_JIT_OP_IARG, QOR_JIT_SHAPE_BINARY, QORJITirType(v)), v,
                                     list);
            // Since arguments are popped last first, the words still left are the position of this
            // one. For an instance method taking a long and an int, words is 4: the int gets 3,
            // the long 1 and the receiver 0. With a frame context each is one higher. The record
            // number goes above bit 15.
            list->annotation = (QORWord)((left + base) | (uint32_t)record->number << 16);
        }
        // Types from the outermost: the receiver, then the signature's codes
        // with each argument's index in the high byte of the position.
        QORJITIRNode* n = list;
        bool instance = (properties & QOR_JIT_INTRINSIC_STATIC) == 0;
        // The signature has no code for the receiver, so its node is typed here and stepped over
        // before the signature is walked; otherwise each code would land on the wrong argument.
        if (instance && QORJITirOp(n) == QOR_JIT_OP_IARG) {
            receiver = QORJITirLeft(n);
            n->tag = QORJITirTag(QOR_JIT_OP_IARG, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_OBJECT);
            n = QORJITirRight(n);
        }
        QORSigIterator it;
        QORtypeidFormIterInit(QORmethodSigID(method), &it);
        uint32_t index = instance ? 1 : 0;
        for (; QORJITirOp(n) == QOR_JIT_OP_IARG; n = QORJITirRight(n), index++) {
            uint32_t code = QORsigIterNextCode(&it);
            if (code == QOR_TERSE_END) QORJITrefuse(context, "an intrinsic whose arguments do not match its signature");
            // The type comes from the signature and not from the tree, because a byte or boolean
            // parameter is an int on the operand stack and its declared type would be lost.
            n->tag = QORJITirTag(QOR_JIT_OP_IARG, QOR_JIT_SHAPE_BINARY, code);
            // The argument index counts arguments where the low byte counts words. In the example
            // of a long and an int after a receiver, the low 16 bits become 0x0101 for the long
            // and 0x0203 for the int.
            n->annotation = (n->annotation & ~(QORWord)0xff00) | (QORWord)((index & 0xff) << 8);
        }
    }
    // The receiver check and the class initialisation exclude each other here: the second is
    // considered only when no receiver has to be checked.
    if (needsReceiverCheck && receiver != nullptr) {
        QORJITIRNode* check = explicitNullCheck(context, receiver);
        if (check != nullptr) {
            target = QORJITirNewBinary(
                context, QORJITirTag(QOR_JIT_OP_SEQUENCE_R, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_VMWORD), check, target);
            target->flags |= QOR_JIT_NODE_EFFECT | (check->flags & QOR_JIT_NODE_EFFECTS);
        }
    } else if (needsClassInit) {
        target = withClassInit(context, method, target);
    }
    // Only an intrinsic whose record says so drops the cached loads; after the others, values the
    // block has already read can still be reused.
    if (properties & QOR_JIT_INTRINSIC_INVALIDATES) invalidateMemoryCaches(context);
    unsigned returnType = methodReturnType(method);
    QORJITIRNode* call = QORJITirNewBinary(
        context, QORJITirTag(QOR_JIT_OP_INTRINSIC, QOR_JIT_SHAPE_BINARY, callType(returnType)), list, target);
    call->annotation = (call->annotation & ~(QORWord)0xffff) | record->number;
    call->flags |= nodeFlags;
    if (returnType == QOR_JIT_TYPE_VOID) {
        QORJITflushStack(context, b);
        (void)QORJITirAppendRoot(context, b, call);
    } else {
        push(context, call);
    }
    return 1;
}

// ---- Non-virtual and virtual calls ----------------------------------------------------------

int QORJITtranslateNonvirtualInvoke(QORJITContext* context, QORJITBlock* b, QORMethodBlock* method,
                                    int needsReceiverCheck, int needsClassInit) {
    if (QORmethodAccess(method) & QOR_METHOD_ACC_ABSTRACT) QORJITrefuse(context, "a non-virtual call of an abstract method");
    // The cheapest form is tried first: inlining, then an intrinsic, then a real invoke. Only
    // inlining returns 1, because it alone moves translation into another method's context; the
    // other two leave it in the current one.
    if (QORJITinlineNonvirtualCall(context, b, method, needsReceiverCheck, needsClassInit)) return 1;
    if (QORJITtranslateIntrinsicCall(context, b, method, needsReceiverCheck, needsClassInit)) return 0;
    QORJITMethodContext* m = context->currentMethodContext;
    QORJITIRNode* target = methodBlockConstant(context, method);
    linkCallSite(context, m);
    QORJITIRNode* list = QORJITpopArguments(context, method->argsSize);
    if (needsReceiverCheck && QORJITirOp(list) == QOR_JIT_OP_PARAMETER)
        target = QORJITguardReceiver(context, b, QORJITirLeft(list), target);
    // Applied last, so the CHECKINIT node wraps whatever target has become by now.
    if (needsClassInit) target = withClassInit(context, method, target);
    QORJITemitInvokeNode(context, b, methodReturnType(method), list, method->argsSize, target);
    return 0;
}

// Chooses the form of a virtual or interface call: a direct call, inlining behind a class test, or
// a fetch from the receiver's table. Returns 1 when code was inlined or guarded and 0 when a plain
// call was built, which is what the caller needs to account for its size.
int QORJITtranslateVirtualInvoke(QORJITContext* context, QORJITBlock* b, uint32_t methodTableIndex,
                                 uint32_t argumentWords, unsigned returnType, QORMethodBlock* resolved,
                                 QORMethodBlock* target, int isVirtual) {
    unsigned access = QORmethodAccess(resolved);
    bool privateMethod = (access & 3) == 3;
    QORClassBlock* cb = QORmethodGetClassBlock(resolved);
    // A private or final method, or a method of a final class, cannot be overridden, so the table
    // lookup can go. The receiver check must then be asked for explicitly, since no table load is
    // left to fault on null. A target that differs from the resolved method does not qualify.
    if (target == resolved &&
        (privateMethod || (access & QOR_METHOD_ACC_FINAL) || (cb->accessFlags & QOR_CLASS_ACC_FINAL)))
        return QORJITtranslateNonvirtualInvoke(context, b, resolved, 1, 0);
    // Inlined behind a class test, or an intrinsic behind one.
    if (target != nullptr &&
        QORJITinlineGuardedCall(context, b, methodTableIndex, resolved, target, isVirtual))
        return 1;
    // An ordinary virtual or interface call.
    QORJITMethodContext* m = context->currentMethodContext;
    linkCallSite(context, m);
    QORJITIRNode* list = QORJITpopArguments(context, argumentWords);
    if (QORJITirOp(list) != QOR_JIT_OP_PARAMETER) QORJITrefuse(context, "a virtual call without a receiver");
    // A virtual call indexes the method table by number. An interface call has no fixed slot, so
    // the resolved interface method itself serves as the key.
    QORJITIRNode* index =
        isVirtual ? QORJITirNewConstant(context, QORJITirTag(QOR_JIT_OP_MTINDEX_CONST, QOR_JIT_SHAPE_CONSTANT,
                                                             QOR_JIT_TYPE_INT),
                                        (int32_t)methodTableIndex)
                  : methodBlockConstant(context, resolved);
    QORJITIRNode* method = QORJITfetchDispatchTarget(context, b, isVirtual, QORJITirLeft(list), index);
    QORJITemitInvokeNode(context, b, returnType, list, argumentWords, method);
    return 0;
}

// ---- The instructions ---------------------------------------------------------------------

// The method a resolved entry holds, or null while it is unresolved.
static QORMethodBlock* resolvedMethod(QORJITMethodContext* m, uint32_t index, int32_t* memberID) {
    *memberID = -1;
    // Index 0 is never a valid constant pool entry, and an index at or past the count would read
    // outside the pool. In these cases the member id stays -1, which entryMemberID refuses.
    if (m->constantPool == nullptr || index == 0 || index >= m->clazz->constantPoolCount) return nullptr;
    if (!QORcpIsResolved(0, m->clazz, m->constantPool, index, memberID)) return nullptr;
    return (QORMethodBlock*)QORcpEntryWords(m->constantPool)[index];
}

// A call resolved when it runs (kind 18 static, 19 special, 20 interface,
// 21 virtual); the member id gives its argument words and return type.
static void translateResolvingCall(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t index,
                                   uint32_t memberID, unsigned kind) {
    uint32_t sig = memberID & 0xffff;
    // The low half of the member id is the signature, whose size leaves out the receiver; the
    // instance kinds add one word for it. An instance call taking one int thus pops 2 words, a
    // static one 1.
    uint32_t words = QORtypeidGetArgsSize(sig) + (kind == 18 ? 0 : 1);
    unsigned returnType = QORtypeidGetReturnType(sig);
    invalidateMemoryCaches(context);
    // Kinds 20 and 21 are linked by translateInvokeVirtual before it calls this function, so
    // linking them here would only repeat the work.
    if (kind != 20 && kind != 21) linkCallSite(context, m);
    QORJITIRNode* ref = QORJITirNewResolveNode(context, (uint16_t)index, kind == 18 ? 0x08 : 0, kind);
    QORJITIRNode* list = QORJITpopArguments(context, words);
    QORJITIRNode* target = ref;
    if (kind != 18) {
        if (QORJITirOp(list) != QOR_JIT_OP_PARAMETER) QORJITrefuse(context, "an instance call without a receiver");
        // The resolve node plays two parts. For a static or special call it is the method to call,
        // and the special call adds a receiver check; for a virtual or interface call it is the
        // index into the receiver's table.
        target = kind == 19 ? QORJITguardReceiver(context, b, QORJITirLeft(list), ref)
                            : QORJITfetchDispatchTarget(context, b, kind == 21, QORJITirLeft(list), ref);
    }
    invalidateMemoryCaches(context);
    markCall(b);
    QORJITemitInvokeNode(context, b, returnType, list, words, target);
}

// The member id of an entry the image or the quickener left resolved.
static uint32_t entryMemberID(QORJITContext* context, int32_t memberID) {
    // Without a member id the number of argument words and the return type are unknown, so the
    // call's effect on the operand stack cannot be modelled and the translation is refused.
    if (memberID < 0) QORJITrefuse(context, "an unresolved entry without a member reference");
    return (uint32_t)memberID;
}

// invokenonvirtual_quick: the resolved instance method, called directly;
// an entry that is unresolved or holds a static method is resolved when
// the call runs, as for invokespecial.
static int translateInvokeNonvirtualQuick(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m,
                                          uint32_t index) {
    int32_t member;
    QORMethodBlock* mb = resolvedMethod(m, index, &member);
    if (mb == nullptr || isStaticMethod(mb)) {
        // A method that is present but static still supplies its own member id, so the id from the
        // pool is needed only when no method was found.
        uint32_t id = mb != nullptr ? mb->memberID : entryMemberID(context, member);
        translateResolvingCall(context, b, m, index, id, 19);
        return 1;
    }
    (void)QORJITtranslateNonvirtualInvoke(context, b, mb, 1, 0);
    return 1;
}

// invokestatic and its quick forms; an entry that is unresolved or holds an
// instance method is resolved when the call runs.
static int translateInvokeStatic(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t index) {
    int32_t member;
    QORMethodBlock* mb = resolvedMethod(m, index, &member);
    // Inlined or called, translation goes on (after an inlined call with
    // the callee's entry block).
    if (mb != nullptr && isStaticMethod(mb)) {
        (void)QORJITtranslateNonvirtualInvoke(context, b, mb, 0, 1);
        return 1;
    }
    // An instance method behind a static call is not an error at this point: the entry goes to the
    // resolving form, and the outcome is decided when the call runs.
    uint32_t id = mb != nullptr ? mb->memberID : entryMemberID(context, member);
    translateResolvingCall(context, b, m, index, id, 18);
    return 1;
}

// Translates invokespecial as a direct call, after picking the right method for a super call. The
// entry alone is not enough there, because it may name a method that a nearer superclass
// overrides.
static int translateInvokeSpecial(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t index) {
    int32_t member;
    QORMethodBlock* mb = resolvedMethod(m, index, &member);
    if (mb == nullptr || isStaticMethod(mb)) {
        uint32_t id = mb != nullptr ? mb->memberID : entryMemberID(context, member);
        translateResolvingCall(context, b, m, index, id, 19);
        return 1;
    }
    QORMethodBlock* callee = mb;
    if (QORclassIsSpecialSuperCall(m->clazz, mb)) {
        QORMethodBlock* found = QORclassFindSuperclassMethod(context->ee, m->clazz, mb->memberID);
        // If the entry holds A.f but the lookup from the current class finds B.f in a nearer
        // superclass, the callee is taken from the direct superclass's method table at B.f's slot.
        // A found method with index 0xFFFF has no slot to read, so the resolved method stays the
        // callee.
        if (found != nullptr && found != mb && found->methodTableIndex != 0xFFFF)
            callee = QORclassSuper(m->clazz)->methodTable[found->methodTableIndex];
    }
    (void)QORJITtranslateNonvirtualInvoke(context, b, callee, 1, 0);
    return 1;
}

static int translateInvokeVirtual(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint8_t op,
                                  uint32_t index) {
    bool isVirtual = op == QOR_OPC_invokevirtual || op == QOR_OPC_invokevirtual_quick_w;
    int32_t member;
    QORMethodBlock* mb = resolvedMethod(m, index, &member);
    int32_t estimate = isVirtual ? 20 : 28;
    if (mb == nullptr || isStaticMethod(mb)) {
        uint32_t id = mb != nullptr ? mb->memberID : entryMemberID(context, member);
        // This must come before translateResolvingCall, which pops the arguments and leaves out
        // the link for the virtual and interface kinds.
        linkCallSite(context, m);
        translateResolvingCall(context, b, m, index, id, isVirtual ? 21 : 20);
        context->codeSizeEstimate += estimate;
        return 1;
    }
    // The target: a validated hint, else the resolved method for a virtual
    // call and none for an interface call.
    QORMethodBlock* target = QORJITchooseCallTarget(context, mb, isVirtual);
    // A non-zero result means the call was inlined or guarded, so the size estimate for an
    // ordinary call is not added. A direct call that was not inlined returns 0 and is counted.
    if (QORJITtranslateVirtualInvoke(context, b, mb->methodTableIndex, mb->argsSize, methodReturnType(mb), mb, target,
                                     isVirtual))
        return 1;
    context->codeSizeEstimate += estimate;
    return 1;
}

// invokeignored_quick words, check: drops a call of Object's constructor.
static void translateInvokeIgnored(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m,
                                   const uint8_t* insn) {
    uint32_t words = insn[1];
    if (words == 0) return;
    // The dropped trees may still have effects, so they are evaluated into the block before their
    // entries are discarded.
    QORJITflushStack(context, b);
    // The stack position of the deepest dropped word: the receiver.
    QORJITOperandStack* s = context->operandStack;
    uint32_t depth = s->top;
    while (words > 0) {
        if (depth == 0) QORJITrefuse(context, "operand stack underflow");
        depth--;
        // The operand counts words while the stack holds trees, so the walk goes down by the width
        // of each tree. With 3 words and a long on top of the receiver, it takes 2, then 1, and
        // ends at the receiver.
        uint32_t w = QORJITirTypeIs64(QORJITirType(s->items[depth])) ? 2 : 1;
        words = words >= w ? words - w : 0;
    }
    QORJITIRNode* receiver = s->items[depth];
    // The second operand byte tells whether the receiver still has to be checked. As no call
    // remains to carry the check, it is flushed into the block as a node of its own.
    if (insn[2] != 0) {
        QORJITIRNode* check = explicitNullCheck(context, receiver);
        if (check != nullptr) {
            linkCallSite(context, m);
            QORJITflushNode(context, b, check);
        }
    }
    // The entries are dropped only now, so that the flush in linkCallSite still finds them on the
    // stack.
    s->top = depth;
}

// Translates one invoke instruction and returns 1, or returns -1 without touching any state when
// the opcode is not one it handles.
int QORJITtranslateInvokeInstruction(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m,
                                     const uint8_t* insn, uint32_t pcOffset) {
    (void)pcOffset;
    // invokevirtual, invokevirtual_quick_w and invokespecial may be being
    // quickened: their bytes come from a read under the code-rewrite
    // microlock, and the form found there is the one translated.
    uint8_t copy[3];
    // From here on insn may point to the copy, so opcode and operands come from the same read.
    // Three bytes are enough, as no case below reads beyond insn[2].
    if (QORbcAttributes[insn[0]] & QOR_BC_INVOKE) insn = QORJITrereadInstruction(insn, copy);
    uint8_t op = insn[0];
    switch (op) {
    case QOR_OPC_invokestatic:
    case QOR_OPC_invokestatic_quick:
    case QOR_OPC_invokestatic_checkinit_quick:
        return translateInvokeStatic(context, b, m, readU16(insn + 1));
    case QOR_OPC_invokespecial:
        return translateInvokeSpecial(context, b, m, readU16(insn + 1));
    case QOR_OPC_invokenonvirtual_quick:
        return translateInvokeNonvirtualQuick(context, b, m, readU16(insn + 1));
    case QOR_OPC_invokesuper_quick: {
        QORClassBlock* super = QORclassSuper(m->clazz);
        uint32_t index = readU16(insn + 1);
        // The operand of this form is a slot in the superclass's method table and not a constant
        // pool index, so it is checked against that table's length; a class without a superclass
        // has no table to use.
        if (super == nullptr || index >= super->methodTableCount) QORJITrefuse(context, "a super call outside the method table");
        (void)QORJITtranslateNonvirtualInvoke(context, b, super->methodTable[index], 1, 0);
        return 1;
    }
    case QOR_OPC_invokevirtual:
    case QOR_OPC_invokevirtual_quick_w:
    case QOR_OPC_invokeinterface:
    case QOR_OPC_invokeinterface_quick:
        return translateInvokeVirtual(context, b, m, op, readU16(insn + 1));
    case QOR_OPC_invokeignored_quick:
        translateInvokeIgnored(context, b, m, insn);
        return 1;
    default:
        return -1;
    }
}
