// array.cpp: the natives of java.lang.reflect.Array (see
// native/java/lang/reflect/array.h). They are JNI natives: entered GC-safe,
// they become GC-unsafe only for the moment they read a header, a length or
// an element. The typed getters and setters share two workers that apply
// Java's widening rules; get and set with objects box and unbox through the
// wrappers.
#include "native/java/lang/reflect/array.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "gc/heap.h"
#include "interpreter/javamath.h"
#include "jni/bind.h"
#include "jni/jnienv.h"
#include "reflect/reflect.h"
#include "runtime/exceptions.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

// Takes array access and creation from the exported Java_ functions to the QORreflectArray
// workers, which do the checking and the work. An element worker opens a GC-unsafe window,
// resolves the array through arrayOf, notes a failure as a message or a null flag, closes the
// window and only then raises the exception. Primitive values travel between natives and workers
// as an int64_t with a type code, float and double as bit patterns. The object forms of get and
// set look at the element type first and pass primitive arrays on to the primitive workers. The
// creation workers check the component class and the lengths before they allocate the array, and
// nothing mutable is kept between calls.
enum : uint32_t { MAX_DIMENSIONS = 255 };

// These are named arrays, not literals at the point of use, because the workers compare failure
// with kIndex by address to choose ArrayIndexOutOfBoundsException over IllegalArgumentException.
// An equal text stored elsewhere would not match.
static const char kNotArray[] = "object not of array type";
static const char kIndex[] = "accessing array element";
static const char kWiden[] = "widening primitive value";

// ---- Element access ------------------------------------------------------------------

static bool isPrimitiveCode(uint32_t t) { return t >= QOR_BASIC_BOOLEAN && t <= QOR_BASIC_LONG; }

// A value of type t in the unwrapped form: integral types extended as their
// type requires, float and double as their bits. Pure.
static int64_t normalise(int64_t v, uint32_t t) {
    // The cast narrows to the width of the type and the return extends again, so stray upper bits
    // vanish. 200 as a byte becomes -56, as a boolean or char it stays 200. Float bits are
    // zero-extended, never sign-extended. Long and double fill all 64 bits and pass through.
    switch (t) {
    case QOR_BASIC_BOOLEAN: return (uint8_t)v;
    case QOR_BASIC_BYTE: return (int8_t)v;
    case QOR_BASIC_CHAR: return (uint16_t)v;
    case QOR_BASIC_SHORT: return (int16_t)v;
    case QOR_BASIC_INT: return (int32_t)v;
    case QOR_BASIC_FLOAT: return (uint32_t)v;
    default: return v;
    }
}

// Reads element i of type t (the array is GC-unsafe in the caller's hands).
static int64_t readElement(QORArrayObject* a, int32_t i, uint32_t t) {
    // The index must already be checked against the length. Widening it to size_t before the
    // multiplication keeps the byte offset from overflowing 32 bits: index 300000000 in a long
    // array lies 2400000000 bytes in.
    const uint8_t* p = (const uint8_t*)QORarrayElements(a) + (size_t)i * QORbasicTypeSizes[t];
    // The result has the same form as normalise gives: signed types sign-extended, boolean, char
    // and float bits zero-extended. The type of each local v decides which, so it must match the
    // element type.
    switch (t) {
    case QOR_BASIC_BOOLEAN: return *p;
    case QOR_BASIC_BYTE: return (int8_t)*p;
    case QOR_BASIC_CHAR: {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    case QOR_BASIC_SHORT: {
        int16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    case QOR_BASIC_INT: {
        int32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    case QOR_BASIC_FLOAT: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    // Long and double share this case, a double being returned as its raw bits.
    default: {
        int64_t v;
        memcpy(&v, p, 8);
        return v;
    }
    }
}

// Stores the low bytes of v, so only the element size matters and not the sign: short and char
// share a case, as do int and float. The caller has checked the index, converted v to type t and
// holds the GC-unsafe window.
static void writeElement(QORArrayObject* a, int32_t i, uint32_t t, int64_t v) {
    uint8_t* p = (uint8_t*)QORarrayElements(a) + (size_t)i * QORbasicTypeSizes[t];
    switch (QORbasicTypeSizes[t]) {
    case 1: *p = (uint8_t)v; break;
    // Narrowing into a local of the element's width before copying makes the result independent of
    // the machine's byte order.
    case 2: {
        uint16_t w = (uint16_t)v;
        memcpy(p, &w, 2);
        break;
    }
    case 4: {
        uint32_t w = (uint32_t)v;
        memcpy(p, &w, 4);
        break;
    }
    default: memcpy(p, &v, 8); break;
    }
}

// One unsigned comparison covers both ends: index -1 becomes 4294967295, which is above any
// non-negative int length. An index equal to the length is out of range too, so an empty array
// rejects every index.
static inline bool outOfRange(const QORArrayObject* a, int32_t index) {
    return (uint32_t)index >= (uint32_t)QORarrayLength(a);
}

// The array behind a reference, or NULL with NullPointerException nullText
// or IllegalArgumentException "object not of array type" pending. Its class
// goes to *cls. Caller GC-unsafe (exceptions are raised after the window).
static QORArrayObject* arrayOf(jobject array, QORClassBlock** cls, const char** failure, int* isNull) {
    // Raises nothing itself, but reports through isNull and failure so that the caller can throw
    // once its window is closed. For a null reference failure stays NULL, hence callers test
    // isNull before they use failure as a message. The returned pointer is raw and holds only
    // inside the caller's window.
    QORObjectHeader* o = (QORObjectHeader*)QORjniDeref(array);
    *isNull = o == nullptr;
    if (o == nullptr) {
        *failure = nullptr;
        return nullptr;
    }
    QORClassBlock* cb = QORobjectClass(o);
    if (!QORclassIsArray(cb)) {
        *failure = kNotArray;
        return nullptr;
    }
    *cls = cb;
    return (QORArrayObject*)o;
}

// ---- Workers ---------------------------------------------------------------------------

jint QORreflectArrayGetLength(JNIEnv* env, jobject array) {
    // The length is copied out while the window is open, and the array pointer is afterwards only
    // compared with null. On failure the 0 returned is a filler beside the pending exception.
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cls = nullptr;
    const char* failure = nullptr;
    int isNull = 0;
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array, &cls, &failure, &isNull);
    jint n = a != nullptr ? QORarrayLength(a) : 0;
    QORjniLeaveUnsafe(ee, entered);
    if (isNull)
        QORthrowNullPointerException(ee, "Array.getLength()");
    else if (a == nullptr)
        QORthrowIllegalArgumentException(ee, "%s", failure);
    return n;
}

// Reads the element in its own type t and converts it to wanted afterwards. A return of 0 is
// ambiguous, since it is also the result of each failure, so a caller that goes on working must
// look at the pending exception, as QORreflectArrayGet does.
int64_t QORreflectArrayGetPrimitive(JNIEnv* env, jobject array, jint index, uint32_t wanted) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cls = nullptr;
    const char* failure = nullptr;
    int isNull = 0;
    int64_t value = 0;
    uint32_t t = 0;
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array, &cls, &failure, &isNull);
    if (a != nullptr) {
        t = QORclassArrayElementType(cls);
        // The index is tested before the element type here, so a bad index into an Object array
        // gives the index exception. QORreflectArraySetPrimitive tests in the other order.
        if (outOfRange(a, index))
            failure = kIndex;
        else if (!isPrimitiveCode(t))
            failure = "array object does not contain elements of primitive type";
        else
            value = readElement(a, index, t);
    }
    QORjniLeaveUnsafe(ee, entered);
    if (isNull) {
        QORthrowNullPointerException(ee, "Array.getPrimitiveElement()");
        return 0;
    }
    // Compared by address: kIndex is the only failure that gets the index exception, and the
    // others become IllegalArgumentException.
    if (failure == kIndex) {
        QORthrowArrayIndexOutOfBoundsException(ee, "%s", kIndex);
        return 0;
    }
    if (failure != nullptr) {
        QORthrowIllegalArgumentException(ee, "%s", failure);
        return 0;
    }
    // Widening runs outside the window because value is now a plain number. An int element 1 read
    // by getFloat comes back as the float bits 0x3F800000, whereas an int element asked for as a
    // byte cannot widen and is refused.
    if (t != wanted) {
        if (!QORreflectCanWiden(t, wanted)) {
            QORthrowIllegalArgumentException(ee, "%s", kWiden);
            return 0;
        }
        value = QORreflectWiden(value, t, wanted);
    }
    return value;
}

void QORreflectArraySetPrimitive(JNIEnv* env, jobject array, jint index, int64_t value, uint32_t given) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cls = nullptr;
    const char* failure = nullptr;
    int isNull = 0;
    // Brings the value into the extended form that widening starts from. setByte passes -1 as 255,
    // and this step turns it back into -1; without it, storing into an int array would write 255.
    value = normalise(value, given);
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array, &cls, &failure, &isNull);
    if (a != nullptr) {
        // The direction is the reverse of the getter: the given type must widen to the element
        // type. An int may go into a long array, a long not into an int array. Each check precedes
        // the store, so a refused call leaves the array unchanged.
        uint32_t t = QORclassArrayElementType(cls);
        if (!isPrimitiveCode(t))
            failure = "illegal array element type";
        else if (outOfRange(a, index))
            failure = kIndex;
        else if (t != given && !QORreflectCanWiden(given, t))
            failure = kWiden;
        else
            writeElement(a, index, t, QORreflectWiden(value, given, t));
    }
    QORjniLeaveUnsafe(ee, entered);
    if (isNull)
        QORthrowNullPointerException(ee, "Array.setPrimitiveElement()");
    else if (failure == kIndex)
        QORthrowArrayIndexOutOfBoundsException(ee, "%s", kIndex);
    else if (failure != nullptr)
        QORthrowIllegalArgumentException(ee, "%s", failure);
}

// Returns a new local reference to the boxed primitive or to the element itself. NULL means either
// a null element or a failure, and only the pending exception tells them apart.
jobject QORreflectArrayGet(JNIEnv* env, jobject array, jint index) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cls = nullptr;
    const char* failure = nullptr;
    int isNull = 0;
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array, &cls, &failure, &isNull);
    // From here the raw pointer a may only be compared with null. The object branch resolves the
    // reference again, because a collection may run between the two windows.
    QORjniLeaveUnsafe(ee, entered);
    if (isNull) {
        QORthrowNullPointerException(ee, "Array.get()");
        return nullptr;
    }
    if (a == nullptr) {
        QORthrowIllegalArgumentException(ee, "%s", failure);
        return nullptr;
    }
    QORObjectCell* ref = QORjniCreateLocalRef(ee);
    uint32_t t = QORclassArrayElementType(cls);
    if (isPrimitiveCode(t)) {
        // Asking for the element's own type t means no widening takes place. The index check and
        // its exception come from that worker.
        int64_t v = QORreflectArrayGetPrimitive(env, array, index, t);
        // A failed wrap leaves ref null with the exception pending: the result then.
        if (!ee->exceptionPending)
            (void)QORwrapJavaValue(ee, v, t, ref);
    } else {
        // The index is checked and the element copied into the local reference in the same window,
        // so the raw element pointer is never held while the GC may run.
        entered = QORjniEnterUnsafe(ee);
        a = (QORArrayObject*)QORjniDeref(array);
        bool bad = outOfRange(a, index);
        if (!bad)
            ref->ref = ((QORWord*)QORarrayElements(a))[index];
        QORjniLeaveUnsafe(ee, entered);
        if (bad)
            QORthrowArrayIndexOutOfBoundsException(ee, "%s", kIndex);
    }
    // The cell is read inside a window like any other object reference. An empty one is given
    // back, so that a null element reaches Java as a NULL reference and not as a reference to a
    // cell holding null.
    entered = QORjniEnterUnsafe(ee);
    bool empty = ee->exceptionPending || ref->ref == 0;
    QORjniLeaveUnsafe(ee, entered);
    if (empty) {
        QORjniDeleteLocalRef(env, (jobject)ref);
        return nullptr;
    }
    return (jobject)ref;
}

// Stores an object, or unboxes it first when the element type is primitive. The unboxed value
// keeps the wrapper's type, so an Integer may be set into a long array through the widening rules
// of QORreflectArraySetPrimitive.
void QORreflectArraySet(JNIEnv* env, jobject array, jint index, jobject value) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cls = nullptr;
    const char* failure = nullptr;
    int isNull = 0;
    int entered = QORjniEnterUnsafe(ee);
    QORArrayObject* a = arrayOf(array, &cls, &failure, &isNull);
    QORjniLeaveUnsafe(ee, entered);
    if (isNull) {
        QORthrowNullPointerException(ee, "Array.set()");
        return;
    }
    if (a == nullptr) {
        QORthrowIllegalArgumentException(ee, "%s", failure);
        return;
    }
    uint32_t t = QORclassArrayElementType(cls);
    if (isPrimitiveCode(t)) {
        int64_t v;
        uint32_t from;
        // When unboxing fails nothing is stored, and this function adds no exception of its own.
        if (!QORunwrapJavaValue(ee, (QORObjectCell*)value, &v, &from, nullptr))
            return;
        QORreflectArraySetPrimitive(env, array, index, v, from);
        return;
    }
    QORClassBlock* elementClass = QORclassArrayInfo(cls)->elementClass;
    entered = QORjniEnterUnsafe(ee);
    // Array and value are both resolved again in this window, the first raw pointer being stale
    // once its window was closed.
    a = (QORArrayObject*)QORjniDeref(array);
    QORObjectHeader* v = (QORObjectHeader*)QORjniDeref(value);
    failure = nullptr;
    // A null value skips the instance test and can be stored in any array of references. The type
    // is tested before the index, so with both wrong the IllegalArgumentException is the one
    // raised.
    if (v != nullptr && !QORobjectIsInstanceOf(ee, v, elementClass))
        failure = "argument object is not an instance of the array's element type";
    else if (outOfRange(a, index))
        failure = kIndex;
    else {
        // Store and write barrier stay together inside the window, so that the collector cannot
        // run between them and miss the new reference.
        QORWord* e = (QORWord*)QORarrayElements(a) + index;
        *e = (QORWord)v;
        QORgcWriteBarrier(e);
    }
    QORjniLeaveUnsafe(ee, entered);
    // The instance test may itself have left an exception pending. That one is kept, not replaced
    // by the IllegalArgumentException.
    if (failure == kIndex)
        QORthrowArrayIndexOutOfBoundsException(ee, "%s", kIndex);
    else if (failure != nullptr && !ee->exceptionPending)
        QORthrowIllegalArgumentException(ee, "%s", failure);
}

// The class block of a Class reference, or NULL for a null reference.
static QORClassBlock* classOf(QORExecutionEnv* ee, jclass cls) {
    // The object pointer is used only within the window, and what leaves it is the class block. No
    // exception is raised for null: both creation workers do that on a NULL result.
    int entered = QORjniEnterUnsafe(ee);
    QORObjectHeader* o = (QORObjectHeader*)QORjniDeref(cls);
    QORClassBlock* cb = o != nullptr ? QORgcUnsafeClassBlockOfJClass(ee, o) : nullptr;
    QORjniLeaveUnsafe(ee, entered);
    return cb;
}

// The array depth of a class (0 for a class that is no array).
static uint32_t depthOf(const QORClassBlock* cb) {
    return QORclassIsArray(cb) ? QORtypeidGetArrayDepth((QORClassTypeID)cb->classTypeID) : 0;
}

// For a primitive class block methodTableCount holds the basic type code, not a count, so the test
// for a primitive class has to come first.
static bool isVoid(const QORClassBlock* cb) {
    return QORclassIsPrimitive(cb) && cb->methodTableCount == QOR_BASIC_VOID;
}

// Creates a one-dimensional array whose elements are of componentType, which may be an array class
// itself. The checks run in a fixed order that decides the exception: a length of -1 with void
// gives NegativeArraySizeException, as the length is tested first.
jobject QORreflectArrayNewArray(JNIEnv* env, jclass componentType, jint length) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* k = classOf(ee, componentType);
    if (k == nullptr) {
        QORthrowNullPointerException(ee, "null class object");
        return nullptr;
    }
    if (length < 0) {
        QORthrowNegativeArraySizeException(ee, nullptr);
        return nullptr;
    }
    // The new array is one level deeper than its component. A component of depth 254 still passes
    // and gives 255, one of depth 255 is refused.
    if (depthOf(k) >= MAX_DIMENSIONS) {
        QORthrowIllegalArgumentException(ee, "too many dimensions");
        return nullptr;
    }
    // There are no arrays of void.
    if (isVoid(k)) {
        QORthrowIllegalArgumentException(ee, nullptr);
        return nullptr;
    }
    // The local reference is made first so that the new array has a cell to be stored in. On
    // failure it is deleted again and the pending exception goes to the caller.
    QORObjectCell* ref = QORjniCreateLocalRef(ee);
    QORreflectNewArray(ee, k, length, ref);
    if (ee->exceptionPending) {
        QORjniDeleteLocalRef(env, (jobject)ref);
        return nullptr;
    }
    return (jobject)ref;
}

// Creates an array of n further dimensions over componentType, n being the length of dimensions.
// The lengths are examined after the class checks, so void with a negative length gives
// IllegalArgumentException here.
jobject QORreflectArrayMultiNewArray(JNIEnv* env, jclass componentType, jintArray dimensions) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* k = classOf(ee, componentType);
    if (k == nullptr) {
        QORthrowNullPointerException(ee, "null class object");
        return nullptr;
    }
    int entered = QORjniEnterUnsafe(ee);
    bool noDimensions = QORjniDeref(dimensions) == 0;
    QORjniLeaveUnsafe(ee, entered);
    if (noDimensions) {
        QORthrowNullPointerException(ee, "null dimensions array");
        return nullptr;
    }
    jsize n = QORjniGetArrayLength(env, dimensions);
    if (n == 0) {
        QORthrowIllegalArgumentException(ee, "zero-dimensional dimensions array");
        return nullptr;
    }
    // The sum is the depth of the result: String[] with two dimensions makes 1 + 2 = 3. The check
    // also bounds the buffer below to 255 lengths.
    if ((uint64_t)n + depthOf(k) > MAX_DIMENSIONS) {
        QORthrowIllegalArgumentException(ee, "too many dimensions");
        return nullptr;
    }
    if (isVoid(k)) {
        QORthrowIllegalArgumentException(ee, nullptr);
        return nullptr;
    }
    int32_t* lengths = (int32_t*)malloc((size_t)n * sizeof(int32_t));
    if (lengths == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    // The lengths are copied once, and both the checks and the allocation use the copy. A Java
    // thread that changes the dimensions array meanwhile cannot slip in an unchecked length.
    QORjniGetIntArrayRegion(env, dimensions, 0, n, (jint*)lengths);
    int32_t used = n;
    for (int32_t i = 0; i < n; i++) {
        // The loop goes on after a zero, because a negative length anywhere must be refused: {0,
        // -1} throws although the second dimension would never be allocated.
        if (lengths[i] < 0) {
            free(lengths);
            QORthrowNegativeArraySizeException(ee, nullptr);
            return nullptr;
        }
        // Only the first zero sets used, as nothing exists below an empty level. For {2, 0, 3}
        // used becomes 2: an outer array of two empty arrays is made, while its class still has
        // three dimensions.
        if (lengths[i] == 0 && used == n)
            used = i + 1;
    }
    // The class of the result: n dimensions over the component type.
    QORClassBlock* arrayClass = nullptr;
    // A primitive component first gets its one-dimensional array class, and the remaining n - 1
    // dimensions are added to that. For int and n = 3 this is int[] plus two, giving int[][][].
    // Other classes, arrays included, take all n dimensions at once.
    if (QORclassIsPrimitive(k)) {
        arrayClass = QORclassGetArrayClass(ee, k);
        if (arrayClass != nullptr && n > 1) {
            int32_t id = QORtypeidMakeArrayType(ee, (QORClassTypeID)arrayClass->classTypeID, (uint32_t)(n - 1));
            // The type id is needed only for the lookup and is disposed of afterwards, whether or
            // not a class was found. A negative id means none was made, so there is nothing to
            // dispose of.
            arrayClass = id < 0 ? nullptr : QORclassLookupByTypeFromClass(ee, (uint32_t)id, 0, k);
            if (id >= 0)
                QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
        }
    } else {
        int32_t id = QORtypeidMakeArrayType(ee, (QORClassTypeID)k->classTypeID, (uint32_t)n);
        arrayClass = id < 0 ? nullptr : QORclassLookupByTypeFromClass(ee, (uint32_t)id, 0, k);
        if (id >= 0)
            QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
    }
    // No exception is raised here; the caller gets NULL with whatever the failed step left
    // pending. The lengths buffer is still owned at this point and has to be freed.
    if (arrayClass == nullptr) {
        free(lengths);
        return nullptr;
    }
    QORObjectCell* ref = QORjniCreateLocalRef(ee);
    // Receives used as the number of lengths to allocate for, but the full n-dimensional class, so
    // the type of the result does not depend on where a zero stands.
    QORmultiANewArray(ee, used, lengths, arrayClass, ref);
    free(lengths);
    entered = QORjniEnterUnsafe(ee);
    bool made = ref->ref != 0;
    QORjniLeaveUnsafe(ee, entered);
    // An empty cell without a pending exception is reported as OutOfMemoryError, so a NULL result
    // of this step never reaches Java unexplained.
    if (!made || ee->exceptionPending) {
        if (!ee->exceptionPending)
            QORthrowOutOfMemoryError(ee, nullptr);
        QORjniDeleteLocalRef(env, (jobject)ref);
        return nullptr;
    }
    return (jobject)ref;
}

// ---- The natives -------------------------------------------------------------------------------
// Written out one by one: the image builder finds natives by their names.

extern "C" {

// Binds only get and set through an explicit table; the count passed must match its entries.
void JNICALL Java_java_lang_reflect_Array_init(JNIEnv* env, jclass cls) {
    static const JNINativeMethod methods[] = {
        {(char*)"get", (char*)"(Ljava/lang/Object;I)Ljava/lang/Object;", (void*)Java_java_lang_reflect_Array_get},
        {(char*)"set", (char*)"(Ljava/lang/Object;ILjava/lang/Object;)V", (void*)Java_java_lang_reflect_Array_set},
    };
    (void)QORjniRegisterNatives(env, cls, methods, 2);
}

jint JNICALL Java_java_lang_reflect_Array_getLength(JNIEnv* env, jclass, jobject array) {
    return QORreflectArrayGetLength(env, array);
}

jobject JNICALL Java_java_lang_reflect_Array_get(JNIEnv* env, jclass, jobject array, jint index) {
    return QORreflectArrayGet(env, array, index);
}

void JNICALL Java_java_lang_reflect_Array_set(JNIEnv* env, jclass, jobject array, jint index, jobject value) {
    QORreflectArraySet(env, array, index, value);
}

jboolean JNICALL Java_java_lang_reflect_Array_getBoolean(JNIEnv* env, jclass, jobject array, jint index) {
    return (jboolean)(uint8_t)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_BOOLEAN);
}
jchar JNICALL Java_java_lang_reflect_Array_getChar(JNIEnv* env, jclass, jobject array, jint index) {
    return (jchar)(uint16_t)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_CHAR);
}
jfloat JNICALL Java_java_lang_reflect_Array_getFloat(JNIEnv* env, jclass, jobject array, jint index) {
    // The worker returns the bits of the float, so they are copied, not converted. A numeric cast
    // of 0x3F800000 would give 1065353216.0 and not 1.0.
    uint32_t bits = (uint32_t)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_FLOAT);
    jfloat f;
    memcpy(&f, &bits, sizeof f);
    return f;
}
jdouble JNICALL Java_java_lang_reflect_Array_getDouble(JNIEnv* env, jclass, jobject array, jint index) {
    int64_t bits = QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_DOUBLE);
    jdouble d;
    memcpy(&d, &bits, sizeof d);
    return d;
}
jbyte JNICALL Java_java_lang_reflect_Array_getByte(JNIEnv* env, jclass, jobject array, jint index) {
    return (jbyte)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_BYTE);
}
jshort JNICALL Java_java_lang_reflect_Array_getShort(JNIEnv* env, jclass, jobject array, jint index) {
    return (jshort)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_SHORT);
}
jint JNICALL Java_java_lang_reflect_Array_getInt(JNIEnv* env, jclass, jobject array, jint index) {
    return (jint)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_INT);
}
jlong JNICALL Java_java_lang_reflect_Array_getLong(JNIEnv* env, jclass, jobject array, jint index) {
    return (jlong)QORreflectArrayGetPrimitive(env, array, index, QOR_BASIC_LONG);
}

void JNICALL Java_java_lang_reflect_Array_setBoolean(JNIEnv* env, jclass, jobject array, jint index, jboolean v) {
    QORreflectArraySetPrimitive(env, array, index, (uint8_t)v, QOR_BASIC_BOOLEAN);
}
void JNICALL Java_java_lang_reflect_Array_setChar(JNIEnv* env, jclass, jobject array, jint index, jchar v) {
    QORreflectArraySetPrimitive(env, array, index, (uint16_t)v, QOR_BASIC_CHAR);
}
// Passes the bits of v with the upper half zero, the form the worker expects for a float;
// setDouble does the same with all 64 bits.
void JNICALL Java_java_lang_reflect_Array_setFloat(JNIEnv* env, jclass, jobject array, jint index, jfloat v) {
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    QORreflectArraySetPrimitive(env, array, index, bits, QOR_BASIC_FLOAT);
}
void JNICALL Java_java_lang_reflect_Array_setDouble(JNIEnv* env, jclass, jobject array, jint index, jdouble v) {
    int64_t bits;
    memcpy(&bits, &v, sizeof bits);
    QORreflectArraySetPrimitive(env, array, index, bits, QOR_BASIC_DOUBLE);
}
// The unsigned cast drops the sign only for the passage; normalise restores it in the worker from
// the type code. The same holds for setShort.
void JNICALL Java_java_lang_reflect_Array_setByte(JNIEnv* env, jclass, jobject array, jint index, jbyte v) {
    QORreflectArraySetPrimitive(env, array, index, (uint8_t)v, QOR_BASIC_BYTE);
}
void JNICALL Java_java_lang_reflect_Array_setShort(JNIEnv* env, jclass, jobject array, jint index, jshort v) {
    QORreflectArraySetPrimitive(env, array, index, (uint16_t)v, QOR_BASIC_SHORT);
}
void JNICALL Java_java_lang_reflect_Array_setInt(JNIEnv* env, jclass, jobject array, jint index, jint v) {
    QORreflectArraySetPrimitive(env, array, index, v, QOR_BASIC_INT);
}
void JNICALL Java_java_lang_reflect_Array_setLong(JNIEnv* env, jclass, jobject array, jint index, jlong v) {
    QORreflectArraySetPrimitive(env, array, index, v, QOR_BASIC_LONG);
}

jobject JNICALL Java_java_lang_reflect_Array_newArray(JNIEnv* env, jclass, jclass componentType, jint length) {
    return QORreflectArrayNewArray(env, componentType, length);
}

jobject JNICALL Java_java_lang_reflect_Array_multiNewArray(JNIEnv* env, jclass, jclass componentType,
                                                           jintArray dimensions) {
    return QORreflectArrayMultiNewArray(env, componentType, dimensions);
}
}
