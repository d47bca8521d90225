// array.h: prefix QORreflectArray (and the exact native names the class
// library binds). The natives of java.lang.reflect.Array and the workers
// behind them (array.cpp): lengths, typed element access with Java's
// widening rules, boxing and unboxing through the wrappers, and new arrays
// of one or more dimensions. The widening rule itself and array creation
// come from reflect/reflect.h.
#pragma once

#include "include/jni.h"
#include "base/base.h"

// ---- Workers (array.cpp) -----------------------------------------------------------------------
// JNI workers behind the Array natives; env first, array and class arguments
// are JNI references. Every failure leaves one exception pending and gives
// 0 or NULL with nothing stored. Entered and left GC-safe.

// The length; NullPointerException "Array.getLength()" or
// IllegalArgumentException "object not of array type".
jint QORreflectArrayGetLength(JNIEnv* env, jobject array);
// Element index of a primitive array widened to type wanted (4..11), in the
// unwrapped form (float and double as their bits).
int64_t QORreflectArrayGetPrimitive(JNIEnv* env, jobject array, jint index, uint32_t wanted);
// Stores value of type given (4..11) widened to the element type.
void QORreflectArraySetPrimitive(JNIEnv* env, jobject array, jint index, int64_t value, uint32_t given);
// Element index as an object (primitive elements in a new wrapper); a null
// element gives NULL.
jobject QORreflectArrayGet(JNIEnv* env, jobject array, jint index);
// Stores value (unwrapped for a primitive array).
void QORreflectArraySet(JNIEnv* env, jobject array, jint index, jobject value);
// A new one-dimensional array of componentType.
jobject QORreflectArrayNewArray(JNIEnv* env, jclass componentType, jint length);
// A new array of dimensions.length dimensions over componentType; levels
// below the first zero length are not made.
jobject QORreflectArrayMultiNewArray(JNIEnv* env, jclass componentType, jintArray dimensions);

extern "C" {
void JNICALL Java_java_lang_reflect_Array_init(JNIEnv* env, jclass cls);
jint JNICALL Java_java_lang_reflect_Array_getLength(JNIEnv* env, jclass cls, jobject array);
jobject JNICALL Java_java_lang_reflect_Array_get(JNIEnv* env, jclass cls, jobject array, jint index);
void JNICALL Java_java_lang_reflect_Array_set(JNIEnv* env, jclass cls, jobject array, jint index, jobject value);
jboolean JNICALL Java_java_lang_reflect_Array_getBoolean(JNIEnv* env, jclass cls, jobject array, jint index);
jchar JNICALL Java_java_lang_reflect_Array_getChar(JNIEnv* env, jclass cls, jobject array, jint index);
jfloat JNICALL Java_java_lang_reflect_Array_getFloat(JNIEnv* env, jclass cls, jobject array, jint index);
jdouble JNICALL Java_java_lang_reflect_Array_getDouble(JNIEnv* env, jclass cls, jobject array, jint index);
jbyte JNICALL Java_java_lang_reflect_Array_getByte(JNIEnv* env, jclass cls, jobject array, jint index);
jshort JNICALL Java_java_lang_reflect_Array_getShort(JNIEnv* env, jclass cls, jobject array, jint index);
jint JNICALL Java_java_lang_reflect_Array_getInt(JNIEnv* env, jclass cls, jobject array, jint index);
jlong JNICALL Java_java_lang_reflect_Array_getLong(JNIEnv* env, jclass cls, jobject array, jint index);
void JNICALL Java_java_lang_reflect_Array_setBoolean(JNIEnv* env, jclass cls, jobject array, jint index, jboolean v);
void JNICALL Java_java_lang_reflect_Array_setChar(JNIEnv* env, jclass cls, jobject array, jint index, jchar v);
void JNICALL Java_java_lang_reflect_Array_setFloat(JNIEnv* env, jclass cls, jobject array, jint index, jfloat v);
void JNICALL Java_java_lang_reflect_Array_setDouble(JNIEnv* env, jclass cls, jobject array, jint index, jdouble v);
void JNICALL Java_java_lang_reflect_Array_setByte(JNIEnv* env, jclass cls, jobject array, jint index, jbyte v);
void JNICALL Java_java_lang_reflect_Array_setShort(JNIEnv* env, jclass cls, jobject array, jint index, jshort v);
void JNICALL Java_java_lang_reflect_Array_setInt(JNIEnv* env, jclass cls, jobject array, jint index, jint v);
void JNICALL Java_java_lang_reflect_Array_setLong(JNIEnv* env, jclass cls, jobject array, jint index, jlong v);
jobject JNICALL Java_java_lang_reflect_Array_newArray(JNIEnv* env, jclass cls, jclass componentType, jint length);
jobject JNICALL Java_java_lang_reflect_Array_multiNewArray(JNIEnv* env, jclass cls, jclass componentType,
                                                           jintArray dimensions);
}
