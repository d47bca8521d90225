// objectstream.h: prefix QORobjectStream. The natives of ObjectInputStream,
// ObjectOutputStream and ObjectStreamClass: big-endian conversion between
// primitive arrays and bytes, serializable field access by field id, the
// field-id table of a class descriptor, the static-initialiser test,
// allocation through a superclass's constructor and the latest user-defined
// loader. Field ids travel as longs (the id's pointer value, zero-extended).
// Every range is checked against its array before the array is pinned.
#pragma once

#include "include/jni.h"

#include <cstdint>

// ---- Functions ---------------------------------------------------------------------

// The bytes one field of the type code takes in the stream: 1, 2, 4 or 8 for
// the primitive codes, 0 for any other code. Pure.
int QORobjectStreamTypeSize(jchar typeCode);

// True when [pos, pos + count * unit) lies within an array of length bytes
// (count and pos non-negative, no overflow). Pure.
bool QORobjectStreamRangeFits(jint length, jint pos, jint count, jint unit);

extern "C" {
void JNICALL Java_java_io_ObjectStreamClass_initNative(JNIEnv* env, jclass clazz);
jboolean JNICALL Java_java_io_ObjectStreamClass_hasStaticInitializer(JNIEnv* env, jclass clazz, jclass cls);
void JNICALL Java_java_io_ObjectStreamClass_getFieldIDs(JNIEnv* env, jclass clazz, jobjectArray fields,
                                                        jlongArray primFieldIDs, jlongArray objFieldIDs);
void JNICALL Java_java_io_ObjectInputStream_bytesToFloats(JNIEnv* env, jclass clazz, jbyteArray src, jint srcpos,
                                                          jfloatArray dst, jint dstpos, jint n);
void JNICALL Java_java_io_ObjectInputStream_bytesToDoubles(JNIEnv* env, jclass clazz, jbyteArray src, jint srcpos,
                                                           jdoubleArray dst, jint dstpos, jint n);
void JNICALL Java_java_io_ObjectOutputStream_floatsToBytes(JNIEnv* env, jclass clazz, jfloatArray src, jint srcpos,
                                                           jbyteArray dst, jint dstpos, jint n);
void JNICALL Java_java_io_ObjectOutputStream_doublesToBytes(JNIEnv* env, jclass clazz, jdoubleArray src,
                                                            jint srcpos, jbyteArray dst, jint dstpos, jint n);
void JNICALL Java_java_io_ObjectInputStream_setPrimitiveFieldValues(JNIEnv* env, jclass clazz, jobject obj,
                                                                    jlongArray fieldIDs, jcharArray typecodes,
                                                                    jbyteArray data);
void JNICALL Java_java_io_ObjectOutputStream_getPrimitiveFieldValues(JNIEnv* env, jclass clazz, jobject obj,
                                                                     jlongArray fieldIDs, jcharArray typecodes,
                                                                     jbyteArray data);
void JNICALL Java_java_io_ObjectInputStream_setObjectFieldValue(JNIEnv* env, jclass clazz, jobject obj,
                                                                jlong fieldID, jclass type, jobject val);
jobject JNICALL Java_java_io_ObjectOutputStream_getObjectFieldValue(JNIEnv* env, jclass clazz, jobject obj,
                                                                    jlong fieldID);
jobject JNICALL Java_java_io_ObjectInputStream_allocateNewObject(JNIEnv* env, jclass clazz, jclass instantiate,
                                                                 jclass constructorClass);
jobject JNICALL Java_java_io_ObjectInputStream_latestUserDefinedLoader(JNIEnv* env, jclass clazz);
}
