// vm.cpp: the VM interface of the class-library natives (see vm.h).
#include "native/vm.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/link.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/preloader.h"
#include "gc/alloc.h"
#include "gc/collect.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "interpreter/frameiter.h"
#include "interpreter/javamath.h"
#include "jni/jnienv.h"
#include "porting/io.h"
#include "porting/sysstate.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/vmexit.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/stacktrace.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "runtime/utils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// ---- Version and inert hooks ------------------------------------------------------

jint QORvmGetInterfaceVersion(void) { return QOR_VM_INTERFACE_VERSION; }

void QORvmTraceInstructions(jboolean on) { (void)on; }

void QORvmTraceMethodCalls(jboolean on) { (void)on; }

QORWord QORvmIdentityStub(QORWord word) { return word; }

jint QORvmTrueStub(void) { return 1; }

// The version must equal one of the three known codes exactly. This is no range test, so a number
// lying between two of them gets false.
jboolean QORvmIsSupportedJNIVersion(jint version) {
    uint32_t v = (uint32_t)version;
    return v == QOR_VM_JNI_VERSION_1_1 || v == QOR_VM_JNI_VERSION_1_2 || v == QOR_VM_JNI_VERSION_1_4;
}

// A number compared with itself gives 0. NaN is unordered even against itself, so it takes the
// third argument, -1, as its result and the test becomes true.
jboolean QORvmIsNaN(jdouble d) { return QORdoubleCompare(d, d, -1) != 0; }

// ---- Memory and collection ---------------------------------------------------------

jlong QORvmMaxMemory(void) { return (jlong)QORglobals.heapState.heapMaxBytes; }

jlong QORvmTotalMemory(void) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    // The value returned on entering is kept and handed to the matching leave call, so the two
    // must stay paired around the heap query.
    int entered = QORjniEnterUnsafe(ee);
    int64_t bytes = QORgcTotalMemory(ee);
    QORjniLeaveUnsafe(ee, entered);
    return bytes;
}

jlong QORvmFreeMemory(void) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    int entered = QORjniEnterUnsafe(ee);
    int64_t bytes = QORgcFreeMemory(ee);
    QORjniLeaveUnsafe(ee, entered);
    return bytes;
}

void QORvmGC(void) { (void)QORgcRunFullCollection(QORthreadCurrentEE()); }

// Runs a collection sized by the request, then reports the free memory that results. Bit 0 of
// flags asks for the largest possible request, whatever bytes says.
jlong QORvmGCAndFreeMemory(jint flags, jlong bytes) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    // The request is 32 bits wide, so anything that does not fit becomes UINT32_MAX rather than
    // being truncated. With flags 0, bytes 4096 stays 4096, while -1 and 5000000000 both become
    // UINT32_MAX.
    uint32_t request = (flags & 1) || bytes < 0 || bytes > (jlong)UINT32_MAX ? UINT32_MAX : (uint32_t)bytes;
    int entered = QORjniEnterUnsafe(ee);
    (void)QORgcRunCollectionSafe(ee, request);
    QORjniLeaveUnsafe(ee, entered);
    // QORvmFreeMemory makes its own enter and leave pair, so it is called after this one is
    // closed. Other threads may allocate in between, which makes the result a snapshot.
    return QORvmFreeMemory();
}

jlong QORvmMaxObjectInspectionAge(void) { return QORtimeMillis() - QORgcTimeOfLastFullCollection(); }

// ---- Threads and frames ------------------------------------------------------------

// A new local reference to the Class object of cb (NULL for NULL).
static jclass classRef(QORExecutionEnv* ee, QORClassBlock* cb) {
    // A class block may exist without a Class object, and that also gives NULL, so callers cannot
    // tell it from a missing class.
    if (cb == nullptr || cb->classObjectCell == nullptr)
        return nullptr;
    return (jclass)QORjniNewLocalRef(&ee->jniEnv, (jobject)cb->classObjectCell);
}

jclass QORvmGetCallerClass(JNIEnv* env, int n) {
    QORExecutionEnv* ee = QORjniEE(env);
    return classRef(ee, QORcallerClass(ee, n));
}

// Walks the stack twice: once to learn the array length, then again to fill the array once it is
// allocated.
jobjectArray QORvmGetClassContext(JNIEnv* env) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* classClass = (QORClassBlock*)&java_lang_Class_Classblock;
    QORClassBlock* arrayClass = classClass != nullptr ? QORclassGetArrayClass(ee, classClass) : nullptr;
    if (arrayClass == nullptr) {
        // The lookup may already have raised its own exception. That one is kept, and the general
        // error is thrown just when nothing is pending.
        if (!QORexceptionIsPending(ee))
            QORthrowNoClassDefFoundError(ee, "[Ljava/lang/Class;");
        return nullptr;
    }
    QORJavaFrameIterator it;
    QORframeIterInitAt(&it, ee->javaStack.currentFrame);
    // The fill pass repeats this opening skip from the same starting frame, so both passes begin
    // alike. If the skip fails, count is 0 and the caller gets an empty array, not NULL.
    int count = QORframeIterSkip(&it, 0, 1, 0) ? QORframeIterCount(&it) : 0;

    // The reference cell is made before the thread turns GC-unsafe, so the new array can be stored
    // in it at once and stays reachable after the return to GC-safe.
    QORObjectCell* result = QORjniCreateLocalRef(ee);
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* array = QORgcNewBasicArray(ee, QOR_BASIC_CLASS, arrayClass, count);
    if (array != nullptr) {
        result->ref = (QORWord)array;
        // Filled while GC-unsafe: the walk reads frames only.
        QORframeIterInitAt(&it, ee->javaStack.currentFrame);
        QORWord* elems = (QORWord*)QORarrayElements(array);
        if (QORframeIterSkip(&it, 0, 1, 0)) {
            // Both limits are needed: count keeps writes inside the array, and the iterator ends
            // the loop if the frames run out first.
            for (int i = 0; i < count && QORframeIterSkip(&it, 0, 1, 0); i++) {
                QORClassBlock* cb = QORmethodGetClassBlock(QORframeIterMethod(&it));
                // The barrier takes the slot address and must come before the store to that slot.
                QORgcWriteBarrier(&elems[i]);
                elems[i] = cb->classObjectCell != nullptr ? cb->classObjectCell->ref : 0;
            }
        }
    }
    QORcsBecomeGCSafe(ee);
    // The failure was noted while GC-unsafe, but cleanup and throwing wait until the thread is
    // GC-safe again.
    if (array == nullptr) {
        QORjniDeleteLocalRef(env, (jobject)result);
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    return (jobjectArray)result;
}

// Searches from the innermost frame outwards and returns the loader of the first method whose
// class has one. Frames without a method, and classes with a null or empty loader cell, are passed
// over.
jobject QORvmLatestUserDefinedLoader(JNIEnv* env) {
    QORExecutionEnv* ee = QORjniEE(env);
    for (QORFrame* f = ee->javaStack.currentFrame; f != nullptr; f = QORframePrev(f)) {
        if (f->method == nullptr)
            continue;
        QORClassBlock* cb = QORmethodGetClassBlock(f->method);
        if (cb->loaderCell != nullptr && cb->loaderCell->ref != 0)
            return QORjniNewLocalRef(env, (jobject)cb->loaderCell);
    }
    return nullptr;
}

// ---- Classes -----------------------------------------------------------------------

jclass QORvmFindLoadedClass(JNIEnv* env, jobject loader, jstring name) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (name == nullptr || QORjniDeref(name) == 0)
        return nullptr;
    jsize chars = QORjniGetStringLength(env, name);
    jsize utfLength = QORjniGetStringUTFLength(env, name);
    char local[256];
    char* buf = local;
    // The terminator needs a byte too, so up to 255 bytes of UTF-8 use the stack buffer and 256 or
    // more go to the heap.
    if (utfLength >= (jsize)sizeof local) {
        buf = (char*)malloc((size_t)utfLength + 1);
        if (buf == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            return nullptr;
        }
    }
    // The region is given in UTF-16 characters while the buffer is sized in UTF-8 bytes. The two
    // differ for non-ASCII names, so the lengths must not be swapped.
    QORjniGetStringUTFRegion(env, name, 0, chars, buf);
    buf[utfLength] = '\0';
    jclass result = nullptr;
    if (utfLength > 0) {
        for (char* c = buf; *c != '\0'; c++) {
            if (*c == '.')
                *c = '/';
        }
        int32_t id = QORtypeidNewClassID(ee, buf, (size_t)utfLength);
        if (id >= 0) {
            result = classRef(ee, QORclassLookupLoaded(ee, (uint32_t)id, QORloaderGetRootCell(ee, (QORObjectCell*)loader)));
            // The id is needed just for the lookup and is given back here whether or not a class
            // was found.
            QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
        }
    }
    if (buf != local)
        free(buf);
    return result;
}

jclass QORvmFindClassFromLoader(JNIEnv* env, const char* name, jboolean initialise, jobject loader,
                                jboolean throwError) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* key = QORloaderGetRootCell(ee, (QORObjectCell*)loader);
    QORClassBlock* cb = QORclassLookupByName(ee, name, initialise ? 1 : 0, key, nullptr, throwError ? 1 : 0);
    return cb != nullptr ? classRef(ee, cb) : nullptr;
}

void QORvmResolveClass(JNIEnv* env, jclass cls) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORclassBlockOfJClass(ee, (QORObjectCell*)cls);
    if (cb == nullptr) {
        QORthrowNullPointerException(ee, nullptr);
        return;
    }
    if (!(cb->stateFlags & QOR_CLASS_STATE_LINKED))
        (void)QORclassLink(ee, cb);
}

// The Java names of the primitive types and their type codes. The type ids
// of primitive types are their terse codes, which no class name maps to, so
// the names are matched here rather than made into class type ids.
static const struct {
    const char* name;
    // Serves directly as the class id in the preloader lookup.
    uint32_t terse;
} primitiveNames[] = {
    {"boolean", QOR_TERSE_Z}, {"byte", QOR_TERSE_B}, {"char", QOR_TERSE_C},  {"short", QOR_TERSE_S},
    {"int", QOR_TERSE_I},     {"long", QOR_TERSE_J}, {"float", QOR_TERSE_F}, {"double", QOR_TERSE_D},
    {"void", QOR_TERSE_V},
};

// Matching is exact and case-sensitive: "int" finds its class, while "Int" or "java.lang.Integer"
// gives NULL with no exception raised.
jclass QORvmGetPrimitiveClass(JNIEnv* env, const char* name) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (name == nullptr)
        return nullptr;
    for (const auto& p : primitiveNames) {
        if (strcmp(p.name, name) == 0)
            return classRef(ee, QORpreloaderLookupClass(ee, p.terse, nullptr));
    }
    return nullptr;
}

jboolean QORvmIsInterface(JNIEnv* env, jclass cls) {
    QORClassBlock* cb = QORclassBlockOfJClass(QORjniEE(env), (QORObjectCell*)cls);
    return cb != nullptr && QORclassIsInterface(cb);
}

jobject QORvmAllocateNewArray(JNIEnv* env, jobject ignored, jclass arrayClass, jint length) {
    (void)ignored;
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORclassBlockOfJClass(ee, (QORObjectCell*)arrayClass);
    if (cb == nullptr || !QORclassIsArray(cb)) {
        QORthrowInvalidClassException(ee, "%C", cb);
        return nullptr;
    }
    // Zero is a valid length and yields an empty array.
    if (length < 0) {
        QORthrowNegativeArraySizeException(ee, "%d", (int)length);
        return nullptr;
    }
    QORClassBlock* element = ((QORArrayClassInfo*)cb->constantPool)->elementClass;
    // For a primitive class, methodTableCount holds the basic type code instead of a table size.
    // An int[] class therefore takes its code from the int class, while String[] and int[][] use
    // QOR_BASIC_CLASS because their elements are references.
    uint32_t basicType = QORclassIsPrimitive(element) ? (uint32_t)element->methodTableCount : (uint32_t)QOR_BASIC_CLASS;
    QORObjectCell* result = QORjniCreateLocalRef(ee);
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* array = QORgcNewBasicArray(ee, basicType, cb, length);
    result->ref = (QORWord)array;
    QORcsBecomeGCSafe(ee);
    if (array == nullptr) {
        QORjniDeleteLocalRef(env, (jobject)result);
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    return (jobject)result;
}

// Creates an instance of one class but runs the no-argument constructor of another, as
// deserialization requires. If T extends K and K is the constructor class, T's own constructor is
// not run and the fields T declares keep their zero values.
jobject QORvmAllocateNewObject(JNIEnv* env, jobject ignored, jclass instantiate, jclass constructorClass) {
    (void)ignored;
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* t = QORclassBlockOfJClass(ee, (QORObjectCell*)instantiate);
    QORClassBlock* k = QORclassBlockOfJClass(ee, (QORObjectCell*)constructorClass);
    if (t == nullptr || k == nullptr) {
        QORthrowNullPointerException(ee, nullptr);
        return nullptr;
    }
    if ((t->accessFlags & (QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT)) ||
        t == (QORClassBlock*)&java_lang_Class_Classblock) {
        QORthrowInstantiationException(ee, "%C", t);
        return nullptr;
    }
    // The constructor runs on an object of class T: it must be one of T's own
    // or of a superclass, else it would initialise fields T does not have.
    if (!QORclassIsSubclassOf(ee, t, k)) {
        QORthrowInstantiationException(ee, "%C", t);
        return nullptr;
    }
    // The search covers constructors declared by K itself, and a class with no methods is not
    // searched at all.
    QORMethodBlock* init =
        k->methodCount != 0 ? QORclassFindDeclaredMethodFromLast(k, QORglobals.initMemberID) : nullptr;
    if (init == nullptr) {
        QORthrowNoSuchMethodError(ee, "<init>");
        return nullptr;
    }
    unsigned access = QORmethodAccess(init);
    // Bits 1 and 2 are the public and private flags. When both classes are the same, the
    // constructor must be public: protected (4) masks to 0 and is refused. A superclass
    // constructor need only be accessible from T.
    if ((t == k && (access & 3) != 1) || !QORclassIsMemberAccessibleFrom(ee, t, k, access, 0)) {
        QORthrowIllegalAccessException(ee, "%M", init);
        return nullptr;
    }
    QORObjectCell* result = QORjniCreateLocalRef(ee);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = QORgcNewInstance(ee, t);
    result->ref = (QORWord)obj;
    QORcsBecomeGCSafe(ee);
    if (obj == nullptr) {
        QORjniDeleteLocalRef(env, (jobject)result);
        QORthrowOutOfMemoryError(ee, "allocating receiver-side serialized object");
        return nullptr;
    }
    // The constructor runs Java code that may trigger a collection, so the thread is GC-safe by
    // now and the object is passed through its reference, not through the raw obj pointer.
    QORjniCallVoidMethod(env, (jobject)result, (jmethodID)init);
    // The constructor's exception stays pending for the caller, and the half-built object is
    // dropped.
    if (QORexceptionIsPending(ee)) {
        QORjniDeleteLocalRef(env, (jobject)result);
        return nullptr;
    }
    return (jobject)result;
}

// ---- Native libraries --------------------------------------------------------------

QORWord QORvmLoadLibrary(const char* path) {
    void* handle = QORdynlinkOpen(path);
    if (handle == nullptr) {
        QORthrowUnsatisfiedLinkError(QORthreadCurrentEE(), "%s", path);
        return 0;
    }
    return (QORWord)handle;
}

void* QORvmFindLibraryEntry(QORWord handle, const char* name) {
    return handle != 0 ? QORdynlinkSym((void*)handle, name) : nullptr;
}

void QORvmUnloadLibrary(QORWord handle) {
    if (handle != 0)
        QORdynlinkClose((void*)handle);
}

// ---- Exit, errors and stack traces -------------------------------------------------

jint QORvmOnExit(void (*procedure)(void)) { return QORregisterExitProcedure(procedure); }

void QORvmHalt(jint status) { QORvmExit(status); }

void QORvmFillInStackTraceOutOfMemory(QORExecutionEnv* ee, QORObjectCell* throwableCell) {
    bool wasSafe = QORcsIsGCSafe(ee);
    if (!wasSafe)
        QORcsBecomeGCSafe(ee);
    QORcsBecomeGCUnsafe(ee);
    // The object is reached through its cell after the thread is GC-unsafe, so the address
    // computed from it stays valid until the store. The field constant counts words, not bytes.
    if (throwableCell != nullptr && throwableCell->ref != 0) {
        QORWord* field = (QORWord*)throwableCell->ref + QOR_FIELD_java_lang_Throwable_backtrace;
        QORgcWriteBarrier(field);
        *field = 0;
    }
    // With memory exhausted, the error thrown is one that already exists, so no new object is
    // needed.
    QORthrowPreallocatedOutOfMemoryError(ee);
}

// ---- Errors ----------------------------------------------------------------------

jint QORvmGetLastErrorString(char* buffer, int size) {
    // The size is checked before the cast to size_t, where a negative value would turn into a huge
    // one.
    if (buffer == nullptr || size <= 0)
        return 0;
    return QORioGetLastErrorString(buffer, (size_t)size);
}
