// globalsinit.cpp: initialisation and teardown of the global-state record, in
// the fixed order of start-up. Kept apart from the record itself, so that
// code using QORglobals does not link the modules that start-up calls.
#include "runtime/globals.h"
#include "classes/preloader.h"

#include "gc/alloc.h"
#include "gc/roots.h"
#include "porting/sysstate.h"
#include "runtime/console.h"
#include "runtime/options.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"

#include <cstdlib>

// ---- Initialisation ---------------------------------------------------------------------

static const char kOutOfMemory[] = "out of memory while initializing";
static const char kTargetFailed[] = "target global state failed to initialize";
static const char kNoClassImage[] = "the built-in class image is not part of this build";
static const char kNoClassTable[] = "the class table and loader cache are not part of this build";

static int cannotStart(const char* reason) {
    QORconsolePrintf("Cannot start VM (%s)\n", reason);
    return 0;
}

// Progress marks: the last step of initialisation that completed, so that
// teardown undoes exactly what exists.
enum {
    STEP_ZEROED = 1,
    STEP_MEMORY = 2,
    STEP_ENTRY = 3,
    STEP_PRELOADER = 4,
    STEP_THREADS = 5,
    STEP_LOCKS = 6,
    STEP_THREAD_COUNT = 7,
    STEP_CONSISTENT_STATE = 8,
    STEP_STACK_OPTIONS = 9,
    STEP_MAIN_EE = 10,
    STEP_ROOT_STACKS = 11,
    STEP_CLASS_TABLE_STACK = 12,
    STEP_MICROLOCKS = 13,
    STEP_TARGET = 14,
    STEP_HEAP_HOOK = 15,
    STEP_TYPE_IDS = 16,
};

// Copies an assertion directive list (same order); the global state owns the copy.
static int copyAssertionList(const QORAssertionDirective* from, QORAssertionDirective** to) {
    QORAssertionDirective** tail = to;
    for (; from != nullptr; from = from->next) {
        QORAssertionDirective* d = (QORAssertionDirective*)calloc(1, sizeof *d);
        if (d == nullptr)
            return 0;
        d->name = strdup(from->name);
        if (d->name == nullptr) {
            free(d);
            return 0;
        }
        d->enabled = from->enabled;
        *tail = d;
        tail = &d->next;
    }
    return 1;
}

struct RootStackRow {
    QORStack QORVMGlobals::*stack;
    uint32_t maxSize;
    uint32_t minChunk;
};

static const RootStackRow rootStackRows[] = {
    {&QORVMGlobals::globalRoots, QOR_GLOBAL_ROOTS_MAX, QOR_ROOTS_CHUNK},
    {&QORVMGlobals::weakGlobalRoots, QOR_GLOBAL_ROOTS_MAX, QOR_ROOTS_CHUNK},
    {&QORVMGlobals::classGlobalRoots, QOR_CLASS_ROOTS_MAX, QOR_ROOTS_CHUNK},
    {&QORVMGlobals::classLoaderGlobalRoots, QOR_LOADER_ROOTS_MAX, QOR_LOADER_ROOTS_CHUNK},
    {&QORVMGlobals::protectionDomainGlobalRoots, QOR_PD_ROOTS_MAX, QOR_ROOTS_CHUNK},
};

static void destroyRootStacks(QORVMGlobals* g) {
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(rootStackRows); i++)
        QORstackDestroyGlobalRootStack(&(g->*rootStackRows[i].stack));
    QORstackDestroy(&g->classTableStack);
}

// Undoes the main thread's environment: detached, destroyed, no longer counted.
static void dropMainEE(QORVMGlobals* g) {
    QORExecutionEnv* ee = &g->mainEE;
    if (ee->listPrev != nullptr)
        QORthreadDetachEE(ee);
    QORthreadDestroyEE(ee);
    g->liveThreadCount--;
    g->nonDaemonCount--;
}

// The preloader builds the writable parts of the built-in class image
// (classes/preloader.h); a build without the image data cannot start.
static int runPreloader(void) {
    if (!QORpreloaderImagePresent())
        return cannotStart(kNoClassImage);
    QORpreloaderInit();
    return 1;
}

// Steps 5 to 16, in start-up order.
static int initAfterPreloader(QORVMGlobals* g, const QORVMOptions* options) {
    // 5. Thread list; assertion defaults and lists; unlimited GC roots.
    g->threadList = nullptr;
    g->nextThreadNumber = 0;
    g->assertionsEnabled = options->assertionsEnabled;
    g->systemAssertionsEnabled = options->systemAssertionsEnabled;
    if (!copyAssertionList(options->assertionClassList, &g->assertionClassList) ||
        !copyAssertionList(options->assertionPackageList, &g->assertionPackageList))
        return cannotStart(kOutOfMemory);
    g->unlimitedGCRoots = options->unlimitedGCRoots;
    g->initProgress = STEP_THREADS;

    // 6. The twelve ranked locks, rank = position in the lock table.
    if (!QORsysMutexCreateAll())
        return cannotStart(kOutOfMemory);
    g->initProgress = STEP_LOCKS;

    // 7. Thread-count condition (on the thread-list lock's OS mutex); the main thread counts.
    if (!QORcondvarInit(&g->threadCountCond, &g->threadListLock.mutex.osMutex))
        return cannotStart(kOutOfMemory);
    g->liveThreadCount = 1;
    g->nonDaemonCount = 1;
    g->initProgress = STEP_THREAD_COUNT;

    // 8. The "gc-safe" consistent state.
    if (!QORcsInit(&g->gcSafeState, QORcstateNames[QOR_CS_GC_SAFE], QOR_LOCK_RANK_CONSISTENT_STATE))
        return cannotStart(kOutOfMemory);
    g->initProgress = STEP_CONSISTENT_STATE;

    // 9. -Xopt (always: it writes the defaults) and -Xss when given; they print their own messages.
    if (!QORoptParseXopt(options->xoptText))
        return 0;
    if (options->xssText != nullptr && !QORoptParseXss(options->xssText))
        return 0;
    g->initProgress = STEP_STACK_OPTIONS;

    // 10. The main thread's environment (no start record: non-daemon), attached.
    QORExecutionEnv* ee = &g->mainEE;
    if (!QORthreadInitEE(nullptr, ee, nullptr))
        return 0;
    if (!QORthreadAttachEE(ee, 1)) {
        dropMainEE(g);
        return cannotStart(kOutOfMemory);
    }
    g->initProgress = STEP_MAIN_EE;

    // 11. The five global root stacks.
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(rootStackRows); i++) {
        if (!QORstackInitGlobalRootStack(ee, &(g->*rootStackRows[i].stack), QOR_ROOTS_INITIAL,
                                         rootStackRows[i].maxSize, rootStackRows[i].minChunk,
                                         QOR_FRAME_GLOBAL_ROOT)) {
            destroyRootStacks(g);
            dropMainEE(g);
            g->initProgress = STEP_STACK_OPTIONS;
            return cannotStart(kOutOfMemory);
        }
    }
    g->initProgress = STEP_ROOT_STACKS;

    // 12. The class-table stack, its initial frame's method, count and free-list words clear.
    if (!QORstackInit(ee, &g->classTableStack, QOR_ROOTS_INITIAL, QOR_CLASS_TABLE_STACK_MAX, QOR_ROOTS_CHUNK,
                      QOR_CLASS_TABLE_FRAME_WORDS, QOR_FRAME_CLASS_TABLE))
        return cannotStart(kOutOfMemory);
    g->initProgress = STEP_CLASS_TABLE_STACK;

    // 13. The four global microlocks, then the fast-lock microlock (and the
    // compiled code's simple-sync word). Microlocks cannot fail to initialise.
    QORmicrolockInit(&g->quickenMicrolock);
    QORmicrolockInit(&g->cpResolveMicrolock);
    QORmicrolockInit(&g->jitFlagsMicrolock);
    QORmicrolockInit(&g->volatile64Microlock);
    QORmicrolockInit(&g->fastLockMicrolock);
    QORmicrolockInit(&g->simpleSyncWord);
    g->initProgress = STEP_MICROLOCKS;

    // 14. Target-specific state: the porting layer's record moves into the
    // global state (no thread is blocked in I/O yet).
    QORtargetGlobals = &g->targetGlobals;
    g->initProgress = STEP_TARGET;

    // 15. The heap's global-state hook. The JavaVM record is filled by the
    // invocation interface that JNI_CreateJavaVM hands out.
    if (!QORgcInitGlobalStateHook(1))
        return cannotStart(kOutOfMemory);
    g->initProgress = STEP_HEAP_HOOK;

    // 16. Type ids, then the intern table and the class table with the
    // loader cache and constraints. The intern table is built on the heap's
    // allocator and the image's strings; the class table is not in this build.
    if (!QORtypeidInit(ee))
        return cannotStart(kOutOfMemory);
    g->initProgress = STEP_TYPE_IDS;
    return cannotStart(kNoClassTable);
}


int QORinitVMGlobalState(QORVMGlobals* g, const QORVMOptions* options) {
    // 1. The whole record starts zero.
    memset(g, 0, sizeof *g);
    g->initProgress = STEP_ZEROED;

    // 2. Page size.
    if (!QORmemInit())
        return cannotStart(kOutOfMemory);
    g->initProgress = STEP_MEMORY;

    // 3. The interpreter entry is stored by the interpreter when it is linked
    // in; the exit-procedure list starts empty.
    g->interpreterEntry = 0;
    g->exitProcedures = 0;
    g->initProgress = STEP_ENTRY;

    // 4. Random seed, then the preloader of the built-in class image.
    g->randomSeed = QORrandomInitSeed();
    if (!runPreloader())
        return 0;
    g->initProgress = STEP_PRELOADER;
    return initAfterPreloader(g, options);
}

// ---- Teardown ------------------------------------------------------------------------------

void QORdestroyVMGlobalState(QORExecutionEnv* ee, QORVMGlobals* g) {
    uint32_t done = g->initProgress;
    if (done >= STEP_MAIN_EE) {
        if (g->outOfMemoryErrorCell != nullptr)
            QORglobalRootFree(ee, g->outOfMemoryErrorCell);
        if (g->stackOverflowErrorCell != nullptr)
            QORglobalRootFree(ee, g->stackOverflowErrorCell);
        g->outOfMemoryErrorCell = nullptr;
        g->stackOverflowErrorCell = nullptr;
        QORsyncDestroyGlobal(ee, g);
    }
    if (done >= STEP_THREAD_COUNT)
        QORcondvarDestroy(&g->threadCountCond);
    if (done >= STEP_MAIN_EE)
        dropMainEE(g);
    if (done >= STEP_LOCKS)
        QORsysMutexDestroyAll();
    if (done >= STEP_ROOT_STACKS)
        destroyRootStacks(g);
    if (done >= STEP_CONSISTENT_STATE)
        QORcsDestroy(&g->gcSafeState);
    if (done >= STEP_MICROLOCKS) {
        QORmicrolockDestroy(&g->quickenMicrolock);
        QORmicrolockDestroy(&g->cpResolveMicrolock);
        QORmicrolockDestroy(&g->jitFlagsMicrolock);
        QORmicrolockDestroy(&g->volatile64Microlock);
        QORmicrolockDestroy(&g->fastLockMicrolock);
    }
    if (done >= STEP_HEAP_HOOK)
        QORgcDestroyGlobalStateHook(1);
    if (done >= STEP_TYPE_IDS)
        QORtypeidDestroy();
    QORassertionFreeList(&g->assertionClassList);
    QORassertionFreeList(&g->assertionPackageList);
    QORoptFreeList(&g->xoptList);
    free(g->bootClassPathText);
    g->bootClassPathText = nullptr;
    free(g->classPathText);
    g->classPathText = nullptr;
    g->initProgress = 0;
}
