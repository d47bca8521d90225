// launcher.cpp: command-line rewriting and the run of the main class.
#include "launcher/launcher.h"

#include "base/base.h"
#include "runtime/console.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

// ---- Exit state -------------------------------------------------------------------
// Frames between QORlauncherRun and the hook (the JNI call path, the
// interpreter, the natives) hold no objects with destructors, so the jump
// back skips nothing that must run.

static struct {
    int insideRunMain;
    int exitStatus;
    jmp_buf jump;
} s_exit;

static char kSafeExitOption[] = "_safeExit";
static char kNoMainClassOption[] = "-Xqor";

// ---- Command line -----------------------------------------------------------------

// A new owned option string prefix + text; NULL when memory is short.
static bool setOwned(JavaVMOption* opt, const char* prefix, const char* text) {
    size_t lp = strlen(prefix), lt = strlen(text);
    char* s = (char*)malloc(lp + lt + 1);
    if (s == nullptr) return false;
    memcpy(s, prefix, lp);
    memcpy(s + lp, text, lt + 1);
    opt->optionString = s;
    opt->extraInfo = s;
    return true;
}

JavaVMInitArgs* QORlauncherBuildInitArgs(int count, char** argv) {
    JavaVMInitArgs* args = (JavaVMInitArgs*)calloc(1, sizeof(JavaVMInitArgs));
    if (args == nullptr) return nullptr;
    args->version = JNI_VERSION_1_2;
    args->ignoreUnrecognized = JNI_FALSE;
    // One slot more than arguments: the no-main-class marker may follow them.
    args->options = (JavaVMOption*)calloc((size_t)(count > 0 ? count : 0) + 1, sizeof(JavaVMOption));
    if (args->options == nullptr) {
        free(args);
        return nullptr;
    }

    int j = 0;
    int i = 0;
    int firstApplication = count;  // index of the first application argument
    while (i < count) {
        const char* arg = argv[i];
        if (arg[0] == '-') {
            if (strcmp(arg, "-XsafeExit") == 0) {
                args->options[j].optionString = kSafeExitOption;
                args->options[j].extraInfo = (void*)&QORlauncherExitHook;
            } else {
                args->options[j].optionString = (char*)arg;
                args->options[j].extraInfo = nullptr;
            }
            args->nOptions = ++j;
            i++;
            continue;
        }
        const char* prev = i > 0 ? argv[i - 1] : nullptr;
        if (prev != nullptr && strcmp(prev, "-jar") == 0) {
            if (!setOwned(&args->options[j - 1], "-Xjar=", arg)) goto outOfMemory;
            firstApplication = i + 1;
            break;
        }
        if (prev != nullptr && (strcmp(prev, "-cp") == 0 || strcmp(prev, "-classpath") == 0)) {
            if (!setOwned(&args->options[j - 1], "-Xcp=", arg)) goto outOfMemory;
            i++;
            continue;
        }
        firstApplication = i;  // the main class
        break;
    }
    for (i = firstApplication; i < count; i++) {
        if (!setOwned(&args->options[j], "-Xqor", argv[i])) goto outOfMemory;
        args->nOptions = ++j;
    }
    // A command line without a main class or JAR says so with an empty
    // "-Xqor": the launcher needs a class to run, while a VM created by an
    // embedding program through the invocation interface needs none.
    if (firstApplication == count && !(j > 0 && strncmp(args->options[j - 1].optionString, "-Xjar=", 6) == 0)) {
        args->options[j].optionString = kNoMainClassOption;
        args->options[j].extraInfo = nullptr;
        args->nOptions = ++j;
    }
    return args;

outOfMemory:
    QORlauncherFreeInitArgs(args);
    return nullptr;
}

void QORlauncherFreeInitArgs(JavaVMInitArgs* args) {
    if (args == nullptr) return;
    for (jint i = 0; i < args->nOptions; i++) {
        JavaVMOption* opt = &args->options[i];
        if (opt->extraInfo == opt->optionString) {
            free(opt->optionString);
            opt->optionString = nullptr;
            opt->extraInfo = nullptr;
        }
    }
    free(args->options);
    free(args);
}

// ---- Running ----------------------------------------------------------------------

void QORlauncherExitHook(int status) {
    if (!s_exit.insideRunMain) {
        QORconsolePrintf("Unexpected VM exit(%d)\n", status);
        return;
    }
    s_exit.exitStatus = status;
    longjmp(s_exit.jump, 1);
}

int QORlauncherRun(int argc, char** argv, QORLauncherCreateFn create) {
    s_exit.insideRunMain = 0;
    s_exit.exitStatus = 0;

    JavaVMInitArgs* args = QORlauncherBuildInitArgs(argc > 1 ? argc - 1 : 0, argv + 1);
    if (args == nullptr) {
        QORconsolePrintf("Out of Memory.\n");
        return 1;
    }
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = create(&vm, (void**)&env, args);
    QORlauncherFreeInitArgs(args);
    if (rc != JNI_OK) {
        QORconsolePrintf("Could not create JVM.\n");
        return 1;
    }

    int status = 0;
    jclass cls = (*env)->FindClass(env, "ost/misc/QOR");
    if (cls != nullptr) {
        jmethodID runMain = (*env)->GetStaticMethodID(env, cls, "runMain", "()V");
        if (runMain != nullptr) {
            if (setjmp(s_exit.jump) != 0) return s_exit.exitStatus;
            s_exit.insideRunMain = 1;
            (*env)->CallStaticVoidMethod(env, cls, runMain);
        }
    }
    if ((*env)->ExceptionCheck(env)) {
        (*env)->ExceptionDescribe(env);
        (*env)->ExceptionClear(env);
        status = 1;
    }
    if (cls != nullptr) (*env)->DeleteLocalRef(env, cls);
    if ((*vm)->DetachCurrentThread(vm) != JNI_OK) {
        QORconsolePrintf("Could not detach main thread.\n");
        status = 1;
    }
    (*vm)->DestroyJavaVM(vm);
    return status;
}
