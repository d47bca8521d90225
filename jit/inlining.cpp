// inlining.cpp: the inlining decision.
#include "jit/inlining.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/opcodes.h"
#include "jit/blocks.h"
#include "jit/context.h"
#include "jit/jit.h"
#include "jit/translate.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"

// Decides whether a call is replaced by the callee's bytecode and, when it is, describes that
// bytecode in a few bits. QORJITshouldInline tests size, depth, cost, stack and class properties
// first, then makes one pass over the bytecode with the limits those tests left. Refusals caused
// by a fixed property of the callee also set a lasting flag, so later queries end before the scan,
// while refusals over depth, cost or budget leave no mark because another call site may pass. The
// flag is set under the JIT-flags microlock, since other bits of the same word change too.
static void markNeverInline(QORMethodBlock* mb) {
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    mb->jitFlags = (uint16_t)(mb->jitFlags | QOR_JIT_FLAG_NEVER_INLINE);
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
}

// The limit shrinks linearly with depth down to a floor: with a maximum of 100, a depth maximum of
// 4 and a floor of 30, depth 1 gives 75 and depth 3 gives 30 instead of 25.
int32_t QORJITinliningMaxLength(QORJITContext* context, int32_t depth) {
    QORJITGlobals* jit = QORJITcontextOptions(context);
    float ratio = 0.0f;
    if (context->inliningDepthLimit != 0 && jit->maxInliningDepth != 0)
        ratio = (float)depth / (float)jit->maxInliningDepth;
    int32_t maxLen = jit->maxInliningCodeLength - (int32_t)((float)jit->maxInliningCodeLength * ratio);
    if ((uint32_t)maxLen < (uint32_t)jit->minInliningCodeLength) maxLen = jit->minInliningCodeLength;
    return maxLen;
}

// The per-depth cost entry (the table when built, else computed the same way).
int32_t QORJITinliningThreshold(QORJITGlobals* jit, int32_t depth) {
    int32_t n = jit->maxInliningDepth > 0 ? jit->maxInliningDepth : 1;
    if (depth >= n) depth = n - 1;
    if (jit->inliningThresholds != nullptr) return jit->inliningThresholds[depth];
    int32_t d = depth > 5 ? 5 : depth;
    // The cut grows with the square of the depth, as climit * d * d / 36. A climit of 3600 gives
    // 3600, 3500 and 1100 at depths 0, 1 and 5; capping d at 5 keeps the result above zero there,
    // and the 64-bit product prevents overflow.
    int32_t v = jit->climit - (int32_t)((int64_t)jit->climit * d * d * 100 / 3600);
    return v < 0 ? 0 : v;
}

// Whether the protection domains of the two classes differ (GC-unsafe
// while the objects are compared).
static bool otherDomain(QORJITContext* context, QORClassBlock* callee, QORClassBlock* root) {
    // The test is one-sided: a callee without a domain fits anywhere, but a callee with one
    // differs from a root without one.
    QORObjectCell* a = callee != nullptr ? callee->protectionDomainCell : nullptr;
    QORObjectCell* b = root != nullptr ? root->protectionDomainCell : nullptr;
    if (a == nullptr) return false;
    if (b == nullptr) return a->ref != 0;
    QORExecutionEnv* ee = context->ee;
    if (ee != nullptr) QORcsBecomeGCUnsafe(ee);
    bool differ = a->ref != 0 && a->ref != b->ref;
    if (ee != nullptr) QORcsBecomeGCSafe(ee);
    return differ;
}

static bool isThrowableClass(QORJITContext* context, QORClassBlock* cb) {
    QORClassBlock* throwable = QORclassWellKnownClass(QOR_WKC_THROWABLE);
    if (throwable == nullptr || cb == nullptr) return false;
    return cb == throwable || QORclassIsSubclassOf(context->ee, cb, throwable);
}

uint32_t QORJITshouldInline(QORJITContext* context, QORMethodBlock* callee) {
    QORJITGlobals* jit = QORJITcontextOptions(context);
    QORJITMethodContext* m = context->currentMethodContext;
    int32_t depth = m->depth;
    int compileAll = jit->climit == 0 || (context->method->jitFlags & QOR_JIT_FLAG_COMPILE_REQUESTED) != 0;
    int mustInline = (m->method->jitFlags & QOR_JIT_FLAG_INLINE_CALLEES) != 0 ||
                     (callee->jitFlags & QOR_JIT_FLAG_INLINE_ALWAYS) != 0;
    int32_t maxLen = QORJITinliningMaxLength(context, depth);
    int32_t callAllowance = maxLen / 8 + 3;
    unsigned access = QORmethodAccess(callee);
    // Native and abstract methods have no bytecode to examine, so they leave before the code is
    // fetched.
    if (access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) return QOR_JIT_INLINE_NO;
    QORJavaMethodInfo* code = QORmethodCode(callee);
    int32_t codeLen = code->codeLength;
    bool hotness = true;
    // A body under half the limit is taken even with unresolved instructions, hence compileAll; it
    // must still pass the depth and cost tests unless inlining is forced.
    if (codeLen < maxLen / 2) {
        compileAll = 1;
        hotness = !mustInline;
    } else if (!mustInline && !compileAll) {
        if (m->pc != nullptr && (QORbcAttributes[*m->pc] & QOR_BC_QUICK) == 0) return QOR_JIT_INLINE_NO;
    } else {
        hotness = !mustInline;
    }
    if (mustInline && depth > jit->maxInliningDepth)
        QORJITlimitExceeded(context, "global maxAllowedInliningDepth exceeded.");
    if (hotness) {
        if (depth >= context->inliningDepthLimit) return QOR_JIT_INLINE_NO;
        if ((callee->jitFlags & QOR_JIT_FLAG_NO_DEPTH_THRESHOLD) == 0 && callee->invokeCost > QORJITinliningThreshold(jit, depth))
            return QOR_JIT_INLINE_NO;
    }
    if (callee->jitFlags & QOR_JIT_FLAG_NEVER_INLINE) return QOR_JIT_INLINE_NO;
    int loopsAllowed = 1;
    if (!mustInline && codeLen > maxLen) {
        // With maxLen 100, a length of 101 to 149 is still accepted, but with one call at most and
        // no backward branch; 150 is refused.
        if ((double)codeLen < 1.5 * (double)(float)maxLen) {
            callAllowance = 1;
            loopsAllowed = 0;
        } else {
            return QOR_JIT_INLINE_NO;
        }
    }
    if ((int64_t)code->frameCapacity + m->frameWords > context->capacityBudget) {
        if (mustInline) QORJITlimitExceeded(context, "Exceeded max stack capacity.");
        return QOR_JIT_INLINE_NO;
    }
    QORClassBlock* calleeClass = QORmethodGetClassBlock(callee);
    if (isThrowableClass(context, calleeClass) ||
        (access & (QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_SYNCHRONIZED)) ==
            (QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_SYNCHRONIZED) ||
        code->exceptionTableLength != 0) {
        markNeverInline(callee);
        return QOR_JIT_INLINE_NO;
    }
    // A callee at the last level could not have its own calls inlined, so a single call in it
    // refuses it unless inlining is forced.
    if (depth == context->inliningDepthLimit - 1) callAllowance = 0;
    // A one-byte body can only be a return, so its domain does not matter. The comparison is with
    // the method being compiled, not the immediate caller.
    if (codeLen != 1 && otherDomain(context, calleeClass, QORmethodGetClassBlock(context->method)))
        return QOR_JIT_INLINE_NO;
    // The scan of the callee's code.
    const uint8_t* bc = QORmethodInfoCode(code);
    const uint8_t* end = bc + codeLen;
    uint32_t argWords = callee->argsSize;
    int storesLocal = 0, storesArgument = 0, hasCalls = 0, hasBranches = 0;
    for (const uint8_t* p = bc; p < end;) {
        uint8_t op = *p;
        int32_t len = QORJITinstructionLength(p, bc, end);
        if (len <= 0) return QOR_JIT_INLINE_NO;
        uint16_t attr = QORbcAttributes[op];
        if (attr & QOR_BC_BRANCH) hasBranches = 1;
        if ((attr & QOR_BC_INVOKE) && op != QOR_OPC_invokeignored_quick) {
            if (callAllowance == 0 && !mustInline) return QOR_JIT_INLINE_NO;
            callAllowance--;
            hasCalls = 1;
        }
        switch (op) {
        // Once a branch has been seen, such an instruction may merely lie on a path not yet taken,
        // so it no longer counts against the callee.
        case QOR_OPC_ldc: case QOR_OPC_ldc_w: case QOR_OPC_ldc2_w:
        case QOR_OPC_getstatic: case QOR_OPC_putstatic: case QOR_OPC_getfield: case QOR_OPC_putfield:
        case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokestatic:
        case QOR_OPC_invokeinterface: case QOR_OPC_new: case QOR_OPC_anewarray: case QOR_OPC_checkcast:
        case QOR_OPC_instanceof: case QOR_OPC_multianewarray:
            // Never executed on the straight path from the entry.
            if (!hasBranches && !compileAll) return QOR_JIT_INLINE_NO;
            break;
        case QOR_OPC_istore: case QOR_OPC_lstore: case QOR_OPC_fstore: case QOR_OPC_dstore: case QOR_OPC_astore:
        case QOR_OPC_iinc:
            storesLocal = 1;
            if (p[1] < argWords) storesArgument = 1;
            break;
        case QOR_OPC_wide:
            if ((p[1] >= QOR_OPC_istore && p[1] <= QOR_OPC_astore) || p[1] == QOR_OPC_iinc) {
                storesLocal = 1;
                if ((uint32_t)(p[2] << 8 | p[3]) < argWords) storesArgument = 1;
            } else if (p[1] == QOR_OPC_ret) {
                markNeverInline(callee);
                return QOR_JIT_INLINE_NO;
            }
            break;
        case QOR_OPC_jsr: case QOR_OPC_jsr_w: case QOR_OPC_ret:
            markNeverInline(callee);
            return QOR_JIT_INLINE_NO;
        case QOR_OPC_athrow:
            if (!hasBranches) {
                markNeverInline(callee);
                return QOR_JIT_INLINE_NO;
            }
            break;
        default:
            // Short stores come in groups of four slots per type, so the remainder is the slot:
            // lstore_2 is 6 past istore_0, and 6 % 4 is 2.
            if (op >= QOR_OPC_istore_0 && op <= QOR_OPC_astore_3) {
                storesLocal = 1;
                if ((uint32_t)((op - QOR_OPC_istore_0) % 4) < argWords) storesArgument = 1;
            } else if (!loopsAllowed && ((op >= QOR_OPC_ifeq && op <= QOR_OPC_goto) || op == QOR_OPC_ifnull ||
                                         op == QOR_OPC_ifnonnull)) {
                if ((int16_t)(p[1] << 8 | p[2]) < 0) return QOR_JIT_INLINE_NO;
            }
            break;
        }
        p += len;
    }
    if ((int64_t)code->maxLocals + m->localsEnd > context->localsBudget) {
        if (mustInline) QORJITlimitExceeded(context, "Exceeded max allowed locals.");
        return QOR_JIT_INLINE_NO;
    }
    // Zero is an acceptance, so callers must compare with QOR_JIT_INLINE_NO. An iinc on an
    // argument plus a conditional branch gives 3 | 8 = 11.
    return (storesLocal ? (storesArgument ? 3u : 1u) : 0u) | (hasBranches ? 8u : 0u) | (hasCalls ? 4u : 0u);
}
