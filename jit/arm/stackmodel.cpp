// stackmodel.cpp: the Java operand-stack model of compiled code (see
// stackmodel.h).
#include "jit/arm/stackmodel.h"

#include "jit/arm/armemit.h"
#include "jit/arm/regman.h"
#include "jit/context.h"
#include "jit/ir.h"

// Tracks at compile time what the operand stack of a compiled frame holds, and emits most of the
// instructions that move its values at run time. The model lives in the register manager's
// per-context state. Pushes pass through grow, which updates reference slots, depth, high-water
// mark and limit before a store is emitted, while pops lower the depth first and then emit a load
// or a plain pointer adjustment. QORJITstackDrop and QORJITstackPushResult change the model
// without emitting anything, so they suit words that other code moves.
static QORJITRegisterState* state(QORJITContext* context) { return QORJITrmContextState(context); }

void QORJITstackReset(QORJITContext* context, uint32_t* highWater) {
    QORJITRegisterState* s = state(context);
    s->stackDepth = 0;
    // With a null highWater the mark goes to the state's own field. A variable passed in must
    // outlive the later pushes, because grow keeps writing through this pointer.
    s->stackHighWater = highWater != nullptr ? highWater : &s->stackHighWaterOwn;
    *s->stackHighWater = 0;
    QORJITbitSetClear(context, &s->stackReferences);
}

int32_t QORJITstackDepth(QORJITContext* context) { return state(context)->stackDepth; }

// Meaningful only for slots below the current depth: pops and drops leave reference bits behind,
// and grow settles them when the slot is used again.
bool QORJITstackSlotIsReference(QORJITContext* context, int32_t slot) {
    return QORJITbitSetHas(&state(context)->stackReferences, (uint32_t)slot) != 0;
}

void QORJITstackDrop(QORJITContext* context, int32_t words) { state(context)->stackDepth -= words; }

// Marks words slots from the current depth (reference or not) and raises
// the depth, the high-water mark and the limit check.
static void grow(QORJITContext* context, int words, bool reference) {
    QORJITRegisterState* s = state(context);
    uint32_t d = (uint32_t)s->stackDepth;
    if (reference) {
        QORJITbitSetAdd(context, &s->stackReferences, d);
    } else {
        // Clears bits left by earlier references. If a reference in slot 4 was popped and a 64-bit
        // value now takes its place, bits 4 and 5 are both cleared.
        for (int i = 0; i < words; i++) QORJITbitSetRemove(&s->stackReferences, d + (uint32_t)i);
    }
    s->stackDepth += words;
    if (s->stackHighWater == nullptr) s->stackHighWater = &s->stackHighWaterOwn;
    if ((uint32_t)s->stackDepth > *s->stackHighWater) *s->stackHighWater = (uint32_t)s->stackDepth;
    if (s->stackDepth > QOR_JIT_STACK_MAX_WORDS) QORJITlimitExceeded(context, "exceeding max stack locations");
}

void QORJITstackPush32(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource) {
    grow(context, 1, (resource->flags & QOR_JIT_RM_REFERENCE) != 0);
    QORJITrmPin(rm, resource, rm->allocatable, 0);
    // Post-indexed: the word is stored at the stack pointer, which then moves up by 4, so it
    // points at the next free word.
    QORCPUemitMemoryAccess(context, QORJITrmStoreOpcode(rm, resource), resource->reg, QOR_CPU_JSP,
                           QORCPUmemToken(QOR_CPU_ADDR_POST, 4), QOR_CPU_AL);
}

void QORJITstackPush64(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource) {
    grow(context, 2, false);
    QORJITrmPin(rm, resource, rm->allocatable, 0);
    QORCPUemitMemoryAccess(context, QORJITrmStoreOpcode(rm, resource), resource->reg, QOR_CPU_JSP,
                           QORCPUmemToken(QOR_CPU_ADDR_POST, 8), QOR_CPU_AL);
}

void QORJITstackPop32(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource) {
    state(context)->stackDepth -= 1;
    if (resource == nullptr) {
        QORCPUemitAlu(context, QOR_CPU_SUB, QOR_CPU_JSP, QOR_CPU_JSP, QORCPUencodeAluRhs(0, 4, 0, 0, 0), false,
                      QOR_CPU_AL);
        return;
    }
    QORCPUemitMemoryAccess(context, QORJITrmLoadOpcode(rm, resource), resource->reg, QOR_CPU_JSP,
                           QORCPUmemToken(QOR_CPU_ADDR_PREDEC, 4), QOR_CPU_AL);
}

void QORJITstackPop64(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource) {
    state(context)->stackDepth -= 2;
    if (resource == nullptr) {
        QORCPUemitAlu(context, QOR_CPU_SUB, QOR_CPU_JSP, QOR_CPU_JSP, QORCPUencodeAluRhs(0, 8, 0, 0, 0), false,
                      QOR_CPU_AL);
        return;
    }
    QORCPUemitMemoryAccess(context, QORJITrmLoadOpcode(rm, resource), resource->reg, QOR_CPU_JSP,
                           QORCPUmemToken(QOR_CPU_ADDR_PREDEC, 4), QOR_CPU_AL);
}

QORJITRMResource* QORJITstackPushResult(QORJITContext* context, QORJITRegisterManager* rm, QORJITIRNode* node) {
    unsigned type = QORJITirType(node);
    if (type == QOR_JIT_TYPE_VOID) return nullptr;
    int words = QORJITirTypeIs64(type) ? 2 : 1;
    bool reference = type == QOR_JIT_TYPE_OBJECT;
    // No store follows, since the callee has already left the value on the stack; only the model
    // has to catch up.
    grow(context, words, reference);
    QORJITRMResource* r = QORJITrmNewStackResource(rm, node, words);
    if (reference) r->flags |= QOR_JIT_RM_REFERENCE;
    return r;
}
