// compress.cpp: the natives of java.util.zip.Inflater, Deflater, CRC32 and
// Adler32 over zlib (see zipnatives.h).
//
// Each Inflater or Deflater owns one z_stream record, allocated by init and
// freed by end; its address travels as the object's strm long. Array
// contents are pinned with GetPrimitiveArrayCritical for exactly one zlib
// call. Every (off, len) range is checked against its array before anything
// is pinned, so zlib never reads or writes outside a Java array.
//
// Every live record is also on one list of the natives. A stream the
// program never ends (a resource stream left open at exit) belongs to a Java
// object the VM does not collect before the process ends; without -XfullShutdown
// the VM is not torn down, and other threads may still be inflating when
// the process exits, so the record cannot be freed then. The list keeps it
// reachable (leak checkers see what it is) until end frees it; with
// -XfullShutdown the finalizers end every stream first.
#include "native/java/util/zip/zipnatives.h"

#include <pthread.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Runs zlib for Java objects that keep their own input window (buf, off, len) and flags in fields.
// initIDs looks up those field ids once and must come before inflateBytes or deflateBytes, which
// read the window, make one zlib call and write back what was consumed. init creates the stream
// whose handle the other calls take, and end destroys it. The checksum natives hold no state: the
// running value comes in as an argument and goes out as the result.
QORZipNativeIDs QORzipNativeIDs;

// ---- Helpers ---------------------------------------------------------------------

// One stream record; strm first, so that the handle is the record's address.
struct QORZipStream {
    z_stream strm;
    QORZipStream* prev;
    QORZipStream* next;
};

static pthread_mutex_t liveStreamsLock = PTHREAD_MUTEX_INITIALIZER;
// Head of the doubly linked list, guarded by liveStreamsLock together with the prev and next of
// the records on it.
static QORZipStream* liveStreams;

static z_stream* streamOf(jlong handle) { return (z_stream*)(uintptr_t)(uint64_t)handle; }
static jlong handleOf(z_stream* strm) { return (jlong)(uint64_t)(uintptr_t)strm; }

// A zeroed record on the live list, or null.
static z_stream* newStream(void) {
    // The zeroes matter to zlib as well as to the list: null zalloc, zfree and opaque select its
    // default allocator, and next_in must be set before inflateInit2 runs. prev stays null, which
    // marks the record as the head.
    QORZipStream* record = (QORZipStream*)calloc(1, sizeof(QORZipStream));
    if (record == nullptr)
        return nullptr;
    pthread_mutex_lock(&liveStreamsLock);
    record->next = liveStreams;
    if (liveStreams != nullptr)
        liveStreams->prev = record;
    liveStreams = record;
    pthread_mutex_unlock(&liveStreamsLock);
    return &record->strm;
}

// Takes the record off the live list and frees it.
static void freeStream(z_stream* strm) {
    // The cast holds because strm is the first member. The zlib state inside must already be
    // ended, or never have been set up, since just the record is freed here.
    QORZipStream* record = (QORZipStream*)strm;
    pthread_mutex_lock(&liveStreamsLock);
    // A null prev means that the record is the head, so the head pointer moves on instead of a
    // neighbour's next.
    if (record->prev != nullptr)
        record->prev->next = record->next;
    else
        liveStreams = record->next;
    if (record->next != nullptr)
        record->next->prev = record->prev;
    pthread_mutex_unlock(&liveStreamsLock);
    free(record);
}

// Walks the whole list under the lock, so the count is exact at that moment but may be out of date
// once the lock is released.
int QORzipLiveStreamCount(void) {
    int n = 0;
    pthread_mutex_lock(&liveStreamsLock);
    for (QORZipStream* r = liveStreams; r != nullptr; r = r->next)
        n++;
    pthread_mutex_unlock(&liveStreamsLock);
    return n;
}

// Raises an exception of the named class with msg (NULL: no message).
static void throwByName(JNIEnv* env, const char* className, const char* msg) {
    // A failed FindClass leaves its own exception pending, so the caller still returns to Java
    // with an exception.
    jclass cls = (*env)->FindClass(env, className);
    if (cls != nullptr) {
        (*env)->ThrowNew(env, cls, msg);
        (*env)->DeleteLocalRef(env, cls);
    }
}

// zlib leaves msg null for some errors; the empty string keeps strncpy and ThrowNew from receiving
// a null pointer.
static const char* zlibMessage(const z_stream* strm) { return strm->msg != nullptr ? strm->msg : ""; }

// 1 when array[off .. off + len - 1] lies inside the array; otherwise raises
// NullPointerException (null array) or ArrayIndexOutOfBoundsException and
// returns 0.
static int checkRange(JNIEnv* env, jbyteArray array, jint off, jint len) {
    if (array == nullptr) {
        throwByName(env, "java/lang/NullPointerException", nullptr);
        return 0;
    }
    const jint length = (*env)->GetArrayLength(env, array);
    // Compares off with length - len because off + len could overflow. With length 10 and len 4,
    // off 6 passes and 7 fails; off 2147483647 with len 1 is refused, where a sum would have
    // wrapped negative. len is tested for a negative value first, so the subtraction cannot
    // overflow. An empty range at the very end, off 10 with len 0, is allowed.
    if (off < 0 || len < 0 || off > length - len) {
        throwByName(env, "java/lang/ArrayIndexOutOfBoundsException", nullptr);
        return 0;
    }
    return 1;
}

// Binds one native method by name and signature. The casts are needed where JNINativeMethod
// declares its strings as plain char*. The callers ignore the result, so a failed registration
// shows up as the exception JNI leaves pending.
static jint registerOne(JNIEnv* env, jclass cls, const char* name, const char* signature, void* fn) {
    JNINativeMethod row = {(char*)name, (char*)signature, fn};
    return (*env)->RegisterNatives(env, cls, &row, 1);
}

// ---- Inflater ---------------------------------------------------------------------

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Inflater_initIDs(JNIEnv* env, jclass cls) {
    QORZipNativeIDs& ids = QORzipNativeIDs;
    if ((ids.inflaterStrm = (*env)->GetFieldID(env, cls, "strm", "J")) == nullptr ||
        (ids.inflaterNeedDict = (*env)->GetFieldID(env, cls, "needDict", "Z")) == nullptr ||
        (ids.inflaterFinished = (*env)->GetFieldID(env, cls, "finished", "Z")) == nullptr ||
        (ids.inflaterBuf = (*env)->GetFieldID(env, cls, "buf", "[B")) == nullptr ||
        (ids.inflaterOff = (*env)->GetFieldID(env, cls, "off", "I")) == nullptr ||
        (ids.inflaterLen = (*env)->GetFieldID(env, cls, "len", "I")) == nullptr)
        return;
    registerOne(env, cls, "init", "(Z)J", (void*)&Java_java_util_zip_Inflater_init);
}

extern "C" JNIEXPORT jlong JNICALL Java_java_util_zip_Inflater_init(JNIEnv* env, jclass, jboolean nowrap) {
    z_stream* strm = newStream();
    if (strm == nullptr) {
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return 0;
    }
    // A negative window size tells zlib to expect raw deflate data with no zlib header or checksum
    // trailer, as zip entries hold it; the positive one expects both.
    const int r = inflateInit2(strm, nowrap ? -MAX_WBITS : MAX_WBITS);
    if (r == Z_OK)
        return handleOf(strm);
    if (r == Z_MEM_ERROR) {
        // A failed init leaves no zlib state behind, so the record is freed without inflateEnd.
        freeStream(strm);
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return 0;
    }
    // The message is copied out first because strm, through which it is reached, is gone after
    // freeStream. strncpy writes no NUL when the text fills its limit, hence the explicit one.
    char msg[256];
    strncpy(msg, zlibMessage(strm), sizeof msg - 1);
    msg[sizeof msg - 1] = '\0';
    freeStream(strm);
    throwByName(env, "java/lang/InternalError", msg);
    return 0;
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Inflater_setDictionary(JNIEnv* env, jclass, jlong handle,
                                                                            jbyteArray b, jint off, jint len) {
    z_stream* strm = streamOf(handle);
    if (!checkRange(env, b, off, len))
        return;
    Bytef* bytes = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, b, nullptr);
    if (bytes == nullptr)
        return;
    // The result is kept in r and judged after the release, since no other JNI function may be
    // called while the array is pinned.
    const int r = inflateSetDictionary(strm, bytes + off, (uInt)len);
    (*env)->ReleasePrimitiveArrayCritical(env, b, bytes, 0);
    if (r == Z_OK)
        return;
    // Z_DATA_ERROR means that the dictionary's checksum is not the one the stream asks for, and
    // Z_STREAM_ERROR that the stream is not in a state to take one. Both are reported as a bad
    // argument.
    if (r == Z_STREAM_ERROR || r == Z_DATA_ERROR)
        throwByName(env, "java/lang/IllegalArgumentException", zlibMessage(strm));
    else
        throwByName(env, "java/lang/InternalError", zlibMessage(strm));
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_inflateBytes(JNIEnv* env, jobject self, jbyteArray b,
                                                                           jint off, jint len) {
    const QORZipNativeIDs& ids = QORzipNativeIDs;
    z_stream* strm = streamOf((*env)->GetLongField(env, self, ids.inflaterStrm));
    // A zero strm field means that there is no stream to work on, so this is checked before zlib
    // gets the pointer.
    if (strm == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "");
        return 0;
    }
    // The fields are all read and both ranges checked before the first pin, because field access
    // and throwing are not allowed inside the critical region.
    jbyteArray buf = (jbyteArray)(*env)->GetObjectField(env, self, ids.inflaterBuf);
    const jint thisOff = (*env)->GetIntField(env, self, ids.inflaterOff);
    const jint thisLen = (*env)->GetIntField(env, self, ids.inflaterLen);
    if (!checkRange(env, buf, thisOff, thisLen) || !checkRange(env, b, off, len))
        return 0;
    Bytef* in = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, buf, nullptr);
    if (in == nullptr)
        return 0;
    Bytef* out = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, b, nullptr);
    // The input is already pinned at this point and must be released before returning, or it would
    // stay pinned.
    if (out == nullptr) {
        (*env)->ReleasePrimitiveArrayCritical(env, buf, in, 0);
        return 0;
    }
    strm->next_in = in + thisOff;
    strm->avail_in = (uInt)thisLen;
    strm->next_out = out + off;
    strm->avail_out = (uInt)len;
    const int r = inflate(strm, Z_PARTIAL_FLUSH);
    (*env)->ReleasePrimitiveArrayCritical(env, b, out, 0);
    (*env)->ReleasePrimitiveArrayCritical(env, buf, in, 0);
    // What is left over tells how far zlib came. With thisOff 10, thisLen 100 and 30 bytes left,
    // 70 were consumed, so off becomes 80 and len 30; with len 512 and 112 left, 400 bytes were
    // written.
    const jint availIn = (jint)strm->avail_in, availOut = (jint)strm->avail_out;
    // The stream outlives this call but the pinned addresses do not: the collector may move the
    // arrays after the release. Clearing them keeps stale pointers out of the record, and the next
    // call sets them afresh.
    strm->next_in = nullptr;
    strm->next_out = nullptr;
    switch (r) {
    // The last call can still deliver output, so it sets finished and then updates the window like
    // Z_OK.
    case Z_STREAM_END:
        (*env)->SetBooleanField(env, self, ids.inflaterFinished, JNI_TRUE);
        [[fallthrough]];
    case Z_OK:
        (*env)->SetIntField(env, self, ids.inflaterOff, thisOff + thisLen - availIn);
        (*env)->SetIntField(env, self, ids.inflaterLen, availIn);
        return len - availOut;
    // The input position still moves, past the header that names the dictionary, so that inflation
    // resumes behind it once setDictionary has been called. No output has been produced yet.
    case Z_NEED_DICT:
        (*env)->SetBooleanField(env, self, ids.inflaterNeedDict, JNI_TRUE);
        (*env)->SetIntField(env, self, ids.inflaterOff, thisOff + thisLen - availIn);
        (*env)->SetIntField(env, self, ids.inflaterLen, availIn);
        return 0;
    // zlib could make no progress, for want of input or output room. This is not an error: the
    // window stays as it was, and the caller can try again with more of either.
    case Z_BUF_ERROR:
        return 0;
    case Z_DATA_ERROR:
        throwByName(env, "java/util/zip/DataFormatException", strm->msg);
        return 0;
    case Z_MEM_ERROR:
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return 0;
    default:
        throwByName(env, "java/lang/InternalError", zlibMessage(strm));
        return 0;
    }
}

// After a needDict result this is the checksum of the dictionary wanted; otherwise it is that of
// the output so far, for a stream with a zlib header. handle must come from init and not have been
// ended.
extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_getAdler(JNIEnv*, jclass, jlong handle) {
    return (jint)streamOf(handle)->adler;
}

// The count is cut to 32 bits, so it turns negative past 2147483647 bytes.
extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_getTotalIn(JNIEnv*, jclass, jlong handle) {
    return (jint)streamOf(handle)->total_in;
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Inflater_getTotalOut(JNIEnv*, jclass, jlong handle) {
    return (jint)streamOf(handle)->total_out;
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Inflater_reset(JNIEnv* env, jclass, jlong handle) {
    // Keeps the record, the handle and the header mode chosen at init, and drops the progress and
    // any dictionary. The Java fields are not touched here.
    if (inflateReset(streamOf(handle)) != Z_OK)
        throwByName(env, "java/lang/InternalError", "");
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Inflater_end(JNIEnv* env, jclass, jlong handle) {
    z_stream* strm = streamOf(handle);
    // The order is fixed: inflateEnd needs the record to find its state, so the record goes last.
    // On Z_STREAM_ERROR, which a zero handle also gives, nothing is freed.
    if (inflateEnd(strm) == Z_STREAM_ERROR) {
        throwByName(env, "java/lang/InternalError", "");
        return;
    }
    freeStream(strm);
}

// ---- Deflater ---------------------------------------------------------------------

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Deflater_initIDs(JNIEnv* env, jclass cls) {
    QORZipNativeIDs& ids = QORzipNativeIDs;
    // Works like the Inflater's chain, with the extra fields that carry a pending change of level
    // or strategy and the request to finish.
    if ((ids.deflaterStrm = (*env)->GetFieldID(env, cls, "strm", "J")) == nullptr ||
        (ids.deflaterLevel = (*env)->GetFieldID(env, cls, "level", "I")) == nullptr ||
        (ids.deflaterStrategy = (*env)->GetFieldID(env, cls, "strategy", "I")) == nullptr ||
        (ids.deflaterSetParams = (*env)->GetFieldID(env, cls, "setParams", "Z")) == nullptr ||
        (ids.deflaterFinish = (*env)->GetFieldID(env, cls, "finish", "Z")) == nullptr ||
        (ids.deflaterFinished = (*env)->GetFieldID(env, cls, "finished", "Z")) == nullptr ||
        (ids.deflaterBuf = (*env)->GetFieldID(env, cls, "buf", "[B")) == nullptr ||
        (ids.deflaterOff = (*env)->GetFieldID(env, cls, "off", "I")) == nullptr ||
        (ids.deflaterLen = (*env)->GetFieldID(env, cls, "len", "I")) == nullptr)
        return;
    registerOne(env, cls, "init", "(IIZ)J", (void*)&Java_java_util_zip_Deflater_init);
}

extern "C" JNIEXPORT jlong JNICALL Java_java_util_zip_Deflater_init(JNIEnv* env, jclass, jint level,
                                                                    jint strategy, jboolean nowrap) {
    z_stream* strm = newStream();
    if (strm == nullptr) {
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return 0;
    }
    // nowrap picks raw output by the negative window size, as in the Inflater, so both ends must
    // agree on it. 8 is zlib's default memory level.
    const int r = deflateInit2(strm, level, Z_DEFLATED, nowrap ? -MAX_WBITS : MAX_WBITS, 8, strategy);
    if (r == Z_OK)
        return handleOf(strm);
    if (r == Z_MEM_ERROR) {
        freeStream(strm);
        throwByName(env, "java/lang/OutOfMemoryError", "");
        return 0;
    }
    // zlib refuses parameters out of range this way, for example level 10 where -1 to 9 is
    // allowed, so the fault is put down to the caller's arguments.
    if (r == Z_STREAM_ERROR) {
        freeStream(strm);
        throwByName(env, "java/lang/IllegalArgumentException", "");
        return 0;
    }
    char msg[256];
    strncpy(msg, zlibMessage(strm), sizeof msg - 1);
    msg[sizeof msg - 1] = '\0';
    freeStream(strm);
    throwByName(env, "java/lang/InternalError", msg);
    return 0;
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Deflater_setDictionary(JNIEnv* env, jclass, jlong handle,
                                                                            jbyteArray b, jint off, jint len) {
    z_stream* strm = streamOf(handle);
    if (!checkRange(env, b, off, len))
        return;
    Bytef* bytes = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, b, nullptr);
    if (bytes == nullptr)
        return;
    const int r = deflateSetDictionary(strm, bytes + off, (uInt)len);
    (*env)->ReleasePrimitiveArrayCritical(env, b, bytes, 0);
    if (r == Z_OK)
        return;
    // zlib reports Z_STREAM_ERROR when the dictionary comes too late, after compression has begun,
    // or when the stream is not in a usable state.
    if (r == Z_STREAM_ERROR)
        throwByName(env, "java/lang/IllegalArgumentException", "");
    else
        throwByName(env, "java/lang/InternalError", zlibMessage(strm));
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_deflateBytes(JNIEnv* env, jobject self, jbyteArray b,
                                                                           jint off, jint len) {
    const QORZipNativeIDs& ids = QORzipNativeIDs;
    z_stream* strm = streamOf((*env)->GetLongField(env, self, ids.deflaterStrm));
    if (strm == nullptr) {
        throwByName(env, "java/lang/NullPointerException", "");
        return 0;
    }
    jbyteArray buf = (jbyteArray)(*env)->GetObjectField(env, self, ids.deflaterBuf);
    const jint thisOff = (*env)->GetIntField(env, self, ids.deflaterOff);
    const jint thisLen = (*env)->GetIntField(env, self, ids.deflaterLen);
    const jboolean setParams = (*env)->GetBooleanField(env, self, ids.deflaterSetParams);
    jint level = 0, strategy = 0;
    jboolean finish = JNI_FALSE;
    // A pending parameter change takes the whole call. finish is left unread then and takes effect
    // in a later call, once setParams is false.
    if (setParams) {
        level = (*env)->GetIntField(env, self, ids.deflaterLevel);
        strategy = (*env)->GetIntField(env, self, ids.deflaterStrategy);
    } else {
        finish = (*env)->GetBooleanField(env, self, ids.deflaterFinish);
    }
    if (!checkRange(env, buf, thisOff, thisLen) || !checkRange(env, b, off, len))
        return 0;
    Bytef* in = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, buf, nullptr);
    if (in == nullptr)
        return 0;
    Bytef* out = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, b, nullptr);
    if (out == nullptr) {
        (*env)->ReleasePrimitiveArrayCritical(env, buf, in, 0);
        return 0;
    }
    strm->next_in = in + thisOff;
    strm->avail_in = (uInt)thisLen;
    strm->next_out = out + off;
    strm->avail_out = (uInt)len;
    // deflateParams may first compress the input at hand with the old settings, so it needs the
    // same input and output window as deflate. Z_FINISH has to be repeated with fresh output room
    // until Z_STREAM_END; Z_NO_FLUSH lets zlib hold data back, so a call may consume input and
    // return 0.
    const int r = setParams ? deflateParams(strm, level, strategy) : deflate(strm, finish ? Z_FINISH : Z_NO_FLUSH);
    (*env)->ReleasePrimitiveArrayCritical(env, b, out, 0);
    (*env)->ReleasePrimitiveArrayCritical(env, buf, in, 0);
    const jint availIn = (jint)strm->avail_in, availOut = (jint)strm->avail_out;
    strm->next_in = nullptr;
    strm->next_out = nullptr;
    if (setParams) {
        // Clearing setParams makes the next call compress normally. The window moves on as after
        // deflate, because input may have been consumed and output written.
        if (r == Z_OK) {
            (*env)->SetBooleanField(env, self, ids.deflaterSetParams, JNI_FALSE);
            (*env)->SetIntField(env, self, ids.deflaterOff, thisOff + thisLen - availIn);
            (*env)->SetIntField(env, self, ids.deflaterLen, availIn);
            return len - availOut;
        }
        if (r == Z_BUF_ERROR) {
            (*env)->SetBooleanField(env, self, ids.deflaterSetParams, JNI_FALSE);
            return 0;
        }
        throwByName(env, "java/lang/InternalError", zlibMessage(strm));
        return 0;
    }
    switch (r) {
    case Z_STREAM_END:
        (*env)->SetBooleanField(env, self, ids.deflaterFinished, JNI_TRUE);
        [[fallthrough]];
    // Z_OK during a finish means that output is still waiting, so finished stays unset and the
    // caller has to call again.
    case Z_OK:
        (*env)->SetIntField(env, self, ids.deflaterOff, thisOff + thisLen - availIn);
        (*env)->SetIntField(env, self, ids.deflaterLen, availIn);
        return len - availOut;
    // No progress was possible, so off and len keep their values and 0 tells the caller to supply
    // input or room.
    case Z_BUF_ERROR:
        return 0;
    default:
        throwByName(env, "java/lang/InternalError", zlibMessage(strm));
        return 0;
    }
}

// The checksum of the uncompressed input so far, for a stream with a zlib header.
extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_getAdler(JNIEnv*, jclass, jlong handle) {
    return (jint)streamOf(handle)->adler;
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_getTotalIn(JNIEnv*, jclass, jlong handle) {
    return (jint)streamOf(handle)->total_in;
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Deflater_getTotalOut(JNIEnv*, jclass, jlong handle) {
    return (jint)streamOf(handle)->total_out;
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Deflater_reset(JNIEnv* env, jclass, jlong handle) {
    // Starts a new stream with the level, strategy and header mode kept, so the handle stays
    // valid. A dictionary has to be set again.
    if (deflateReset(streamOf(handle)) != Z_OK)
        throwByName(env, "java/lang/InternalError", "");
}

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_Deflater_end(JNIEnv* env, jclass, jlong handle) {
    z_stream* strm = streamOf(handle);
    // Z_DATA_ERROR is let through on purpose of the test: deflateEnd returns it when a stream is
    // ended with input or output still pending, yet its state is freed, so the record must go too.
    if (deflateEnd(strm) == Z_STREAM_ERROR) {
        throwByName(env, "java/lang/InternalError", "");
        return;
    }
    freeStream(strm);
}

// ---- Checksums ---------------------------------------------------------------------

extern "C" JNIEXPORT void JNICALL Java_java_util_zip_CRC32_init(JNIEnv* env, jclass cls) {
    registerOne(env, cls, "update", "(II)I", (void*)&Java_java_util_zip_CRC32_update);
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_CRC32_update(JNIEnv*, jclass, jint crc, jint b) {
    // Keeps the low eight bits of b: 0x141 is counted as 0x41.
    const Bytef byte = (Bytef)b;
    // The step through uint32_t stops sign extension where uLong has 64 bits: a crc of -1 becomes
    // 0xFFFFFFFF, not a value with the upper half set as well.
    return (jint)crc32((uLong)(uint32_t)crc, &byte, 1);
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_CRC32_updateBytes(JNIEnv* env, jclass, jint crc, jbyteArray b,
                                                                       jint off, jint len) {
    // On a bad range or a failed pin the incoming crc is returned unchanged, so the running value
    // is not lost.
    if (!checkRange(env, b, off, len))
        return crc;
    Bytef* bytes = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, b, nullptr);
    if (bytes == nullptr)
        return crc;
    const jint result = (jint)crc32((uLong)(uint32_t)crc, bytes + off, (uInt)len);
    (*env)->ReleasePrimitiveArrayCritical(env, b, bytes, 0);
    return result;
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Adler32_update(JNIEnv*, jclass, jint adler, jint b) {
    const Bytef byte = (Bytef)b;
    // Like the CRC version, but a fresh Adler-32 starts from 1, not 0; the caller supplies that
    // start value.
    return (jint)adler32((uLong)(uint32_t)adler, &byte, 1);
}

extern "C" JNIEXPORT jint JNICALL Java_java_util_zip_Adler32_updateBytes(JNIEnv* env, jclass, jint adler,
                                                                         jbyteArray b, jint off, jint len) {
    if (!checkRange(env, b, off, len))
        return adler;
    Bytef* bytes = (Bytef*)(*env)->GetPrimitiveArrayCritical(env, b, nullptr);
    if (bytes == nullptr)
        return adler;
    // Feeding an array in pieces gives the same result as in one call, as long as each result is
    // passed in as the next adler.
    const jint result = (jint)adler32((uLong)(uint32_t)adler, bytes + off, (uInt)len);
    (*env)->ReleasePrimitiveArrayCritical(env, b, bytes, 0);
    return result;
}
