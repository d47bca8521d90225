// io.h: prefix QORio (io support of the class-library natives). Opening a
// file into a stream's FileDescriptor, reading and writing one byte or a
// range of a Java byte array, and the delete-on-exit list. Everything runs
// on the calling thread, GC-safe, touching Java objects only through the JNI
// function table; failures leave a Java exception pending.
#pragma once

#include "include/jni.h"
#include "base/base.h"

// ---- Records -----------------------------------------------------------------------

// One path registered for deletion at exit; the list runs newest first.
struct QORioDeleteOnExitEntry {
    QORioDeleteOnExitEntry* next;
    int (*action)(const char* path);
    char* path; // strdup'd, owned by the entry
};

// ---- Constants ---------------------------------------------------------------------

enum : int {
    QOR_IO_SCRATCH_SIZE = 8192, // transfers up to this size use no heap buffer
    QOR_IO_FLAGS_READ = 0,
    QOR_IO_FLAGS_WRITE = 0x241,  // O_WRONLY | O_CREAT | O_TRUNC
    QOR_IO_FLAGS_APPEND = 0x441, // O_WRONLY | O_CREAT | O_APPEND
    QOR_IO_FLAGS_READ_WRITE = 0x42, // O_RDWR | O_CREAT
};

// The message of a file operation on a name that no file can have.
#define QOR_IO_INVALID_PATH "Invalid file path"

// ---- Functions ---------------------------------------------------------------------

// The cached id of FileDescriptor.fd (0 until FileDescriptor.initIDs ran).
jfieldID QORioFileDescriptorFdField(void);
// The OS descriptor of a stream: the int fd of the FileDescriptor held in
// the stream's field fdField; -1 with an exception pending when it is null.
[[nodiscard]] jint QORioStreamFd(JNIEnv* env, jobject stream, jfieldID fdField);

// Opens path (a String) with flags and mode 0666 into the stream's
// FileDescriptor; a failure raises FileNotFoundException(path, reason), a
// name with a NUL or an unrepresentable character FileNotFoundException
// "Invalid file path".
void QORioFileOpen(JNIEnv* env, jobject stream, jstring path, jfieldID fdField, int flags);
// Reads up to length bytes into the array at offset: the count, -1 at end of
// file or after raising an exception, 0 for a length of 0.
jint QORioReadBytes(JNIEnv* env, jobject stream, jbyteArray bytes, jint offset, jint length, jfieldID fdField);
// One byte as 0..255, -1 at end of file (or with "Read error" pending).
[[nodiscard]] jint QORioReadByte(JNIEnv* env, jobject stream, jfieldID fdField);
// Writes the whole range; "Write error" on failure.
void QORioWriteBytes(JNIEnv* env, jobject stream, jbyteArray bytes, jint offset, jint length, jfieldID fdField);
// Writes the low eight bits of value; "Write error" on failure.
void QORioWriteByte(JNIEnv* env, jobject stream, jint value, jfieldID fdField);
// The close0 of every stream class: fd set to -1 first, then closed.
void QORioStreamClose(JNIEnv* env, jobject stream, jfieldID fdField);

// FindClass and ThrowNew (a null message gives an exception without one);
// when the class is missing, FindClass's error stays pending.
void QORioThrowByName(JNIEnv* env, const char* className, const char* message);
// The String's characters as NUL-terminated platform bytes (ISO-8859-1,
// '?' for characters above 0xFF), malloc'd; NULL with an exception pending.
// Not for file names: see QORioPlatformPath.
[[nodiscard]] char* QORioPlatformChars(JNIEnv* env, jstring s);
// A file name as NUL-terminated platform bytes (ISO-8859-1), malloc'd. A name
// with a NUL or a character above 0xFF names no file the system can reach:
// NULL with *invalid 1 and no exception, so that the caller fails as for a
// missing file. NULL with *invalid 0 has an exception pending.
[[nodiscard]] char* QORioPlatformPath(JNIEnv* env, jstring s, int* invalid);
// A String of NUL-terminated platform bytes; NULL with an exception pending.
jstring QORioPlatformString(JNIEnv* env, const char* bytes);

// Raises java.io.IOException with the last OS error's text, else with
// defaultMessage (a null default gives an exception without message).
void QORioThrowIOExceptionWithLastOSError(JNIEnv* env, const char* defaultMessage);

// Registers path (copied) for action at exit; the first registration
// installs QORioDeleteOnExitRun as an exit procedure. OutOfMemoryError when
// no memory is left.
void QORioDeleteOnExitAdd(JNIEnv* env, const char* path, int (*action)(const char* path));
// The exit procedure: runs and frees every entry, newest first.
void QORioDeleteOnExitRun(void);
// The head of the delete-on-exit list (tests).
QORioDeleteOnExitEntry* QORioDeleteOnExitHead(void);
