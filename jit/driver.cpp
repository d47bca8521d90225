// driver.cpp: the compile driver (one compilation under the jit lock, with
// its retries by error code) and the never-compile mark.
#include "jit/driver.h"

#include "runtime/classblock.h"
#include "jit/backend.h"
#include "jit/context.h"
#include "jit/jit.h"
#include "jit/policy.h"
#include "jit/translate.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include <csetjmp>

// Under the JIT-flags microlock: sets bits of a method's JIT flags.
static void setFlags(QORMethodBlock* mb, uint16_t bits) {
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    mb->jitFlags = (uint16_t)(mb->jitFlags | bits);
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
}

static void waitAtLeast(QORMethodBlock* mb, uint32_t cost) {
    if (mb->invokeCost < cost) mb->invokeCost = (uint16_t)cost;
}

// One attempt: everything from the context to the published method. Returns
// the error code (1 when the method was installed). Kept apart from the
// loop so that no local of the loop lives across the error jump.
static int32_t attempt(QORJITContext* context, QORExecutionEnv* ee, QORMethodBlock* mb, QORJITGlobals* jit,
                       int32_t depthLimit, int32_t extraSteps, uint32_t minimumSize) {
    QORJITinitContext(context, mb, ee, depthLimit);
    context->jit = jit;
    if (setjmp(context->errorJump) != 0) return context->errorCode;
    const QORJITBackEnd* be = QORJITbackEnd();
    QORJITprepareContext(context);
    (void)QORJITbuildIR(context);
    context->extraBufferSteps = extraSteps;
    context->minimumBufferSize = minimumSize;
    be->generateCode(context);
    be->writeStackMaps(context);
    QORJITCodeLayout layout{};
    be->layout(context, &layout);
    if (layout.spillWords > 255) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(layout.codeStart);
    QORWord base = (QORWord)h;
    auto half = [&](QORWord target) { return (int16_t)(target != 0 ? ((intptr_t)target - (intptr_t)base) / 2 : 0); };
    h->blockOffset = half(layout.codeBlock);
    h->spillWords = (uint8_t)layout.spillWords;
    h->frameWords = (uint16_t)(context->frameWords + layout.spillWords);
    h->locals = (uint16_t)context->frameLocalWords;
    h->interpreterEntry = (uint16_t)(layout.interpreterEntry - base);
    h->pcMap = half(layout.pcMap);
    h->stackMaps = half(layout.stackMaps);
    h->inliningTable = half(layout.inliningTable);
    h->gcPatchTable = half(layout.gcPatchTable);
    h->useCount = 2;
    h->method = (QORWord)mb;
    // Published in this order, so that a thread that reads the compiled-code
    // start without a lock finds a complete method.
    mb->invokeCost = 0;
    __atomic_store_n(&mb->compiledEntry, layout.codeStart, __ATOMIC_RELEASE);
    __atomic_store_n(&mb->compiledStart, layout.codeStart, __ATOMIC_RELEASE);
    be->commit(context);
    return QOR_JIT_ERROR_NONE;
}

int QORJITrunCompileDriver(QORExecutionEnv* ee, QORJITGlobals* jit, QORMethodBlock* mb, QORJITDriverTrace* trace) {
    if (ee != nullptr && ee->noCompilations) return QOR_JIT_RESULT_DISABLED;
    int32_t savedOffset = ee != nullptr ? ee->jitBranchOffset : 0;
    int8_t savedAdjust = ee != nullptr ? ee->jitBranchStackAdjust : 0;
    QORsysMutexLock(ee, &QORglobals.jitLock);
    jit->compiling = 1;
    jit->compileAttempts++;
    int result;
    if (mb->compiledStart != 0) {
        result = QOR_JIT_RESULT_COMPILED;
    } else if (mb->jitFlags & QOR_JIT_FLAG_NEVER_COMPILE) {
        mb->invokeCost = QOR_JIT_COST_NEVER;
        result = QOR_JIT_RESULT_CANNOT_COMPILE;
    } else if (mb->memberID == QORglobals.clinitMemberID) {
        setFlags(mb, QOR_JIT_FLAG_NEVER_COMPILE);
        mb->invokeCost = QOR_JIT_COST_NEVER;
        result = QOR_JIT_RESULT_CANNOT_COMPILE;
    } else if (!QORJITbackEnd()->canGenerateCode()) {
        // Every attempt would end in error 2 after the front end's work.
        jit->neverCompileCount++;
        setFlags(mb, QOR_JIT_FLAG_NEVER_COMPILE);
        mb->invokeCost = QOR_JIT_COST_NEVER;
        result = QOR_JIT_RESULT_CANNOT_COMPILE;
#if QOR_TARGET_ARM
    } else if (!QORJITensureFrontEnd(ee, jit)) {
        // The product's first compilation builds the front end's tables;
        // without memory for them it is tried again later.
        waitAtLeast(mb, 40000);
        result = QOR_JIT_RESULT_NO_RESOURCES;
#endif
    } else {
        int32_t depthLimit = jit->maxInliningDepth;
        int32_t extraSteps = 0;
        uint32_t minimumSize = 0;
        QORJITContext context;
        for (;;) {
            int32_t code = attempt(&context, ee, mb, jit, depthLimit, extraSteps, minimumSize);
            if (trace != nullptr) trace->attempt(trace, &context, code, depthLimit, extraSteps, minimumSize);
            if (code == QOR_JIT_ERROR_NONE) {
                result = QOR_JIT_RESULT_COMPILED;
                break;
            }
            QORJITbackEnd()->discard(&context);
            if (code == QOR_JIT_ERROR_BUFFER) {
                uint32_t asked = QORJITbackEnd()->requestedBufferSize(&context);
                if (asked > minimumSize) minimumSize = asked;
                extraSteps += 2;
                QORJITdestroyContext(&context);
                continue;
            }
            if (code == QOR_JIT_ERROR_LIMIT) {
                int32_t used = context.deepestInlining < depthLimit ? context.deepestInlining : depthLimit;
                depthLimit = used - 1;
                QORJITdestroyContext(&context);
                continue;
            }
            if (code == QOR_JIT_ERROR_PHI) {
                int32_t used = context.deepestInlining - 1;
                depthLimit = used < 1 ? used : 1;
                if (depthLimit >= 0) {
                    QORJITdestroyContext(&context);
                    continue;
                }
                waitAtLeast(mb, 40000);
                result = QOR_JIT_RESULT_PHI_CONFLICT;
                break;
            }
            if (code == QOR_JIT_ERROR_RESOURCES) {
                waitAtLeast(mb, 40000);
                result = QOR_JIT_RESULT_NO_RESOURCES;
                break;
            }
            // Error 2, and any code without a retry of its own: never again.
            jit->neverCompileCount++;
            QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
            if (mb->compiledStart == 0) mb->jitFlags = (uint16_t)(mb->jitFlags | QOR_JIT_FLAG_NEVER_COMPILE);
            QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
            mb->invokeCost = QOR_JIT_COST_NEVER;
            result = QOR_JIT_RESULT_CANNOT_COMPILE;
            break;
        }
        QORJITdestroyContext(&context);
    }
    jit->compiling = 0;
    if (ee != nullptr) {
        ee->jitBranchOffset = savedOffset;
        ee->jitBranchStackAdjust = savedAdjust;
    }
    QORsysMutexUnlock(ee, &QORglobals.jitLock);
    return result;
}

int QORJITmarkNeverCompile(QORExecutionEnv* ee, QORMethodBlock* mb) {
    (void)ee;
    unsigned access = QORmethodAccess(mb);
    int marked = 0;
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    if ((access & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) != 0 || mb->compiledStart == 0) {
        mb->jitFlags = (uint16_t)(mb->jitFlags | QOR_JIT_FLAG_NEVER_COMPILE);
        marked = 1;
    }
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    return marked;
}

#if QOR_TARGET_ARM
// The ARM product runs the driver; the host keeps the no-compiler layer's
// entries (jit/nojit.cpp).
int QORJITcompileMethod(QORExecutionEnv* ee, QORMethodBlock* mb) {
    return QORJITrunCompileDriver(ee, &QORglobals.jit, mb, nullptr);
}

int QORJITsetNeverCompile(QORExecutionEnv* ee, QORMethodBlock* mb) { return QORJITmarkNeverCompile(ee, mb); }
#endif
