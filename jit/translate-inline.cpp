// translate-inline.cpp: the inlining expansion. An inlined call site
// becomes: the calling block up to the call; for a guarded call the class
// test that branches to an out-of-line block at the end of the method; the
// callee's entry block (its arguments bound to its locals, BEGININLINING);
// the callee's blocks; its end (VENDINLINING); and the continuation block at
// the instruction after the call, where the inlined returns, and the
// out-of-line call, hand over the result.
#include "jit/translate-inline.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "interpreter/interp.h"
#include "jit/blocks.h"
#include "jit/inlining.h"
#include "jit/intrinsics.h"
#include "jit/ir.h"
#include "jit/jit.h"
#include "jit/policy.h"
#include "jit/translate-access.h"
#include "jit/translate-invoke.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/wellknown.h"

QORJITTwinLookup QORJITsimpleSyncTwinLookup = QORJITsimpleSyncTwin;

// ---- Small helpers --------------------------------------------------------------------

static void push(QORJITContext* context, QORJITIRNode* n) {
    QORJITOperandStack* s = context->operandStack;
    if (s->top >= s->capacity) QORJITlimitExceeded(context, "Exceeded max stack capacity.");
    s->items[s->top++] = n;
}

static QORJITIRNode* pop(QORJITContext* context) {
    QORJITOperandStack* s = context->operandStack;
    if (s->top == 0) QORJITrefuse(context, "operand stack underflow");
    return s->items[--s->top];
}

static QORJITBlock* nextInList(const QORJITBlock* b) { return (QORJITBlock*)b->link.next; }

static bool isSynchronized(const QORMethodBlock* mb) {
    return (QORmethodAccess(mb) & QOR_METHOD_ACC_SYNCHRONIZED) != 0;
}

static bool isStaticMethod(const QORMethodBlock* mb) { return (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0; }

static QORJITIRNode* methodBlockConstant(QORJITContext* context, QORMethodBlock* mb) {
    return QORJITirNewConstantData(
        context, QORJITirTag(QOR_JIT_OP_METHOD_BLOCK, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_VMWORD), mb);
}

// The stack position of the deepest of the top words argument words: the
// receiver of an instance call.
static uint32_t receiverPosition(QORJITContext* context, uint32_t words) {
    QORJITOperandStack* s = context->operandStack;
    uint32_t depth = s->top;
    while (words > 0) {
        if (depth == 0) QORJITrefuse(context, "operand stack underflow");
        depth--;
        uint32_t w = QORJITirTypeIs64(QORJITirType(s->items[depth])) ? 2 : 1;
        words = words >= w ? words - w : 0;
    }
    return depth;
}

static void setJitFlags(QORMethodBlock* mb, uint16_t bits) {
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    mb->jitFlags = (uint16_t)(mb->jitFlags | bits);
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
}

// A very hot callee, once inlined, gets its cost back and leaves the
// per-depth thresholds behind, so that deeper levels keep inlining it.
static void adjustCost(QORJITContext* context, QORMethodBlock* mb) {
    QORJITGlobals* jit = QORJITcontextOptions(context);
    int32_t levels = jit->maxInliningDepth > 0 ? jit->maxInliningDepth : 1;
    if ((int32_t)mb->invokeCost >= QORJITinliningThreshold(jit, levels - 1)) return;
    mb->invokeCost = (uint16_t)QORJITinliningThreshold(jit, 0);
    setJitFlags(mb, QOR_JIT_FLAG_NO_DEPTH_THRESHOLD);
}

static uint32_t inlineOptions(QORJITContext* context) { return (uint32_t)QORJITcontextOptions(context)->inlineFlags; }

// Closes one inlined level: a VENDINLINING root, or one more on the count
// of the block's last root when that already is one.
static void closeLevel(QORJITContext* context, QORJITBlock* b) {
    context->inliningEndCount++;
    QORJITRootCell* last = (QORJITRootCell*)b->roots.last;
    if (last != nullptr && QORJITirOp(last->node) == QOR_JIT_OP_VENDINLINING) {
        last->node->operand1++;
        return;
    }
    QORJITIRNode* end =
        QORJITirNewNullaryNode(context, QORJITirTag(QOR_JIT_OP_VENDINLINING, QOR_JIT_SHAPE_NULLARY, 0));
    end->operand1 = 1;
    (void)QORJITirAppendRoot(context, b, end);
}

static void beginLevel(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m) {
    QORJITIRNode* constant = QORJITirNewConstantData(
        context, QORJITirTag(QOR_JIT_OP_INLINED_METHOD_CONST, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_VMWORD), m);
    QORJITIRNode* begin =
        QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_BEGININLINING, QOR_JIT_SHAPE_UNARY, 0), constant);
    begin->flags |= QOR_JIT_NODE_EFFECT;
    (void)QORJITirAppendRoot(context, b, begin);
}

int QORJITblockBelongsTo(const QORJITBlock* block, const QORJITMethodContext* m) {
    for (const QORJITMethodContext* c = block->methodContext; c != nullptr; c = c->outer)
        if (c == m) return 1;
    return 0;
}

void QORJITcloseInlinedLevel(QORJITContext* context, QORJITBlock* block) { closeLevel(context, block); }

// ---- Choice of the method ---------------------------------------------------------------

QORMethodBlock* QORJITinlineCandidate(QORJITContext* context, QORMethodBlock* method) {
    QORMethodBlock* twin = QORJITsimpleSyncTwinLookup != nullptr ? QORJITsimpleSyncTwinLookup(method) : nullptr;
    QORJITMethodContext* m = context->currentMethodContext;
    // Inside the twin itself, a call of its method is a real call.
    if (twin != nullptr && twin != m->method) return twin;
    return method;
}

// Whether the class was loaded by the null loader or the system loader.
// The loader objects are compared in GC-unsafe state.
static bool systemLoaded(QORJITContext* context, QORClassBlock* cb) {
    QORObjectCell* loader = cb->loaderCell;
    if (loader == nullptr) return true;
    QORExecutionEnv* ee = context->ee;
    if (ee != nullptr) QORcsBecomeGCUnsafe(ee);
    QORObjectCell* system = QORglobals.systemClassLoaderCell;
    bool ok = loader->ref == 0 || (system != nullptr && loader->ref == system->ref);
    if (ee != nullptr) QORcsBecomeGCSafe(ee);
    return ok;
}

// A virtual hint: a class at or below the resolved method's whose method
// table holds the hint at the resolved method's index.
static bool virtualHintFits(QORJITContext* context, QORMethodBlock* hint, QORMethodBlock* resolved) {
    QORClassBlock* hc = QORmethodGetClassBlock(hint);
    QORClassBlock* rc = QORmethodGetClassBlock(resolved);
    uint32_t index = resolved->methodTableIndex;
    if (hc == nullptr || rc == nullptr || index == 0xFFFF || index >= hc->methodTableCount) return false;
    if (hc != rc && !QORclassIsSubclassOf(context->ee, hc, rc)) return false;
    return hc->methodTable != nullptr && hc->methodTable[index] == hint;
}

// An interface hint: its class lists the interface (searched from the last
// entry back) and maps the interface method to the hint itself.
static bool interfaceHintFits(QORMethodBlock* hint, QORMethodBlock* resolved) {
    QORClassBlock* hc = QORmethodGetClassBlock(hint);
    QORClassBlock* iface = QORmethodGetClassBlock(resolved);
    if (hc == nullptr || iface == nullptr || !QORclassIsInterface(iface)) return false;
    QORInterfaceTable* it = hc->interfaceTable;
    if (it == nullptr || hc->methodTable == nullptr) return false;
    for (int32_t i = (int32_t)it->count - 1; i >= 0; i--) {
        if ((QORClassBlock*)it->entries[i].interfaceClass != iface) continue;
        uint32_t slot = it->entries[i].methodIndexes[resolved->codeOrNative];
        return slot < hc->methodTableCount && hc->methodTable[slot] == hint;
    }
    return false;
}

QORMethodBlock* QORJITchooseCallTarget(QORJITContext* context, QORMethodBlock* resolved, int isVirtual) {
    QORMethodBlock* fallback = isVirtual ? resolved : nullptr;
    uint32_t options = inlineOptions(context);
    QORJITMethodContext* m = context->currentMethodContext;
    // The interpreter writes the hints without synchronisation: each is read
    // once and validated before use.
    QORMethodBlock* hint = nullptr;
    if (isVirtual && (options & QOR_JIT_INLINE_VHINTS))
        hint = __atomic_load_n(&QORinterpVirtualHints[(uintptr_t)m->pc & (QOR_INTERP_VIRTUAL_HINTS - 1)],
                               __ATOMIC_RELAXED);
    else if (!isVirtual && (options & QOR_JIT_INLINE_IHINTS))
        hint = __atomic_load_n(&QORinterpInterfaceHints[(uintptr_t)m->pc & (QOR_INTERP_INTERFACE_HINTS - 1)],
                               __ATOMIC_RELAXED);
    if (hint == nullptr) return fallback;
    QORClassBlock* hc = QORmethodGetClassBlock(hint);
    if (hc == nullptr || !systemLoaded(context, hc)) return fallback;
    bool fits = isVirtual ? virtualHintFits(context, hint, resolved) : interfaceHintFits(hint, resolved);
    return fits ? hint : fallback;
}

// ---- Opening the callee -------------------------------------------------------------------

// The continuation at the instruction after the call, made a successor of
// the calling block; the caller's translation stops before it.
static QORJITBlock* continuation(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint32_t length) {
    uint32_t pc = (uint32_t)(m->pc - m->codeStart) + length;
    if (pc >= m->code->codeLength) QORJITrefuse(context, "a call at the end of the code");
    QORJITBlock* next = QORJITaddBlockSuccessor(context, b, pc);
    m->translationEnd = m->pc + length;
    return next;
}

int QORJITinlineNonvirtualCall(QORJITContext* context, QORJITBlock* b, QORMethodBlock* method, int needsReceiverCheck,
                               int needsClassInit) {
    uint32_t options = inlineOptions(context);
    if (!(options & QOR_JIT_INLINE_NONVIRTUAL)) return 0;
    // The callee's class must be initialised by the call: inlining its code
    // would pass over the initialiser.
    if (needsClassInit &&
        __atomic_load_n(QORclassInitWordPtr(QORmethodGetClassBlock(method)), __ATOMIC_ACQUIRE) != QOR_INIT_INITIALIZED)
        return 0;
    QORMethodBlock* candidate = QORJITinlineCandidate(context, method);
    if (isSynchronized(candidate) && !(options & QOR_JIT_INLINE_XNVSYNC)) return 0;
    uint32_t bits = QORJITshouldInline(context, candidate);
    if (bits == QOR_JIT_INLINE_NO) return 0;
    QORJITMethodContext* m = context->currentMethodContext;
    (void)continuation(context, b, m, 3);
    (void)QORJITnewMethodContext(context, candidate, bits, needsReceiverCheck);
    adjustCost(context, candidate);
    return 1;
}

// Whether the receiver is the caller's own local 0 value.
static bool isLocal0Value(QORJITMethodContext* m, QORJITIRNode* receiver) {
    QORJITIRNode* v = m->localCount > 0 ? m->localValues[0] : nullptr;
    if (v == receiver) return true;
    auto leafEquals = [](const QORJITIRNode* a, const QORJITIRNode* c) {
        return a != nullptr && c != nullptr && a->tag == c->tag && a->operand1 == c->operand1 &&
               (QORJITirShape(a) == QOR_JIT_SHAPE_INDEX || QORJITirShape(a) == QOR_JIT_SHAPE_CONSTANT);
    };
    if (v != nullptr) return leafEquals(v, receiver);
    return QORJITirOp(receiver) == QOR_JIT_OP_LOCAL && QORJITirIndex(receiver) == m->firstLocal &&
           QORJITirType(receiver) == QOR_JIT_TYPE_OBJECT;
}

int QORJITinlineGuardedCall(QORJITContext* context, QORJITBlock* b, uint32_t methodTableIndex, QORMethodBlock* resolved,
                            QORMethodBlock* target, int isVirtual) {
    uint32_t options = inlineOptions(context);
    QORJITMethodContext* m = context->currentMethodContext;
    QORMethodBlock* candidate = QORJITinlineCandidate(context, target);
    uint32_t bits = QOR_JIT_INLINE_NO;
    if ((options & QOR_JIT_INLINE_VIRTUAL) && (!isSynchronized(candidate) || (options & QOR_JIT_INLINE_XVSYNC)))
        bits = QORJITshouldInline(context, candidate);
    bool hasIntrinsic = QORJITfindIntrinsic(context->ee, target) != nullptr;
    if (bits == QOR_JIT_INLINE_NO && !hasIntrinsic) return 0;
    uint32_t pcOffset = (uint32_t)(m->pc - m->codeStart);
    uint32_t length = isVirtual ? 3 : 5;
    // The handlers that cover the call site (both paths may throw there).
    (void)QORJITlinkHandlerBlocks(context, m, pcOffset, 1);
    QORJITBlock* next = continuation(context, b, m, length);
    next->flags |= QOR_JIT_BLOCK_EXPLICIT;
    QORJITOperandStack* s = context->operandStack;
    QORJITIRNode* receiver = s->items[receiverPosition(context, resolved->argsSize)];
    bool skipGuard = m->guardedReceiver && !(m->inlineFlags & QOR_JIT_INLINE_STORES_ARGUMENT) &&
                     isLocal0Value(m, receiver) && target == m->method && !hasIntrinsic;
    if (!skipGuard) {
        QORJITBlock* outOfLine = QORJITnewBlock(context, pcOffset);
        QORJITlistAppend2(context, &context->outOfLineBlocks, &outOfLine->link);
        outOfLine->flags |= QOR_JIT_BLOCK_INLINED_ENTRY;
        outOfLine->outOfLineMethod = resolved;
        outOfLine->guardMethod = target;
        QORJITIRNode* tested;
        QORJITIRNode* expected;
        if (isVirtual) {
            outOfLine->guardIndex = (int32_t)methodTableIndex;
            // The class load faults on a null receiver: it is the null check.
            tested = QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_FETCH_VCB, QOR_JIT_SHAPE_UNARY, QOR_JIT_TYPE_VMWORD),
                                      QORJITcheckNotNull(context, b, receiver, 0));
            expected = QORJITirNewConstantData(
                context, QORJITirTag(QOR_JIT_OP_CLASS_BLOCK, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_VMWORD),
                QORmethodGetClassBlock(target));
        } else {
            outOfLine->flags |= QOR_JIT_BLOCK_INTERFACE_CALL;
            tested = QORJITfetchDispatchTarget(context, b, 0, receiver, methodBlockConstant(context, resolved));
            expected = methodBlockConstant(context, target);
        }
        // The arguments and the tested value reach the out-of-line block as
        // phi values; the inlined path drops the tested value again.
        push(context, tested);
        QORJITBranchNode* br =
            QORJITirNewBranch(context, tested, expected, QOR_JIT_TYPE_VMWORD, QOR_JIT_COND_NE, outOfLine, 0);
        QORJITendBlock(context, b, outOfLine, tested, expected, &br->node, 0);
        QORJITrecordSuccessor(context, b, outOfLine, 1, 1);
        (void)pop(context);
    }
    if (bits == QOR_JIT_INLINE_NO) {
        (void)QORJITtranslateIntrinsicCall(context, b, target, skipGuard ? 1 : 0, 0);
        return 1;
    }
    context->inliningSizeEstimate += 96;
    QORJITMethodContext* callee = QORJITnewMethodContext(context, candidate, bits, 0);
    callee->guardedReceiver = 1;
    adjustCost(context, target);
    return 1;
}

// ---- The inlined method's entry and end ---------------------------------------------------

static bool isDoPrivilegedWithContext(const QORMethodBlock* mb) {
    return mb == *QORglobalsWellKnownSlot(QOR_WK_doPrivilegedActionContext) ||
           mb == *QORglobalsWellKnownSlot(QOR_WK_doPrivilegedExceptionActionContext);
}

int QORJITbindInlinedArguments(QORJITContext* context, QORJITBlock* b, QORJITBlock* entry) {
    QORJITMethodContext* m = entry->methodContext;
    QORJITflushStack(context, b);
    // The argument words, last first: a two-word value takes the lower index.
    uint32_t words = m->method->argsSize;
    if (words > m->localCount) QORJITrefuse(context, "arguments beyond the locals");
    for (uint32_t i = words; i > 0;) {
        QORJITIRNode* v = pop(context);
        uint32_t w = QORJITirTypeIs64(QORJITirType(v)) ? 2 : 1;
        if (w > i) QORJITrefuse(context, "arguments of another size than the signature");
        i -= w;
        m->localValues[i] = v;
        if (w == 2) m->localValues[i + 1] = nullptr;
    }
    // The callee's locals start out as the caller's argument trees, stored
    // when a block end or an exception edge needs them in the frame. The
    // stack walk reads the access-control context from the frame.
    bool contextInFrame = isDoPrivilegedWithContext(m->method);
    for (uint32_t i = 0; i < words; i++) {
        QORJITIRNode* v = m->localValues[i];
        if (v == nullptr) continue;
        push(context, v);
        QORJITtranslateLocalStore(context, b, i, QORJITirType(v), m, contextInFrame && i == 1);
    }
    m->localsOwner = b;
    if (entry->needsReceiverCheck && !isStaticMethod(m->method)) {
        // The callee's local 0 is the receiver just bound: whether it is
        // known non-null is the caller's knowledge (its this, a fresh
        // object, a value checked in this block).
        QORJITIRNode* receiver = QORJITreadLocal(context, m, QOR_JIT_TYPE_OBJECT, 0);
        int32_t unchanged = m->local0Unchanged;
        m->local0Unchanged = 0;
        context->currentMethodContext = m->outer;
        QORJITIRNode* check = QORJITcheckNotNull(context, b, receiver, 1);
        context->currentMethodContext = m;
        m->local0Unchanged = unchanged;
        if (check != receiver) {
            (void)QORJITlinkHandlerBlocks(context, m, 0, 1);
            QORJITflushNode(context, b, check);
        }
    }
    if (isSynchronized(m->method) && !isStaticMethod(m->method)) {
        QORJITIRNode* receiver = QORJITreadLocal(context, m, QOR_JIT_TYPE_OBJECT, 0);
        QORJITinvalidateCaches(context, b);
        QORJITflushStack(context, b);
        QORJITIRNode* enter = QORJITirNewUnary(
            context, QORJITirTag(QOR_JIT_OP_MONITOR_ENTER, QOR_JIT_SHAPE_UNARY, 0), receiver);
        enter->flags |= QOR_JIT_NODE_EFFECTS;
        (void)QORJITirAppendRoot(context, b, enter);
        // The receiver stays in its own slot for the monitor exit.
        push(context, receiver);
        QORJITtranslateLocalStore(context, b, m->syncLocal, QOR_JIT_TYPE_OBJECT, m, 1);
    }
    beginLevel(context, b, m);
    return 1;
}

void QORJITendInlinedMethod(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m) {
    unsigned returnType = QORtypeidGetReturnType(QORmethodSigID(m->method));
    QORJITOperandStack* s = context->operandStack;
    // A method whose code ends without a return (a loop or a throw) hands
    // over no value.
    bool hasValue = returnType != QOR_TERSE_V && s->top > m->argumentBase;
    if (!hasValue) {
        closeLevel(context, b);
    } else {
        QORJITIRNode* v = pop(context);
        if ((v->flags & QOR_JIT_NODE_ANCHORED) == 0 && (v->flags & QOR_JIT_NODE_EFFECTS) != 0) {
            // The value is computed before the level closes.
            context->inliningEndCount++;
            QORJITIRNode* end =
                QORJITirNewNullaryNode(context, QORJITirTag(QOR_JIT_OP_VENDINLINING, QOR_JIT_SHAPE_NULLARY, 0));
            end->operand1 = 1;
            QORJITIRNode* seq = QORJITirNewBinary(
                context, QORJITirTag(QOR_JIT_OP_SEQUENCE_L, QOR_JIT_SHAPE_BINARY, QORJITirType(v)), v, end);
            seq->flags |= QOR_JIT_NODE_EFFECT;
            push(context, seq);
        } else {
            closeLevel(context, b);
            push(context, v);
        }
    }
    if (isSynchronized(m->method) && !isStaticMethod(m->method)) {
        QORJITIRNode* receiver = QORJITreadLocal(context, m, QOR_JIT_TYPE_OBJECT, m->syncLocal);
        QORJITinvalidateCaches(context, b);
        QORJITIRNode* result = hasValue ? pop(context) : nullptr;
        QORJITflushStack(context, b);
        QORJITIRNode* exit =
            QORJITirNewUnary(context, QORJITirTag(QOR_JIT_OP_MONITOR_EXIT, QOR_JIT_SHAPE_UNARY, 0), receiver);
        exit->flags |= QOR_JIT_NODE_EFFECTS;
        if (result == nullptr) {
            (void)QORJITirAppendRoot(context, b, exit);
        } else {
            QORJITIRNode* seq = QORJITirNewBinary(
                context, QORJITirTag(QOR_JIT_OP_SEQUENCE_L, QOR_JIT_SHAPE_BINARY, QORJITirType(result)), result, exit);
            seq->flags |= QOR_JIT_NODE_EFFECT;
            push(context, seq);
        }
    }
}

int QORJITtranslateInlinedReturn(QORJITContext* context, QORJITBlock* b, QORJITMethodContext* m, uint8_t op,
                                 uint32_t nextPc) {
    QORJITOperandStack* s = context->operandStack;
    QORJITIRNode* v = op == QOR_OPC_return ? nullptr : pop(context);
    // What the callee left on its own stack is evaluated and dropped.
    if (s->top > m->argumentBase) {
        QORJITflushStack(context, b);
        s->top = m->argumentBase;
    }
    if (v != nullptr) push(context, v);
    if (nextPc >= m->code->codeLength) return 1;
    m->stop = 1;
    QORJITBlock* target = m->continuationBlock;
    if (target == nullptr) QORJITrefuse(context, "an inlined return without its continuation");
    if (target == nextInList(b)) return 1;
    QORJITjumpToBlock(context, b, target);
    return 0;
}

// ---- The out-of-line call ------------------------------------------------------------------

int QORJITtranslateOutOfLineInvoke(QORJITContext* context, QORJITBlock* b) {
    QORJITMethodContext* m = b->methodContext;
    // Re-open the levels of the inlined methods the call stands in, from the
    // outermost in.
    QORJITMethodContext* chain[64];
    int32_t levels = 0;
    for (QORJITMethodContext* c = m; c != nullptr && c->depth > 0; c = c->outer) {
        if (levels == 64) QORJITrefuse(context, "inlining nested too deep for an out-of-line call");
        chain[levels++] = c;
    }
    for (int32_t i = levels - 1; i >= 0; i--) {
        QORJITMethodContext* c = chain[i];
        context->currentMethodContext = c->outer;
        c->outer->currentBlock = b;
        if (b->rangeCell == nullptr || b->rangeCell->methodContext != c->outer)
            b->rangeCell = QORJITnewContextCell(context, c->invokePc);
        b->rangeCell->endPc = c->invokePc;
        beginLevel(context, b, c);
    }
    context->currentMethodContext = m;
    m->currentBlock = b;
    if (b->rangeCell == nullptr || b->rangeCell->methodContext != m) b->rangeCell = QORJITnewContextCell(context, b->pc);
    QORMethodBlock* resolved = b->outOfLineMethod;
    bool isInterface = (b->flags & QOR_JIT_BLOCK_INTERFACE_CALL) != 0;
    QORJITIRNode* handedOver = pop(context);
    QORJITIRNode* list = QORJITpopArguments(context, resolved->argsSize);
    QORJITIRNode* method = handedOver;
    if (!isInterface) {
        QORJITIRNode* index = QORJITirNewConstant(
            context, QORJITirTag(QOR_JIT_OP_MTINDEX_CONST, QOR_JIT_SHAPE_CONSTANT, QOR_JIT_TYPE_INT), b->guardIndex);
        method = QORJITirNewBinary(
            context, QORJITirTag(QOR_JIT_OP_FETCH_MB_FROM_VTABLE_OUTOFLINE, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_VMWORD),
            handedOver, index);
        // Where the receiver's class holds the expected method after all,
        // the generated code resumes the inlined path.
        QORJITIRNode* test = QORJITirNewBinary(
            context, QORJITirTag(QOR_JIT_OP_MB_TEST_OUTOFLINE, QOR_JIT_SHAPE_BINARY, QOR_JIT_TYPE_VMWORD), method,
            methodBlockConstant(context, b->guardMethod));
        test->flags |= QOR_JIT_NODE_EFFECT;
        QORJITflushStack(context, b);
        (void)QORJITirAppendRoot(context, b, test);
    }
    (void)QORJITlinkHandlerBlocks(context, m, b->pc, 1);
    // The invoke node empties the caches and marks the call.
    QORJITemitInvokeNode(context, b, QORtypeidGetReturnType(QORmethodSigID(resolved)), list, resolved->argsSize,
                         method);
    // The call belongs inside the levels it stands in.
    QORJITflushStack(context, b);
    for (int32_t i = 0; i < levels; i++) closeLevel(context, b);
    m->stop = 1;
    QORJITBlock* next = m->blockTable[b->pc + (isInterface ? 5u : 3u)];
    if (next == nullptr) QORJITrefuse(context, "an out-of-line call without its continuation");
    QORJITjumpToBlock(context, b, next);
    return 0;
}
