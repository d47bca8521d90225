// vmcreate.h: prefix QORvm, and the exported JNI_CreateJavaVM. VM creation:
// the clock and argument checks, the process-wide static state, the pass
// over the start-up options that the native side understands (consumed
// options are removed from what the Java side sees) and the start-up
// sequence that fills the global state and starts the Java side.
//
// Creation runs on the process's first thread, which becomes the main
// thread; no other VM thread exists while it runs. Every message goes through
// QORconsolePrintf.
#pragma once

#include "base/base.h"
#include "runtime/assertion.h"

#include "include/jni.h"

#include <cstdarg>
#include <cstdio>

struct QORPathInfo;

// ---- Records ------------------------------------------------------------------

typedef int (*QORVMVfprintfHook)(FILE* stream, const char* format, va_list args);
typedef void (*QORVMExitHook)(int status);
typedef void (*QORVMAbortHook)(void);

// The start-up options, on the creator's stack, zero-filled before the
// option pass. Every text points into an option string of the caller's
// JavaVMInitArgs (no copies).
struct QORVMOptions {
    QORVMVfprintfHook vfprintfHook;     // "vfprintf" option's extraInfo
    QORVMExitHook exitHook;             // "exit": called by the VM exit path
    QORVMAbortHook abortHook;           // "abort": called by QORabort
    QORVMExitHook safeExitHook;         // "_safeExit": the launcher's hook
    int32_t timeStamping;               // -XtimeStamping
    const char* xmsText;                // after -Xms
    const char* xmnText;                // after -Xmn
    const char* xmxText;                // after -Xmx
    const char* xssText;                // after -Xss
    const char* xgcText;                // after -Xgc:
    const char* xoptText;               // after -Xopt:
    const char* xjitText;               // after -Xjit:
    uint16_t verificationLevel;         // QOR_VERIFY_*; default remote
    const char* bootClassPath;          // -Xbootclasspath= or -Xbootclasspath:
    const char* classPath;              // default "."
    int32_t splitVerify;                // default 1
    int32_t fullShutdown;               // -XfullShutdown
    int32_t hangOnStartup;              // -XhangOnStartup
    int32_t unlimitedGCRoots;           // -XunlimitedGCRoots
    int32_t assertionsEnabled;          // default for application classes
    int32_t systemAssertionsEnabled;    // default for system classes
    QORAssertionDirective* assertionClassList;
    QORAssertionDirective* assertionPackageList;
};

// What the option pass found besides QORVMOptions.
struct QORVMOptionPassResult {
    int32_t keptCount;                  // options left for the Java side
    int32_t userHomeGiven;              // "-Duser.home=" seen
    int32_t userNameGiven;              // "-Duser.name=" seen
    const char* bootLibraryPath;        // "-Dost.boot.library.path=" value, or NULL
};

// ---- Constants ----------------------------------------------------------------

enum : uint16_t {
    QOR_VERIFY_NONE = 0,
    QOR_VERIFY_REMOTE = 1,
    QOR_VERIFY_ALL = 2,
};

// ---- Variables ----------------------------------------------------------------

// VMs created in this process (0 or 1); lowered by DestroyJavaVM.
extern int32_t QORcreatedVMCount;
// Set when DestroyJavaVM ended a VM without tearing its state down (no full
// shutdown): no further VM can be created in the process.
extern int32_t QORvmStateLeftBehind;

// ---- Functions ----------------------------------------------------------------

// Sets the option record's defaults (everything 0 except verification level
// remote, split verification on and class path ".").
void QORvmOptionsInit(QORVMOptions* options);

// The option pass over args: consumes the options the native side
// understands into options, path (boot class path prefix and suffix) and
// result, setting each consumed option's optionString to NULL. Returns
// JNI_OK, or JNI_EINVAL / JNI_ENOMEM after printing the reason; the caller
// frees path's texts (QORdestroyPathInfo) and the assertion lists in every
// case.
[[nodiscard]] jint QORvmProcessOptions(JavaVMInitArgs* args, QORVMOptions* options,
                                       QORPathInfo* path, QORVMOptionPassResult* result);

// At the last full shutdown: frees the static path values
// (QORdestroyPathValues) and deletes the thread-local key.
void QORdestroyStaticState(void);
