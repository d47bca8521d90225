// process.cpp: Runtime.execInternal and the natives of java.lang.UNIXProcess.
// forkAndExec converts everything the child needs (argument and environment
// arrays, the directory, the error text of a failed chdir, the argument
// array for running a script through /bin/sh) before it forks, so that the
// child runs only async-signal-safe calls: dup2, close, close_range or
// open/getdents64, chdir, write, execve and _exit. The program gets its
// arguments as an argv array; no shell ever parses them.
#include "native/java/lang/process.h"

#include "jni/jnu.h"
#include "native/java/io/io.h"
#include "runtime/format.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// ---- Search state ------------------------------------------------------------------
// Built on the first forkAndExec; two threads doing that at once may both
// build it (the loser's copy stays allocated, harmlessly).

static jfieldID exitcodeField; // UNIXProcess.exitcode "I"
static jfieldID fdField;       // FileDescriptor.fd "I"
static uid_t effectiveUid;
static gid_t effectiveGid;
static char** pathTable; // NULL-ended pointers into one strdup'd PATH; NULL when PATH is unset

static void throwEmpty(JNIEnv* env, const char* className) { QORioThrowByName(env, className, ""); }

int QORprocessInitIDs(JNIEnv* env, jobject process, jobject fileDescriptor) {
    if (exitcodeField != nullptr)
        return 0;
    jclass pc = (*env)->GetObjectClass(env, process);
    jfieldID exitcode = (*env)->GetFieldID(env, pc, "exitcode", "I");
    (*env)->DeleteLocalRef(env, pc);
    if (exitcode == nullptr) {
        (*env)->ExceptionClear(env);
        QORioThrowByName(env, "java/lang/InternalError", "Can't find field UNIXProcess.exitcode");
        return -1;
    }
    jclass fc = (*env)->GetObjectClass(env, fileDescriptor);
    jfieldID fd = (*env)->GetFieldID(env, fc, "fd", "I");
    (*env)->DeleteLocalRef(env, fc);
    if (fd == nullptr) {
        (*env)->ExceptionClear(env);
        QORioThrowByName(env, "java/lang/InternalError", "Can't find field FileDescriptor.fd");
        return -1;
    }
    exitcodeField = exitcode;
    fdField = fd;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sa.sa_flags = SA_NOCLDSTOP;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGCHLD, &sa, nullptr) != 0)
        QORioThrowByName(env, "java/lang/InternalError", "Can't set SIGCHLD handler");
    return 0;
}

// Builds the PATH table once; leaves it NULL when PATH is unset or memory is short.
static void buildSearchState(void) {
    if (pathTable != nullptr)
        return;
    effectiveUid = geteuid();
    effectiveGid = getegid();
    const char* path = getenv("PATH");
    if (path == nullptr)
        return;
    char* copy = strdup(path);
    if (copy == nullptr)
        return;
    size_t count = 1;
    for (const char* p = copy; *p != '\0'; p++)
        count += *p == ':';
    char** table = (char**)malloc((count + 1) * sizeof(char*));
    if (table == nullptr) {
        free(copy);
        return;
    }
    size_t n = 0;
    char* start = copy;
    for (char* p = copy;; p++) {
        if (*p == ':' || *p == '\0') {
            bool last = *p == '\0';
            *p = '\0';
            table[n++] = start;
            start = p + 1;
            if (last)
                break;
        }
    }
    table[n] = nullptr;
    pathTable = table;
}

// Executable for this process by the owner, group or other bit that applies
// (no exception for the super-user).
static bool executableBy(const struct stat* st) {
    if (st->st_uid == effectiveUid)
        return (st->st_mode & 0100) != 0;
    if (st->st_gid == effectiveGid)
        return (st->st_mode & 0010) != 0;
    return (st->st_mode & 0001) != 0;
}

static char* searchFailed(JNIEnv* env, const char* format, const char* name, char* buffer) {
    QORformatString(buffer, QOR_PROCESS_PATH_SIZE, format, name);
    QORioThrowByName(env, "java/io/IOException", buffer);
    return nullptr;
}

char* QORprocessExecSearch(JNIEnv* env, const char* name, char* buffer) {
    struct stat st;
    if (strchr(name, '/') == nullptr && pathTable != nullptr) {
        size_t nameLength = strlen(name);
        for (char** element = pathTable; *element != nullptr; element++) {
            size_t dirLength = strlen(*element);
            if (dirLength == 0) {
                if (nameLength >= QOR_PROCESS_PATH_SIZE)
                    continue;
                memcpy(buffer, name, nameLength + 1);
            } else {
                if (dirLength + 1 + nameLength >= QOR_PROCESS_PATH_SIZE)
                    continue; // cannot be a path the system accepts
                memcpy(buffer, *element, dirLength);
                buffer[dirLength] = '/';
                memcpy(buffer + dirLength + 1, name, nameLength + 1);
            }
            if (stat(buffer, &st) == 0 && !S_ISDIR(st.st_mode) && executableBy(&st))
                return buffer;
        }
        return searchFailed(env, "%s: not found", name, buffer);
    }
    if (stat(name, &st) != 0)
        return searchFailed(env, "%s: not found", name, buffer);
    if (!S_ISDIR(st.st_mode) && executableBy(&st) && strlen(name) < QOR_PROCESS_PATH_SIZE) {
        memcpy(buffer, name, strlen(name) + 1);
        return buffer;
    }
    return searchFailed(env, "%s: cannot execute", name, buffer);
}

// ---- The child ----------------------------------------------------------------------

int QORprocessCloseDescriptors(void) {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0)
        return 1;
#endif
    int dir = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    // Each pass lists what is still open; closing while listing may make a
    // pass miss entries, so passes repeat until one closes nothing.
    bool closedAny = true;
    while (closedAny) {
        closedAny = false;
        if (lseek(dir, 0, SEEK_SET) != 0)
            break;
        alignas(8) char buf[4096];
        for (;;) {
            long n = syscall(SYS_getdents64, dir, buf, sizeof buf);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
                unsigned short reclen;
                memcpy(&reclen, buf + at + 16, sizeof reclen);
                const char* entry = buf + at + 19;
                at += reclen;
                if (entry[0] < '0' || entry[0] > '9')
                    continue;
                int fd = 0;
                for (const char* p = entry; *p >= '0' && *p <= '9'; p++)
                    fd = fd * 10 + (*p - '0');
                if (fd > 2 && fd != dir) {
                    close(fd);
                    closedAny = true;
                }
            }
        }
    }
    close(dir);
    return 1;
}

// Everything the child uses, prepared by the parent.
struct ChildPlan {
    int pipes[3][2]; // stdin, stdout, stderr: {read end, write end}
    const char* path;
    char** argv;
    char** envp;       // NULL: the VM's environment
    char** shellArgv;  // "/bin/sh" path argv[1..]: for a script without "#!"
    const char* dir;   // NULL: the VM's directory
    size_t dirLength;
};

[[noreturn]] static void runChild(const ChildPlan* plan) {
    dup2(plan->pipes[0][0], 0);
    dup2(plan->pipes[1][1], 1);
    dup2(plan->pipes[2][1], 2);
    if (!QORprocessCloseDescriptors()) {
        long max = sysconf(_SC_OPEN_MAX);
        for (long fd = 3; fd < max; fd++)
            close((int)fd);
    }
    if (plan->dir != nullptr && chdir(plan->dir) != 0) {
        // As perror(dir) would print it, without its locks.
        const char* text = strerrordesc_np(errno);
        if (text == nullptr)
            text = "Unknown error";
        ssize_t ignored = write(2, plan->dir, plan->dirLength);
        ignored = write(2, ": ", 2);
        ignored = write(2, text, strlen(text));
        ignored = write(2, "\n", 1);
        (void)ignored;
        _exit(-1);
    }
    char** env = plan->envp != nullptr ? plan->envp : environ;
    execve(plan->path, plan->argv, env);
    if (errno == ENOEXEC)
        execve("/bin/sh", plan->shellArgv, env);
    _exit(-1);
}

// ---- Natives -------------------------------------------------------------------------

static void freeStrings(char** strings, jsize count) {
    if (strings == nullptr)
        return;
    for (jsize i = 0; i < count; i++)
        free(strings[i]);
    free(strings);
}

// A NULL-ended malloc'd array of the platform forms of the array's strings,
// or NULL with an exception pending.
static char** convertStrings(JNIEnv* env, jobjectArray array, jsize count) {
    char** out = (char**)calloc((size_t)count + 1, sizeof(char*));
    if (out == nullptr) {
        throwEmpty(env, "java/lang/OutOfMemoryError");
        return nullptr;
    }
    for (jsize i = 0; i < count; i++) {
        jstring s = (jstring)(*env)->GetObjectArrayElement(env, array, i);
        if (s == nullptr) {
            if (!(*env)->ExceptionCheck(env))
                throwEmpty(env, "java/lang/NullPointerException");
            freeStrings(out, i);
            return nullptr;
        }
        const char* chars = JNU_StringToPlatformChars(env, s, nullptr);
        if (chars == nullptr) {
            (*env)->DeleteLocalRef(env, s);
            freeStrings(out, i);
            return nullptr;
        }
        out[i] = strdup(chars);
        JNU_ReleasePlatformChars(env, s, chars);
        (*env)->DeleteLocalRef(env, s);
        if (out[i] == nullptr) {
            throwEmpty(env, "java/lang/OutOfMemoryError");
            freeStrings(out, i);
            return nullptr;
        }
    }
    return out;
}

static void closePipes(int pipes[3][2]) {
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 2; j++) {
            if (pipes[i][j] >= 0)
                close(pipes[i][j]);
            pipes[i][j] = -1;
        }
    }
}

static void throwWithErrno(JNIEnv* env, const char* what) {
    char text[128];
    int saved = errno;
    QORformatString(text, sizeof text, "errno: %d, error: %s\n", saved, what);
    errno = saved;
    JNU_ThrowIOExceptionWithLastOSError(env, text);
}

extern "C" jobject JNICALL Java_java_lang_Runtime_execInternal(JNIEnv* env, jobject, jobjectArray cmdarray,
                                                               jobjectArray envp, jstring dir) {
    if (cmdarray == nullptr) {
        throwEmpty(env, "java/lang/NullPointerException");
        return nullptr;
    }
    if ((*env)->GetArrayLength(env, cmdarray) == 0) {
        throwEmpty(env, "java/lang/ArrayIndexOutOfBoundsException");
        return nullptr;
    }
    return JNU_NewObjectByClassName(env, "java/lang/UNIXProcess",
                                    "([Ljava/lang/String;[Ljava/lang/String;Ljava/lang/String;)V", cmdarray, envp,
                                    dir);
}

extern "C" jint JNICALL Java_java_lang_UNIXProcess_forkAndExec(JNIEnv* env, jobject self, jobjectArray cmdarray,
                                                               jobjectArray envp, jstring dir, jobject stdinFd,
                                                               jobject stdoutFd, jobject stderrFd) {
    if (cmdarray == nullptr || stdinFd == nullptr || stdoutFd == nullptr || stderrFd == nullptr) {
        throwEmpty(env, "java/lang/NullPointerException");
        return -1;
    }
    if (QORprocessInitIDs(env, self, stdinFd) != 0)
        return -1;
    const jsize argc = (*env)->GetArrayLength(env, cmdarray);
    if (argc == 0) {
        throwEmpty(env, "java/lang/IllegalArgumentException");
        return -1;
    }
    char** argv = convertStrings(env, cmdarray, argc);
    if (argv == nullptr)
        return -1;
    buildSearchState();
    char path[QOR_PROCESS_PATH_SIZE];
    if (QORprocessExecSearch(env, argv[0], path) == nullptr) {
        freeStrings(argv, argc);
        return -1;
    }
    // The program sees its full path as its first argument.
    char* full = strdup(path);
    if (full == nullptr) {
        freeStrings(argv, argc);
        throwEmpty(env, "java/lang/OutOfMemoryError");
        return -1;
    }
    free(argv[0]);
    argv[0] = full;

    const jsize envc = envp != nullptr ? (*env)->GetArrayLength(env, envp) : 0;
    char** envv = nullptr;
    if (envp != nullptr) {
        envv = convertStrings(env, envp, envc);
        if (envv == nullptr) {
            freeStrings(argv, argc);
            return -1;
        }
    }
    char** shellArgv = (char**)calloc((size_t)argc + 2, sizeof(char*));
    if (shellArgv == nullptr) {
        freeStrings(argv, argc);
        freeStrings(envv, envc);
        throwEmpty(env, "java/lang/OutOfMemoryError");
        return -1;
    }
    shellArgv[0] = (char*)"/bin/sh";
    for (jsize i = 0; i < argc; i++)
        shellArgv[i + 1] = argv[i];

    ChildPlan plan;
    for (int i = 0; i < 3; i++)
        plan.pipes[i][0] = plan.pipes[i][1] = -1;
    for (int i = 0; i < 3; i++) {
        // Close-on-exec: dup2 in the child clears it on 0, 1 and 2, and no
        // other child ever inherits these ends.
        if (pipe2(plan.pipes[i], O_CLOEXEC) != 0) {
            throwWithErrno(env, "Bad file descriptor");
            closePipes(plan.pipes);
            free(shellArgv);
            freeStrings(argv, argc);
            freeStrings(envv, envc);
            return -1;
        }
    }
    const char* dirChars = nullptr;
    if (dir != nullptr) {
        dirChars = JNU_StringToPlatformChars(env, dir, nullptr);
        if (dirChars == nullptr) {
            closePipes(plan.pipes);
            free(shellArgv);
            freeStrings(argv, argc);
            freeStrings(envv, envc);
            return -1;
        }
    }
    plan.path = argv[0];
    plan.argv = argv;
    plan.envp = envv;
    plan.shellArgv = shellArgv;
    plan.dir = dirChars;
    plan.dirLength = dirChars != nullptr ? strlen(dirChars) : 0;

    pid_t pid = fork();
    if (pid == 0)
        runChild(&plan);
    if (pid < 0) {
        throwWithErrno(env, "Fork failed");
        closePipes(plan.pipes);
    } else {
        (*env)->SetIntField(env, stdinFd, fdField, plan.pipes[0][1]);
        (*env)->SetIntField(env, stdoutFd, fdField, plan.pipes[1][0]);
        (*env)->SetIntField(env, stderrFd, fdField, plan.pipes[2][0]);
        close(plan.pipes[0][0]);
        close(plan.pipes[1][1]);
        close(plan.pipes[2][1]);
    }
    if (dirChars != nullptr)
        JNU_ReleasePlatformChars(env, dir, dirChars);
    free(shellArgv);
    freeStrings(argv, argc);
    freeStrings(envv, envc);
    return pid < 0 ? -1 : (jint)pid;
}

int32_t QORprocessDecodeStatus(int status) {
    if (WIFEXITED(status))
        return (int32_t)(int8_t)(uint8_t)WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 0x80 + WTERMSIG(status);
    return status;
}

extern "C" jint JNICALL Java_java_lang_UNIXProcess_waitForProcessExit(JNIEnv*, jobject, jint pid) {
    int status = 0;
    for (;;) {
        if (waitpid((pid_t)pid, &status, 0) >= 0)
            return QORprocessDecodeStatus(status);
        if (errno == EINTR)
            continue; // a signal for the VM, not the child's end
        return errno == ECHILD ? 0 : -1;
    }
}

extern "C" void JNICALL Java_java_lang_UNIXProcess_destroyProcess(JNIEnv*, jclass, jint pid) {
    kill((pid_t)pid, SIGTERM);
}
