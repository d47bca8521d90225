// startup_test.cpp: the VM's global state created from the built-in class
// image in this test process: the stages in order, what each one leaves
// behind (image, packages, well-known methods, heap, spare monitors,
// preallocated errors, copied options), the option errors that stop it, and
// teardown after a complete or a partial creation. The sanitizer build turns
// any leak of a teardown into a failure of the whole executable.
#include <gtest/gtest.h>

#include "classes/bcflow.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "classes/packages.h"
#include "classes/preloader.h"
#include "classes/unload.h"
#include "classes/verifier/classic.h"
#include "classes/verifier/split.h"
#include "classes/verifiers.h"
#include "gc/alloc.h"
#include "gc/classscan.h"
#include "gc/heap.h"
#include "interpreter/interp.h"
#include "jit/jit.h"
#include "jni/bind.h"
#include "jni/invoke.h"
#include "jni/jnienv.h"
#include "launcher/globalsinit.h"
#include "porting/sysstate.h"
#include "runtime/compiler.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/wellknown.h"
#include "runtime/timestamps.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"

#include "include/jni.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Options as the option pass leaves them, with the texts of the table rows.
struct Options {
    QORVMOptions o;
    Options() { QORvmOptionsInit(&o); }
};

// A creation that failed in the Java-level start-up keeps the system
// threads it started; they are ended before the state is torn down, as a
// full shutdown would.
static void endJavaThreads() {
    QORExecutionEnv* ee = &QORglobals.mainEE;
    if (QORglobals.initProgress != QOR_INIT_COMPLETE || ee->threadCell == nullptr)
        return;
    QORMethodBlock* m = *QORglobalsWellKnownSlot(QOR_WK_threadRegistryWaitAllSystemThreads);
    if (m == nullptr || ee->jniEnv == nullptr)
        return;
    JNIEnv* env = &ee->jniEnv;
    (*env)->CallStaticVoidMethod(env, (jclass)QORmethodGetClassBlock(m)->classObjectCell, (jmethodID)m);
    (*env)->ExceptionClear(env);
    QORthreadWaitForAllThreads(ee);
}

class Startup : public testing::Test {
  protected:
    void TearDown() override {
        endJavaThreads();
        QORglobalsInjectFailureAt = QOR_INIT_NONE;
        // A creation that failed after the global state keeps its time-stamp
        // list and path values (the process would end); they go here.
        if (timeStampList != nullptr && QORglobals.initProgress == QOR_INIT_COMPLETE) {
            EXPECT_EQ(QORtimeStampTerminate(&QORglobals.mainEE, 0), 1);
        }
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE)
            QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }

    // Creates the global state, returning its result and what it printed.
    int create(const QORVMOptions* o, std::string* out = nullptr) {
        testing::internal::CaptureStderr();
        int ok = QORinitVMGlobalState(&QORglobals, o);
        std::string err = testing::internal::GetCapturedStderr();
        if (out != nullptr)
            *out = err;
        return ok;
    }

    void destroy() {
        QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
        EXPECT_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_NONE);
    }
};

TEST_F(Startup, TheWholeGlobalStateIsCreatedWithTheImageIntact) {
    Options opt;
    std::string err;
    ASSERT_EQ(create(&opt.o, &err), 1) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_COMPLETE);
    QORExecutionEnv* ee = &QORglobals.mainEE;

    // The image: every class, member, string and Class sync word checks out.
    testing::internal::CaptureStderr();
    int failures = QORpreloaderSelfCheck(ee);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 0) << report;

    // The main thread is the one live, attached, non-daemon thread, with its
    // JNIEnv; the JavaVM record has its function table.
    EXPECT_EQ(QORglobals.threadList, ee);
    EXPECT_EQ(QORglobals.liveThreadCount, 1u);
    EXPECT_EQ(QORglobals.nonDaemonCount, 1u);
    EXPECT_NE(ee->jniEnv, nullptr);
    EXPECT_NE(QORglobals.javaVM, nullptr);
    EXPECT_NE(QORglobals.interpreterEntry, 0u);

    // The Java stack sizes come from the -Xopt defaults.
    EXPECT_EQ(QORglobals.javaStackMinSize, 3072u);
    EXPECT_EQ(QORglobals.javaStackMaxSize, 131072u);
    EXPECT_EQ(QORglobals.javaStackChunkSize, 2048u);
    EXPECT_EQ(QORglobals.nativeStackSize, 0);

    // The image's packages are system packages.
    EXPECT_STREQ(QORpackagesLookup("java/lang/String"), QOR_PACKAGE_PRELOADED_LOCATION);
    EXPECT_STREQ(QORpackagesLookup("java/util/HashMap"), QOR_PACKAGE_PRELOADED_LOCATION);
    EXPECT_EQ(QORpackagesLookup("no/such/pkg/Thing"), nullptr);
    EXPECT_GT(QORpackagesCount(), 3u);

    // Spare monitors, the heap and the two preallocated errors.
    int monitors = 0;
    for (QORMonitor* m = QORglobals.monitorsFree; m != nullptr; m = m->next)
        monitors++;
    EXPECT_EQ(monitors, QOR_SYNC_GLOBAL_MONITORS);
    ASSERT_NE(QORgcHeapState(), nullptr);
    EXPECT_NE(QORgcHeapState()->youngGeneration, nullptr);
    EXPECT_NE(QORgcHeapState()->oldGeneration, nullptr);
    ASSERT_NE(QORglobals.outOfMemoryErrorCell, nullptr);
    ASSERT_NE(QORglobals.stackOverflowErrorCell, nullptr);
    QORObjectHeader* oom = (QORObjectHeader*)QORglobals.outOfMemoryErrorCell->ref;
    QORObjectHeader* soe = (QORObjectHeader*)QORglobals.stackOverflowErrorCell->ref;
    ASSERT_NE(oom, nullptr);
    ASSERT_NE(soe, nullptr);
    EXPECT_EQ(QORobjectClass(oom), QORexceptionClass(QOR_EXC_OutOfMemoryError));
    EXPECT_EQ(QORobjectClass(soe), QORexceptionClass(QOR_EXC_StackOverflowError));
    destroy();

    // What lives in the modules' own state is gone as well.
    EXPECT_EQ(QORpackagesCount(), 0u);
    EXPECT_EQ(QORgcHeapState(), nullptr);
    EXPECT_EQ(QORglobals.monitorsFree, nullptr);
    EXPECT_EQ(QORglobals.jit.destroyed, 1);
}

// Start-up fills the lower layers' interfaces before the preloader stores the
// compiler's glue addresses: from empty ones, the compiler table is the
// compiler layer's, the runtime allocates through the collector's
// allocators, new environments get the JNI layer's function table, the
// interpreter calls JNI natives through the JNI layer's invoker and binder,
// class unloading resets the interpreter's hints, and the image's methods
// enter the interpreter through the compiler layer's glue.
TEST_F(Startup, TheLayerInterfacesAreFilledBeforeThePreloaderRuns) {
    memset(&QORcompiler, 0, sizeof QORcompiler);
    memset(&QORallocator, 0, sizeof QORallocator);
    QORthreadJNIFunctions = nullptr;
    memset(&QORinterpNativeCalls, 0, sizeof QORinterpNativeCalls);
    QORclassUnloadResetHints = nullptr;
    memset(&QORclassVerifiers, 0, sizeof QORclassVerifiers);
    memset(&QORgcClasses, 0, sizeof QORgcClasses);
    Options opt;
    std::string err;
    ASSERT_EQ(create(&opt.o, &err), 1) << err;
    EXPECT_EQ(memcmp(&QORcompiler, &QORJITcompiler, sizeof QORcompiler), 0);
    EXPECT_EQ(QORcompiler.compileMethod, &QORJITcompileMethod);
    EXPECT_EQ(QORcompiler.letInterpreterDoInvoke, (QORWord)&QORCCMletInterpreterDoInvoke);
    EXPECT_EQ(QORallocator.newInstance, &QORgcNewInstance);
    EXPECT_EQ(QORallocator.newBasicArray, &QORgcNewBasicArray);
    EXPECT_EQ(QORthreadJNIFunctions, &QORjniFunctionTable);
    EXPECT_EQ(QORinterpNativeCalls.invokeJNI, &QORjniInvokeNativeMethod);
    EXPECT_EQ(QORinterpNativeCalls.bindNative, &QORnativeBindMethod);
    EXPECT_EQ(QORclassUnloadResetHints, &QORinterpClearInvokeHints);
    // Class linking reaches the two verifiers, the collector the class layer.
    EXPECT_EQ(QORclassVerifiers.classic, &QORclassicVerifyClass);
    EXPECT_EQ(QORclassVerifiers.split, &QORsplitVerifyClass);
    EXPECT_EQ(QORgcClasses.iterateDynamicClasses, &QORclassIterateDynamicClasses);
    EXPECT_EQ(QORgcClasses.scanRoots, &QORclassScanRoots);
    EXPECT_EQ(QORgcClasses.scanForUnloading, &QORclassScanForUnloading);
    EXPECT_EQ(QORgcClasses.freeUnloaded, &QORclassFreeUnloaded);
    EXPECT_EQ(QORgcClasses.computeMaps, &QORbcflowComputeMaps);
    QORExecutionEnv* ee = &QORglobals.mainEE;
    EXPECT_EQ(ee->jniEnv, &QORjniFunctionTable);
    QORClassBlock* string = QORclassLookupLoaded(ee, (uint32_t)QORtypeidLookupClassID(ee, "java/lang/String", 16), nullptr);
    ASSERT_NE(string, nullptr);
    int32_t length = QORtypeidLookupMethodID(ee, "length", "()I");
    ASSERT_GE(length, 0);
    QORMethodBlock* mb = QORclassFindMethod(string, (uint32_t)length, 0);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke);
    destroy();
}

// Each well-known slot holds the named class's own method with that name and
// signature when the image has it, and stays null otherwise.
TEST_F(Startup, WellKnownMethodsAreTheImagesOwnMethods) {
    static const struct {
        const char* cls;
        const char* name;
        const char* sig;
    } rows[] = {
#define QOR_WELLKNOWN(field, isStatic, cls, name, sig) {cls, name, sig},
#include "runtime/wellknown.def"
#undef QOR_WELLKNOWN
    };
    Options opt;
    ASSERT_EQ(create(&opt.o), 1);
    QORExecutionEnv* ee = &QORglobals.mainEE;
    int found = 0;
    for (int row = 0; row < QOR_WELLKNOWN_COUNT; row++) {
        int32_t id = QORtypeidLookupClassID(ee, rows[row].cls, strlen(rows[row].cls));
        QORClassBlock* cb = id < 0 ? nullptr : QORpreloaderLookupClass(ee, (uint32_t)id, nullptr);
        QORMethodBlock* expected =
            cb == nullptr ? nullptr : QORclassFindMethodByNameAndSig(ee, cb, rows[row].name, rows[row].sig);
        EXPECT_EQ(*QORglobalsWellKnownSlot(row), expected) << rows[row].cls << "." << rows[row].name;
        if (expected != nullptr)
            found++;
    }
    // The class library provides the methods the VM's start-up calls.
    EXPECT_NE(QORglobals.wellKnownMethodsFirst[QOR_WK_threadInitMainThread], nullptr);
    EXPECT_NE(QORglobals.wellKnownMethodsFirst[QOR_WK_classLoaderLoadClassInternal], nullptr);
    EXPECT_GT(found, QOR_WELLKNOWN_COUNT / 2);

    // Reference.lock and Reference.pending are static slots of Reference.
    int32_t refID = QORtypeidLookupClassID(ee, "java/lang/ref/Reference", strlen("java/lang/ref/Reference"));
    ASSERT_GE(refID, 0);
    QORClassBlock* reference = QORpreloaderLookupClass(ee, (uint32_t)refID, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(QORglobals.referenceLockSlot, nullptr);
    ASSERT_NE(QORglobals.referencePendingSlot, nullptr);
    EXPECT_NE(QORglobals.referenceLockSlot, QORglobals.referencePendingSlot);
    EXPECT_GE(QORglobals.referenceLockSlot, reference->statics);
    EXPECT_GE(QORglobals.referencePendingSlot, reference->statics);
    destroy();
}

// Invocation costs are reset last, to the -Xjit "icost" value.
struct CostCheck {
    int32_t expected;
    int wrong;
    int methods;
};

void checkCosts(QORExecutionEnv*, QORClassBlock* cb, void* data) {
    CostCheck* c = (CostCheck*)data;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        c->methods++;
        if (QORclassMethodAt(cb, i)->invokeCost != (uint16_t)c->expected)
            c->wrong++;
    }
}

// The initial cost is the compile threshold; icost is what each call
// charges against it.
TEST_F(Startup, EveryPreloadedMethodStartsAtTheCompileThreshold) {
    Options opt;
    opt.o.xjitText = "icost=123,climit=4321";
    std::string err;
    ASSERT_EQ(create(&opt.o, &err), 1) << err;
    EXPECT_EQ(QORglobals.jit.icost, 123);
    EXPECT_EQ(QORglobals.jit.climit, 4321);
    CostCheck c = {4321, 0, 0};
    QORpreloaderIterateClasses(&QORglobals.mainEE, checkCosts, &c);
    EXPECT_GT(c.methods, 1000);
    EXPECT_EQ(c.wrong, 0);
    destroy();
}

// The heap is made with the sizes that heap sizing gives for -Xms and -Xmx.
TEST_F(Startup, TheHeapHasTheRequestedSizes) {
    static const struct {
        const char* ms;
        const char* mx;
        int64_t msBytes;
        int64_t mxBytes;
    } cases[] = {
        {nullptr, nullptr, -1, -1},
        {"4m", "16m", 4 << 20, 16 << 20},
        {"3m", "3m", 3 << 20, 3 << 20},
        {nullptr, "32m", -1, 32 << 20},
    };
    for (const auto& t : cases) {
        Options opt;
        opt.o.xmsText = t.ms;
        opt.o.xmxText = t.mx;
        std::string err;
        ASSERT_EQ(create(&opt.o, &err), 1) << err;
        uint32_t initial, minimum, maximum, heapMax;
        QORgcResolveHeapOptions(t.msBytes, -1, t.mxBytes, &initial, &minimum, &maximum, &heapMax);
        QORGCHeapSizes want;
        QORgcComputeHeapSizes(initial, minimum, maximum, t.msBytes < 0, 1, t.mxBytes < 0, -1,
                              (uint32_t)QORmemPageSize(), &want);
        QORGCHeapState* hs = QORgcHeapState();
        ASSERT_NE(hs, nullptr);
        EXPECT_EQ(hs->heapMaxBytes, heapMax) << (t.mx ? t.mx : "default");
        if (t.mxBytes > 0) {
            EXPECT_EQ(hs->heapMaxBytes, (uint32_t)t.mxBytes);
        }
        EXPECT_EQ(hs->semispaceSize, want.semispaceSize);
        EXPECT_EQ(hs->oldMaxSize, want.oldMaxSize);
        EXPECT_EQ(hs->oldCurrentSize, want.oldInitialSize);
        destroy();
        EXPECT_EQ(QORgcHeapState(), nullptr);
    }
}

// Options the global state keeps are its own copies.
TEST_F(Startup, OptionsAreCopiedIntoTheGlobalState) {
    Options opt;
    char boot[] = "/a/boot.jar:/b";
    char cp[] = "app.jar";
    opt.o.bootClassPath = boot;
    opt.o.classPath = cp;
    opt.o.timeStamping = 1;
    opt.o.fullShutdown = 1;
    opt.o.unlimitedGCRoots = 1;
    opt.o.verificationLevel = 2;
    opt.o.splitVerify = 0;
    opt.o.assertionsEnabled = 1;
    opt.o.xssText = "32k";
    opt.o.xoptText = "stackMinSize=100,stackChunkSize=64";
    ASSERT_EQ(create(&opt.o), 1);
    ASSERT_NE(QORglobals.bootClassPathText, nullptr);
    ASSERT_NE(QORglobals.classPathText, nullptr);
    EXPECT_NE(QORglobals.bootClassPathText, boot);
    EXPECT_STREQ(QORglobals.bootClassPathText, boot);
    EXPECT_STREQ(QORglobals.classPathText, cp);
    EXPECT_EQ(QORglobals.timeStamping, 1);
    EXPECT_EQ(QORglobals.fullShutdown, 1);
    EXPECT_EQ(QORglobals.hangOnStartup, 0);
    EXPECT_EQ(QORglobals.unlimitedGCRoots, 1);
    EXPECT_EQ(QORglobals.verificationLevel, 2);
    EXPECT_EQ(QORglobals.splitVerify, 0);
    EXPECT_EQ(QORglobals.assertionsEnabled, 1);
    EXPECT_EQ(QORglobals.nativeStackSize, 32768);
    EXPECT_EQ(QORglobals.javaStackMinSize, 100u);
    EXPECT_EQ(QORglobals.javaStackChunkSize, 64u);
    EXPECT_EQ(QORglobals.javaStackMaxSize, 131072u);
    destroy();
    EXPECT_EQ(QORglobals.bootClassPathText, nullptr);
    EXPECT_EQ(QORglobals.classPathText, nullptr);
}

// Bad option values stop creation at their stage with their own message;
// what was built up to there is torn down.
TEST_F(Startup, BadOptionsStopAtTheirStage) {
    static const struct {
        const char* xss;
        const char* xopt;
        const char* xjit;
        const char* xms;
        uint32_t stoppedAfter;
        const char* message;
    } cases[] = {
        {"32767", nullptr, nullptr, nullptr, QOR_INIT_CONSISTENT_STATE,
         "Stack size 32767 below minimum stack size (32768)\n"},
        {nullptr, "stackMaxSize=512", nullptr, nullptr, QOR_INIT_CONSISTENT_STATE, "Valid -Xopt options include:\n"},
        {nullptr, nullptr, "nosuchoption", nullptr, QOR_INIT_REFERENCE_STATICS,
         "Cannot start VM (jit failed to initialize)\n"},
        {nullptr, nullptr, nullptr, "12q", QOR_INIT_JIT,
         "Cannot start VM (error parsing heap size command line option -Xms)\n"},
    };
    for (const auto& t : cases) {
        Options opt;
        opt.o.xssText = t.xss;
        opt.o.xoptText = t.xopt;
        opt.o.xjitText = t.xjit;
        opt.o.xmsText = t.xms;
        std::string err;
        EXPECT_EQ(create(&opt.o, &err), 0);
        EXPECT_NE(err.find(t.message), std::string::npos) << err;
        EXPECT_EQ(QORglobals.initProgress, t.stoppedAfter) << t.message;
        destroy();
    }
    // -Xss text that does not parse keeps the default with a warning.
    Options opt;
    opt.o.xssText = "abc";
    std::string err;
    EXPECT_EQ(create(&opt.o, &err), 1);
    EXPECT_EQ(err, "Warning: Could not parse stack size string \"abc\", setting default\n");
    EXPECT_EQ(QORglobals.nativeStackSize, 0);
    destroy();
}

// A failure before each stage leaves exactly the stages before it, and
// teardown releases them all (a leak fails the sanitizer build). A complete
// creation works again afterwards.
TEST_F(Startup, TeardownAfterAFailureAtEveryStage) {
    for (uint32_t stage = QOR_INIT_ZEROED; stage <= QOR_INIT_COMPLETE; stage++) {
        Options opt;
        char cp[] = "x.jar";
        opt.o.classPath = cp;
        QORglobalsInjectFailureAt = stage;
        std::string err;
        EXPECT_EQ(create(&opt.o, &err), 0) << stage;
        EXPECT_EQ(QORglobals.initProgress, stage - 1);
        EXPECT_EQ(err, "Cannot start VM (failure injected before stage " + std::to_string(stage) + ")\n");
        QORglobalsInjectFailureAt = QOR_INIT_NONE;
        destroy();
        EXPECT_EQ(QORglobals.threadList, nullptr) << stage;
        EXPECT_EQ(QORglobals.monitorsFree, nullptr) << stage;
        EXPECT_EQ(QORglobals.outOfMemoryErrorCell, nullptr) << stage;
        EXPECT_EQ(QORglobals.classPathText, nullptr) << stage;
        EXPECT_EQ(QORpackagesCount(), 0u) << stage;
        EXPECT_EQ(QORgcHeapState(), nullptr) << stage;
    }
    Options opt;
    std::string err;
    ASSERT_EQ(create(&opt.o, &err), 1) << err;
    EXPECT_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_COMPLETE);
    testing::internal::CaptureStderr();
    int failures = QORpreloaderSelfCheck(&QORglobals.mainEE);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failures, 0) << report;
    destroy();
}

// The stack-map preparation that creation runs after the global state
// handles every preloaded method with jsr.
TEST_F(Startup, PreloadedMethodsAreDisambiguated) {
    Options opt;
    ASSERT_EQ(create(&opt.o), 1);
    testing::internal::CaptureStderr();
    int ok = QORpreloaderDisambiguateStackmaps(&QORglobals.mainEE);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, 1) << err;
    EXPECT_EQ(err, "");
    destroy();
}

} // namespace

namespace {

// VM creation through the invocation interface, as the launcher makes it.
struct InitArgs {
    JavaVMOption options[4];
    JavaVMInitArgs args;
    explicit InitArgs(std::initializer_list<const char*> texts) {
        memset(options, 0, sizeof options);
        int n = 0;
        for (const char* t : texts)
            options[n++].optionString = (char*)t;
        args.version = JNI_VERSION_1_2;
        args.nOptions = n;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
    }
};

// The whole global state is built and the image's stack maps are prepared
// before the Java-level start-up runs. An option only the Java side judges
// (and rejects) makes creation fail there, so no VM stays behind.
TEST_F(Startup, CreationBuildsTheWholeGlobalStateBeforeTheJavaSide) {
    InitArgs a({"-Xms2m", "-Xmx8m", "-XnoSuchOptionForTheJavaSide"});
    JavaVM* vm = nullptr;
    void* env = nullptr;
    testing::internal::CaptureStderr();
    jint rc = JNI_CreateJavaVM(&vm, &env, &a.args);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, JNI_OK) << err;
    EXPECT_EQ(err.find("QORinitVMGlobalState failed"), std::string::npos) << err;
    EXPECT_EQ(err.find("method disambiguation failed"), std::string::npos) << err;
    EXPECT_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_COMPLETE);
    ASSERT_NE(QORgcHeapState(), nullptr);
    EXPECT_EQ(QORgcHeapState()->heapMaxBytes, 8u << 20);
}

// A failing global state is torn down again, and a later creation in the
// same process builds it afresh.
TEST_F(Startup, AFailedCreationLeavesNothingBehind) {
    {
        InitArgs a({"-Xss1k", "-version"});
        JavaVM* vm = nullptr;
        void* env = nullptr;
        testing::internal::CaptureStderr();
        jint rc = JNI_CreateJavaVM(&vm, &env, &a.args);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, JNI_ERR);
        EXPECT_EQ(err, "Stack size 1024 below minimum stack size (32768)\n"
                       "Cannot start VM (QORinitVMGlobalState failed)\n");
        EXPECT_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_NONE);
        EXPECT_EQ(QORglobals.threadList, nullptr);
        EXPECT_EQ(QORgcHeapState(), nullptr);
    }
    InitArgs a({"-XnoSuchOptionForTheJavaSide"});
    JavaVM* vm = nullptr;
    void* env = nullptr;
    testing::internal::CaptureStderr();
    JNI_CreateJavaVM(&vm, &env, &a.args);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("QORinitVMGlobalState failed"), std::string::npos) << err;
    EXPECT_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_COMPLETE);
}

} // namespace
