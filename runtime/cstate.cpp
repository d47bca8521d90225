// cstate.cpp: consistent states and the GC-safe rendezvous.
#include "runtime/cstate.h"

#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/compiler.h"
#include "runtime/object.h"

const char* const QORcstateNames[QOR_CS_COUNT] = {"gc-safe"};

// Per thread, consistent state k has its state word at position 2k and its
// reported word at 2k + 1, counted in 32-bit words from gcSafe.
static inline int32_t* stateWord(QORExecutionEnv* ee, int k) { return &ee->gcSafe + 2 * k; }
static inline int32_t* reportedWord(QORExecutionEnv* ee, int k) { return &ee->gcSafe + 2 * k + 1; }

static inline int stateNumber(const QORConsistentState* state) {
    QOR_ASSERT(state == &QORglobals.gcSafeState);
    (void)state;
    return QOR_CS_GC_SAFE;
}

int QORcsInit(QORConsistentState* state, const char* name, uint8_t rank) {
    state->requested = 0;
    state->requestCount = 0;
    state->allReached = 0;
    state->requester = nullptr;
    state->awaited = 0;
    state->name = name;
    if (!QORsysMutexInit(&state->lock, name, rank))
        return 0;
    if (!QORcondvarInit(&state->reachedCond, &state->lock.mutex.osMutex)) {
        QORsysMutexDestroy(&state->lock);
        return 0;
    }
    if (!QORcondvarInit(&state->resumedCond, &state->lock.mutex.osMutex)) {
        QORcondvarDestroy(&state->reachedCond);
        QORsysMutexDestroy(&state->lock);
        return 0;
    }
    return 1;
}

void QORcsDestroy(QORConsistentState* state) {
    if (state->lock.name == nullptr)
        return;
    QORcondvarDestroy(&state->resumedCond);
    QORcondvarDestroy(&state->reachedCond);
    QORsysMutexDestroy(&state->lock);
}

QORConsistentState* QORcsState(int k) {
    QOR_CHECK(k == QOR_CS_GC_SAFE);
    return &QORglobals.gcSafeState;
}

// Running compiled methods reach the rendezvous through their GC check
// points, which the JIT patches only while an unsafe thread is awaited.
static void installCompiledCodePatches(QORExecutionEnv* ee, int needed) {
    if (needed) {
        QORcompiler.installGcPatches(ee);
        QORglobals.jit.gcPatchesInstalled = 1;
    } else {
        QORglobals.jit.gcPatchesInstalled = 0;
    }
}

static void removeCompiledCodePatches(QORExecutionEnv* ee) {
    if (QORglobals.jit.gcPatchesInstalled) {
        QORcompiler.removeGcPatches(ee);
        QORglobals.jit.gcPatchesInstalled = 0;
    }
}

void QORcsRendezvous(QORExecutionEnv* ee, int k) {
    QORConsistentState* state = QORcsState(k);
    QOR_ASSERT_MSG(QORsysMutexIsOwner(ee, &QORglobals.threadListLock),
                   "a rendezvous requester holds the thread-list lock");
    QOR_ASSERT_GC_SAFE(ee);
    QORsysMutexLock(ee, &state->lock);
    state->requestCount++;
    state->awaited = 0;
    __atomic_store_n(&state->requester, ee, __ATOMIC_RELAXED);
    // The request is published before any thread's state word is read; the
    // threads store their state word before they read the request.
    __atomic_store_n(&state->requested, 1, __ATOMIC_SEQ_CST);

    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        if (t == ee)
            continue;
        int32_t safe = __atomic_load_n(stateWord(t, k), __ATOMIC_SEQ_CST);
        *reportedWord(t, k) = safe;
        if (safe == 0)
            state->awaited++;
    }

    installCompiledCodePatches(ee, state->awaited > 0);

    int interrupted = 0;
    while (state->awaited > 0) {
        if (!QORsysMutexWait(ee, &state->lock, &state->reachedCond, 0))
            interrupted = 1;
    }
    if (interrupted)
        QORthreadInterrupt(&ee->threadRecord);
    state->allReached = 1;
    QORsysMutexUnlock(ee, &state->lock);
}

void QORcsResume(QORExecutionEnv* ee, int k) {
    QORConsistentState* state = QORcsState(k);
    QOR_ASSERT(state->requester == ee);
    state->allReached = 0;
    __atomic_store_n(&state->requester, (QORExecutionEnv*)nullptr, __ATOMIC_RELAXED);
    QORsysMutexLock(ee, &state->lock);
    __atomic_store_n(&state->requested, 0, __ATOMIC_SEQ_CST);
    removeCompiledCodePatches(ee);
    QORcondvarNotifyAll(&state->resumedCond);
    QORsysMutexUnlock(ee, &state->lock);
}

void QORcsReachConsistentState(QORExecutionEnv* ee, QORConsistentState* state,
                               QORExecutionEnv* target, int block) {
    int k = stateNumber(state);
    // The requester itself passes its own window edges freely while the world
    // is stopped for it (its work may become GC-unsafe and safe again):
    // blocking here would wait for its own resume.
    if (target == __atomic_load_n(&state->requester, __ATOMIC_RELAXED))
        return;
    int32_t* word = stateWord(target, k);
    int32_t saved = __atomic_load_n(word, __ATOMIC_RELAXED);
    __atomic_store_n(word, 1, __ATOMIC_SEQ_CST);
    QORsysMutexLock(ee, &state->lock);

    int32_t* reported = reportedWord(target, k);
    if (*reported == 0) {
        *reported = 1;
        if (--state->awaited == 0)
            QORcondvarNotify(&state->reachedCond);
    }

    if (block) {
        int interrupted = 0;
        while (__atomic_load_n(&state->requested, __ATOMIC_SEQ_CST)) {
            if (!QORsysMutexWait(ee, &state->lock, &state->resumedCond, 0))
                interrupted = 1;
        }
        if (interrupted)
            QORthreadInterrupt(&target->threadRecord);
    }

    __atomic_store_n(word, saved, __ATOMIC_SEQ_CST);
    QORsysMutexUnlock(ee, &state->lock);
}

// ---- Compiled-code hash slow path -----------------------------------------------------------

int32_t QORCCMobjectHashCode(QORExecutionEnv** eeAddress, QORObjectCell* cell) {
    QORExecutionEnv* ee = *eeAddress;
    QORFrame* top = ee->javaStack.currentFrame;
    if (QORframeTag(top) == QOR_FRAME_TAG_COMPILED_INCOMPLETE)
        QORcompiler.fixupFrames(top);
    QORcsBecomeGCSafe(ee);
    int32_t hash = QORobjectGetHashSafe(ee, cell);
    QORcsBecomeGCUnsafe(ee);
    return hash;
}
