// jniarrays.cpp: the array functions of the JNI function table.
#include "jni/jnienv.h"

#include "runtime/imagesyms.h"
#include "classes/access.h"
#include "classes/link.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/utils.h"

#include <cstdlib>

// The image's array classes: each use sits in one helper below.

QORClassBlock* QORjniPrimitiveArrayClass(uint32_t basicType) {
    // The address of the table is tested along with the index, so an image where that symbol
    // resolves to null yields no class instead of a read through null. basicType is unsigned, so
    // one comparison bounds it.
    if (basicType >= QOR_BASIC_TYPE_COUNT || &QORbasicTypeArrayClassblocks == nullptr)
        return nullptr;
    return QORbasicTypeArrayClassblocks[basicType];
}

// 1 when an object of class source may be stored where target is expected.
// Caller is GC-unsafe.
static int isAssignable(QORExecutionEnv* ee, QORClassBlock* source, QORClassBlock* target) {
    // Identity settles the question without the call. QORclassIsAssignable may come back with an
    // exception pending, so callers test ee->exceptionPending beside the result.
    return source == target || QORclassIsAssignable(ee, source, target);
}

// The one-dimensional array class of elementClass, linking it first; NULL
// with an exception pending.
static QORClassBlock* arrayClassOf(QORExecutionEnv* ee, QORClassBlock* elementClass) {
    if ((elementClass->stateFlags & QOR_CLASS_STATE_LINKED) == 0) {
        if (!QORclassLink(ee, elementClass))
            return nullptr;
    }
    return QORclassGetArrayClass(ee, elementClass);
}

// ---- Common ----------------------------------------------------------------------------

static inline QORArrayObject* arrayOf(jobject ref) {
    // The result is a raw heap address, good while the thread stays GC-unsafe. Callers convert the
    // reference again in a new unsafe stretch instead of keeping the pointer across the gap.
    QORArrayObject* a = (QORArrayObject*)QORjniDeref(ref);
    QOR_CHECK_MSG(a != nullptr, "JNI array function on a null array");
    return a;
}

static inline uint32_t elementTypeOf(QORArrayObject* a) {
    return QORclassArrayElementType(QORobjectClass((QORObjectHeader*)a));
}

// Whether [start, start + len) lies inside an array of length n.
static inline bool regionInBounds(int32_t n, jsize start, jsize len) {
    // The sign tests come first because the casts would turn -1 into 4294967295. The sum is taken
    // in 64 bits: start 2147483647 with len 1 gives 2147483648, which exceeds any n, where a
    // 32-bit signed sum would overflow. An empty region at the very end passes: n 5, start 5, len
    // 0.
    return start >= 0 && len >= 0 && (uint64_t)(uint32_t)start + (uint32_t)len <= (uint64_t)(uint32_t)n;
}

jsize JNICALL QORjniGetArrayLength(JNIEnv* env, jarray array) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    jsize n = QORarrayLength(arrayOf(array));
    QORjniLeaveUnsafe(ee, entered);
    return n;
}

jarray QORjniNewPrimitiveArray(QORExecutionEnv* ee, uint32_t basicType, jsize length) {
    QORClassBlock* arrayClass = QORjniPrimitiveArrayClass(basicType);
    QOR_CHECK_MSG(arrayClass != nullptr, "no class for a primitive array");
    // The local reference is made before the array, so the new object goes straight into a cell
    // the collector knows, within the same unsafe stretch that allocated it.
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    int entered = QORjniEnterUnsafe(ee);
    // A negative length takes the path of a failed allocation: the cell stays 0, its slot is given
    // back and OutOfMemoryError is raised. Length 0 does allocate an array.
    cell->ref = length < 0 ? 0 : (QORWord)QORgcNewBasicArray(ee, basicType, arrayClass, length);
    QORjniLeaveUnsafe(ee, entered);
    if (cell->ref == 0) {
        QORjniDeleteLocalRef(&ee->jniEnv, (jobject)cell);
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    return (jarray)cell;
}

// ---- Object arrays -----------------------------------------------------------------------

jobjectArray JNICALL QORjniNewObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject init) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* ecb = QORclassBlockOfJClass(ee, (QORObjectCell*)elementClass);
    QORClassBlock* acb = arrayClassOf(ee, ecb);
    if (acb == nullptr)
        return nullptr;
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    int entered = QORjniEnterUnsafe(ee);
    cell->ref = length < 0 ? 0 : (QORWord)QORgcNewBasicArray(ee, QOR_BASIC_CLASS, acb, length);
    QORjniLeaveUnsafe(ee, entered);
    if (cell->ref == 0) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    if (QORjniDeref(init) == 0)
        return (jobjectArray)cell;
    entered = QORjniEnterUnsafe(ee);
    QORObjectHeader* value = (QORObjectHeader*)QORjniDeref(init);
    // The value's class is checked once for the whole array, since the same reference goes into
    // every element. A pending exception counts as failure whatever the check returned.
    bool ok = isAssignable(ee, QORobjectClass(value), ecb) && !ee->exceptionPending;
    if (ok) {
        QORArrayObject* a = (QORArrayObject*)cell->ref;
        QORWord* e = (QORWord*)QORarrayElements(a);
        // init is dereferenced again because the address read above predates the assignability
        // check. The array address is likewise taken after that check.
        value = (QORObjectHeader*)QORjniDeref(init);
        for (int32_t i = 0; i < length; i++) {
            QORgcWriteBarrier(&e[i]);
            e[i] = (QORWord)value;
        }
    }
    QORjniLeaveUnsafe(ee, entered);
    if (!ok) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        // An exception left by the check itself is kept; ArrayStoreException is raised when the
        // check merely answered no.
        if (!ee->exceptionPending)
            QORjniRaise(ee, QOR_JNIEXC_ARRAY_STORE, nullptr);
        return nullptr;
    }
    return (jobjectArray)cell;
}

jobject JNICALL QORjniGetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // The unsigned comparison rejects negative indexes too: -1 becomes 4294967295, which is above
    // any array length.
    bool inBounds = (uint32_t)index < (uint32_t)QORarrayLength(arrayOf(array));
    QORjniLeaveUnsafe(ee, entered);
    if (!inBounds) {
        QORjniRaise(ee, QOR_JNIEXC_ARRAY_INDEX, nullptr);
        return nullptr;
    }
    // Making the reference may grow the stack and so collect, hence it happens between two unsafe
    // stretches and the array is dereferenced afresh afterwards. The index needs no second test,
    // as an array's length is fixed.
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    entered = QORjniEnterUnsafe(ee);
    cell->ref = ((QORWord*)QORarrayElements(arrayOf(array)))[index];
    QORjniLeaveUnsafe(ee, entered);
    // A null element is returned as NULL with its slot given back and no exception raised, which
    // is how a caller tells it from a bad index.
    if (cell->ref == 0) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobject)cell;
}

void JNICALL QORjniSetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array);
    bool inBounds = (uint32_t)index < (uint32_t)QORarrayLength(a);
    bool storable = true;
    // A null value needs no type check, since it fits any element class. With a bad index the
    // check is skipped as well, so the index exception is the one reported.
    if (inBounds && QORjniDeref(value) != 0) {
        QORClassBlock* elementClass = QORclassArrayInfo(QORobjectClass((QORObjectHeader*)a))->elementClass;
        storable = isAssignable(ee, QORobjectClass((QORObjectHeader*)QORjniDeref(value)), elementClass) &&
                   !ee->exceptionPending;
    }
    if (inBounds && storable) {
        // The array address is taken again because the check above may have run class code since
        // it was first read; the barrier then gets the slot before it is overwritten.
        a = arrayOf(array);
        QORWord* slot = (QORWord*)QORarrayElements(a) + index;
        QORgcWriteBarrier(slot);
        *slot = QORjniDeref(value);
    }
    QORjniLeaveUnsafe(ee, entered);
    // Exceptions are raised after the unsafe stretch has ended, and one already pending from the
    // type check is left in place.
    if (!inBounds)
        QORjniRaise(ee, QOR_JNIEXC_ARRAY_INDEX, nullptr);
    else if (!storable && !ee->exceptionPending)
        QORjniRaise(ee, QOR_JNIEXC_ARRAY_STORE, nullptr);
}

// ---- Primitive arrays -----------------------------------------------------------------------

static void* getElements(JNIEnv* env, jarray array, size_t elementSize, jboolean* isCopy) {
    QORExecutionEnv* ee = QORjniEE(env);
    jsize n = QORjniGetArrayLength(env, array);
    // An empty array still gets one byte, so a NULL result means failure and every successful
    // result can go to free().
    void* copy = malloc(n > 0 ? (size_t)n * elementSize : 1);
    if (copy == nullptr) {
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    if (isCopy != nullptr)
        *isCopy = JNI_TRUE;
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array);
    // The count is held to the length that sized the buffer, so the copy cannot run past the
    // allocation made between the two unsafe stretches.
    size_t count = (size_t)QORarrayLength(a) < (size_t)n ? (size_t)QORarrayLength(a) : (size_t)n;
    memcpy(copy, QORarrayElements(a), count * elementSize);
    QORjniLeaveUnsafe(ee, entered);
    return copy;
}

// Mode 0 copies back and frees, JNI_COMMIT copies back and keeps the buffer for further use,
// JNI_ABORT just frees. elems must be the pointer getElements returned for this array: the copy
// spans the array's whole length and the pointer goes to free().
static void releaseElements(JNIEnv* env, jarray array, void* elems, size_t elementSize, jint mode) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (mode != JNI_ABORT) {
        int entered = QORjniEnterUnsafe(ee);
        QORArrayObject* a = arrayOf(array);
        memcpy(QORarrayElements(a), elems, (size_t)QORarrayLength(a) * elementSize);
        QORjniLeaveUnsafe(ee, entered);
        if (mode == JNI_COMMIT)
            return;
    }
    free(elems);
}

static void copyRegion(JNIEnv* env, jarray array, jsize start, jsize len, void* buf, size_t elementSize,
                       bool toArray) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array);
    bool ok = regionInBounds(QORarrayLength(a), start, len);
    // Nothing is copied on a bad range, not even the part that would fit. An empty region touches
    // neither side, so buf is not read. With 4-byte elements, start 2 and len 3 move 12 bytes from
    // offset 8.
    if (ok && len > 0) {
        uint8_t* at = (uint8_t*)QORarrayElements(a) + (size_t)start * elementSize;
        if (toArray)
            memcpy(at, buf, (size_t)len * elementSize);
        else
            memcpy(buf, at, (size_t)len * elementSize);
    }
    QORjniLeaveUnsafe(ee, entered);
    if (!ok)
        QORjniRaise(ee, QOR_JNIEXC_ARRAY_INDEX, nullptr);
}

// One expansion defines five functions for a type; Int with jint gives QORjniNewIntArray through
// QORjniSetIntArrayRegion. Element size comes from sizeof(Type), not from the array's class, so
// the array passed must be of that type. The Set form casts away const because copyRegion just
// reads buf when toArray is true.
#define QOR_JNI_ARRAY_FUNCTIONS_(Name, Type, code)                                                         \
    Type##Array JNICALL QORjniNew##Name##Array(JNIEnv* env, jsize length) {                                  \
        return (Type##Array)QORjniNewPrimitiveArray(QORjniEE(env), code, length);                            \
    }                                                                                                        \
    Type* JNICALL QORjniGet##Name##ArrayElements(JNIEnv* env, Type##Array array, jboolean* isCopy) {         \
        return (Type*)getElements(env, array, sizeof(Type), isCopy);                                         \
    }                                                                                                        \
    void JNICALL QORjniRelease##Name##ArrayElements(JNIEnv* env, Type##Array array, Type* elems, jint mode) { \
        releaseElements(env, array, elems, sizeof(Type), mode);                                              \
    }                                                                                                        \
    void JNICALL QORjniGet##Name##ArrayRegion(JNIEnv* env, Type##Array array, jsize start, jsize len,        \
                                              Type* buf) {                                                   \
        copyRegion(env, array, start, len, buf, sizeof(Type), false);                                        \
    }                                                                                                        \
    void JNICALL QORjniSet##Name##ArrayRegion(JNIEnv* env, Type##Array array, jsize start, jsize len,        \
                                              const Type* buf) {                                             \
        copyRegion(env, array, start, len, (void*)buf, sizeof(Type), true);                                  \
    }
// The generated names must match those QOR_ARRAY_SLOTS_ pastes together for the function table in
// jni/jnienv.cpp.
QOR_JNI_PRIMITIVE_TYPES(QOR_JNI_ARRAY_FUNCTIONS_)
#undef QOR_JNI_ARRAY_FUNCTIONS_

// ---- Critical regions -----------------------------------------------------------------------
// Arrays of 32-bit and smaller elements are handed out in place, and the
// thread stays GC-unsafe until the last region is released; long and double
// arrays are copied (their elements need not be 8-byte aligned in place).

static inline bool isWideType(uint32_t t) { return t == QOR_BASIC_LONG || t == QOR_BASIC_DOUBLE; }

void* JNICALL QORjniGetPrimitiveArrayCritical(JNIEnv* env, jarray array, jboolean* isCopy) {
    QORExecutionEnv* ee = QORjniEE(env);
    // The first region makes the thread GC-unsafe and nested ones merely count. This precedes the
    // dereference, because the address may be handed out and must hold until the release.
    if (ee->criticalDepth == 0)
        QORcsBecomeGCUnsafe(ee);
    ee->criticalDepth++;
    QORArrayObject* a = arrayOf(array);
    if (!isWideType(elementTypeOf(a))) {
        if (isCopy != nullptr)
            *isCopy = JNI_FALSE;
        return QORarrayElements(a);
    }
    size_t bytes = (size_t)QORarrayLength(a) * 8;
    void* copy = malloc(bytes > 0 ? bytes : 1);
    if (copy == nullptr) {
        // The failed request undoes its own count before raising, so an enclosing region stays
        // open and the outermost one returns the thread to GC-safe.
        if (--ee->criticalDepth == 0)
            QORcsBecomeGCSafe(ee);
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    if (isCopy != nullptr)
        *isCopy = JNI_TRUE;
    memcpy(copy, QORarrayElements(a), bytes);
    return copy;
}

void JNICALL QORjniReleasePrimitiveArrayCritical(JNIEnv* env, jarray array, void* elems, jint mode) {
    QORExecutionEnv* ee = QORjniEE(env);
    QOR_CHECK_MSG(ee->criticalDepth > 0, "ReleasePrimitiveArrayCritical without a critical region");
    // No unsafe stretch is entered here: a depth above 0 means the thread is GC-unsafe already.
    QORArrayObject* a = arrayOf(array);
    if (isWideType(elementTypeOf(a))) {
        if (mode != JNI_ABORT)
            memcpy(QORarrayElements(a), elems, (size_t)QORarrayLength(a) * 8);
        // JNI_COMMIT leaves the region open, with buffer and depth kept, so a later release with
        // another mode must follow. For arrays handed out in place there is nothing to copy, and
        // JNI_ABORT does not undo writes.
        if (mode == JNI_COMMIT)
            return;
        free(elems);
    } else if (mode == JNI_COMMIT) {
        return;
    }
    // With two regions open, the first release takes the depth from 2 to 1 and the thread stays
    // GC-unsafe; the second brings it to 0 and ends that.
    if (--ee->criticalDepth == 0)
        QORcsBecomeGCSafe(ee);
}
