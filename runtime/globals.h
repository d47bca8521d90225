// globals.h: prefix QORglobals (the record), QORinit/QORdestroy (its life
// cycle). The GC-safety window edges are in runtime/gcsafe.h, the well-known
// method rows in runtime/wellknown.h, the -Xss and -Xopt parsers in
// runtime/options.h.
// All process-wide state of the VM lives in one statically allocated record,
// QORglobals, zero-filled before use, filled by QORinitVMGlobalState during
// VM creation and torn down by QORdestroyVMGlobalState only in a full
// shutdown. The groups lie in the record in a fixed order; compiled code and
// the glue address the allocation words, the consistent state's request word,
// the card-table base in the heap state and the JIT group directly.
//
// Invariants: initialisation and teardown run on one thread while no other
// VM thread exists.
#pragma once

#include "base/base.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"
#include "runtime/sync.h"
#include "runtime/heapstate.h"
#include "include/jni.h"
#include "runtime/compiler.h"
#include "porting/threads.h"
#include "runtime/assertion.h"
#include "runtime/options.h"
#include "runtime/wellknown.h"

#include <cstdarg>
#include <cstdio>

struct QORMethodBlock;
struct QORObjectCell;
struct QORVMOptions;

// ---- Constants ------------------------------------------------------------------

enum {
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

    // class roots
    QORStack classGlobalRoots;          // Class objects of loaded classes
    QORStack classLoaderGlobalRoots;
    QORStack protectionDomainGlobalRoots;
    QORStack classTableStack;           // initial frame of type 5

    // class table and loader cache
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

    // class paths
    QORObjectCell* systemClassLoaderCell;
    char* bootClassPathText;            // copy of the -Xbootclasspath value
    char* classPathText;                // copy of the class path
    uint16_t verificationLevel;
    int32_t splitVerify;

    // dynamic linking
    void* vmImageHandle;                // always NULL on this platform

    // more well-known methods
    QORMethodBlock* wellKnownMethodsSecond[QOR_WELLKNOWN_SECOND_GROUP_ROWS];

    // type ids
    QORSysMutex typeidLock;

    // intern table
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

    // references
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

// Its life cycle, above every module that start-up calls, is
// launcher/globalsinit.h.
