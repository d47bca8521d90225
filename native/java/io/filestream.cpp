// filestream.cpp: the natives of FileDescriptor, FileInputStream,
// FileOutputStream and RandomAccessFile, and the io support they share.
// Paths are converted to the platform's bytes as ISO-8859-1 (characters above
// 0xFF become '?'). Transfers of up to QOR_IO_SCRATCH_SIZE bytes go through a
// buffer on the native's own stack, larger ones through one malloc'd buffer
// of the transfer's size.
#include "native/java/io/io.h"

#include "native/vm.h"
#include "porting/io.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Set by FileDescriptor.initIDs and read by every helper that gets or sets a descriptor number, so
// that native has to run before a stream is opened or used. The three ids below lead from a stream
// to its FileDescriptor object; this one leads from there to the number.
static jfieldID descriptorFd; // FileDescriptor.fd "I"
static jfieldID inputFd;      // FileInputStream.fd
static jfieldID outputFd;     // FileOutputStream.fd
static jfieldID randomFd;     // RandomAccessFile.fd
// Newest entry first. NULL also means that the exit hook still has to be registered, which
// QORioDeleteOnExitAdd relies on.
static QORioDeleteOnExitEntry* deleteOnExitHead;

// ---- Helpers -----------------------------------------------------------------------

void QORioThrowByName(JNIEnv* env, const char* className, const char* message) {
    // If the class cannot be found, FindClass has left its own exception pending and that one
    // reaches Java instead. An exception is therefore pending after this call in either case, and
    // callers only need to clean up and return.
    jclass cls = (*env)->FindClass(env, className);
    if (cls != nullptr) {
        (*env)->ThrowNew(env, cls, message);
        (*env)->DeleteLocalRef(env, cls);
    }
}

static void throwNullPointer(JNIEnv* env) { QORioThrowByName(env, "java/lang/NullPointerException", ""); }
static void throwOutOfMemory(JNIEnv* env) { QORioThrowByName(env, "java/lang/OutOfMemoryError", ""); }
static void throwIndexOutOfBounds(JNIEnv* env) { QORioThrowByName(env, "java/lang/IndexOutOfBoundsException", nullptr); }

// The String's characters as ISO-8859-1 bytes; with substitute, '?' for a
// character above 0xFF, otherwise such a character or a NUL makes *invalid 1
// and the answer NULL.
static char* platformBytes(JNIEnv* env, jstring s, bool substitute, int* invalid) {
    const jsize length = (*env)->GetStringLength(env, s);
    char* out = (char*)malloc((size_t)length + 1);
    jchar* chars = (jchar*)malloc(((size_t)length + 1) * sizeof(jchar));
    // Both allocations are tested together, and free(NULL) does nothing, so whichever one
    // succeeded is released.
    if (out == nullptr || chars == nullptr) {
        free(out);
        free(chars);
        throwOutOfMemory(env);
        return nullptr;
    }
    (*env)->GetStringRegion(env, s, 0, length, chars);
    bool representable = true;
    for (jsize i = 0; i < length; i++) {
        // A NUL is refused as well, because the result is a C string and would end there: a name
        // "a", NUL, "b" would reach the system as "a". With substitute a NUL is kept as a zero
        // byte.
        if (!substitute && (chars[i] > 0xFF || chars[i] == 0)) representable = false;
        // U+00E9 becomes the byte 0xE9; U+20AC becomes '?'. In the strict mode the '?' is written
        // too, but the buffer is then thrown away below.
        out[i] = chars[i] <= 0xFF ? (char)chars[i] : '?';
    }
    out[length] = '\0';
    free(chars);
    // Two different NULL answers leave here: with an exception pending, or with *invalid set and
    // no exception, in which case the caller has to throw.
    if ((*env)->ExceptionCheck(env) || !representable) {
        if (!representable && invalid != nullptr) *invalid = 1;
        free(out);
        return nullptr;
    }
    return out;
}

// The lenient form. NULL means that an exception is pending; otherwise the caller frees the
// result.
char* QORioPlatformChars(JNIEnv* env, jstring s) { return platformBytes(env, s, true, nullptr); }

char* QORioPlatformPath(JNIEnv* env, jstring s, int* invalid) {
    *invalid = 0;
    // The strict form for file names. When the answer is NULL, *invalid separates an unusable name
    // from an exception that is already pending. A non-NULL result is the caller's to free.
    return platformBytes(env, s, false, invalid);
}

jstring QORioPlatformString(JNIEnv* env, const char* bytes) {
    const size_t length = strlen(bytes);
    // One element more than needed, so that an empty string does not ask malloc for 0 bytes, where
    // NULL could be a valid answer and be mistaken for short memory.
    jchar* chars = (jchar*)malloc((length + 1) * sizeof(jchar));
    if (chars == nullptr) {
        throwOutOfMemory(env);
        return nullptr;
    }
    // The cast through unsigned char keeps bytes above 0x7F in range: 0xE9 becomes U+00E9. A
    // signed char would be extended to 0xFFE9.
    for (size_t i = 0; i < length; i++) chars[i] = (jchar)(unsigned char)bytes[i];
    jstring s = (*env)->NewString(env, chars, (jsize)length);
    free(chars);
    return s;
}

static void setStreamFd(JNIEnv* env, jobject stream, jfieldID fdField, jint fd) {
    // The number is stored in the FileDescriptor object and not in the stream, so whoever shares
    // that object sees the same descriptor.
    jobject descriptor = (*env)->GetObjectField(env, stream, fdField);
    if (descriptor == nullptr) {
        throwNullPointer(env);
        return;
    }
    (*env)->SetIntField(env, descriptor, descriptorFd, fd);
    (*env)->DeleteLocalRef(env, descriptor);
}

// Whether offset/length lie outside an array of arrayLength elements.
static bool badRange(jint arrayLength, jint offset, jint length) {
    // The sum is taken in 64 bits: offset 5 with length 0x7FFFFFFF gives 2147483652, which is
    // rejected, where a 32-bit sum would overflow. An offset equal to arrayLength is allowed, but
    // only with length 0.
    return offset < 0 || offset > arrayLength || length < 0 || (int64_t)offset + length > arrayLength;
}

// ---- io support ---------------------------------------------------------------------

jfieldID QORioFileDescriptorFdField(void) { return descriptorFd; }

// Callers test for a pending exception and not for -1, because -1 is also the ordinary answer for
// a stream closed by QORioStreamClose.
jint QORioStreamFd(JNIEnv* env, jobject stream, jfieldID fdField) {
    jobject descriptor = (*env)->GetObjectField(env, stream, fdField);
    if (descriptor == nullptr) {
        throwNullPointer(env);
        return -1;
    }
    const jint fd = (*env)->GetIntField(env, descriptor, descriptorFd);
    (*env)->DeleteLocalRef(env, descriptor);
    return fd;
}

void QORioThrowIOExceptionWithLastOSError(JNIEnv* env, const char* defaultMessage) {
    char text[256];
    // Has to be called soon after the failed operation, before another call replaces the last
    // system error. The default message is used only when the system has no text, and it may be
    // NULL.
    const jint length = QORvmGetLastErrorString(text, (int)sizeof text);
    QORioThrowByName(env, "java/io/IOException", length > 0 ? text : defaultMessage);
}

// Opens path and stores the new descriptor in the stream's FileDescriptor. Each failure leaves by
// an exception; a refused open becomes a FileNotFoundException that carries the Java path and, if
// there is one, the system's reason.
void QORioFileOpen(JNIEnv* env, jobject stream, jstring path, jfieldID fdField, int flags) {
    if (path == nullptr) {
        throwNullPointer(env);
        return;
    }
    int invalid = 0;
    char* platformPath = QORioPlatformPath(env, path, &invalid);
    if (invalid) {
        // No file has this name: opening another one in its place (a name cut
        // at a NUL, a '?' for a character) would read or overwrite it.
        QORioThrowByName(env, "java/io/FileNotFoundException", QOR_IO_INVALID_PATH);
        return;
    }
    // Neither converted nor invalid: the conversion ran out of memory or met an exception, which
    // is already pending.
    if (platformPath == nullptr) return;
    // The mode 0666 matters only when flags lets the call create the file.
    const int fd = QORioOpen(platformPath, flags, 0666);
    if (fd != -1) {
        setStreamFd(env, stream, fdField, fd);
        free(platformPath);
        return;
    }
    char text[256];
    jstring reason = nullptr;
    // Asked for directly after the failed open, before the class lookups below can disturb the
    // last error. Without a text, reason stays NULL and is passed to the constructor as null.
    if (QORvmGetLastErrorString(text, (int)sizeof text) >= 1) {
        reason = QORioPlatformString(env, text);
        if (reason == nullptr) {
            free(platformPath);
            return;
        }
    }
    jclass cls = (*env)->FindClass(env, "java/io/FileNotFoundException");
    if (cls != nullptr) {
        // ThrowNew can pass only one message, so the two-argument constructor is looked up and
        // called by hand. If a step fails, the exception it raised stays pending and takes the
        // place of the intended one.
        jmethodID init = (*env)->GetMethodID(env, cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;)V");
        if (init != nullptr) {
            jobject exception = (*env)->NewObject(env, cls, init, path, reason);
            if (exception != nullptr) {
                (*env)->Throw(env, (jthrowable)exception);
                (*env)->DeleteLocalRef(env, exception);
            }
        }
        (*env)->DeleteLocalRef(env, cls);
    }
    if (reason != nullptr) (*env)->DeleteLocalRef(env, reason);
    free(platformPath);
}

// Returns the number of bytes stored, or -1 at the end of the data. It makes a single read, so the
// answer can be smaller than length and the caller has to ask again for the rest.
jint QORioReadBytes(JNIEnv* env, jobject stream, jbyteArray bytes, jint offset, jint length, jfieldID fdField) {
    if (bytes == nullptr) {
        throwNullPointer(env);
        return -1;
    }
    if (badRange((*env)->GetArrayLength(env, bytes), offset, length)) {
        throwIndexOutOfBounds(env);
        return -1;
    }
    // Answered before the stream is looked at, so a zero-length read gives 0 on a closed stream
    // too and never reports the end of the data.
    if (length == 0) return 0;
    jbyte local[QOR_IO_SCRATCH_SIZE];
    jbyte* buffer = local;
    // A length of exactly QOR_IO_SCRATCH_SIZE still fits the stack buffer.
    if (length > QOR_IO_SCRATCH_SIZE) {
        buffer = (jbyte*)malloc((size_t)length);
        if (buffer == nullptr) {
            throwOutOfMemory(env);
            return 0;
        }
    }
    // Stays -1 for the end of the data and for both exceptions below; only a read that delivered
    // bytes changes it.
    jint result = -1;
    const jint fd = QORioStreamFd(env, stream, fdField);
    if (!(*env)->ExceptionCheck(env)) {
        const ssize_t n = QORioRead(fd, buffer, (size_t)length);
        if (n > 0) {
            (*env)->SetByteArrayRegion(env, bytes, offset, (jsize)n, buffer);
            // Only the n bytes that were read are copied back, so the rest of the requested range
            // in the Java array keeps its old content.
            result = (jint)n;
        } else if (n < 0) {
            // Thrown before the buffer is freed, so that the free cannot disturb the system error
            // this text is made from.
            QORioThrowIOExceptionWithLastOSError(env, "Read error");
        }
    }
    // The one exit after the allocation, reached with and without an exception. The comparison
    // keeps the stack buffer away from free.
    if (buffer != local) free(buffer);
    return result;
}

jint QORioReadByte(JNIEnv* env, jobject stream, jfieldID fdField) {
    const jint fd = QORioStreamFd(env, stream, fdField);
    if ((*env)->ExceptionCheck(env)) return -1;
    unsigned char b;
    const ssize_t n = QORioRead(fd, &b, 1);
    if (n == 0) return -1;
    if (n < 0) {
        QORioThrowIOExceptionWithLastOSError(env, "Read error");
        return -1;
    }
    // b is unsigned, so a byte 0xFF comes back as 255 and cannot be confused with the -1 for the
    // end of the data.
    return b;
}

void QORioWriteBytes(JNIEnv* env, jobject stream, jbyteArray bytes, jint offset, jint length, jfieldID fdField) {
    if (bytes == nullptr) {
        throwNullPointer(env);
        return;
    }
    if (badRange((*env)->GetArrayLength(env, bytes), offset, length)) {
        throwIndexOutOfBounds(env);
        return;
    }
    // Nothing to write, so neither the descriptor nor the system is asked; a closed stream raises
    // no error here.
    if (length == 0) return;
    jbyte local[QOR_IO_SCRATCH_SIZE];
    jbyte* buffer = local;
    if (length > QOR_IO_SCRATCH_SIZE) {
        buffer = (jbyte*)malloc((size_t)length);
        if (buffer == nullptr) {
            throwOutOfMemory(env);
            return;
        }
    }
    const jint fd = QORioStreamFd(env, stream, fdField);
    if (!(*env)->ExceptionCheck(env)) {
        (*env)->GetByteArrayRegion(env, bytes, offset, length, buffer);
        // If copying out of the Java array failed, the buffer is not filled, and nothing of it may
        // reach the file.
        if (!(*env)->ExceptionCheck(env)) {
            jint done = 0;
            while (done < length) {
                // A write may accept only part of the data. With length 10 and a first answer of
                // 4, the next round writes the 6 bytes from buffer + 4. After an error the bytes
                // already accepted stay written, and the exception does not tell how many there
                // were.
                const ssize_t n = QORioWriteRaw(fd, buffer + done, (size_t)(length - done));
                if (n < 0) {
                    QORioThrowIOExceptionWithLastOSError(env, "Write error");
                    break;
                }
                done += (jint)n;
            }
        }
    }
    if (buffer != local) free(buffer);
}

void QORioWriteByte(JNIEnv* env, jobject stream, jint value, jfieldID fdField) {
    const jint fd = QORioStreamFd(env, stream, fdField);
    if ((*env)->ExceptionCheck(env)) return;
    // Keeps the low 8 bits, as OutputStream.write(int) requires: 0x141 writes the byte 0x41.
    const unsigned char b = (unsigned char)value;
    if (QORioWriteRaw(fd, &b, 1) < 0) QORioThrowIOExceptionWithLastOSError(env, "Write error");
}

void QORioStreamClose(JNIEnv* env, jobject stream, jfieldID fdField) {
    jobject descriptor = (*env)->GetObjectField(env, stream, fdField);
    if (descriptor == nullptr) {
        throwNullPointer(env);
        return;
    }
    // The field is set to -1 before the system close, so later calls on the stream no longer use a
    // number that the system may hand out again for another file. A second close finds -1 here.
    const jint fd = (*env)->GetIntField(env, descriptor, descriptorFd);
    (*env)->SetIntField(env, descriptor, descriptorFd, -1);
    (*env)->DeleteLocalRef(env, descriptor);
    // Only a full device is reported, because data written earlier may be lost in that case. Other
    // close errors raise no exception.
    if (QORioClose(fd) == -1 && errno == ENOSPC) QORioThrowByName(env, "java/io/IOException", "No Space left on Device");
}

// Remembers a copy of path together with the action to run on it at VM exit. If anything fails,
// the list is unchanged and an OutOfMemoryError is pending.
void QORioDeleteOnExitAdd(JNIEnv* env, const char* path, int (*action)(const char* path)) {
    QORioDeleteOnExitEntry* entry = (QORioDeleteOnExitEntry*)malloc(sizeof(QORioDeleteOnExitEntry));
    // A failed entry allocation skips strdup, so the single test of copy covers both failures.
    char* copy = entry != nullptr ? strdup(path) : nullptr;
    if (copy == nullptr) {
        free(entry);
        throwOutOfMemory(env);
        return;
    }
    // The hook is registered only when the list is empty, which means once for a whole run of
    // additions. If registering fails the head stays NULL, so the next call tries again.
    if (deleteOnExitHead == nullptr && QORvmOnExit(QORioDeleteOnExitRun) != 0) {
        free(copy);
        free(entry);
        throwOutOfMemory(env);
        return;
    }
    entry->action = action;
    entry->path = copy;
    // Added at the front, so the run goes from newest to oldest: a file registered after its
    // directory is handled before it, which lets the directory be empty when its turn comes.
    entry->next = deleteOnExitHead;
    deleteOnExitHead = entry;
}

void QORioDeleteOnExitRun(void) {
    for (QORioDeleteOnExitEntry* entry = deleteOnExitHead; entry != nullptr;) {
        // Fetched before the entry is freed. The action's result is ignored, so one path that
        // fails does not stop the others.
        QORioDeleteOnExitEntry* next = entry->next;
        entry->action(entry->path);
        free(entry->path);
        free(entry);
        entry = next;
    }
    // The entries are gone: a head left pointing at them would be freed twice.
    deleteOnExitHead = nullptr;
}

// Gives out the live list, not a copy; the entries stay owned by this list and are freed by
// QORioDeleteOnExitRun.
QORioDeleteOnExitEntry* QORioDeleteOnExitHead(void) { return deleteOnExitHead; }

// ---- Field ids and registration ------------------------------------------------------

static jfieldID cacheStreamFd(JNIEnv* env, jclass cls) {
    return (*env)->GetFieldID(env, cls, "fd", "Ljava/io/FileDescriptor;");
}

extern "C" {

JNIEXPORT void JNICALL Java_java_io_FileDescriptor_initIDs(JNIEnv* env, jclass cls) {
    descriptorFd = (*env)->GetFieldID(env, cls, "fd", "I");
}

JNIEXPORT void JNICALL Java_java_io_FileDescriptor_sync(JNIEnv* env, jobject self) {
    // Here self is the FileDescriptor itself, so the number is read directly and not through a
    // stream's fd field.
    const jint fd = (*env)->GetIntField(env, self, descriptorFd);
    if (QORioSync(fd) == -1) QORioThrowByName(env, "java/io/SyncFailedException", "sync failed");
}

// Declared ahead because the initIDs functions below take the addresses of these natives before
// their definitions.
JNIEXPORT jint JNICALL Java_java_io_FileInputStream_read(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_java_io_FileOutputStream_open(JNIEnv* env, jobject self, jstring path);
JNIEXPORT void JNICALL Java_java_io_FileOutputStream_write(JNIEnv* env, jobject self, jint b);
JNIEXPORT jint JNICALL Java_java_io_RandomAccessFile_read(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_write(JNIEnv* env, jobject self, jint b);

// ---- FileInputStream ----------------------------------------------------------------

JNIEXPORT void JNICALL Java_java_io_FileInputStream_initIDs(JNIEnv* env, jclass cls) {
    inputFd = cacheStreamFd(env, cls);
    // A failed lookup leaves an exception pending, and RegisterNatives must not be called in that
    // state.
    if (inputFd == nullptr) return;
    // Binds the method to its function by name and signature, so no lookup of an exported symbol
    // is needed. The count passed to RegisterNatives has to match the number of rows.
    static const JNINativeMethod methods[] = {
        {(char*)"read", (char*)"()I", (void*)Java_java_io_FileInputStream_read},
    };
    (*env)->RegisterNatives(env, cls, methods, 1);
}

JNIEXPORT void JNICALL Java_java_io_FileInputStream_open(JNIEnv* env, jobject self, jstring path) {
    QORioFileOpen(env, self, path, inputFd, QOR_IO_FLAGS_READ);
}

JNIEXPORT jint JNICALL Java_java_io_FileInputStream_read(JNIEnv* env, jobject self) {
    return QORioReadByte(env, self, inputFd);
}

JNIEXPORT jint JNICALL Java_java_io_FileInputStream_readBytes(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                              jint len) {
    return QORioReadBytes(env, self, b, off, len, inputFd);
}

JNIEXPORT jlong JNICALL Java_java_io_FileInputStream_skip(JNIEnv* env, jobject self, jlong n) {
    const jint fd = QORioStreamFd(env, self, inputFd);
    if ((*env)->ExceptionCheck(env)) return 0;
    // A seek by 0 from the current position moves nothing and returns where the descriptor stands.
    const int64_t cur = QORioSeek(fd, 0, SEEK_CUR);
    if (cur == -1) {
        QORioThrowIOExceptionWithLastOSError(env, "Seek error");
        return 0;
    }
    // Positions past the 2 GiB limit are refused here, not by the system, so
    // there is no system error text to report.
    if (n > 0 && n > QOR_IO_MAX_POSITION - cur) {
        QORioThrowByName(env, "java/io/IOException", "Seek error");
        return 0;
    }
    const int64_t next = QORioSeek(fd, n, SEEK_CUR);
    if (next == -1) {
        QORioThrowIOExceptionWithLastOSError(env, "Seek error");
        // The difference is still the result, as for any other position.
    }
    // The distance between two positions, not a count of bytes read: from 100 with n = 50 the new
    // position is 150 and the answer 50.
    return next - cur;
}

JNIEXPORT jint JNICALL Java_java_io_FileInputStream_available(JNIEnv* env, jobject self) {
    const jint fd = QORioStreamFd(env, self, inputFd);
    if ((*env)->ExceptionCheck(env)) return 0;
    int64_t count = 0;
    if (!QORioAvailable(fd, &count)) {
        QORioThrowIOExceptionWithLastOSError(env, nullptr);
        return 0;
    }
    // The count is 64 bits wide and Java's int is not, so larger counts are cut to 0x7FFFFFFF
    // instead of wrapping to a negative number.
    return count > 0x7fffffff ? 0x7fffffff : (jint)count;
}

JNIEXPORT void JNICALL Java_java_io_FileInputStream_close0(JNIEnv* env, jobject self) {
    QORioStreamClose(env, self, inputFd);
}

// ---- FileOutputStream ---------------------------------------------------------------

JNIEXPORT void JNICALL Java_java_io_FileOutputStream_initIDs(JNIEnv* env, jclass cls) {
    outputFd = cacheStreamFd(env, cls);
    if (outputFd == nullptr) return;
    static const JNINativeMethod methods[] = {
        {(char*)"open", (char*)"(Ljava/lang/String;)V", (void*)Java_java_io_FileOutputStream_open},
        {(char*)"write", (char*)"(I)V", (void*)Java_java_io_FileOutputStream_write},
    };
    (*env)->RegisterNatives(env, cls, methods, 2);
}

JNIEXPORT void JNICALL Java_java_io_FileOutputStream_open(JNIEnv* env, jobject self, jstring path) {
    QORioFileOpen(env, self, path, outputFd, QOR_IO_FLAGS_WRITE);
}

JNIEXPORT void JNICALL Java_java_io_FileOutputStream_openAppend(JNIEnv* env, jobject self, jstring path) {
    QORioFileOpen(env, self, path, outputFd, QOR_IO_FLAGS_APPEND);
}

JNIEXPORT void JNICALL Java_java_io_FileOutputStream_write(JNIEnv* env, jobject self, jint b) {
    QORioWriteByte(env, self, b, outputFd);
}

JNIEXPORT void JNICALL Java_java_io_FileOutputStream_writeBytes(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                                jint len) {
    QORioWriteBytes(env, self, b, off, len, outputFd);
}

JNIEXPORT void JNICALL Java_java_io_FileOutputStream_close0(JNIEnv* env, jobject self) {
    QORioStreamClose(env, self, outputFd);
}

// ---- RandomAccessFile ---------------------------------------------------------------

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_initIDs(JNIEnv* env, jclass cls) {
    randomFd = cacheStreamFd(env, cls);
    if (randomFd == nullptr) return;
    static const JNINativeMethod methods[] = {
        {(char*)"read", (char*)"()I", (void*)Java_java_io_RandomAccessFile_read},
        {(char*)"write", (char*)"(I)V", (void*)Java_java_io_RandomAccessFile_write},
    };
    (*env)->RegisterNatives(env, cls, methods, 2);
}

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_open(JNIEnv* env, jobject self, jstring path, jint mode) {
    // Bit 0 wins over bit 1: modes 0, 1 and 3 open for reading, mode 2 for reading and writing.
    // Other bits are not looked at.
    const int flags = ((mode & 1) != 0 || (mode & 2) == 0) ? QOR_IO_FLAGS_READ : QOR_IO_FLAGS_READ_WRITE;
    QORioFileOpen(env, self, path, randomFd, flags);
}

JNIEXPORT jint JNICALL Java_java_io_RandomAccessFile_read(JNIEnv* env, jobject self) {
    return QORioReadByte(env, self, randomFd);
}

JNIEXPORT jint JNICALL Java_java_io_RandomAccessFile_readBytes(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                               jint len) {
    return QORioReadBytes(env, self, b, off, len, randomFd);
}

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_write(JNIEnv* env, jobject self, jint b) {
    QORioWriteByte(env, self, b, randomFd);
}

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_writeBytes(JNIEnv* env, jobject self, jbyteArray b, jint off,
                                                                jint len) {
    QORioWriteBytes(env, self, b, off, len, randomFd);
}

JNIEXPORT jlong JNICALL Java_java_io_RandomAccessFile_getFilePointer(JNIEnv* env, jobject self) {
    const jint fd = QORioStreamFd(env, self, randomFd);
    if ((*env)->ExceptionCheck(env)) return -1;
    const int64_t position = QORioSeek(fd, 0, SEEK_CUR);
    if (position == -1) QORioThrowIOExceptionWithLastOSError(env, "Seek failed");
    return position;
}

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_seek(JNIEnv* env, jobject self, jlong pos) {
    // Both range tests come before the descriptor lookup, so a bad position gives its own message
    // even on a closed file.
    if (pos < 0) {
        QORioThrowByName(env, "java/io/IOException", "Negative seek offset");
        return;
    }
    // Past the 2 GiB limit: refused without a system error, the position kept.
    if (pos > QOR_IO_MAX_POSITION) {
        QORioThrowByName(env, "java/io/IOException", "Seek failed");
        return;
    }
    const jint fd = QORioStreamFd(env, self, randomFd);
    if ((*env)->ExceptionCheck(env)) return;
    if (QORioSeek(fd, pos, SEEK_SET) == -1) QORioThrowIOExceptionWithLastOSError(env, "Seek failed");
}

JNIEXPORT jlong JNICALL Java_java_io_RandomAccessFile_length(JNIEnv* env, jobject self) {
    const jint fd = QORioStreamFd(env, self, randomFd);
    if ((*env)->ExceptionCheck(env)) return -1;
    const int64_t cur = QORioSeek(fd, 0, SEEK_CUR);
    int64_t end = -1;
    // Goes to the end to learn the length and then back to cur, so the file pointer is unchanged
    // for the caller. The chain stops at the first failing seek; if the last one fails, the length
    // is known but an exception is reported instead.
    if (cur == -1 || (end = QORioSeek(fd, 0, SEEK_END)) == -1 || QORioSeek(fd, cur, SEEK_SET) == -1) {
        QORioThrowIOExceptionWithLastOSError(env, "Seek failed");
        return -1;
    }
    return end;
}

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_setLength(JNIEnv* env, jobject self, jlong newLength) {
    // Past the 2 GiB limit: refused without a system error, the file unchanged.
    if (newLength > QOR_IO_MAX_POSITION) {
        QORioThrowByName(env, "java/io/IOException", "setLength failed");
        return;
    }
    const jint fd = QORioStreamFd(env, self, randomFd);
    if ((*env)->ExceptionCheck(env)) return;
    // Remembered before the length changes, because the choice of the final position depends on
    // where the pointer stood.
    const int64_t cur = QORioSeek(fd, 0, SEEK_CUR);
    if (cur == -1 || QORioSetLength(fd, newLength) == -1) {
        QORioThrowIOExceptionWithLastOSError(env, "setLength failed");
        return;
    }
    // A pointer beyond the new end is moved to that end, any other is put back: at 500 a new
    // length of 200 leaves it at 200, while at 100 it stays at 100.
    const int64_t moved = cur > newLength ? QORioSeek(fd, 0, SEEK_END) : QORioSeek(fd, cur, SEEK_SET);
    if (moved == -1) QORioThrowIOExceptionWithLastOSError(env, "setLength failed");
}

JNIEXPORT void JNICALL Java_java_io_RandomAccessFile_close0(JNIEnv* env, jobject self) {
    QORioStreamClose(env, self, randomFd);
}

} // extern "C"
