// alloc.cpp: the allocators, their fast path under the heap flag and the
// retry callbacks of the slow path.
#include "gc/alloc.h"

#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "gc/collect.h"
#include "gc/heap.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"
#include "include/jni.h"
#include "runtime/object.h"

#include <sched.h>

// ---- Heap flag -----------------------------------------------------------------------

static inline bool takeHeapFlag() {
    return __atomic_exchange_n(&QORgcAllocWords()->heapFlag, (QORWord)1, __ATOMIC_ACQUIRE) == 0;
}

static inline void releaseHeapFlag() {
    __atomic_store_n(&QORgcAllocWords()->heapFlag, (QORWord)0, __ATOMIC_RELEASE);
}

// Waits for the flag as for any microlock. Its holder only bumps a pointer
// and never blocks or collects while holding it, so the wait is short; a
// held flag must not send the thread to the slow path, where it would
// collect a heap that still has room.
static inline void acquireHeapFlag() {
    unsigned spins = 0;
    while (!takeHeapFlag()) {
        while (__atomic_load_n(&QORgcAllocWords()->heapFlag, __ATOMIC_RELAXED) != 0) {
            if (++spins >= 32)
                sched_yield();
        }
    }
}

// ---- Raw allocation ------------------------------------------------------------------

static void* bump(QORGeneration* g, QORWord n) {
    QORWord top = g->allocTop;
    QORWord newTop = top + n;
    if (n < 4 || newTop < top || newTop > g->allocLimit)
        return nullptr;
    g->allocTop = newTop;
    return (void*)top;
}

void* QORgcAllocRaw(uint32_t sizeBytes) {
    QORGCHeapState* hs = QORgcHeapState();
    QORWord n = sizeBytes & ~(QORWord)3;
    if (n <= QORgcMaxInlineAllocBytes)
        return bump(hs->youngGeneration, n);
    return bump(hs->oldGeneration, n);
}

void* QORgcAllocRawRetry(uint32_t sizeBytes) {
    QORGCHeapState* hs = QORgcHeapState();
    QORWord n = sizeBytes & ~(QORWord)3;
    void* p = bump(hs->youngGeneration, n);
    return p ? p : bump(hs->oldGeneration, n);
}

// ---- Object set-up ---------------------------------------------------------------------

static QORObjectHeader* initObject(void* p, uint32_t size, QORClassBlock* cb) {
    memset(p, 0, size);
    QORObjectHeader* o = (QORObjectHeader*)p;
    o->classWord = (QORWord)cb;
    o->syncWord = QOR_SYNC_NEW;
    return o;
}

static QORArrayObject* initArray(void* p, uint32_t size, QORClassBlock* cb, int32_t length) {
    QORArrayObject* a = (QORArrayObject*)initObject(p, size, cb);
    a->length = length;
    return a;
}

// First field of a java.lang.Class instance: the class block it stands for.
static QORObjectHeader* initClassInstance(void* p, uint32_t size, QORClassBlock* classClass, QORClassBlock* cb) {
    QORObjectHeader* o = initObject(p, size, classClass);
    ((QORWord*)o)[2] = (QORWord)cb;
    return o;
}

// ---- Slow path ---------------------------------------------------------------------------
// The allocating thread collects: GC-safe, it runs a collection whose retry
// callback allocates inside the stopped world. A heap created without the
// VM's locks and consistent state (the collector not enabled) cannot stop
// the world; there the slow path only waits for the heap flag and retries
// from the free space of either generation.

typedef void (*RetryFn)(QORExecutionEnv* ee, void* request);

// stress is QORgcStressDue's answer: 2 makes the collection a full one.
// firstTry (or null) places the request as the fast path would, for when
// another thread's collection made room meanwhile.
static QORWord slowPath(QORExecutionEnv* ee, uint32_t numBytes, RetryFn firstTry, RetryFn retry, void* request,
                        int stress) {
    QOR_CHECK_MSG(ee != nullptr && ee->allocRetryCell != nullptr, "allocation without a result cell");
    ee->allocRetryCell->ref = 0;
    if (QORgcCollectorEnabled()) {
        QORcsBecomeGCSafe(ee);
        if (stress || firstTry == nullptr)
            QORgcRunCollection(ee, stress == 2 ? (uint32_t)QOR_GC_NUMBYTES_FULL : numBytes, retry, request);
        else
            QORgcRunAllocationCollection(ee, numBytes, firstTry, retry, request);
        QORcsBecomeGCUnsafe(ee);
    } else {
        acquireHeapFlag();
        retry(ee, request);
        releaseHeapFlag();
    }
    QORWord result = ee->allocRetryCell->ref;
    ee->allocRetryCell->ref = 0;
    return result;
}

// ---- Finalizer registration ------------------------------------------------------------

// Registers a new instance of a finalizable class with
// java.lang.ref.Finalizer.register through the thread's JNI function table,
// holding the object in the ee's third scratch cell meanwhile. Returns the
// object (it may have moved), or null when the local frame could not be
// pushed. An exception thrown by the registration is discarded. Without the
// well-known method or the JNI functions the object cannot be registered;
// handing it out unregistered would silently lose its finalizer, so the
// allocation fails with a message instead.
static QORObjectHeader* registerFinalizer(QORExecutionEnv* ee, QORObjectHeader* obj) {
    QORMethodBlock* reg = *QORglobalsWellKnownSlot(QOR_WK_finalizerRegister);
    JNIEnv* env = &ee->jniEnv;
    const JNINativeInterface_* fn = ee->jniEnv;
    if (reg == nullptr || fn == nullptr || fn->PushLocalFrame == nullptr || fn->CallStaticVoidMethod == nullptr ||
        fn->PopLocalFrame == nullptr) {
        QORconsolePrintf("Java VM: cannot register a finalizable object: Finalizer.register is not available\n");
        return nullptr;
    }
    QORObjectCell* cell = ee->scratchCells[2];
    QOR_CHECK_MSG(cell != nullptr, "finalizer registration without a scratch cell");
    cell->ref = (QORWord)obj;
    QORcsBecomeGCSafe(ee);
    bool pushed = fn->PushLocalFrame(env, 4) == 0;
    if (pushed) {
        jclass finalizer = (jclass)QORmethodGetClassBlock(reg)->classObjectCell;
        fn->CallStaticVoidMethod(env, finalizer, (jmethodID)reg, (jobject)cell);
        fn->PopLocalFrame(env, nullptr);
    }
    QORcsBecomeGCUnsafe(ee);
    if (ee->pendingExceptionCell != nullptr)
        ee->pendingExceptionCell->ref = 0;
    ee->exceptionPending = 0;
    ee->throwing = 0;
    QORObjectHeader* result = pushed ? (QORObjectHeader*)cell->ref : nullptr;
    cell->ref = 0;
    return result;
}

// ---- Allocators ----------------------------------------------------------------------------

// Each request is placed either as the fast path places it (young
// generation, or old for large sizes) or, after a collection, wherever it
// fits.
typedef void* (*PlaceFn)(uint32_t sizeBytes);

static void newInstanceIn(QORExecutionEnv* ee, void* request, PlaceFn place) {
    QORClassBlock* cb = (QORClassBlock*)request;
    uint32_t size = cb->instanceSize;
    void* p = place(size);
    ee->allocRetryCell->ref = p ? (QORWord)initObject(p, size, cb) : 0;
}

static void newArrayIn(QORExecutionEnv* ee, void* request, PlaceFn place) {
    QORGCArrayRequest* r = (QORGCArrayRequest*)request;
    void* p = nullptr;
    if ((QORSWord)r->length >= 0 && r->length <= (QORWord)QOR_ARRAY_MAX_LENGTH)
        p = place((uint32_t)r->sizeBytes);
    ee->allocRetryCell->ref = p ? (QORWord)initArray(p, (uint32_t)r->sizeBytes, r->arrayClass, (int32_t)r->length) : 0;
}

struct ClassInstanceRequest {
    QORClassBlock* classClass;
    QORClassBlock* cb;
};

static void classInstanceIn(QORExecutionEnv* ee, void* request, PlaceFn place) {
    ClassInstanceRequest* r = (ClassInstanceRequest*)request;
    uint32_t size = r->classClass->instanceSize;
    void* p = place(size);
    ee->allocRetryCell->ref = p ? (QORWord)initClassInstance(p, size, r->classClass, r->cb) : 0;
}

void QORgcRetryNewInstance(QORExecutionEnv* ee, void* request) { newInstanceIn(ee, request, QORgcAllocRawRetry); }
static void firstTryNewInstance(QORExecutionEnv* ee, void* request) { newInstanceIn(ee, request, QORgcAllocRaw); }

void QORgcRetryNewArray(QORExecutionEnv* ee, void* request) { newArrayIn(ee, request, QORgcAllocRawRetry); }
static void firstTryNewArray(QORExecutionEnv* ee, void* request) { newArrayIn(ee, request, QORgcAllocRaw); }

static void retryClassInstanceOf(QORExecutionEnv* ee, void* request) {
    classInstanceIn(ee, request, QORgcAllocRawRetry);
}
static void firstTryClassInstanceOf(QORExecutionEnv* ee, void* request) {
    classInstanceIn(ee, request, QORgcAllocRaw);
}

void QORgcRetryNewClassInstance(QORExecutionEnv* ee, void* request) {
    QOR_CHECK_MSG(&java_lang_Class_Classblock != nullptr, "the built-in class image is not linked");
    ClassInstanceRequest r = {(QORClassBlock*)&java_lang_Class_Classblock, (QORClassBlock*)request};
    retryClassInstanceOf(ee, &r);
}

QORObjectHeader* QORgcNewInstance(QORExecutionEnv* ee, QORClassBlock* cb) {
    uint32_t size = cb->instanceSize;
    QORObjectHeader* o = nullptr;
    int stress = QORgcStressDue();
    if (!stress) {
        acquireHeapFlag();
        void* p = QORgcAllocRaw(size);
        releaseHeapFlag();
        if (p)
            o = initObject(p, size, cb);
    }
    if (o == nullptr)
        o = (QORObjectHeader*)slowPath(ee, size, firstTryNewInstance, QORgcRetryNewInstance, cb, stress);
    if (o == nullptr)
        return nullptr;
    if (cb->accessFlags & QOR_CLASS_ACC_FINALIZABLE)
        return registerFinalizer(ee, o);
    return o;
}

QORArrayObject* QORgcNewArray(QORExecutionEnv* ee, uint32_t sizeBytes, QORClassBlock* arrayClass, int32_t length) {
    QORArrayObject* a = nullptr;
    int stress = QORgcStressDue();
    if (!stress && length >= 0 && length <= QOR_ARRAY_MAX_LENGTH) {
        acquireHeapFlag();
        void* p = QORgcAllocRaw(sizeBytes);
        releaseHeapFlag();
        if (p)
            a = initArray(p, sizeBytes, arrayClass, length);
    }
    if (a != nullptr)
        return a;
    QORGCArrayRequest r = {sizeBytes, arrayClass, (QORWord)(QORSWord)length};
    // A request that can never be met is preceded by a full collection, so
    // that every soft reference is cleared before the allocation fails.
    if (length < 0 || length > QOR_ARRAY_MAX_LENGTH)
        stress = 2;
    return (QORArrayObject*)slowPath(ee, sizeBytes, firstTryNewArray, QORgcRetryNewArray, &r, stress);
}

QORArrayObject* QORgcNewBasicArray(QORExecutionEnv* ee, uint32_t basicType, QORClassBlock* arrayClass,
                                   int32_t length) {
    QOR_ASSERT(basicType < QOR_ARRAY_LENGTH(QORbasicTypeSizes) && QORbasicTypeSizes[basicType] != 0);
    uint32_t size = QORgcArraySize(QORbasicTypeSizes[basicType], (uint32_t)length);
    if (length < 0 || length > QOR_ARRAY_MAX_LENGTH || size == 0) {
        // Lengths above the limit fail after the slow path, as the retry
        // callback refuses them; the collection is a full one (soft
        // references are all cleared before the allocation fails).
        QORGCArrayRequest r = {0, arrayClass, (QORWord)(QORSWord)length};
        return (QORArrayObject*)slowPath(ee, size, nullptr, QORgcRetryNewArray, &r, 2);
    }
    return QORgcNewArray(ee, size, arrayClass, length);
}

const QORAllocator QORgcAllocator = {QORgcNewInstance, QORgcNewBasicArray};

QORObjectHeader* QORgcNewClassInstanceOf(QORExecutionEnv* ee, QORClassBlock* classClass, QORClassBlock* cb) {
    uint32_t size = classClass->instanceSize;
    QORObjectHeader* o = nullptr;
    int stress = QORgcStressDue();
    if (!stress) {
        acquireHeapFlag();
        void* p = QORgcAllocRaw(size);
        releaseHeapFlag();
        if (p)
            o = initClassInstance(p, size, classClass, cb);
    }
    if (o != nullptr)
        return o;
    ClassInstanceRequest r = {classClass, cb};
    return (QORObjectHeader*)slowPath(ee, size, firstTryClassInstanceOf, retryClassInstanceOf, &r, stress);
}

QORObjectHeader* QORgcNewClassInstance(QORExecutionEnv* ee, QORClassBlock* cb) {
    QOR_CHECK_MSG(&java_lang_Class_Classblock != nullptr, "the built-in class image is not linked");
    return QORgcNewClassInstanceOf(ee, (QORClassBlock*)&java_lang_Class_Classblock, cb);
}

int QORgcInitGlobalStateHook(int ok) { return ok; }
int QORgcDestroyGlobalStateHook(int ok) { return ok; }
