// zipfile.cpp: the natives of java.util.zip.ZipFile, ZipEntry and
// java.util.jar.JarFile over the VM's archive reader (see zipnatives.h).
//
// A ZipFile holds the reader's archive record in its jzfile long; entry
// handles are addresses of the reader's entry records.
#include "native/java/util/zip/zipnatives.h"

#include "classes/zip.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Helpers ---------------------------------------------------------------------

static QORZipFile* zipOf(jlong handle) { return (QORZipFile*)(uintptr_t)(uint64_t)handle; }
// The handle is the record's address widened to 64 bits, so handle 0 turns back into a null
// pointer. None of these casts checks the value, which means each native relies on Java passing a
// handle that is still live.
static QORZipEntry* entryOf(jlong handle) { return (QORZipEntry*)(uintptr_t)(uint64_t)handle; }
static jlong handleOf(const void* p) { return (jlong)(uint64_t)(uintptr_t)p; }

// ThrowNew only marks the exception as pending and control comes back here, so each caller must
// return straight afterwards. If the class can't be found, the error raised by FindClass stays
// pending in its place. A null msg gives an exception without detail text.
static void throwByName(JNIEnv* env, const char* className, const char* msg) {
    jclass cls = (*env)->FindClass(env, className);
    if (cls != nullptr) {
        (*env)->ThrowNew(env, cls, msg);
        (*env)->DeleteLocalRef(env, cls);
    }
}

void QORzipThrowZipException(JNIEnv* env, const char* message) {
    throwByName(env, "java/util/zip/ZipException", message);
}

// Each thread's read buffer.
enum : int { ZIP_READ_BUFFER_SIZE = 8192 };
// Allocated by the thread's first read and reused by its later ones. Archive data lands here while
// the archive is locked and is copied into the Java array after the unlock, so no JNI call is made
// under that lock.
static thread_local char* readBuffer;

// ---- ZipFile ------------------------------------------------------------------------

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_ZipFile_initIDs(JNIEnv* env, jclass cls) {
    QORzipNativeIDs.zipFileJzfile = (*env)->GetFieldID(env, cls, "jzfile", "J");
}

// Returns the archive record's address, or 0 with an exception pending. The mode argument is
// unnamed because it has no effect here.
extern "C" JNIEXPORT jlong JNICALL Java_java_util_zip_ZipFile_open(JNIEnv* env, jclass, jstring name, jint,
                                                                   jlong lastModified) {
    if (name == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "null filename");
        return 0;
    }
    // File names are handed to the OS as their UTF-8 bytes.
    const char* path = (*env)->GetStringUTFChars(env, name, nullptr);
    // GetStringUTFChars has already raised its own exception when it returns null.
    if (path == nullptr)
        return 0;
    const char* message = nullptr;
    // Cleared first, so that an ENOMEM seen afterwards comes from this open and not from an
    // earlier call.
    errno = 0;
    QORZipFile* zip = QORzipOpenGeneric(path, &message, 0, lastModified);
    // Saved before the path is released, because that call may change errno.
    const int savedErrno = errno;
    (*env)->ReleaseStringUTFChars(env, name, path);
    if (zip != nullptr)
        return handleOf(zip);
    // The reader's own message wins over errno. Without one, ENOMEM becomes OutOfMemoryError and
    // any other failure gets the general ZipException text.
    if (message != nullptr)
        QORzipThrowZipException(env, message);
    else if (savedErrno == ENOMEM)
        throwByName(env, "java/lang/OutOfMemoryError", "");
    else
        QORzipThrowZipException(env, "error in opening zip file");
    return 0;
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getTotal(JNIEnv*, jclass, jlong zip) {
    return zipOf(zip)->total;
}

// Looks up an entry by its name in modified UTF-8. A null record becomes handle 0, which tells
// Java that there is no such entry, and no exception is raised for it.
extern "C" JNIEXPORT jlong JNICALL Java_java_util_zip_ZipFile_getEntry(JNIEnv* env, jclass, jlong zip, jstring name) {
    // Two lengths are needed: ulen counts UTF-16 units and bounds the region to copy, while len
    // counts encoded bytes and sizes the buffer. A name of one accented Latin letter has ulen 1
    // and len 2.
    const jsize ulen = (*env)->GetStringLength(env, name);
    const jsize len = (*env)->GetStringUTFLength(env, name);
    // Holds 1024 bytes and the terminator, so len 1024 still fits on the stack and len 1025 goes
    // to malloc.
    char local[1025];
    char* buffer = local;
    if (len > 1024) {
        buffer = (char*)malloc((size_t)len + 1);
        if (buffer == nullptr) {
            throwByName(env, "java/lang/OutOfMemoryError", "");
            return 0;
        }
    }
    (*env)->GetStringUTFRegion(env, name, 0, ulen, buffer);
    buffer[len] = '\0';
    QORZipEntry* entry = QORzipGetEntry(zipOf(zip), buffer);
    // Only a heap buffer may be freed; for short names buffer still points at the stack array.
    if (buffer != local)
        free(buffer);
    return handleOf(entry);
}

extern "C" JNIEXPORT jlong JNICALL Java_java_util_zip_ZipFile_getNextEntry(JNIEnv*, jclass, jlong zip, jint i) {
    return handleOf(QORzipGetEntryByIndex(zipOf(zip), i));
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_ZipFile_freeEntry(JNIEnv*, jclass, jlong zip, jlong entry) {
    QORzipFreeEntry(zipOf(zip), entryOf(entry));
}

// The entry record has no method field in use here: a compressedSize of 0 marks a stored entry
// (method 0), and any other value a deflated one (method 8).
extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getMethod(JNIEnv*, jclass, jlong entry) {
    return entryOf(entry)->compressedSize != 0 ? 8 : 0;
}

// For a stored entry compressedSize is 0, so the plain size is reported as the compressed size
// too. Sizes 0 and 500 give 500, while 120 and 500 give 120.
extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getCSize(JNIEnv*, jclass, jlong entry) {
    const QORZipEntry* e = entryOf(entry);
    return (jint)(e->compressedSize != 0 ? e->compressedSize : e->size);
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_getSize(JNIEnv*, jclass, jlong entry) {
    return (jint)entryOf(entry)->size;
}

// Reads at most one buffer of entry data starting at pos and returns the count read, or -1 with an
// exception pending. Java must loop for longer requests, since a short count is normal.
extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_ZipFile_read(JNIEnv* env, jclass, jlong zipHandle,
                                                                  jlong entryHandle, jint pos, jbyteArray b,
                                                                  jint off, jint len) {
    // Tested before the array, so a zero-length read returns 0 even when b is null.
    if (len == 0)
        return 0;
    if (b == nullptr) {
        throwByName(env, "java/lang/NullPointerException", nullptr);
        return -1;
    }
    const jint length = (*env)->GetArrayLength(env, b);
    // Written as a subtraction because off + len could overflow. With length 10 and len 4 the
    // limit is 6, so off 6 passes and off 7 throws.
    if (off < 0 || len < 0 || off > length - len) {
        throwByName(env, "java/lang/ArrayIndexOutOfBoundsException", nullptr);
        return -1;
    }
    if (readBuffer == nullptr && (readBuffer = (char*)malloc(ZIP_READ_BUFFER_SIZE)) == nullptr) {
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return 0;
    }
    // A request for 20000 bytes is cut to 8192 here, after the bounds check has been made on the
    // full request.
    if (len > ZIP_READ_BUFFER_SIZE)
        len = ZIP_READ_BUFFER_SIZE;
    QORZipFile* zip = zipOf(zipHandle);
    errno = 0;
    // The message is fetched under the same lock as the read, so that another thread's read can't
    // replace it in between. errno is saved before the unlock for a similar reason.
    QORzipLock(zip);
    const jint n = ZIP_Read(zip, entryOf(entryHandle), pos, readBuffer, len);
    const char* msg = zip->message;
    const int savedErrno = errno;
    QORzipUnlock(zip);
    // A result of 0 or more goes back unchanged; 0 copies nothing into the array.
    if (n != -1) {
        if (n > 0)
            (*env)->SetByteArrayRegion(env, b, off, n, (const jbyte*)readBuffer);
        return n;
    }
    if (msg != nullptr) {
        QORzipThrowZipException(env, msg);
    } else if (savedErrno != 0) {
        // The IOException carries the OS error text when there is one.
        throwByName(env, "java/io/IOException", strerror(savedErrno));
    } else {
        char text[128];
        // This branch is reached only with savedErrno 0, so the text starts with "errno: 0".
        snprintf(text, sizeof text, "errno: %d, error: %s\n", savedErrno, "Error reading ZIP file");
        throwByName(env, "java/io/IOException", text);
    }
    return -1;
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_ZipFile_close(JNIEnv*, jclass, jlong zip) {
    QORzipClose(zipOf(zip));
}

extern "C" JNIEXPORT jstring JNICALL Java_java_util_zip_ZipFile_getZipMessage(JNIEnv* env, jclass, jlong zip) {
    const char* msg = zipOf(zip)->message;
    return msg != nullptr ? (*env)->NewStringUTF(env, msg) : nullptr;
}

// ---- JarFile ---------------------------------------------------------------------------

extern "C" JNIEXPORT jobjectArray JNICALL Java_java_util_jar_JarFile_getMetaInfEntryNames(JNIEnv* env, jobject self) {
    // JarFile uses the field id cached by ZipFile's initIDs, so that must have run first.
    QORZipFile* zip = zipOf((*env)->GetLongField(env, self, QORzipNativeIDs.zipFileJzfile));
    if (zip == nullptr || zip->metaNames == nullptr)
        return nullptr;
    // Unused table slots are null, so the names are counted before the array is sized. A table
    // with no names gives null, not an empty array.
    jsize count = 0;
    for (int32_t i = 0; i < zip->metaCapacity; i++)
        if (zip->metaNames[i] != nullptr)
            count++;
    if (count == 0)
        return nullptr;
    jclass stringClass = (*env)->FindClass(env, "java/lang/String");
    if (stringClass == nullptr)
        return nullptr;
    jobjectArray result = (*env)->NewObjectArray(env, count, stringClass, nullptr);
    (*env)->DeleteLocalRef(env, stringClass);
    if (result == nullptr)
        return nullptr;
    for (jsize i = 0; i < count; i++) {
        jstring name = (*env)->NewStringUTF(env, zip->metaNames[i]);
        if (name == nullptr)
            break;
        (*env)->SetObjectArrayElement(env, result, i, name);
        (*env)->DeleteLocalRef(env, name);
    }
    return result;
}

// ---- ZipEntry ---------------------------------------------------------------------------

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_ZipEntry_initIDs(JNIEnv* env, jclass cls) {
    QORZipNativeIDs& ids = QORzipNativeIDs;
    // The chain stops at the first failed lookup, because GetFieldID then leaves an error pending
    // and further lookups must not be made in that state.
    if ((ids.entryName = (*env)->GetFieldID(env, cls, "name", "Ljava/lang/String;")) == nullptr ||
        (ids.entryTime = (*env)->GetFieldID(env, cls, "time", "J")) == nullptr ||
        (ids.entryCrc = (*env)->GetFieldID(env, cls, "crc", "J")) == nullptr ||
        (ids.entrySize = (*env)->GetFieldID(env, cls, "size", "J")) == nullptr ||
        (ids.entryCsize = (*env)->GetFieldID(env, cls, "csize", "J")) == nullptr ||
        (ids.entryMethod = (*env)->GetFieldID(env, cls, "method", "I")) == nullptr ||
        (ids.entryExtra = (*env)->GetFieldID(env, cls, "extra", "[B")) == nullptr)
        return;
    ids.entryComment = (*env)->GetFieldID(env, cls, "comment", "Ljava/lang/String;");
}

// Copies one entry record into the Java ZipEntry. Running out of memory part way returns with the
// exception pending and the fields set so far kept.
extern "C" JNIEXPORT void JNICALL Java_java_util_zip_ZipEntry_initFields(JNIEnv* env, jobject self, jlong handle) {
    const QORZipNativeIDs& ids = QORzipNativeIDs;
    const QORZipEntry* e = entryOf(handle);
    // A name already set in the Java object is kept; only a null one is filled from the record.
    jobject name = (*env)->GetObjectField(env, self, ids.entryName);
    if (name == nullptr) {
        jstring s = (*env)->NewStringUTF(env, e->name);
        if (s == nullptr)
            return;
        (*env)->SetObjectField(env, self, ids.entryName, s);
        (*env)->DeleteLocalRef(env, s);
    } else {
        (*env)->DeleteLocalRef(env, name);
    }
    (*env)->SetLongField(env, self, ids.entryTime, (jlong)(uint64_t)e->time);
    (*env)->SetLongField(env, self, ids.entryCrc, (jlong)(uint64_t)e->crc);
    (*env)->SetLongField(env, self, ids.entrySize, (jlong)(int32_t)e->size);
    // Follows the same rule as getMethod and getCSize, so the object's fields agree with those
    // natives.
    if (e->compressedSize != 0) {
        (*env)->SetLongField(env, self, ids.entryCsize, (jlong)(int32_t)e->compressedSize);
        (*env)->SetIntField(env, self, ids.entryMethod, 8);
    } else {
        (*env)->SetLongField(env, self, ids.entryCsize, (jlong)(int32_t)e->size);
        (*env)->SetIntField(env, self, ids.entryMethod, 0);
    }
    if (e->extra != nullptr) {
        // The extra block starts with its own length as two bytes, low byte first, and the data
        // follows. Bytes 4 and 1 give 4 + 256 = 260 data bytes, copied from offset 2.
        const jsize n = (jsize)(e->extra[0] | (e->extra[1] << 8));
        jbyteArray extra = (*env)->NewByteArray(env, n);
        if (extra == nullptr)
            return;
        (*env)->SetByteArrayRegion(env, extra, 0, n, (const jbyte*)(e->extra + 2));
        (*env)->SetObjectField(env, self, ids.entryExtra, extra);
        (*env)->DeleteLocalRef(env, extra);
    }
    if (e->comment != nullptr) {
        jstring comment = (*env)->NewStringUTF(env, e->comment);
        if (comment != nullptr) {
            (*env)->SetObjectField(env, self, ids.entryComment, comment);
            (*env)->DeleteLocalRef(env, comment);
        }
    }
}
