// process.h: prefix QORprocess. Child processes for Runtime.exec: the
// natives of Runtime.execInternal and java.lang.UNIXProcess (fork and exec
// with three pipes, waiting and decoding the exit status, termination) and
// the search of a program along PATH. The search state (field ids, the
// effective ids, the PATH table) is built on the first forkAndExec and kept.
// Between fork and exec the child calls only async-signal-safe functions.
#pragma once

#include "include/jni.h"

#include <cstdint>

// ---- Constants ---------------------------------------------------------------------

enum : int {
    QOR_PROCESS_PATH_SIZE = 4096, // the program path buffer
};

// ---- Functions ---------------------------------------------------------------------

// Caches UNIXProcess.exitcode and FileDescriptor.fd (from the classes of the
// objects) and sets SIGCHLD to its default action with SA_NOCLDSTOP. 0 when
// cached; -1 with InternalError pending when a field is missing.
int QORprocessInitIDs(JNIEnv* env, jobject process, jobject fileDescriptor);

// Finds the program: along the PATH table for a name without '/', else the
// name itself. Answers buffer (QOR_PROCESS_PATH_SIZE bytes) holding the full
// path, or NULL with IOException "<name>: not found" or "<name>: cannot
// execute" pending.
char* QORprocessExecSearch(JNIEnv* env, const char* name, char* buffer);

// Closes every descriptor above 2 of the calling process (the child after
// fork): close_range, else the /proc/self/fd listing read with getdents64
// into a stack buffer. 1 when done, 0 when neither could be used.
// Async-signal-safe.
int QORprocessCloseDescriptors(void);

// Decodes a waitpid status: the exit code as a signed byte (255 reads as
// -1), 0x80 + the signal number for a child killed by a signal, else the raw
// status. Pure.
int32_t QORprocessDecodeStatus(int status);

extern "C" {
jobject JNICALL Java_java_lang_Runtime_execInternal(JNIEnv* env, jobject self, jobjectArray cmdarray,
                                                    jobjectArray envp, jstring dir);
jint JNICALL Java_java_lang_UNIXProcess_forkAndExec(JNIEnv* env, jobject self, jobjectArray cmdarray,
                                                    jobjectArray envp, jstring dir, jobject stdinFd,
                                                    jobject stdoutFd, jobject stderrFd);
jint JNICALL Java_java_lang_UNIXProcess_waitForProcessExit(JNIEnv* env, jobject self, jint pid);
void JNICALL Java_java_lang_UNIXProcess_destroyProcess(JNIEnv* env, jclass clazz, jint pid);
}
