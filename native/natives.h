// natives.h: prefix QORarray / QORstringBuffer, and the exact names that the
// class library's native methods require. Shared declarations of the
// java.lang natives: the checked element copy of reference arrays, and every
// java.lang native this directory defines (the field slots they use come
// from runtime/javafields.h). The calling convention and result codes of fast
// internal natives come from interpreter/qni.h.
//
// Fast internal natives run GC-unsafe on the caller's argument slots; JNI
// natives are entered GC-safe and open their own GC-unsafe windows.
#pragma once

#include "include/jni.h"
#include "interpreter/qni.h"
#include "base/base.h"
#include "runtime/javafields.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORClassBlock;
struct QORArrayObject;

// ---- Array copies (arraycopy.cpp) ----------------------------------------------------

// Copies length reference elements from src[srcPos] to dst[dstPos] one by
// one, storing each that is null or assignable to elementClass and marking
// its card; backwards when src is dst and dstPos >= srcPos. Stops at the
// first element that is not assignable, raising ArrayStoreException (unless
// something is already pending); elements stored before it stay stored.
// Returns 1 when all were copied, else 0. Caller is GC-unsafe and has
// checked the bounds.
[[nodiscard]] int QORarrayCopyObjectsChecked(QORExecutionEnv* ee, QORArrayObject* src, int32_t srcPos, QORArrayObject* dst,
                               int32_t dstPos, QORClassBlock* elementClass, int32_t length);

// System.arraycopy: type checks, then bounds, then the copy. Failures leave
// an exception pending. Entered GC-safe (a JNI native).
extern "C" void JNICALL Java_java_lang_System_arraycopy(JNIEnv* env, jclass clazz, jobject src, jint srcPos,
                                                        jobject dst, jint dstPos, jint length);

// Object.clone: a shallow copy of an array or of a Cloneable instance as a
// new local reference; NULL with CloneNotSupportedException or
// OutOfMemoryError pending. Entered GC-safe.
extern "C" jobject JNICALL Java_java_lang_Object_clone(JNIEnv* env, jobject self);

// ---- Strings (string.cpp) -------------------------------------------------------------

// The common body of the two StringBuffer.append natives: under the
// receiver's monitor, grows the buffer when needed and appends len chars of
// the char[] in charsSlot from offset. Returns args (receiver in slot 0), or
// NULL with an exception pending. Caller is GC-unsafe; may block GC-safe on
// the monitor and may collect (slots are re-read afterwards).
[[nodiscard]] QORWord* QORstringBufferAppendChars(QORExecutionEnv* ee, QORWord* args, QORWord* charsSlot, int32_t offset,
                                    int32_t len);

// The capacity StringBuffer grows to: (oldLength + 1) * 2, 0x7fffffff when
// that overflows, or minimumCapacity when larger. Pure.
int32_t QORstringBufferNewCapacity(int32_t oldLength, int32_t minimumCapacity);

// The String, StringBuffer and ISO 8859-1 converter fast natives. Each is
// called GC-unsafe with the receiver in args[0] and answers a QNI result code.
extern "C" {
int32_t QNIjava_lang_String_equals(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_hashCode(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_indexOf__I(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_indexOf__II(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_indexOf__Ljava_lang_String_2(QORExecutionEnv* ee, QORWord* args,
                                                         QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_indexOf__Ljava_lang_String_2I(QORExecutionEnv* ee, QORWord* args,
                                                          QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_compareTo(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_getChars(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_String_intern(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_StringBuffer_append___3CII(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_StringBuffer_append___3C(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIjava_lang_StringBuffer_expandCapacity(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIost_io_ByteToCharISO8859_11_convert(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
int32_t QNIost_io_CharToByteISO8859_11_convert(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);
}

// ---- java.lang.Class (class.cpp) --------------------------------------------------------

// Queries on the class block of the receiver (a Class object) and the flag
// natives of class loading and initialisation. JNI natives, entered GC-safe;
// objects come back as new local references.
extern "C" {
jstring JNICALL Java_java_lang_Class_getName(JNIEnv* env, jobject self);
jint JNICALL Java_java_lang_Class_getModifiers(JNIEnv* env, jobject self);
jclass JNICALL Java_java_lang_Class_getSuperclass(JNIEnv* env, jobject self);
jclass JNICALL Java_java_lang_Class_getComponentType(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_isArray(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_isPrimitive(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_isInstance(JNIEnv* env, jobject self, jobject obj);
jboolean JNICALL Java_java_lang_Class_isAssignableFrom(JNIEnv* env, jobject self, jclass other);
jobject JNICALL Java_java_lang_Class_getClassLoader0(JNIEnv* env, jobject self);
jobject JNICALL Java_java_lang_Class_getProtectionDomain0(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_desiredAssertionStatus0(JNIEnv* env, jclass clazz, jclass c);
jint JNICALL Java_java_lang_Class_getClassTypeID(JNIEnv* env, jobject self);
jint JNICALL Java_java_lang_Class_getSuperClassTypeID(JNIEnv* env, jobject self);
jint JNICALL Java_java_lang_Class_getNumInterfaces(JNIEnv* env, jobject self);
jint JNICALL Java_java_lang_Class_getInterfaceTypeID(JNIEnv* env, jobject self, jint i);
jboolean JNICALL Java_java_lang_Class_superClassesLoaded(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Class_clearSuperClassesLoadedFlag(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_checkInitializedFlag(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_checkErrorFlag(JNIEnv* env, jobject self);
jboolean JNICALL Java_java_lang_Class_checkInitializingFlag(JNIEnv* env, jobject self, jboolean mine);
void JNICALL Java_java_lang_Class_setInitializingFlag(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Class_clearInitializingFlag(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Class_setInitializedFlag(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Class_setErrorFlag(JNIEnv* env, jobject self);
}

// The member lookups of Class (the searches are reflect/reflect.h's; which is
// QOR_REFLECT_PUBLIC or QOR_REFLECT_DECLARED) and its member classes. JNI
// natives, entered GC-safe; each result is a new local reference, or NULL
// with the search's exception pending (getDeclaringClass: also NULL for a
// class that is no member class).
extern "C" {
jobject JNICALL Java_java_lang_Class_getMethod0(JNIEnv* env, jobject self, jstring name, jobjectArray params,
                                                jint which);
jobjectArray JNICALL Java_java_lang_Class_getMethods0(JNIEnv* env, jobject self, jint which);
jobject JNICALL Java_java_lang_Class_getConstructor0(JNIEnv* env, jobject self, jobjectArray params, jint which);
jobjectArray JNICALL Java_java_lang_Class_getConstructors0(JNIEnv* env, jobject self, jint which);
jobject JNICALL Java_java_lang_Class_getField0(JNIEnv* env, jobject self, jstring name, jint which);
jobjectArray JNICALL Java_java_lang_Class_getFields0(JNIEnv* env, jobject self, jint which);
jclass JNICALL Java_java_lang_Class_getDeclaringClass(JNIEnv* env, jobject self);
jobjectArray JNICALL Java_java_lang_Class_getDeclaredClasses0(JNIEnv* env, jobject self);
}

// ---- Runtime, System and small java.lang natives (runtime.cpp) ---------------------------

// JNI natives, entered GC-safe. The Float and Double natives move raw bits;
// floatToIntBits and doubleToLongBits fold every NaN into the canonical one.
extern "C" {
void JNICALL Java_java_lang_Runtime_gc(JNIEnv* env, jobject self);
jlong JNICALL Java_java_lang_Runtime_freeMemory(JNIEnv* env, jobject self);
jlong JNICALL Java_java_lang_Runtime_totalMemory(JNIEnv* env, jobject self);
jlong JNICALL Java_java_lang_Runtime_maxMemory(JNIEnv* env, jobject self);
void JNICALL Java_java_lang_Runtime_traceInstructions(JNIEnv* env, jobject self, jboolean on);
void JNICALL Java_java_lang_Runtime_traceMethodCalls(JNIEnv* env, jobject self, jboolean on);
void JNICALL Java_java_lang_Runtime_runFinalization0(JNIEnv* env, jclass clazz);
void JNICALL Java_java_lang_Shutdown_runAllFinalizers(JNIEnv* env, jclass clazz);
void JNICALL Java_java_lang_ref_Finalizer_invokeFinalizeMethod(JNIEnv* env, jclass clazz, jobject obj);
jlong JNICALL Java_java_lang_System_currentTimeMillis(JNIEnv* env, jclass clazz);
void JNICALL Java_java_lang_System_setIn0(JNIEnv* env, jclass system, jobject in);
void JNICALL Java_java_lang_System_setOut0(JNIEnv* env, jclass system, jobject out);
void JNICALL Java_java_lang_System_setErr0(JNIEnv* env, jclass system, jobject err);
jstring JNICALL Java_java_lang_System_mapLibraryName(JNIEnv* env, jclass clazz, jstring name);
jint JNICALL Java_java_lang_System_identityHashCode(JNIEnv* env, jclass clazz, jobject obj);
jint JNICALL Java_java_lang_Float_floatToRawIntBits(JNIEnv* env, jclass clazz, jfloat f);
jfloat JNICALL Java_java_lang_Float_intBitsToFloat(JNIEnv* env, jclass clazz, jint bits);
jint JNICALL Java_java_lang_Float_floatToIntBits(JNIEnv* env, jclass clazz, jfloat f);
jlong JNICALL Java_java_lang_Double_doubleToRawLongBits(JNIEnv* env, jclass clazz, jdouble d);
jdouble JNICALL Java_java_lang_Double_longBitsToDouble(JNIEnv* env, jclass clazz, jlong bits);
jlong JNICALL Java_java_lang_Double_doubleToLongBits(JNIEnv* env, jclass clazz, jdouble d);
jboolean JNICALL Java_java_lang_Compiler_compileClass(JNIEnv* env, jclass clazz, jclass target);
jboolean JNICALL Java_java_lang_Compiler_compileClasses(JNIEnv* env, jclass clazz, jstring names);
jobject JNICALL Java_java_lang_Compiler_command(JNIEnv* env, jclass clazz, jobject any);
void JNICALL Java_java_lang_Compiler_enable(JNIEnv* env, jclass clazz);
void JNICALL Java_java_lang_Compiler_disable(JNIEnv* env, jclass clazz);
jobject JNICALL Java_java_lang_Throwable_fillInStackTrace(JNIEnv* env, jobject self);
jint JNICALL Java_java_lang_Throwable_getStackTraceDepth(JNIEnv* env, jobject self);
jlong JNICALL Java_ost_misc_GC_maxObjectInspectionAge(JNIEnv* env, jclass clazz);
}

// ---- java.lang.StrictMath (strictnatives.cpp) ----------------------------------------------

// JNI natives, each one function of the strict maths library (base/strictmath.h)
// on its arguments; init binds atan once more through RegisterNatives.
extern "C" {
void JNICALL Java_java_lang_StrictMath_init(JNIEnv* env, jclass clazz);
jdouble JNICALL Java_java_lang_StrictMath_sin(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_cos(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_tan(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_asin(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_acos(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_atan(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_atan2(JNIEnv* env, jclass clazz, jdouble y, jdouble x);
jdouble JNICALL Java_java_lang_StrictMath_exp(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_log(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_pow(JNIEnv* env, jclass clazz, jdouble a, jdouble b);
jdouble JNICALL Java_java_lang_StrictMath_sqrt(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_IEEEremainder(JNIEnv* env, jclass clazz, jdouble x, jdouble p);
jdouble JNICALL Java_java_lang_StrictMath_floor(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_ceil(JNIEnv* env, jclass clazz, jdouble a);
jdouble JNICALL Java_java_lang_StrictMath_rint(JNIEnv* env, jclass clazz, jdouble a);
}
