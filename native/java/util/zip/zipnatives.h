// zipnatives.h: the JNI natives of java.util.zip (Inflater, Deflater, CRC32,
// Adler32, ZipFile, ZipEntry) and java.util.jar.JarFile, by their exact
// names, and the ids they cache.
//
// Inflater and Deflater keep one zlib stream record per object, handed to
// Java as the long field strm; ZipFile keeps the archive reader's record in
// jzfile and passes entry records as long handles. All natives are entered
// GC-safe and reach Java data only through the JNI function table.
#pragma once

#include "include/jni.h"

// ---- Records ------------------------------------------------------------------

// The field ids these natives cache, each set by its class's initIDs before
// any other native of the class runs.
struct QORZipNativeIDs {
    jfieldID inflaterStrm, inflaterNeedDict, inflaterFinished, inflaterBuf, inflaterOff, inflaterLen;
    jfieldID deflaterStrm, deflaterLevel, deflaterStrategy, deflaterSetParams, deflaterFinish,
        deflaterFinished, deflaterBuf, deflaterOff, deflaterLen;
    jfieldID zipFileJzfile;
    jfieldID entryName, entryTime, entryCrc, entrySize, entryCsize, entryMethod, entryExtra, entryComment;
};

// ---- Cached ids -------------------------------------------------------------------

extern QORZipNativeIDs QORzipNativeIDs;

// The number of Inflater and Deflater streams begun and not yet ended (the
// live list of compress.cpp, which keeps every such stream reachable).
int QORzipLiveStreamCount(void);

// ---- Inflater ---------------------------------------------------------------------

extern "C" {
JNIEXPORT void JNICALL Java_java_util_zip_Inflater_initIDs(JNIEnv* env, jclass cls);
JNIEXPORT jlong JNICALL Java_java_util_zip_Inflater_init(JNIEnv* env, jclass cls, jboolean nowrap);
JNIEXPORT void JNICALL Java_java_util_zip_Inflater_setDictionary(JNIEnv* env, jclass cls, jlong strm, jbyteArray b,
                                                                 jint off, jint len);
JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_inflateBytes(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                                jint len);
JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_getAdler(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_getTotalIn(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_getTotalOut(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT void JNICALL Java_java_util_zip_Inflater_reset(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT void JNICALL Java_java_util_zip_Inflater_end(JNIEnv* env, jclass cls, jlong strm);

// ---- Deflater ---------------------------------------------------------------------

JNIEXPORT void JNICALL Java_java_util_zip_Deflater_initIDs(JNIEnv* env, jclass cls);
JNIEXPORT jlong JNICALL Java_java_util_zip_Deflater_init(JNIEnv* env, jclass cls, jint level, jint strategy,
                                                         jboolean nowrap);
JNIEXPORT void JNICALL Java_java_util_zip_Deflater_setDictionary(JNIEnv* env, jclass cls, jlong strm, jbyteArray b,
                                                                 jint off, jint len);
JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_deflateBytes(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                                jint len);
JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_getAdler(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_getTotalIn(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_getTotalOut(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT void JNICALL Java_java_util_zip_Deflater_reset(JNIEnv* env, jclass cls, jlong strm);
JNIEXPORT void JNICALL Java_java_util_zip_Deflater_end(JNIEnv* env, jclass cls, jlong strm);

// ---- Checksums ---------------------------------------------------------------------

JNIEXPORT void JNICALL Java_java_util_zip_CRC32_init(JNIEnv* env, jclass cls);
JNIEXPORT jint JNICALL Java_java_util_zip_CRC32_update(JNIEnv* env, jclass cls, jint crc, jint b);
JNIEXPORT jint JNICALL Java_java_util_zip_CRC32_updateBytes(JNIEnv* env, jclass cls, jint crc, jbyteArray b,
                                                            jint off, jint len);
JNIEXPORT jint JNICALL Java_java_util_zip_Adler32_update(JNIEnv* env, jclass cls, jint adler, jint b);
JNIEXPORT jint JNICALL Java_java_util_zip_Adler32_updateBytes(JNIEnv* env, jclass cls, jint adler, jbyteArray b,
                                                              jint off, jint len);
}

// ---- ZipFile, ZipEntry and JarFile ----------------------------------------------------

// Raises java.util.zip.ZipException with message (NULL: no message).
void QORzipThrowZipException(JNIEnv* env, const char* message);

extern "C" {
JNIEXPORT void JNICALL Java_java_util_zip_ZipFile_initIDs(JNIEnv* env, jclass cls);
JNIEXPORT jlong JNICALL Java_java_util_zip_ZipFile_open(JNIEnv* env, jclass cls, jstring name, jint mode,
                                                        jlong lastModified);
JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getTotal(JNIEnv* env, jclass cls, jlong zip);
JNIEXPORT jlong JNICALL Java_java_util_zip_ZipFile_getEntry(JNIEnv* env, jclass cls, jlong zip, jstring name);
JNIEXPORT jlong JNICALL Java_java_util_zip_ZipFile_getNextEntry(JNIEnv* env, jclass cls, jlong zip, jint i);
JNIEXPORT void JNICALL Java_java_util_zip_ZipFile_freeEntry(JNIEnv* env, jclass cls, jlong zip, jlong entry);
JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getMethod(JNIEnv* env, jclass cls, jlong entry);
JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getCSize(JNIEnv* env, jclass cls, jlong entry);
JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getSize(JNIEnv* env, jclass cls, jlong entry);
JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_read(JNIEnv* env, jclass cls, jlong zip, jlong entry, jint pos,
                                                       jbyteArray b, jint off, jint len);
JNIEXPORT void JNICALL Java_java_util_zip_ZipFile_close(JNIEnv* env, jclass cls, jlong zip);
JNIEXPORT jstring JNICALL Java_java_util_zip_ZipFile_getZipMessage(JNIEnv* env, jclass cls, jlong zip);
JNIEXPORT jobjectArray JNICALL Java_java_util_jar_JarFile_getMetaInfEntryNames(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_java_util_zip_ZipEntry_initIDs(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_java_util_zip_ZipEntry_initFields(JNIEnv* env, jobject self, jlong entry);
}
