// filesystem.cpp: the natives of java.io.FileSystem and java.io.UnixFileSystem:
// attribute queries and changes, creation, deletion, renaming, listing,
// access checks and canonical paths, each answered from one system call on
// the File's path in platform characters.
#include "native/java/io/io.h"

#include "porting/io.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

static jfieldID filePath; // java.io.File.path

enum : int {
    QOR_FS_EXISTS = 0x01,
    QOR_FS_REGULAR = 0x02,
    QOR_FS_DIRECTORY = 0x04,
    QOR_FS_CANONICAL_SIZE = 4096,
    QOR_FS_LIST_FIRST_SIZE = 16,
};

// The File's path in platform characters (malloc'd), or NULL: after raising
// NullPointerException for a null File or path, with the conversion's
// exception pending, or, without an exception, for a name that no file can
// have (a NUL or an unrepresentable character): the query then answers as a
// failed system call would.
static char* pathOf(JNIEnv* env, jobject file) {
    jstring path = file != nullptr ? (jstring)(*env)->GetObjectField(env, file, filePath) : nullptr;
    if (path == nullptr) {
        QORioThrowByName(env, "java/lang/NullPointerException", "");
        return nullptr;
    }
    int invalid = 0;
    char* chars = QORioPlatformPath(env, path, &invalid);
    (*env)->DeleteLocalRef(env, path);
    return chars;
}

// A path String in platform characters, or NULL: with the conversion's
// exception pending, or after raising IOException "Invalid file path".
static char* pathOrIOException(JNIEnv* env, jstring pathString) {
    int invalid = 0;
    char* path = QORioPlatformPath(env, pathString, &invalid);
    if (invalid) QORioThrowByName(env, "java/io/IOException", QOR_IO_INVALID_PATH);
    return path;
}

extern "C" {

JNIEXPORT jobject JNICALL Java_java_io_FileSystem_getFileSystem(JNIEnv* env, jclass) {
    jclass cls = (*env)->FindClass(env, "java/io/UnixFileSystem");
    if (cls == nullptr) return nullptr;
    jobject fs = nullptr;
    jmethodID init = (*env)->GetMethodID(env, cls, "<init>", "()V");
    if (init != nullptr) fs = (*env)->NewObject(env, cls, init);
    (*env)->DeleteLocalRef(env, cls);
    return fs;
}

JNIEXPORT void JNICALL Java_java_io_UnixFileSystem_initIDs(JNIEnv* env, jclass) {
    jclass file = (*env)->FindClass(env, "java/io/File");
    if (file == nullptr) return;
    filePath = (*env)->GetFieldID(env, file, "path", "Ljava/lang/String;");
    (*env)->DeleteLocalRef(env, file);
}

JNIEXPORT jint JNICALL Java_java_io_UnixFileSystem_getBooleanAttributes0(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return 0;
    struct stat st;
    jint result = 0;
    if (stat(path, &st) == 0) {
        result = QOR_FS_EXISTS;
        if (S_ISREG(st.st_mode)) result |= QOR_FS_REGULAR;
        if (S_ISDIR(st.st_mode)) result |= QOR_FS_DIRECTORY;
    }
    free(path);
    return result;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_checkAccess(JNIEnv* env, jobject, jobject file,
                                                                   jboolean write) {
    char* path = pathOf(env, file);
    if (path == nullptr) return JNI_FALSE;
    const bool ok = access(path, write ? W_OK : R_OK) == 0;
    free(path);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_java_io_UnixFileSystem_getLastModifiedTime(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return 0;
    struct stat st;
    jlong result = 0;
    if (stat(path, &st) == 0) result = (jlong)(uint32_t)st.st_mtime * 1000;
    free(path);
    return result;
}

JNIEXPORT jlong JNICALL Java_java_io_UnixFileSystem_getLength(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return 0;
    struct stat st;
    jlong result = 0;
    if (stat(path, &st) == 0) result = (jlong)st.st_size;
    free(path);
    return result;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_createFileExclusively(JNIEnv* env, jobject, jstring pathString) {
    if (pathString == nullptr) {
        QORioThrowByName(env, "java/lang/NullPointerException", "");
        return JNI_FALSE;
    }
    char* path = pathOrIOException(env, pathString);
    if (path == nullptr) return JNI_FALSE;
    jboolean result = JNI_FALSE;
    if (strcmp(path, "/") != 0) {
        const int fd = open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd != -1) {
            close(fd);
            result = JNI_TRUE;
        } else if (errno != EEXIST) {
            QORioThrowIOExceptionWithLastOSError(env, path);
        }
    }
    free(path);
    return result;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_delete0(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return JNI_FALSE;
    const bool ok = remove(path) == 0;
    free(path);
    return ok ? JNI_TRUE : JNI_FALSE;
}

static int removePath(const char* path) { return remove(path); }

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_deleteOnExit(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path != nullptr) {
        QORioDeleteOnExitAdd(env, path, removePath);
        free(path);
    }
    return JNI_TRUE;
}

JNIEXPORT jobjectArray JNICALL Java_java_io_UnixFileSystem_list(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return nullptr;
    DIR* dir = opendir(path);
    free(path);
    if (dir == nullptr) return nullptr;
    jclass stringClass = (*env)->FindClass(env, "java/lang/String");
    jobjectArray names = stringClass != nullptr
                             ? (*env)->NewObjectArray(env, QOR_FS_LIST_FIRST_SIZE, stringClass, nullptr)
                             : nullptr;
    jsize capacity = QOR_FS_LIST_FIRST_SIZE;
    jsize count = 0;
    jobjectArray result = nullptr;
    bool failed = names == nullptr;
    for (struct dirent* entry; !failed && (entry = readdir(dir)) != nullptr;) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        if (count == capacity) {
            jobjectArray bigger = (*env)->NewObjectArray(env, capacity * 2, stringClass, nullptr);
            if (bigger == nullptr) {
                failed = true;
                break;
            }
            for (jsize i = 0; i < count && !failed; i++) {
                jobject element = (*env)->GetObjectArrayElement(env, names, i);
                (*env)->SetObjectArrayElement(env, bigger, i, element);
                (*env)->DeleteLocalRef(env, element);
                failed = (*env)->ExceptionCheck(env);
            }
            (*env)->DeleteLocalRef(env, names);
            names = bigger;
            capacity *= 2;
            if (failed) break;
        }
        jstring name = QORioPlatformString(env, entry->d_name);
        if (name == nullptr) {
            failed = true;
            break;
        }
        (*env)->SetObjectArrayElement(env, names, count++, name);
        (*env)->DeleteLocalRef(env, name);
    }
    closedir(dir);
    if (!failed) {
        result = (*env)->NewObjectArray(env, count, stringClass, nullptr);
        for (jsize i = 0; result != nullptr && i < count; i++) {
            jobject element = (*env)->GetObjectArrayElement(env, names, i);
            (*env)->SetObjectArrayElement(env, result, i, element);
            (*env)->DeleteLocalRef(env, element);
            if ((*env)->ExceptionCheck(env)) result = nullptr;
        }
    }
    if (names != nullptr) (*env)->DeleteLocalRef(env, names);
    if (stringClass != nullptr) (*env)->DeleteLocalRef(env, stringClass);
    return result;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_createDirectory(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return JNI_FALSE;
    const bool ok = mkdir(path, 0777) == 0;
    free(path);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_rename0(JNIEnv* env, jobject, jobject from, jobject to) {
    char* fromPath = pathOf(env, from);
    if (fromPath == nullptr) return JNI_FALSE;
    char* toPath = pathOf(env, to);
    bool ok = false;
    if (toPath != nullptr) ok = rename(fromPath, toPath) == 0;
    free(fromPath);
    free(toPath);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_setLastModifiedTime(JNIEnv* env, jobject, jobject file,
                                                                           jlong time) {
    char* path = pathOf(env, file);
    if (path == nullptr) return JNI_FALSE;
    struct stat st;
    bool ok = false;
    if (stat(path, &st) == 0) {
        struct timeval times[2];
        times[0].tv_sec = st.st_atime;
        times[0].tv_usec = 0;
        times[1].tv_sec = (time_t)(time / 1000);
        times[1].tv_usec = (suseconds_t)((time % 1000) * 1000);
        ok = utimes(path, times) >= 0;
    }
    free(path);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_java_io_UnixFileSystem_setReadOnly(JNIEnv* env, jobject, jobject file) {
    char* path = pathOf(env, file);
    if (path == nullptr) return JNI_FALSE;
    struct stat st;
    const bool ok = stat(path, &st) == 0 && chmod(path, st.st_mode & 0xff6d) == 0;
    free(path);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_java_io_UnixFileSystem_canonicalize0(JNIEnv* env, jobject, jstring pathString) {
    if (pathString == nullptr) {
        QORioThrowByName(env, "java/lang/NullPointerException", "");
        return nullptr;
    }
    char* path = pathOrIOException(env, pathString);
    if (path == nullptr) return nullptr;
    char canonical[QOR_FS_CANONICAL_SIZE];
    jstring result = nullptr;
    if (QORpathCanonicalize(path, canonical, sizeof canonical) < 0)
        QORioThrowIOExceptionWithLastOSError(env, "Bad pathname");
    else
        result = QORioPlatformString(env, canonical);
    free(path);
    return result;
}

} // extern "C"
