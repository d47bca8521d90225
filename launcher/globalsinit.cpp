// globalsinit.cpp: initialisation and teardown of the global-state record, in
// the fixed order of start-up. It calls every subsystem, so it lies above
// them, apart from the record itself (runtime/globals.cpp).
#include "launcher/globalsinit.h"

#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"

#include "classes/classtable.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/packages.h"
#include "classes/preloader.h"
#include "classes/unload.h"
#include "classes/verifier/entries.h"
#include "classes/verifiers.h"
#include "classes/zip.h"
#include "gc/alloc.h"
#include "gc/classscan.h"
#include "runtime/roots.h"
#include "gc/stackmaps.h"
#include "gc/weakrefs.h"
#include "interpreter/interp.h"
#include "jit/jit.h"
#include "jni/invoke.h"
#include "jni/jnienv.h"
#include "porting/sysstate.h"
#include "runtime/console.h"
#include "runtime/exceptions.h"
#include "runtime/intern.h"
#include "runtime/monitor.h"
#include "runtime/options.h"
#include "runtime/timestamps.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"

#include <cstdlib>
#include <cstring>

uint32_t QORglobalsInjectFailureAt;

// ---- Initialisation ---------------------------------------------------------------------

static const char kOutOfMemory[] = "out of memory while initializing";
static const char kJitFailed[] = "jit failed to initialize";
static const char kNoClassImage[] = "the built-in class image is not part of this build";
static const char kImageSelfCheck[] = "the built-in class image failed its self-check";

static int cannotStart(const char* reason) {
    QORconsolePrintf("Cannot start VM (%s)\n", reason);
    return 0;
}

// The test hook: whether initialisation must stop before the stage of mark.
static int injectedFailure(uint32_t mark) {
    if (QORglobalsInjectFailureAt == QOR_INIT_NONE || QORglobalsInjectFailureAt != mark)
        return 0;
    QORconsolePrintf("Cannot start VM (failure injected before stage %d)\n", (int)mark);
    return 1;
}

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

// Registers every named package of the built-in image with the system
// packages under "<preloaded>", as "java/lang/" and so on. Runs before any
// class is created, so the type-id package table holds only the image's
// packages. Without memory nothing more is registered and start-up fails.
static int registerImagePackages(void) {
    if (&QOR_typeidBuiltin == nullptr)
        return 1;
    QORTypeIDPackage* const* heads = QOR_typeidBuiltin.packageHash;
    if (heads == nullptr)
        return 1;
    size_t longest = 0;
    for (uint32_t b = 0; b < QOR_TYPEID_PACKAGE_BUCKETS; b++)
        for (const QORTypeIDPackage* p = heads[b]; p != nullptr; p = p->next)
            if (strlen(p->name) > longest)
                longest = strlen(p->name);
    char* text = (char*)malloc(longest + 2);
    if (text == nullptr)
        return 0;
    int ok = 1;
    for (uint32_t b = 0; b < QOR_TYPEID_PACKAGE_BUCKETS && ok; b++) {
        for (const QORTypeIDPackage* p = heads[b]; p != nullptr && ok; p = p->next) {
            size_t n = strlen(p->name);
            if (n == 0)
                continue;
            memcpy(text, p->name, n);
            text[n] = '/';
            text[n + 1] = '\0';
            ok = QORpackagesAdd(text, QOR_PACKAGE_PRELOADED_LOCATION);
        }
    }
    free(text);
    return ok;
}

// One row of the well-known methods table (runtime/wellknown.def).
struct WellKnownRow {
    int isStatic;
    const char* className;
    const char* name;
    const char* signature;
};

static const WellKnownRow wellKnownRows[] = {
#define QOR_WELLKNOWN(field, isStatic, cls, name, sig) {isStatic, cls, name, sig},
#include "runtime/wellknown.def"
#undef QOR_WELLKNOWN
};
static_assert(QOR_ARRAY_LENGTH(wellKnownRows) == QOR_WELLKNOWN_COUNT, "one row per well-known slot");

// A class of the built-in image by its "/" name, or null.
static QORClassBlock* imageClass(QORExecutionEnv* ee, const char* name) {
    int32_t id = QORtypeidLookupClassID(ee, name, strlen(name));
    if (id < 0)
        return nullptr;
    return QORclassLookupLoaded(ee, (uint32_t)id, nullptr);
}

// Resolves every well-known row into its slot; a missing class or method
// leaves the slot null. Never fails.
static void resolveWellKnownMethods(QORExecutionEnv* ee) {
    for (int row = 0; row < QOR_WELLKNOWN_COUNT; row++) {
        const WellKnownRow* r = &wellKnownRows[row];
        QORMethodBlock* mb = nullptr;
        QORClassBlock* cb = imageClass(ee, r->className);
        int32_t id = cb != nullptr ? QORtypeidLookupMethodID(ee, r->name, r->signature) : -1;
        if (id >= 0)
            mb = QORclassFindMethod(cb, (uint32_t)id, r->isStatic);
        *QORglobalsWellKnownSlot(row) = mb;
    }
}

// The address of a static slot of cb, or null when cb lacks the field.
static QORWord* staticSlot(QORExecutionEnv* ee, QORClassBlock* cb, const char* name, const char* sig) {
    if (cb == nullptr || cb->statics == nullptr)
        return nullptr;
    int32_t id = QORtypeidLookupFieldID(ee, name, sig);
    if (id < 0)
        return nullptr;
    QORFieldBlock* fb = QORclassFindField(cb, (uint32_t)id, 1);
    if (fb == nullptr || QORfieldGetClassBlock(fb) != cb)
        return nullptr;
    return &cb->statics[fb->offset];
}

// A preallocated error: a global root cell holding a new instance of the
// thrower's class, allocated in its own GC-unsafe window. Returns 0 when the
// class, the cell or the object is missing.
static int preallocateError(QORExecutionEnv* ee, unsigned kind, QORObjectCell** cellOut) {
    QORObjectCell* cell = QORglobalRootAlloc(ee);
    if (cell == nullptr)
        return 0;
    *cellOut = cell;
    QORClassBlock* cb = QORexceptionClass(kind);
    if (cb == nullptr)
        return 0;
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = QORgcNewInstance(ee, cb);
    cell->ref = (QORWord)obj;
    QORcsBecomeGCSafe(ee);
    return obj != nullptr;
}

// Stages after the preloader up to the class table. Each stage records its
// mark in initProgress once it is complete.
static int initCore(QORVMGlobals* g, const QORVMOptions* options) {
    // 5. Thread list; assertion defaults and lists; unlimited GC roots.
    if (injectedFailure(QOR_INIT_THREADS))
        return 0;
    g->threadList = nullptr;
    g->nextThreadNumber = 0;
    g->assertionsEnabled = options->assertionsEnabled;
    g->systemAssertionsEnabled = options->systemAssertionsEnabled;
    if (!copyAssertionList(options->assertionClassList, &g->assertionClassList) ||
        !copyAssertionList(options->assertionPackageList, &g->assertionPackageList))
        return cannotStart(kOutOfMemory);
    g->unlimitedGCRoots = options->unlimitedGCRoots;
    g->initProgress = QOR_INIT_THREADS;

    // 6. The twelve ranked locks, rank = position in the lock table.
    if (injectedFailure(QOR_INIT_LOCKS))
        return 0;
    if (!QORsysMutexCreateAll())
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_LOCKS;

    // 7. Thread-count condition (on the thread-list lock's OS mutex); the main thread counts.
    if (injectedFailure(QOR_INIT_THREAD_COUNT))
        return 0;
    if (!QORcondvarInit(&g->threadCountCond, &g->threadListLock.mutex.osMutex))
        return cannotStart(kOutOfMemory);
    g->liveThreadCount = 1;
    g->nonDaemonCount = 1;
    g->initProgress = QOR_INIT_THREAD_COUNT;

    // 8. The "gc-safe" consistent state.
    if (injectedFailure(QOR_INIT_CONSISTENT_STATE))
        return 0;
    if (!QORcsInit(&g->gcSafeState, QORcstateNames[QOR_CS_GC_SAFE], QOR_LOCK_RANK_CONSISTENT_STATE))
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_CONSISTENT_STATE;

    // 9. -Xopt (always: it writes the defaults) and -Xss when given; they print their own messages.
    if (injectedFailure(QOR_INIT_STACK_OPTIONS))
        return 0;
    if (!QORoptParseXopt(options->xoptText))
        return 0;
    if (options->xssText != nullptr && !QORoptParseXss(options->xssText))
        return 0;
    g->initProgress = QOR_INIT_STACK_OPTIONS;

    // 10. The main thread's environment (no start record: non-daemon), with
    // its JNIEnv, attached.
    if (injectedFailure(QOR_INIT_MAIN_EE))
        return 0;
    QORExecutionEnv* ee = &g->mainEE;
    if (!QORthreadInitEE(nullptr, ee, nullptr))
        return 0;
    QORjniInitEnv(&ee->jniEnv);
    if (!QORthreadAttachEE(ee, 1)) {
        dropMainEE(g);
        return cannotStart(kOutOfMemory);
    }
    g->initProgress = QOR_INIT_MAIN_EE;

    // 11. The five global root stacks.
    if (injectedFailure(QOR_INIT_ROOT_STACKS))
        return 0;
    for (unsigned i = 0; i < QOR_ARRAY_LENGTH(rootStackRows); i++) {
        if (!QORstackInitGlobalRootStack(ee, &(g->*rootStackRows[i].stack), QOR_ROOTS_INITIAL,
                                         rootStackRows[i].maxSize, rootStackRows[i].minChunk,
                                         QOR_FRAME_GLOBAL_ROOT)) {
            destroyRootStacks(g);
            dropMainEE(g);
            g->initProgress = QOR_INIT_STACK_OPTIONS;
            return cannotStart(kOutOfMemory);
        }
    }
    g->initProgress = QOR_INIT_ROOT_STACKS;

    // 12. The class-table stack, its initial frame's method, count and free-list words clear.
    if (injectedFailure(QOR_INIT_CLASS_TABLE_STACK))
        return 0;
    if (!QORstackInit(ee, &g->classTableStack, QOR_ROOTS_INITIAL, QOR_CLASS_TABLE_STACK_MAX, QOR_ROOTS_CHUNK,
                      QOR_CLASS_TABLE_FRAME_WORDS, QOR_FRAME_CLASS_TABLE))
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_CLASS_TABLE_STACK;

    // 13. The four global microlocks, then the fast-lock microlock (and the
    // compiled code's simple-sync word). Microlocks cannot fail to initialise.
    if (injectedFailure(QOR_INIT_MICROLOCKS))
        return 0;
    QORmicrolockInit(&g->quickenMicrolock);
    QORmicrolockInit(&g->cpResolveMicrolock);
    QORmicrolockInit(&g->jitFlagsMicrolock);
    QORmicrolockInit(&g->volatile64Microlock);
    QORmicrolockInit(&g->fastLockMicrolock);
    QORmicrolockInit(&g->simpleSyncWord);
    g->initProgress = QOR_INIT_MICROLOCKS;

    // 14. Target-specific state: the porting layer's record moves into the
    // global state (no thread is blocked in I/O yet). This cannot fail on
    // this platform, so "target global state failed to initialize" is never due.
    if (injectedFailure(QOR_INIT_TARGET))
        return 0;
    QORtargetGlobals = &g->targetGlobals;
    g->initProgress = QOR_INIT_TARGET;

    // 15. The heap's global-state hook, then the JavaVM record that
    // JNI_CreateJavaVM hands out.
    if (injectedFailure(QOR_INIT_HEAP_HOOK))
        return 0;
    if (!QORgcInitGlobalStateHook(1))
        return cannotStart(kOutOfMemory);
    QORjniInitVM(&g->javaVM);
    g->initProgress = QOR_INIT_HEAP_HOOK;

    // 16. Type ids (and the well-known member ids), the intern table (the
    // image's segment first), the loader cache and constraints.
    if (injectedFailure(QOR_INIT_TYPE_IDS))
        return 0;
    if (!QORtypeidInit(ee))
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_TYPE_IDS;
    if (injectedFailure(QOR_INIT_INTERN))
        return 0;
    QORinternInit();
#if QOR_DEBUG
    // Debug builds check the image once its ids and strings are reachable:
    // every class, member name, signature and string is found again.
    if (QORpreloaderSelfCheck(ee) != 0)
        return cannotStart(kImageSelfCheck);
#endif
    g->initProgress = QOR_INIT_INTERN;
    if (injectedFailure(QOR_INIT_CLASS_TABLE))
        return 0;
    if (!QORclassTableInit())
        return 0;
    g->initProgress = QOR_INIT_CLASS_TABLE;
    return 1;
}

// Stages from the system packages to the end.
static int initClassesAndHeap(QORVMGlobals* g, const QORVMOptions* options) {
    QORExecutionEnv* ee = &g->mainEE;

    // 17. Verification settings; the image's packages as system packages; the
    // time stamps are reset; the reference-processing start hook.
    if (injectedFailure(QOR_INIT_PACKAGES))
        return 0;
    g->verificationLevel = options->verificationLevel;
    g->splitVerify = options->splitVerify;
    if (!registerImagePackages())
        return cannotStart(kOutOfMemory);
    QORtimeStampReset();
    if (!QORweakrefsInit(1))
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_PACKAGES;

    // 18. The well-known methods; a missing one leaves its slot null.
    if (injectedFailure(QOR_INIT_WELL_KNOWN))
        return 0;
    resolveWellKnownMethods(ee);
    g->initProgress = QOR_INIT_WELL_KNOWN;

    // 19. The static slots Reference.lock and Reference.pending; the GC
    // statistics words are still clear from step 1.
    if (injectedFailure(QOR_INIT_REFERENCE_STATICS))
        return 0;
    QORClassBlock* reference = imageClass(ee, "java/lang/ref/Reference");
    g->referenceLockSlot = staticSlot(ee, reference, "lock", "Ljava/lang/Object;");
    g->referencePendingSlot = staticSlot(ee, reference, "pending", "Ljava/lang/ref/Reference;");
    g->initProgress = QOR_INIT_REFERENCE_STATICS;

    // 20. The JIT's options and policy (the interpreter-only build keeps the
    // option values; it compiles nothing).
    if (injectedFailure(QOR_INIT_JIT))
        return 0;
    if (!QORJITinit(ee, &g->jit, options->xjitText)) {
        QORJITdestroy(&g->jit);
        return cannotStart(kJitFailed);
    }
    g->initProgress = QOR_INIT_JIT;

    // 21. The heap from -Xms, -Xmn, -Xmx and -Xgc:; it prints its own reason.
    if (injectedFailure(QOR_INIT_HEAP))
        return 0;
    if (!QORgcInit(options)) {
        QORgcDestroyHeap();
        return 0;
    }
    g->initProgress = QOR_INIT_HEAP;

    // 22. Spare monitors on the global free list (teardown frees a partial list).
    if (injectedFailure(QOR_INIT_MONITORS))
        return 0;
    if (!QORsyncPreallocateGlobalMonitors(ee, QOR_SYNC_GLOBAL_MONITORS))
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_MONITORS;

    // 23. The errors thrown when no memory or no stack is left.
    if (injectedFailure(QOR_INIT_ERRORS))
        return 0;
    if (!preallocateError(ee, QOR_EXC_OutOfMemoryError, &g->outOfMemoryErrorCell) ||
        !preallocateError(ee, QOR_EXC_StackOverflowError, &g->stackOverflowErrorCell))
        return 0;
    g->initProgress = QOR_INIT_ERRORS;

    // 24. Own copies of the class path texts; hooks and flags.
    if (injectedFailure(QOR_INIT_COPIES))
        return 0;
    if (options->bootClassPath != nullptr) {
        g->bootClassPathText = strdup(options->bootClassPath);
        if (g->bootClassPathText == nullptr)
            return cannotStart(kOutOfMemory);
    }
    if (options->classPath != nullptr) {
        g->classPathText = strdup(options->classPath);
        if (g->classPathText == nullptr)
            return cannotStart(kOutOfMemory);
    }
    g->vfprintfHook = options->vfprintfHook;
    g->exitHook = options->exitHook;
    g->abortHook = options->abortHook;
    g->safeExitHook = options->safeExitHook;
    g->timeStamping = options->timeStamping;
    g->fullShutdown = options->fullShutdown;
    g->hangOnStartup = options->hangOnStartup;
    g->initProgress = QOR_INIT_COPIES;

    // 25. The VM's own image handle (none: every native is linked in).
    if (injectedFailure(QOR_INIT_DYNLINK))
        return 0;
    if (g->vmImageHandle == nullptr)
        g->vmImageHandle = QORdynlinkOpen(nullptr);
    g->initProgress = QOR_INIT_DYNLINK;

    // 26. Every preloaded method starts with the JIT's initial invocation cost.
    if (injectedFailure(QOR_INIT_COMPLETE))
        return 0;
    QORpreloaderResetInvokeCosts();
    g->initProgress = QOR_INIT_COMPLETE;
    return 1;
}

void QORinstallLayerInterfaces(void) {
    QORcompilerInstall(&QORJITcompiler);
    QORallocatorInstall(&QORgcAllocator);
    QORthreadJNIFunctions = &QORjniFunctionTable;
    QORinterpNativeCalls = QORjniNativeCalls;
    QORclassUnloadResetHints = QORinterpClearInvokeHints;
    QORclassVerifiersInstall(&QORverifierEntries);
    QORgcClassesInstall(&QORclassCollectorEntries);
}

int QORinitVMGlobalState(QORVMGlobals* g, const QORVMOptions* options) {
    // 1. The whole record starts zero.
    memset(g, 0, sizeof *g);
    if (injectedFailure(QOR_INIT_ZEROED))
        return 0;
    g->initProgress = QOR_INIT_ZEROED;

    // 2. Page size.
    if (injectedFailure(QOR_INIT_MEMORY))
        return 0;
    if (!QORmemInit())
        return cannotStart(kOutOfMemory);
    g->initProgress = QOR_INIT_MEMORY;

    // 3. The interpreter entry that the JNI method-call core calls and the
    // lower layers' interfaces (the preloader stores the compiler's glue
    // addresses next); the
    // class-library natives' static ids and the exit-procedure list are
    // clear from step 1.
    if (injectedFailure(QOR_INIT_ENTRY))
        return 0;
    g->interpreterEntry = (QORWord)&QORgcUnsafeExecuteJavaMethod;
    QORinstallLayerInterfaces();
    g->exitProcedures = 0;
    g->initProgress = QOR_INIT_ENTRY;

    // 4. Random seed, then the preloader of the built-in class image.
    if (injectedFailure(QOR_INIT_PRELOADER))
        return 0;
    g->randomSeed = QORrandomInitSeed();
    if (!runPreloader())
        return 0;
    g->initProgress = QOR_INIT_PRELOADER;

    return initCore(g, options) && initClassesAndHeap(g, options);
}

// ---- Teardown ------------------------------------------------------------------------------

// Undoes the stages that initialisation reached, in the fixed teardown order.
// ee is the calling (main) thread; it must be GC-safe.
void QORdestroyVMGlobalState(QORExecutionEnv* ee, QORVMGlobals* g) {
    uint32_t done = g->initProgress;
    if (done >= QOR_INIT_JIT)
        QORJITdestroy(&g->jit);
    if (done >= QOR_INIT_CLASS_TABLE) {
        QORloaderCacheDestroy(ee);
        QORpackagesDestroy();
    }
    if (g->vmImageHandle != nullptr) {
        QORdynlinkClose(g->vmImageHandle);
        g->vmImageHandle = nullptr;
    }
    if (done >= QOR_INIT_MAIN_EE) {
        if (g->outOfMemoryErrorCell != nullptr)
            QORglobalRootFree(ee, g->outOfMemoryErrorCell);
        if (g->stackOverflowErrorCell != nullptr)
            QORglobalRootFree(ee, g->stackOverflowErrorCell);
        g->outOfMemoryErrorCell = nullptr;
        g->stackOverflowErrorCell = nullptr;
        // The caller's own locks go first, while the objects and their
        // monitors still exist; then every global monitor.
        QORsyncReleaseThreadLocks(ee);
        QORsyncDestroyGlobal(ee, g);
    }
    if (done >= QOR_INIT_HEAP)
        QORgcDestroyHeap();
    if (done >= QOR_INIT_THREAD_COUNT)
        QORcondvarDestroy(&g->threadCountCond);
    if (done >= QOR_INIT_MAIN_EE)
        dropMainEE(g);
    if (done >= QOR_INIT_LOCKS)
        QORsysMutexDestroyAll();
    if (done >= QOR_INIT_ROOT_STACKS)
        destroyRootStacks(g);
    else if (done >= QOR_INIT_CLASS_TABLE_STACK)
        QORstackDestroy(&g->classTableStack);
    if (done >= QOR_INIT_CONSISTENT_STATE)
        QORcsDestroy(&g->gcSafeState);
    if (done >= QOR_INIT_MICROLOCKS) {
        QORmicrolockDestroy(&g->quickenMicrolock);
        QORmicrolockDestroy(&g->cpResolveMicrolock);
        QORmicrolockDestroy(&g->jitFlagsMicrolock);
        QORmicrolockDestroy(&g->volatile64Microlock);
        QORmicrolockDestroy(&g->fastLockMicrolock);
    }
    // The target record stays where it is: the porting layer keeps using it.
    if (done >= QOR_INIT_HEAP_HOOK) {
        QORgcDestroyGlobalStateHook(1);
        QORjniDestroyVM(&g->javaVM);
    }
    if (done >= QOR_INIT_PRELOADER)
        QORpreloaderDestroy();
    if (done >= QOR_INIT_TYPE_IDS)
        QORtypeidDestroy();
    if (done >= QOR_INIT_INTERN)
        QORinternDestroy();
    if (done >= QOR_INIT_MAIN_EE)
        QORstackmapsFreeAll(ee);
    QORzipShutdown();
    QORassertionFreeList(&g->assertionClassList);
    QORassertionFreeList(&g->assertionPackageList);
    QORoptFreeList(&g->xoptList);
    free(g->bootClassPathText);
    g->bootClassPathText = nullptr;
    free(g->classPathText);
    g->classPathText = nullptr;
    g->initProgress = QOR_INIT_NONE;
}
