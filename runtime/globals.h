// globals.h: prefix QORglobals (the record), QORinit/QORdestroy (its life
// cycle), QORopt for -Xss and -Xopt, QORcs for the GC-safety window edges.
// All process-wide state of the VM lives in one statically allocated record,
// QORglobals, zero-filled before use, filled by QORinitVMGlobalState during
// VM creation and torn down by QORdestroyVMGlobalState only in a full
// shutdown. The groups lie in the record in a fixed order; compiled code and
// the glue address the allocation words, the consistent state's request word,
// the card-table base in the heap state and the JIT group directly.
//
// Invariants: initialisation and teardown run on one thread while no other
// VM thread exists. A group whose module is not built is absent from the
// record; its comment says which module brings it.
#pragma once

#include "runtime/base.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"
#include "runtime/sync.h"
#include "gc/heap.h"
#include "include/jni.h"
#include "jit/jit.h"
#include "porting/threads.h"
#include "runtime/assertion.h"
#include "runtime/options.h"

#include <cstdarg>
#include <cstdio>

struct QORMethodBlock;
struct QORObjectCell;
struct QORVMOptions;

// ---- Constants ------------------------------------------------------------------

#define QOR_WELLKNOWN(field, isStatic, cls, name, sig) QOR_WK_##field,
enum {
#include "runtime/wellknown.def"
    QOR_WELLKNOWN_COUNT
};
#undef QOR_WELLKNOWN

enum {
    QOR_WELLKNOWN_FIRST_GROUP_ROWS = 23,
    QOR_WELLKNOWN_SECOND_GROUP_ROWS = QOR_WELLKNOWN_COUNT - QOR_WELLKNOWN_FIRST_GROUP_ROWS,

    // Native thread stacks (-Xss) below this are refused.
    QOR_XSS_MINIMUM = 32768,

    // Defaults and limits of the Java stack sizes (-Xopt), in words.
    QOR_JAVA_STACK_CHUNK_DEFAULT = 2048,
    QOR_JAVA_STACK_MIN_DEFAULT = 3072,
    QOR_JAVA_STACK_MAX_DEFAULT = 131072,

    // Global root stacks: initial size, maximum, minimum chunk (words).
    QOR_ROOTS_INITIAL = 500,
    QOR_ROOTS_CHUNK = 500,
    QOR_GLOBAL_ROOTS_MAX = 50000,
    QOR_CLASS_ROOTS_MAX = 20000,
    QOR_LOADER_ROOTS_MAX = 5000,
    QOR_LOADER_ROOTS_CHUNK = 30,
    QOR_PD_ROOTS_MAX = 20000,
    QOR_CLASS_TABLE_STACK_MAX = 20000,
    QOR_CLASS_TABLE_FRAME_WORDS = 6,
};

static_assert(QOR_WELLKNOWN_COUNT == 32, "32 well-known methods");

// Progress of QORinitVMGlobalState (QORVMGlobals.initProgress): the last
// stage that completed, in start-up order. Teardown undoes exactly the
// stages reached. QOR_INIT_COMPLETE: the whole global state exists.
enum QORInitProgress : uint32_t {
    QOR_INIT_NONE = 0,
    QOR_INIT_ZEROED,            // record zero-filled
    QOR_INIT_MEMORY,            // page size known
    QOR_INIT_ENTRY,             // interpreter entry, exit-procedure list
    QOR_INIT_PRELOADER,         // random seed, built-in image's writable parts
    QOR_INIT_THREADS,           // thread list, assertion settings
    QOR_INIT_LOCKS,             // the twelve ranked locks
    QOR_INIT_THREAD_COUNT,      // thread-count condition variable, counts 1
    QOR_INIT_CONSISTENT_STATE,  // "gc-safe"
    QOR_INIT_STACK_OPTIONS,     // -Xopt, -Xss
    QOR_INIT_MAIN_EE,           // main execution environment, attached
    QOR_INIT_ROOT_STACKS,       // the five global root stacks
    QOR_INIT_CLASS_TABLE_STACK, // the class-table stack
    QOR_INIT_MICROLOCKS,        // global and fast-lock microlocks
    QOR_INIT_TARGET,            // porting layer's target record
    QOR_INIT_HEAP_HOOK,         // heap's global-state hook, JavaVM record
    QOR_INIT_TYPE_IDS,          // type ids and well-known member ids
    QOR_INIT_INTERN,            // intern table
    QOR_INIT_CLASS_TABLE,       // loader cache and constraints
    QOR_INIT_PACKAGES,          // verification settings, system packages, hooks
    QOR_INIT_WELL_KNOWN,        // the 32 well-known methods
    QOR_INIT_REFERENCE_STATICS, // Reference.lock and Reference.pending slots
    QOR_INIT_JIT,               // JIT start-up
    QOR_INIT_HEAP,              // the heap
    QOR_INIT_MONITORS,          // spare global monitors
    QOR_INIT_ERRORS,            // preallocated OutOfMemoryError, StackOverflowError
    QOR_INIT_COPIES,            // class path texts, hooks and flags
    QOR_INIT_DYNLINK,           // handle of the VM's own image
    QOR_INIT_COMPLETE,          // invocation costs reset: initialisation done
};

// ---- Records ----------------------------------------------------------------------

typedef int (*QORVfprintfHook)(FILE* stream, const char* format, va_list args);
typedef void (*QORExitHook)(int status);
typedef void (*QORAbortHook)(void);
typedef void (*QORSafeExitHook)(int status);

struct QORVMGlobals {
    // allocation fast path (heap; first in the record)
    QORGCAllocWords allocWords;

    // consistent state
    QORConsistentState gcSafeState;     // "gc-safe"

    // fast-lock microlock: object sync-word transitions
    QORMicrolock fastLockMicrolock;

    // global roots
    QORSysMutex globalRootsLock;
    QORStack globalRoots;

    // weak global roots
    QORSysMutex weakGlobalRootsLock;
    QORStack weakGlobalRoots;

    // class roots; the class table keeps its own companion words with its module
    QORStack classGlobalRoots;          // Class objects of loaded classes
    QORStack classLoaderGlobalRoots;
    QORStack protectionDomainGlobalRoots;
    QORStack classTableStack;           // initial frame of type 5

    // class table and loader cache (the loader-cache words come with the loader cache)
    QORSysMutex classTableLock;
    QORSysMutex loaderCacheLock;

    // heap
    QORSysMutex heapLock;
    QORSysMutex nullClassLoaderLock;

    // porting layer: QORtargetGlobals points here once the VM is created
    QORTargetGlobals targetGlobals;

    // GC words: the collector's flags and the GC stack-map cache
    QORGCCollectorWords gcWords;
    QORStackMapsCache stackMapsCache;

    // heap state: the collector's options, statistics and generations
    QORGCHeapState heapState;

    // JIT state
    QORJITGlobals jit;

    // JIT lock
    QORSysMutex jitLock;

    // invocation interface: the JavaVM record handed out by JNI_CreateJavaVM
    // (the direct-buffer support words come with the JNI module)
    JavaVM javaVM;

    // main thread
    QORExecutionEnv mainEE;

    // threads (all under the thread-list lock)
    QORSysMutex threadListLock;
    QORExecutionEnv* threadList;        // head; newest first
    uint32_t nonDaemonCount;
    uint32_t liveThreadCount;
    QORCondVar threadCountCond;         // bound to the thread-list lock's OS mutex
    int32_t nextThreadNumber;

    // monitors (under the fast sync lock)
    QORSysMutex fastSyncLock;
    QORMonitor* monitorsInUse;
    QORMonitor* monitorsOrphaned;
    QORMonitor* monitorsFree;

    // microlocks
    QORMicrolock quickenMicrolock;
    QORMicrolock cpResolveMicrolock;
    QORMicrolock jitFlagsMicrolock;
    QORMicrolock volatile64Microlock;
    QORMicrolock simpleSyncWord;        // taken only by compiled simpleLockGrab

    // well-known ids and methods
    uint32_t initMemberID;              // <init>()V
    uint32_t clinitMemberID;            // <clinit>()V
    uint32_t finalizeMemberID;          // finalize()V
    uint32_t cloneMemberID;             // clone()V
    uint32_t printlnMemberID;           // println(Ljava/lang/String;)V
    uint32_t getCauseMemberID;          // getCause()Ljava/lang/Throwable;
    QORMethodBlock* wellKnownMethodsFirst[QOR_WELLKNOWN_FIRST_GROUP_ROWS];
    QORWord* referenceLockSlot;         // static slot of java.lang.ref.Reference.lock
    QORWord* referencePendingSlot;      // static slot of java.lang.ref.Reference.pending

    // class paths (the class-path records come with the class-path module)
    QORObjectCell* systemClassLoaderCell;
    char* bootClassPathText;            // copy of the -Xbootclasspath value
    char* classPathText;                // copy of the class path
    uint16_t verificationLevel;
    int32_t splitVerify;

    // dynamic linking
    void* vmImageHandle;                // always NULL on this platform

    // more well-known methods
    QORMethodBlock* wellKnownMethodsSecond[QOR_WELLKNOWN_SECOND_GROUP_ROWS];

    // system packages: the table comes with the system-packages module

    // type ids (the table words come with the type-id module)
    QORSysMutex typeidLock;

    // intern table (the segment index comes with the intern table)
    QORSysMutex internTableLock;

    // random
    uint32_t randomSeed;

    // preallocated errors: global root cells
    QORObjectCell* outOfMemoryErrorCell;
    QORObjectCell* stackOverflowErrorCell;

    // -Xopt
    QOROptionList xoptList;

    // stacks
    int32_t nativeStackSize;            // -Xss; 0 until given
    uint32_t javaStackMinSize;          // -Xopt, words
    uint32_t javaStackMaxSize;
    uint32_t javaStackChunkSize;

    // hooks and flags
    QORVfprintfHook vfprintfHook;
    QORExitHook exitHook;
    QORAbortHook abortHook;
    QORSafeExitHook safeExitHook;
    int32_t abortInProgress;
    int32_t timeStamping;
    QORSysMutex timestampListLock;
    int64_t vmStartTime;                // ms since the epoch; -1 after the reset
    int32_t fullShutdown;
    int32_t hangOnStartup;
    int32_t unlimitedGCRoots;
    QORWord exitProcedures;             // head of the exit-procedure list

    // references and GC statistics (the statistics words are kept in the heap state)
    QORGCReferenceLists referenceLists;

    // assertions
    int32_t assertionsEnabled;
    int32_t systemAssertionsEnabled;
    QORAssertionDirective* assertionClassList;
    QORAssertionDirective* assertionPackageList;

    // user properties
    int32_t userHomeGiven;              // "-Duser.home=" given
    int32_t userNameGiven;              // "-Duser.name=" given

    // interpreter entry, read only by the JNI method-call core
    QORWord interpreterEntry;

    // Progress of initialisation (QORInitProgress), so teardown undoes
    // exactly what was built.
    uint32_t initProgress;
};

static_assert(offsetof(QORVMGlobals, allocWords) == 0, "the allocation words start the record");
static_assert(offsetof(QORVMGlobals, gcSafeState) == sizeof(QORGCAllocWords),
              "the consistent state's request word follows the allocation words");

// The one global-state record.
extern QORVMGlobals QORglobals;

// Test hook: when not QOR_INIT_NONE, QORinitVMGlobalState stops with "Cannot
// start VM (failure injected before ...)" just before the stage of that
// progress mark, so teardown can be checked at every level. Zero in the VM.
extern uint32_t QORglobalsInjectFailureAt;

// ---- Functions ------------------------------------------------------------------------

// Fills QORglobals from the options in the fixed order of start-up. Returns 1,
// or 0 after printing a message (its own or the failing step's). Runs on the
// creating thread before any other VM thread exists.
[[nodiscard]] int QORinitVMGlobalState(QORVMGlobals* globals, const QORVMOptions* options);

// Releases everything initialisation created (also after a partial
// initialisation); ee is the calling (main) thread's environment.
void QORdestroyVMGlobalState(QORExecutionEnv* ee, QORVMGlobals* globals);

// -Xss: 1 (also for unparsable text: a warning, default kept), 0 below 32768
// (message printed). Stores the native stack size for threads the VM creates.
[[nodiscard]] int QORoptParseXss(const char* text);

// -Xopt: appends the text to the -Xopt list and applies the -Xopt table.
// Returns 1, or 0 after the parser's message and the -Xopt help.
[[nodiscard]] int QORoptParseXopt(const char* text);
// The -Xopt table: stackChunkSize, stackMinSize, stackMaxSize (words).
extern const QOROptionDesc QORXoptOptionTable[];

// Prints "Valid -Xopt options include:" and the table's usage lines.
void QORoptPrintXoptHelp(void);

// The method-block slot of well-known row (QOR_WK_*).
static inline QORMethodBlock** QORglobalsWellKnownSlot(int row) {
    return row < QOR_WELLKNOWN_FIRST_GROUP_ROWS
               ? &QORglobals.wellKnownMethodsFirst[row]
               : &QORglobals.wellKnownMethodsSecond[row - QOR_WELLKNOWN_FIRST_GROUP_ROWS];
}

// ---- GC-safety window edges ----------------------------------------------------------
// Every stretch of code that holds raw object pointers is bracketed by these.

// Becomes GC-unsafe: gcSafe := 0, then, when a rendezvous is requested,
// reports and blocks until the resume (continuing GC-unsafe).
static inline void QORcsBecomeGCUnsafe(QORExecutionEnv* ee) {
    __atomic_store_n(&ee->gcSafe, 0, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&QORglobals.gcSafeState.requested, __ATOMIC_SEQ_CST))
        QORcsReachConsistentState(ee, &QORglobals.gcSafeState, ee, 1);
}

// Becomes GC-safe: gcSafe := 1, then, when a rendezvous is requested,
// reports without blocking.
static inline void QORcsBecomeGCSafe(QORExecutionEnv* ee) {
    __atomic_store_n(&ee->gcSafe, 1, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&QORglobals.gcSafeState.requested, __ATOMIC_SEQ_CST))
        QORcsReachConsistentState(ee, &QORglobals.gcSafeState, ee, 0);
}

// A safe point of GC-unsafe code: when a rendezvous is requested, reports and
// waits until the resume.
static inline void QORcsSafePoint(QORExecutionEnv* ee) {
    if (__atomic_load_n(&QORglobals.gcSafeState.requested, __ATOMIC_SEQ_CST))
        QORcsReachConsistentState(ee, &QORglobals.gcSafeState, ee, 1);
}

// Whether the thread is GC-safe now (read by the thread itself, or while stopped).
static inline bool QORcsIsGCSafe(const QORExecutionEnv* ee) {
    return __atomic_load_n(&ee->gcSafe, __ATOMIC_RELAXED) != 0;
}

// Window edges that nest. QORcsEnterUnsafe makes a GC-safe thread GC-unsafe
// and returns true, or returns false when it already was GC-unsafe;
// QORcsLeaveUnsafe(ee, entered) undoes exactly what the Enter did.
// QORcsEnterSafe / QORcsLeaveSafe are the same the other way round, around a
// call that may let a collection in.
static inline bool QORcsEnterUnsafe(QORExecutionEnv* ee) {
    if (!QORcsIsGCSafe(ee))
        return false;
    QORcsBecomeGCUnsafe(ee);
    return true;
}
static inline void QORcsLeaveUnsafe(QORExecutionEnv* ee, bool entered) {
    if (entered)
        QORcsBecomeGCSafe(ee);
}
static inline bool QORcsEnterSafe(QORExecutionEnv* ee) {
    if (QORcsIsGCSafe(ee))
        return false;
    QORcsBecomeGCSafe(ee);
    return true;
}
static inline void QORcsLeaveSafe(QORExecutionEnv* ee, bool entered) {
    if (entered)
        QORcsBecomeGCUnsafe(ee);
}

#define QOR_ASSERT_GC_SAFE(ee) QOR_ASSERT_MSG(QORcsIsGCSafe(ee), "thread must be GC-safe")
#define QOR_ASSERT_GC_UNSAFE(ee) QOR_ASSERT_MSG(!QORcsIsGCSafe(ee), "thread must be GC-unsafe")
