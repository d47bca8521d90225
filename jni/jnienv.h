// jnienv.h: prefix QORjni. The JNI function table and the functions native
// code reaches through it: the JNIEnv embedded in every execution environment,
// JNI local references in JNI frames on the thread's Java stack, global and
// weak global references, the exception functions, FatalError, and the field,
// array, string and object functions (jnifields.cpp, jniarrays.cpp,
// jnistrings.cpp, jniobjects.cpp). Native-method invocation is in
// jni/invoke.h, binding and name mangling in jni/bind.h.
//
// Invariants: a JNI reference is the address of an object cell, or NULL. JNI
// functions are entered and left GC-safe and touch referents only inside
// GC-unsafe windows (QORjniEnterUnsafe / QORjniLeaveUnsafe). Windows nest: a
// window opened while the thread is already GC-unsafe (inside a critical
// array region) leaves the state as it found it. A thread's local references
// are made and deleted only by that thread.
#pragma once

#include "base/base.h"
#include "include/jni.h"
#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"

struct QORObjectCell;
struct QORObjectHeader;
struct QORClassBlock;
struct QORFieldBlock;
struct QORMethodBlock;

// ---- Records ------------------------------------------------------------------

// The exceptions the JNI functions raise themselves.
enum QORJNIExceptionKind {
    QOR_JNIEXC_OUT_OF_MEMORY,
    QOR_JNIEXC_ARRAY_INDEX,
    QOR_JNIEXC_STRING_INDEX,
    QOR_JNIEXC_ARRAY_STORE,
    QOR_JNIEXC_NO_SUCH_FIELD,
    QOR_JNIEXC_NO_SUCH_METHOD,
    QOR_JNIEXC_NO_CLASS_DEF,
    QOR_JNIEXC_ILLEGAL_MONITOR,
    QOR_JNIEXC_UNSATISFIED_LINK,
    QOR_JNIEXC_NULL_POINTER,
    QOR_JNIEXC_KIND_COUNT
};

// ---- Constants -------------------------------------------------------------------

enum {
    QOR_JNI_VERSION = 0x00010004,
};

// Messages of the reference and exception functions.
#define QOR_JNI_MSG_LOCAL_REF_OVERFLOW "Out of memory when expanding local ref table beyond capacity"
#define QOR_JNI_MSG_POP_NON_JNI "can't return reference to non-JNI frame"
#define QOR_JNI_MSG_THROW_NON_THROWABLE "throw an object that is not an instance of java/lang/Throwable"
#define QOR_JNI_MSG_NOT_OWNER "current thread not owner"

// The function table (232 slots, the first four NULL) and the invocation table.
extern const struct JNINativeInterface_ QORjniFunctionTable;
extern const struct JNIInvokeInterface_ QORjniInvokeInterface;

// ---- Environment ------------------------------------------------------------------

// The execution environment of a JNIEnv (no lookup: the JNIEnv is embedded).
static inline QORExecutionEnv* QORjniEE(JNIEnv* env) { return QORthreadEEFromEnv(env); }

// Store the table's address into the JNIEnv / JavaVM word; cannot fail.
void QORjniInitEnv(JNIEnv* env);
void QORjniDestroyEnv(JNIEnv* env);
void QORjniInitVM(JavaVM* vm);
void QORjniDestroyVM(JavaVM* vm);

// GC-unsafe window edges that nest: Enter returns 1 when it made the thread
// GC-unsafe (so Leave must make it GC-safe again), 0 when it already was.
[[nodiscard]] static inline int QORjniEnterUnsafe(QORExecutionEnv* ee) { return QORcsEnterUnsafe(ee) ? 1 : 0; }
static inline void QORjniLeaveUnsafe(QORExecutionEnv* ee, int entered) { QORcsLeaveUnsafe(ee, entered != 0); }

// The referent of a reference (NULL reads as null). Caller is GC-unsafe.
static inline QORWord QORjniDeref(const void* ref) {
    return ref == nullptr ? 0 : *(const QORWord*)ref;
}

// Makes an exception of the given kind pending with msg (NULL: no message)
// through the exception module's throwers; OutOfMemoryError is the
// preallocated one. Called GC-safe.
void QORjniRaise(QORExecutionEnv* ee, QORJNIExceptionKind kind, const char* msg);

// ---- References (jnienv.cpp) --------------------------------------------------------

// A new zeroed slot in owner's current JNI frame: free list, else the next
// word of the chunk, else a new chunk. Failure is a FatalError. GC-safe.
[[nodiscard]] QORObjectCell* QORjniAllocLocalRef(QORExecutionEnv* ee, QORExecutionEnv* owner);
QORObjectCell* QORjniCreateLocalRef(QORExecutionEnv* ee);

jint JNICALL QORjniGetVersion(JNIEnv* env);
jint JNICALL QORjniGetJavaVM(JNIEnv* env, JavaVM** vm);
// 0, or -4 with OutOfMemoryError pending.
jint JNICALL QORjniPushLocalFrame(JNIEnv* env, jint capacity);
// Pops the current JNI frame; result re-created in the frame below (NULL
// when result or its referent is null). A non-JNI frame below is a FatalError.
jobject JNICALL QORjniPopLocalFrame(JNIEnv* env, jobject result);
jint JNICALL QORjniEnsureLocalCapacity(JNIEnv* env, jint capacity);
jobject JNICALL QORjniNewLocalRef(JNIEnv* env, jobject ref);
// Frees a slot of the JNI frame holding it, nulls a native's argument slot,
// ignores any other reference.
void JNICALL QORjniDeleteLocalRef(JNIEnv* env, jobject ref);
// NULL (and OutOfMemoryError pending) when no cell can be had.
jobject JNICALL QORjniNewGlobalRef(JNIEnv* env, jobject ref);
void JNICALL QORjniDeleteGlobalRef(JNIEnv* env, jobject ref);
jweak JNICALL QORjniNewWeakGlobalRef(JNIEnv* env, jobject ref);
void JNICALL QORjniDeleteWeakGlobalRef(JNIEnv* env, jweak ref);
jboolean JNICALL QORjniIsSameObject(JNIEnv* env, jobject a, jobject b);

// ---- Exceptions (jnienv.cpp) ----------------------------------------------------------

// Throw of NULL or of a non-Throwable is a FatalError. Returns 0.
jint JNICALL QORjniThrow(JNIEnv* env, jthrowable obj);
// 0 thrown, -1 no constructor or failed construction, -4 no local capacity.
jint JNICALL QORjniThrowNew(JNIEnv* env, jclass clazz, const char* msg);
jthrowable JNICALL QORjniExceptionOccurred(JNIEnv* env);
void JNICALL QORjniExceptionDescribe(JNIEnv* env);
void JNICALL QORjniExceptionClear(JNIEnv* env);
jboolean JNICALL QORjniExceptionCheck(JNIEnv* env);
// Prints "JNI FATAL ERROR: %s\n" and ends the process with status 1.
[[noreturn]] void JNICALL QORjniFatalError(JNIEnv* env, const char* msg);
// The class block of a class reference for the JNI function named; a null
// reference (or one that holds null) is a FatalError "<function> of a null
// class" rather than a crash.
QORClassBlock* QORjniClassArgument(JNIEnv* env, jclass clazz, const char* function);
// A FatalError "<function> of a null object" when obj is NULL or holds null.
void QORjniRequireObject(JNIEnv* env, jobject obj, const char* function);

// ---- Fields (jnifields.cpp) --------------------------------------------------------------

jfieldID JNICALL QORjniGetFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
jfieldID JNICALL QORjniGetStaticFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig);

#define QOR_JNI_FIELD_TYPES(X)                                  \
    X(Object, jobject) X(Boolean, jboolean) X(Byte, jbyte)      \
    X(Char, jchar) X(Short, jshort) X(Int, jint) X(Long, jlong) \
    X(Float, jfloat) X(Double, jdouble)

#define QOR_JNI_DECLARE_FIELD_(Name, Type)                                                  \
    Type JNICALL QORjniGet##Name##Field(JNIEnv* env, jobject obj, jfieldID id);             \
    void JNICALL QORjniSet##Name##Field(JNIEnv* env, jobject obj, jfieldID id, Type value); \
    Type JNICALL QORjniGetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID id);      \
    void JNICALL QORjniSetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID id, Type value);
QOR_JNI_FIELD_TYPES(QOR_JNI_DECLARE_FIELD_)
#undef QOR_JNI_DECLARE_FIELD_

// ---- Arrays (jniarrays.cpp) -----------------------------------------------------------------

#define QOR_JNI_PRIMITIVE_TYPES(X)                                                       \
    X(Boolean, jboolean, 4) X(Byte, jbyte, 8) X(Char, jchar, 5) X(Short, jshort, 9)      \
    X(Int, jint, 10) X(Long, jlong, 11) X(Float, jfloat, 6) X(Double, jdouble, 7)

jsize JNICALL QORjniGetArrayLength(JNIEnv* env, jarray array);
jobjectArray JNICALL QORjniNewObjectArray(JNIEnv* env, jsize length, jclass elementClass, jobject init);
jobject JNICALL QORjniGetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index);
void JNICALL QORjniSetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value);

#define QOR_JNI_DECLARE_ARRAY_(Name, Type, code)                                                      \
    Type##Array JNICALL QORjniNew##Name##Array(JNIEnv* env, jsize length);                              \
    Type* JNICALL QORjniGet##Name##ArrayElements(JNIEnv* env, Type##Array array, jboolean* isCopy);     \
    void JNICALL QORjniRelease##Name##ArrayElements(JNIEnv* env, Type##Array array, Type* elems,       \
                                                    jint mode);                                        \
    void JNICALL QORjniGet##Name##ArrayRegion(JNIEnv* env, Type##Array array, jsize start, jsize len,  \
                                              Type* buf);                                              \
    void JNICALL QORjniSet##Name##ArrayRegion(JNIEnv* env, Type##Array array, jsize start, jsize len,  \
                                              const Type* buf);
QOR_JNI_PRIMITIVE_TYPES(QOR_JNI_DECLARE_ARRAY_)
#undef QOR_JNI_DECLARE_ARRAY_

// The thread stays GC-unsafe from Get to the matching Release (except for
// long and double arrays, whose elements are copied).
void* JNICALL QORjniGetPrimitiveArrayCritical(JNIEnv* env, jarray array, jboolean* isCopy);
void JNICALL QORjniReleasePrimitiveArrayCritical(JNIEnv* env, jarray array, void* elems, jint mode);

// Makes a primitive array of basic type code 4 to 11 into a new local
// reference of ee; NULL with OutOfMemoryError pending. GC-safe.
jarray QORjniNewPrimitiveArray(QORExecutionEnv* ee, uint32_t basicType, jsize length);

// The built-in image's one-dimensional array class of a basic type code, or
// NULL when the image is not linked.
QORClassBlock* QORjniPrimitiveArrayClass(uint32_t basicType);

// ---- Strings (jnistrings.cpp) -----------------------------------------------------------------

jstring JNICALL QORjniNewString(JNIEnv* env, const jchar* chars, jsize count);
jsize JNICALL QORjniGetStringLength(JNIEnv* env, jstring str);
const jchar* JNICALL QORjniGetStringChars(JNIEnv* env, jstring str, jboolean* isCopy);
void JNICALL QORjniReleaseStringChars(JNIEnv* env, jstring str, const jchar* chars);
jstring JNICALL QORjniNewStringUTF(JNIEnv* env, const char* utf);
jsize JNICALL QORjniGetStringUTFLength(JNIEnv* env, jstring str);
const char* JNICALL QORjniGetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy);
void JNICALL QORjniReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars);
void JNICALL QORjniGetStringRegion(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf);
void JNICALL QORjniGetStringUTFRegion(JNIEnv* env, jstring str, jsize start, jsize len, char* buf);

// Slots of java.lang.String's value, offset and count fields (instance word
// indexes, header included) in the built-in image, or NULL when the image is
// not linked.
[[nodiscard]] const uint16_t* QORjniStringFieldSlots(void);

// ---- Calling Java methods (jniobjects.cpp) ---------------------------------------------------
// Every Call function runs through the method-call core (jni/callcore.h). A
// method whose return type differs from the function's is a FatalError.

#define QOR_JNI_CALL_TYPES(X)                                                                       \
    X(Object, jobject, l, 11) X(Boolean, jboolean, z, 10) X(Byte, jbyte, b, 7) X(Char, jchar, c, 5) \
    X(Short, jshort, s, 4) X(Int, jint, i, 3) X(Long, jlong, j, 6) X(Float, jfloat, f, 8)           \
    X(Double, jdouble, d, 9)

#define QOR_JNI_DECLARE_CALLS_(Name, Type, member, code)                                                       \
    Type JNICALL QORjniCall##Name##Method(JNIEnv* env, jobject obj, jmethodID mid, ...);                        \
    Type JNICALL QORjniCall##Name##MethodV(JNIEnv* env, jobject obj, jmethodID mid, va_list args);              \
    Type JNICALL QORjniCall##Name##MethodA(JNIEnv* env, jobject obj, jmethodID mid, const jvalue* args);        \
    Type JNICALL QORjniCallNonvirtual##Name##Method(JNIEnv* env, jobject obj, jclass clazz, jmethodID mid, ...); \
    Type JNICALL QORjniCallNonvirtual##Name##MethodV(JNIEnv* env, jobject obj, jclass clazz, jmethodID mid,     \
                                                     va_list args);                                             \
    Type JNICALL QORjniCallNonvirtual##Name##MethodA(JNIEnv* env, jobject obj, jclass clazz, jmethodID mid,     \
                                                     const jvalue* args);                                       \
    Type JNICALL QORjniCallStatic##Name##Method(JNIEnv* env, jclass clazz, jmethodID mid, ...);                 \
    Type JNICALL QORjniCallStatic##Name##MethodV(JNIEnv* env, jclass clazz, jmethodID mid, va_list args);       \
    Type JNICALL QORjniCallStatic##Name##MethodA(JNIEnv* env, jclass clazz, jmethodID mid, const jvalue* args);
QOR_JNI_CALL_TYPES(QOR_JNI_DECLARE_CALLS_)
#undef QOR_JNI_DECLARE_CALLS_
void JNICALL QORjniCallVoidMethod(JNIEnv* env, jobject obj, jmethodID mid, ...);
void JNICALL QORjniCallVoidMethodV(JNIEnv* env, jobject obj, jmethodID mid, va_list args);
void JNICALL QORjniCallVoidMethodA(JNIEnv* env, jobject obj, jmethodID mid, const jvalue* args);
void JNICALL QORjniCallNonvirtualVoidMethod(JNIEnv* env, jobject obj, jclass clazz, jmethodID mid, ...);
void JNICALL QORjniCallNonvirtualVoidMethodV(JNIEnv* env, jobject obj, jclass clazz, jmethodID mid, va_list args);
void JNICALL QORjniCallNonvirtualVoidMethodA(JNIEnv* env, jobject obj, jclass clazz, jmethodID mid,
                                             const jvalue* args);
void JNICALL QORjniCallStaticVoidMethod(JNIEnv* env, jclass clazz, jmethodID mid, ...);
void JNICALL QORjniCallStaticVoidMethodV(JNIEnv* env, jclass clazz, jmethodID mid, va_list args);
void JNICALL QORjniCallStaticVoidMethodA(JNIEnv* env, jclass clazz, jmethodID mid, const jvalue* args);

// Method ids: NULL with NoSuchMethodError (or the class's initialisation
// error) pending.
jmethodID JNICALL QORjniGetMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
jmethodID JNICALL QORjniGetStaticMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig);
// A new uninitialised instance (InstantiationException for interfaces and
// abstract classes); NewObject runs a constructor of that very class on it.
jobject JNICALL QORjniAllocObject(JNIEnv* env, jclass clazz);
jobject JNICALL QORjniNewObject(JNIEnv* env, jclass clazz, jmethodID ctor, ...);
jobject JNICALL QORjniNewObjectV(JNIEnv* env, jclass clazz, jmethodID ctor, va_list args);
jobject JNICALL QORjniNewObjectA(JNIEnv* env, jclass clazz, jmethodID ctor, const jvalue* args);

// ---- Classes and objects (jniobjects.cpp) -----------------------------------------------------------

jclass JNICALL QORjniDefineClass(JNIEnv* env, const char* name, jobject loader, const jbyte* buf, jsize len);

// The worker of DefineClass and ClassLoader.defineClass: defines a class
// from class-file bytes for the loader (NULL: the boot loader) with the
// protection domain (or NULL) and enters it in the defining loader's cache:
// a local reference to the new Class, or NULL with the creation's error
// pending (LinkageError for a second class of the name in that loader or
// one that breaks a loader constraint).
jclass QORjniDefineClassInDomain(JNIEnv* env, const char* name, jobject loader, const jbyte* bytes, jsize length,
                                 jobject protectionDomain);

jclass JNICALL QORjniFindClass(JNIEnv* env, const char* name);
jmethodID JNICALL QORjniFromReflectedMethod(JNIEnv* env, jobject method);
jfieldID JNICALL QORjniFromReflectedField(JNIEnv* env, jobject field);
jobject JNICALL QORjniToReflectedMethod(JNIEnv* env, jclass cls, jmethodID method, jboolean isStatic);
jobject JNICALL QORjniToReflectedField(JNIEnv* env, jclass cls, jfieldID field, jboolean isStatic);
jclass JNICALL QORjniGetSuperclass(JNIEnv* env, jclass clazz);
jboolean JNICALL QORjniIsAssignableFrom(JNIEnv* env, jclass sub, jclass sup);
jclass JNICALL QORjniGetObjectClass(JNIEnv* env, jobject obj);
jboolean JNICALL QORjniIsInstanceOf(JNIEnv* env, jobject obj, jclass clazz);
jint JNICALL QORjniMonitorEnter(JNIEnv* env, jobject obj);
jint JNICALL QORjniMonitorExit(JNIEnv* env, jobject obj);
jobject JNICALL QORjniNewDirectByteBuffer(JNIEnv* env, void* address, jlong capacity);
void* JNICALL QORjniGetDirectBufferAddress(JNIEnv* env, jobject buf);
jlong JNICALL QORjniGetDirectBufferCapacity(JNIEnv* env, jobject buf);
int QORjniLookupDirectBufferClasses(JNIEnv* env);
int QORjniInitDirectBufferSupport(JNIEnv* env);

// 1 when the class is java.lang.Throwable of the boot loader or a subclass
// of it, found by name on the superclass chain: Throw's test when no
// well-known Throwable class is installed. Pure.
int QORjniIsThrowableClass(const QORClassBlock* cb);
