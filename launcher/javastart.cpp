// javastart.cpp: the Java side of start-up, shutdown and the signal exit, and
// the thread operations of the invocation interface. Everything here calls
// Java through the JNI function table of the calling thread.
#include "launcher/javastart.h"

#include "runtime/classblock.h"
#include "classes/classinit.h"
#include "classes/classpath.h"
#include "classes/classtable.h"
#include "classes/lookup.h"
#include "gc/collect.h"
#include "runtime/roots.h"
#include "jni/jnienv.h"
#include "launcher/globalsinit.h"
#include "porting/io.h"
#include "porting/signals.h"
#include "porting/sysstate.h"
#include "porting/threads.h"
#include "runtime/compiler.h"
#include "runtime/console.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"
#include "runtime/options.h"
#include "runtime/object.h"
#include "runtime/stacktrace.h"
#include "runtime/timestamps.h"
#include "runtime/typeid.h"
#include "runtime/vmcreate.h"

#include <cstdlib>
#include <cstring>

// Brings up the Java half of a VM on the main thread, lets native threads join and leave it, and
// ends it on DestroyJavaVM or on a termination signal. Start-up reports failure as a message
// string, with NULL for success, and passes control from the boot class path through the main
// Thread object and the core classes to the option parser. DestroyJavaVM and the signal exit both
// enter through QORjniAttachThread, since each needs a JNIEnv before it can call Java. The parts
// meet in QORglobals: the main environment, the thread list with its lock and live count, and the
// JavaVM that QORjavaInstallInvokeInterface points at this module's thread operations.
const char QORjavaNativeOptionsText[] =
    "-ea[:<packagename>...|:<classname>] -enableassertions[:<packagename>...|:<classname>] "
    "-da[:<packagename>...|:<classname>] -disableassertions[:<packagename>...|:<classname>] "
    "-esa -enablesystemassertions -dsa -disablesystemassertions "
    "[-Xbootclasspath[/a | /p]:<path>] [-Xverify[:{all | remote | none}] "
    "[-XsplitVerify={true|false}] [-XfullShutdown] [-XhangOnStartup] [-XunlimitedGCRoots] "
    "[-XtimeStamping] "
    "[-Xgc:[maxStackMapsMemorySize=<size>][,stat=true][,youngGen=<youngSemispaceSize>]] "
    "[-Xms<size>] [-Xmn<size>] [-Xmx<size>] [-Xss<size>] "
    "[-Xopt:[<option>[,<option>]...]] [-Xjit:[<option>[,<option>]...]] ";

// The core classes initialised at start-up, in order.
static const char* const kClassInitList[] = {
    "java/lang/Class",
    "java/lang/Float",
    "java/lang/String",
    "ost/misc/ThreadRegistry",
    "java/lang/Shutdown",
    "java/lang/ClassLoader",
    "java/lang/ClassLoader$NativeLibrary",
    "java/lang/Thread",
};

// ---- Helpers --------------------------------------------------------------------------

// A class of the boot loader that is already known (the image), without
// initialising it; NULL when there is none.
static QORClassBlock* bootClass(QORExecutionEnv* ee, const char* name) {
    int32_t id = QORtypeidLookupClassID(ee, name, strlen(name));
    // A negative id means the name has no class id; it must stop here, because the cast below
    // would turn -1 into 4294967295 and look that up.
    if (id < 0)
        return nullptr;
    return QORclassLookupLoaded(ee, (uint32_t)id, nullptr);
}

// The method block of a well-known row, or NULL when the image lacks it.
static QORMethodBlock* wellKnown(int row) {
    return *QORglobalsWellKnownSlot(row);
}

// The class cell of a method's class, usable as a jclass.
static jclass classOf(QORMethodBlock* mb) {
    // The cell itself serves as the reference, so no local reference is created and callers have
    // none to delete.
    return (jclass)QORmethodGetClassBlock(mb)->classObjectCell;
}

// Describes and clears the pending exception, if any; 1 when there was one.
static int describeAndClear(JNIEnv* env) {
    if (!(*env)->ExceptionCheck(env))
        return 0;
    (*env)->ExceptionDescribe(env);
    (*env)->ExceptionClear(env);
    return 1;
}

// Calls a static void method with no arguments found by well-known row;
// on an exception prints failure, describes it and clears it.
static void callStaticReporting(JNIEnv* env, int row, const char* failure) {
    QORMethodBlock* mb = wellKnown(row);
    // A missing method prints the same text as a throwing one, so the caller's sequence goes on in
    // both cases.
    if (mb == nullptr) {
        QORconsolePrintf("%s", failure);
        return;
    }
    (*env)->CallStaticVoidMethod(env, classOf(mb), (jmethodID)mb);
    if ((*env)->ExceptionCheck(env)) {
        QORconsolePrintf("%s", failure);
        describeAndClear(env);
    }
}

// ---- Start-up ---------------------------------------------------------------------------

const char* QORpassOptionsToJava(JNIEnv* env, JavaVMInitArgs* args, jint nLeft) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* stringClass = bootClass(ee, "java/lang/String");
    QORClassBlock* qorClass = bootClass(ee, "ost/misc/QOR");
    if (stringClass == nullptr || qorClass == nullptr)
        return "can't find class ost.misc.QOR";

    jobjectArray array = (*env)->NewObjectArray(env, nLeft, (jclass)stringClass->classObjectCell, nullptr);
    if (array == nullptr)
        return "out of memory while allocating jInitArgs";
    // next counts filled slots apart from i, so options without text leave no gap: with "-a",
    // NULL, "-b" and nLeft 3, slots 0 and 1 are filled and slot 2 stays null. The loop's second
    // bound keeps the store inside the array when there are more options than nLeft.
    jsize next = 0;
    for (jint i = 0; i < args->nOptions && next < nLeft; i++) {
        const char* text = args->options[i].optionString;
        if (text == nullptr)
            continue;
        // Each string's local reference is dropped once the array holds it, so the number of live
        // references does not grow with the number of options.
        jstring s = (*env)->NewStringUTF(env, text);
        if (s == nullptr)
            return "out of memory while allocating jInitArgs";
        (*env)->SetObjectArrayElement(env, array, next++, s);
        (*env)->DeleteLocalRef(env, s);
    }
    jstring nativeOptions = (*env)->NewStringUTF(env, QORjavaNativeOptionsText);
    if (nativeOptions == nullptr)
        return "out of memory while allocating nativeOptions";

    jclass qor = (jclass)qorClass->classObjectCell;
    jmethodID parse = (*env)->GetStaticMethodID(env, qor, "parseCommandLineOptions",
                                                "([Ljava/lang/String;Ljava/lang/String;Z)I");
    if (parse == nullptr)
        return "can't find method \"int ost.misc.QOR.parseCommandLineOptions(java.lang.String[], "
               "java.lang.String, boolean)\"";
    jint r = (*env)->CallStaticIntMethod(env, qor, parse, array, nativeOptions,
                                         (jboolean)(args->ignoreUnrecognized ? JNI_TRUE : JNI_FALSE));
    if ((*env)->ExceptionCheck(env)) {
        (*env)->ExceptionDescribe(env);
        return "exception during ost.misc.QOR.parseCommandLineOptions()";
    }
    // Result 2 prints both help texts and then returns the empty message; 4 prints them and goes
    // on to the application class path; 3 skips the help but does set up that path; 1 does neither
    // and ends in NULL.
    if (r == QOR_PARSE_ERROR || r == QOR_PARSE_HELP_SHOWN) {
        QORoptPrintXoptHelp();
        QORcompiler.printOptionsHelp();
    }
    if (r == QOR_PARSE_ERROR)
        return "";
    if ((r == QOR_PARSE_VERSION_SHOWN || r == QOR_PARSE_HELP_SHOWN) && !QORclassPathInitApp(env))
        return "Failed to initialize app classpath";
    (*env)->DeleteLocalRef(env, nativeOptions);
    (*env)->DeleteLocalRef(env, array);
    return nullptr;
}

// The steps build on one another and must keep their order. A failing step returns at once and
// undoes nothing that was done before it.
const char* QORinitJavaSystem(char* message, JavaVMInitArgs* args, jint nLeft) {
    QORExecutionEnv* ee = &QORglobals.mainEE;
    JNIEnv* env = &ee->jniEnv;

    if (!QORclassPathInitBoot(env))
        return "Failed to initialize bootclasspath";

    // ost.misc.QOR serves the start-up itself, before the classes it would
    // need for an initialiser exist: it is marked initialised as it is.
    QORClassBlock* qorClass = bootClass(ee, "ost/misc/QOR");
    if (qorClass == nullptr)
        return "can't find class ost.misc.QOR";
    // Marking the class initialised means that a static initialiser in it would never run, hence
    // the warning.
    if (QORclassFindDeclaredMethod(qorClass, QORglobals.clinitMemberID) != nullptr)
        QORconsolePrintf("WARNING: ost.misc.QOR has a static initializer!\n");
    // The OR sets the flag without disturbing other bits of the word, and release order lets a
    // thread that reads the flag with acquire also see the writes made before it.
    __atomic_fetch_or(QORclassInitWordPtr(qorClass), (QORWord)QOR_INIT_INITIALIZED, __ATOMIC_RELEASE);

    // Java code receives the address of this environment as a jlong, as it does for attached
    // threads in QORjniAttachThread.
    QORMethodBlock* initMainThread = wellKnown(QOR_WK_threadInitMainThread);
    if (initMainThread == nullptr)
        return "initialization of main thread failed";
    (*env)->CallStaticVoidMethod(env, classOf(initMainThread), (jmethodID)initMainThread, (jint)5,
                                 (jlong)(QORWord)ee);
    if ((*env)->ExceptionCheck(env))
        return "initialization of main thread failed";

    // The order of the list is the order of initialisation, and the first failure ends start-up.
    for (const char* name : kClassInitList) {
        QORClassBlock* cb = bootClass(ee, name);
        if (cb == nullptr) {
            // With no class block to print, the name from the list is used; the branch below hands
            // the block itself to %C. Both return the caller's buffer, so the text lives only as
            // long as that buffer, unlike the literals returned elsewhere.
            QORsnprintf(message, QOR_JAVASTART_MESSAGE_BYTES, "class initialization failed for %s", name);
            return message;
        }
        if (!QORclassInit(ee, cb)) {
            QORsnprintf(message, QOR_JAVASTART_MESSAGE_BYTES, "class initialization failed for %C", cb);
            return message;
        }
    }

    QORClassBlock* systemBlock = bootClass(ee, "java/lang/System");
    jclass systemClass = systemBlock == nullptr ? nullptr : (jclass)systemBlock->classObjectCell;
    // A missing class carries NULL through to initSystem, so one check and one message cover both
    // the class and the method.
    jmethodID initSystem = systemClass == nullptr
                               ? nullptr
                               : (*env)->GetStaticMethodID(env, systemClass, "initializeSystemClass", "()V");
    if (initSystem == nullptr)
        return "can't find method \"void java.lang.System.initializeSystemClass()\"";
    (*env)->CallStaticVoidMethod(env, systemClass, initSystem);
    if ((*env)->ExceptionCheck(env)) {
        (*env)->ExceptionDescribe(env);
        return "error during System.initializeSystemClass())\n";
    }

    const char* failure = QORpassOptionsToJava(env, args, nLeft);
    if (failure != nullptr)
        return failure;

    if (!QORclassPathInitApp(env))
        return "Failed to initialize app classpath";
    return nullptr;
}

// ---- Attach and detach ----------------------------------------------------------------------

jint QORjniAttachThread(JavaVM* vm, void** penv, void* vargs, int daemon) {
    (void)vm;
    // For a thread that is already attached, the name, group and daemon flag of this call have no
    // effect and no second environment is made. DestroyJavaVM relies on this when an attached
    // thread calls it.
    QORExecutionEnv* current = QORthreadCurrentEE();
    if (current != nullptr) {
        *penv = &current->jniEnv;
        return JNI_OK;
    }
    *penv = nullptr;
    // The environment is heap memory owned by this function until the attach succeeds. Each early
    // exit below undoes just the steps that worked: a failed init only frees, a failed attach also
    // destroys the environment first.
    QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    if (ee == nullptr)
        return JNI_ERR;
    if (!QORthreadInitEE(nullptr, ee, nullptr)) {
        free(ee);
        return JNI_ERR;
    }
    if (!QORthreadAttachEE(ee, 1)) {
        QORthreadDestroyEE(ee);
        free(ee);
        return JNI_ERR;
    }
    ee->nonDaemon = daemon == 0;
    QORthreadCountIncrement(ee, ee->nonDaemon);
    JNIEnv* env = &ee->jniEnv;

    QORMethodBlock* initAttached = wellKnown(QOR_WK_threadInitAttachedThread);
    QORMethodBlock* nextNum = wellKnown(QOR_WK_threadNextThreadNum);
    const JavaVMAttachArgs* args = (const JavaVMAttachArgs*)vargs;
    const char* name = nullptr;
    jobject group = nullptr;
    // Name and group are read only from arguments of version 1.2 or later: 0x00010002 passes,
    // while 0x00010001 leaves both null and the thread gets a generated name.
    if (args != nullptr && args->version > JNI_VERSION_1_1) {
        name = args->name;
        group = args->group;
    }
    char numbered[32];
    jstring nameString = nullptr;
    jobject thread = nullptr;
    if (initAttached != nullptr && nextNum != nullptr) {
        if (name == nullptr) {
            jint n = (*env)->CallStaticIntMethod(env, classOf(nextNum), (jmethodID)nextNum);
            if (!(*env)->ExceptionCheck(env)) {
                // The longest result is "Thread--2147483648", 18 characters and the terminator,
                // which fits the 32 bytes.
                QORsnprintf(numbered, sizeof numbered, "Thread-%d", n);
                name = numbered;
            }
        }
        if (name != nullptr)
            nameString = (*env)->NewStringUTF(env, name);
        if (nameString != nullptr)
            thread = (*env)->CallStaticObjectMethod(env, classOf(initAttached), (jmethodID)initAttached, group,
                                                    nameString, (jint)5, (jlong)(QORWord)ee,
                                                    (jboolean)(daemon ? JNI_TRUE : JNI_FALSE));
    }
    // One test catches every failure above: a missing method, an exception while numbering or
    // naming the thread, a failed string, a throwing initialiser and a null result. The thread is
    // already counted by now, so the undo goes through QORthreadEndEnvironment instead of the
    // plain destroy and free used earlier. *penv is still null, since it is set only on success.
    if (ee->exceptionPending || thread == nullptr) {
        if (ee->exceptionPending) {
            QORprintExceptionStackTrace(ee);
            QORexceptionClear(ee);
        }
        QORthreadEndEnvironment(ee);
        return JNI_ERR;
    }
    // The dereferenced object address may be held only while the thread is GC-unsafe; a collection
    // between reading and storing it could leave a stale address in the cell. Once the cell holds
    // the Thread object, the local reference can go.
    QORcsBecomeGCUnsafe(ee);
    ee->threadCell->ref = QORjniDeref(thread);
    QORcsBecomeGCSafe(ee);
    (*env)->DeleteLocalRef(env, thread);
    (*env)->DeleteLocalRef(env, nameString);
    QORthreadStartHook(ee);
    *penv = env;
    return JNI_OK;
}

jint JNICALL QORjniAttachCurrentThread(JavaVM* vm, void** penv, void* args) {
    return QORjniAttachThread(vm, penv, args, 0);
}

jint JNICALL QORjniAttachCurrentThreadAsDaemon(JavaVM* vm, void** penv, void* args) {
    return QORjniAttachThread(vm, penv, args, 1);
}

// Whether a Java or compiled frame is on the thread's Java stack.
static bool hasJavaFrames(QORExecutionEnv* ee) {
    // The two low bits of prevX are not part of the address and are masked off before following
    // the link: 0x7f02 leads to the frame at 0x7f00. Frames of other types are stepped over, so a
    // thread with only those may still detach.
    for (QORFrame* f = ee->javaStack.currentFrame; f != nullptr; f = (QORFrame*)(f->prevX & ~(QORWord)3)) {
        if (f->type == QOR_FRAME_JAVA || f->type == QOR_FRAME_COMPILED)
            return true;
    }
    return false;
}

jint JNICALL QORjniDetachCurrentThread(JavaVM* vm) {
    (void)vm;
    QORExecutionEnv* ee = QORthreadCurrentEE();
    if (ee == nullptr)
        return JNI_EDETACHED;
    JNIEnv* env = &ee->jniEnv;
    // Tested before anything is changed, so a refused detach leaves the thread as it was,
    // including its pending exception.
    if (hasJavaFrames(ee))
        return JNI_ERR;
    // The exception is taken off the thread first because Java cannot be called with one pending;
    // it is then handed to the exit method as its argument, null when there was none.
    jthrowable pending = (*env)->ExceptionOccurred(env);
    (*env)->ExceptionClear(env);
    QORthreadPostExit(ee);
    QORMethodBlock* exitMethod = wellKnown(QOR_WK_threadExit);
    // The nonvirtual call runs this very method even if the thread's class overrides it. An
    // exception it throws is dropped so that the detach still completes.
    if (exitMethod != nullptr) {
        (*env)->CallNonvirtualVoidMethod(env, (jobject)ee->threadCell, classOf(exitMethod), (jmethodID)exitMethod,
                                         pending);
        (*env)->ExceptionClear(env);
    }
    (*env)->DeleteLocalRef(env, pending);
    // Last use of the environment: references must be deleted before this, and env is not to be
    // used after it.
    QORthreadEndEnvironment(ee);
    return JNI_OK;
}

// ---- Shutdown ---------------------------------------------------------------------------------

// Sets a static reference field of a boot class to null, if both exist.
static void clearStaticField(JNIEnv* env, const char* className, const char* field, const char* sig) {
    QORClassBlock* cb = bootClass(QORjniEE(env), className);
    if (cb == nullptr)
        return;
    jclass cls = (jclass)cb->classObjectCell;
    jfieldID fid = (*env)->GetStaticFieldID(env, cls, field, sig);
    // JNI raises NoSuchFieldError for a missing field; it is cleared so that the caller's next JNI
    // call does not start with an exception pending.
    if (fid == nullptr) {
        (*env)->ExceptionClear(env);
        return;
    }
    (*env)->SetStaticObjectField(env, cls, fid, nullptr);
    (*env)->ExceptionClear(env);
}

// Waits until the caller is the only live thread, at most
// QOR_JAVASTART_THREAD_END_WAIT_MS. 1 when it is; 0 while other threads
// (daemon threads of the program, attached native threads) still run: their
// memory cannot be torn down under them. An interrupt does not end the wait
// and stays pending afterwards.
static int waitForOtherThreadsToEnd(QORExecutionEnv* ee) {
    // The deadline is fixed once, so wake-ups do not prolong the wait: a thread woken after 1500
    // ms with others still alive waits at most 500 ms more.
    int64_t deadline = QORtimeMillis() + QOR_JAVASTART_THREAD_END_WAIT_MS;
    int interrupted = 0;
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    // The caller is counted too, so 1 means alone. Test and wait happen under the same lock, so a
    // thread ending between them cannot go unnoticed.
    while (QORglobals.liveThreadCount > 1) {
        int64_t left = deadline - QORtimeMillis();
        if (left <= 0)
            break;
        if (!QORsysMutexWait(ee, &QORglobals.threadListLock, &QORglobals.threadCountCond, left))
            interrupted = 1;
    }
    // The count is read again because the last other thread may have ended just as the time ran
    // out.
    int alone = QORglobals.liveThreadCount <= 1;
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    // The interrupt is raised again only after the loop; raised inside, it would make the next
    // wait return at once.
    if (interrupted)
        QORthreadInterrupt(&ee->threadRecord);
    return alone;
}

// The order matters: the references that keep loaders and their classes reachable are cut first,
// then the collection runs, then the reference handlers and finalizers, and the wait for other
// threads comes last.
int QORshutdownFull(QORExecutionEnv* ee) {
    JNIEnv* env = &ee->jniEnv;
    if (QORglobals.systemClassLoaderCell != nullptr) {
        QORglobalRootFree(ee, QORglobals.systemClassLoaderCell);
        QORglobals.systemClassLoaderCell = nullptr;
    }
    clearStaticField(env, "java/lang/ClassLoader", "scl", "Ljava/lang/ClassLoader;");
    clearStaticField(env, "ost/misc/Launcher", "launcher", "Lost/misc/Launcher;");

    QORClassBlock* threadClass = bootClass(ee, "java/lang/Thread");
    jfieldID contextLoader =
        threadClass == nullptr ? nullptr
                               : (*env)->GetFieldID(env, (jclass)threadClass->classObjectCell, "contextClassLoader",
                                                    "Ljava/lang/ClassLoader;");
    (*env)->ExceptionClear(env);
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        // Threads without a Thread object yet, with no cell or an empty one, have no context
        // loader to clear.
        if (contextLoader != nullptr && t->threadCell != nullptr && t->threadCell->ref != 0)
            (*env)->SetObjectField(env, (jobject)t->threadCell, contextLoader, nullptr);
        // The cell is written directly and not through JNI, so the caller must be GC-unsafe for
        // the store. Pending exceptions go too, since an exception object can keep other objects
        // reachable.
        QORcsBecomeGCUnsafe(ee);
        if (t->pendingExceptionCell != nullptr)
            t->pendingExceptionCell->ref = 0;
        t->throwing = 0;
        t->exceptionPending = 0;
        QORcsBecomeGCSafe(ee);
    }
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);

    QORgcRunFullCollection(ee);

    QORClassBlock* reference = bootClass(ee, "java/lang/ref/Reference");
    QORClassBlock* finalizer = bootClass(ee, "java/lang/ref/Finalizer");
    // Each of the two steps is optional and its exception is cleared, so a failure in the first
    // does not keep the second from running.
    if (reference != nullptr) {
        jclass cls = (jclass)reference->classObjectCell;
        jmethodID m = (*env)->GetStaticMethodID(env, cls, "handleAllEnqueued", "()V");
        if (m != nullptr)
            (*env)->CallStaticVoidMethod(env, cls, m);
        (*env)->ExceptionClear(env);
    }
    if (finalizer != nullptr) {
        jclass cls = (jclass)finalizer->classObjectCell;
        jmethodID m = (*env)->GetStaticMethodID(env, cls, "runAllFinalizers", "()V");
        if (m != nullptr)
            (*env)->CallStaticVoidMethod(env, cls, m);
        (*env)->ExceptionClear(env);
    }
    return waitForOtherThreadsToEnd(ee);
}

jint JNICALL QORjniDestroyJavaVM(JavaVM* vm) {
    JNIEnv* env = nullptr;
    // The caller may be the main thread, another attached thread or one the VM has not seen; ee is
    // therefore either the main environment or one allocated by the attach, which matters at the
    // end of the teardown.
    jint rc = QORjniAttachThread(vm, (void**)&env, nullptr, 0);
    if (rc < 0)
        return rc;
    QORExecutionEnv* ee = QORjniEE(env);

    callStaticReporting(env, QOR_WK_shutdownWaitAllUserThreads, "Exception occurred during Shutdown.shutdown()\n");
    QORrunExitProcedures();
    // The shutdown sequence is over: a termination signal from here on ends
    // the process by its default action, never runs Java code in a VM that
    // may be torn down.
    QORsignalSetExitFunction(nullptr);
    QORthreadPostExit(ee);

    // A local copy, because it drops to 0 below when other threads do not end.
    int full = QORglobals.fullShutdown;
    if (full) {
        ee->pinMonitors = 1;
        callStaticReporting(env, QOR_WK_threadRegistryWaitAllSystemThreads,
                            "Exception occurred during ThreadRegistry.waitAllSystemThreadsExit()\n");
        // Threads that never end (a daemon's endless loop) would make the
        // wait endless; with such threads nothing is torn down, as without
        // -XfullShutdown, and the process ends.
        if (waitForOtherThreadsToEnd(ee)) {
            clearStaticField(env, "java/lang/ClassLoader", "systemNativeLibraries", "Ljava/util/Vector;");
            clearStaticField(env, "java/lang/ClassLoader", "xrunNativeLibraries", "Ljava/util/Vector;");
        } else {
            full = 0;
        }
    }
    if (!QORtimeStampFinishup(ee))
        QORconsolePrintf("QORtimeStampFinishup failed\n");
    // The steps of QORshutdownFull run only if the first wait succeeded. It waits once more, since
    // the finalizers it runs can start threads, and a 0 from it leads to the branch without
    // teardown. The class paths are freed first, while env can still be used.
    if (full && QORshutdownFull(ee)) {
        QORclassPathFreeBoot(env);
        QORclassPathFreeApp(env);
        // The global-state teardown destroys the packages table too.
        QORdestroyVMGlobalState(ee, &QORglobals);
        // The main environment is a member of QORglobals and must not be passed to free; any other
        // came from calloc in QORjniAttachThread.
        if (ee != &QORglobals.mainEE) {
            // The thread list and its lock are gone: only the OS thread's
            // binding to this environment is left to undo.
            QORthreadDestroyEE(ee);
            // Uses the thread record inside ee, so it has to come before the free.
            QORthreadDetach(&ee->threadRecord);
            free(ee);
        }
        // The count is lowered only further down, so 1 here means that this is the last VM and the
        // state shared between VMs can go.
        if (QORcreatedVMCount == 1)
            QORdestroyStaticState();
    } else {
        // Reached without -XfullShutdown as well as when other threads kept running.
        QORvmStateLeftBehind = 1;
    }
    // Lowered on both paths, so a count of 0 does not show that the state was torn down;
    // QORvmStateLeftBehind tells that.
    QORcreatedVMCount -= 1;
    return JNI_OK;
}

// ---- Signal exit ---------------------------------------------------------------------------------

// Calls the static method name of java.lang.Shutdown; an exception it throws
// is described and cleared, so that the exit goes on.
static void callShutdown(JNIEnv* env, jclass shutdown, const char* name, const char* signature, jint status) {
    // The signature decides how many of the variadic arguments are read, so one helper serves both
    // forms: status is ignored for "()V" and passed on for "(I)V".
    jmethodID m = (*env)->GetStaticMethodID(env, shutdown, name, signature);
    if (m != nullptr)
        (*env)->CallStaticVoidMethod(env, shutdown, m, status);
    if ((*env)->ExceptionCheck(env)) {
        (*env)->ExceptionDescribe(env);
        (*env)->ExceptionClear(env);
    }
}

void QORjavaSignalExit(int signal) {
    JNIEnv* env = nullptr;
    char name[] = "Signal exit";
    // The version must be at least 1.2, or the attach would ignore the name.
    JavaVMAttachArgs args = {JNI_VERSION_1_2, name, nullptr};
    if (QORjniAttachThread(&QORglobals.javaVM, (void**)&env, &args, 1) != JNI_OK)
        return;
    // SIGINT (2) gives 130 and SIGTERM (15) gives 143, the shell convention for death by signal.
    const jint status = 128 + signal;
    jclass shutdown = (*env)->FindClass(env, "java/lang/Shutdown");
    // Without the class the Java shutdown sequence is skipped and the process ends through
    // QORvmExit with the same status.
    if (shutdown != nullptr) {
        callShutdown(env, shutdown, "beginExit", "()V", status);
        callShutdown(env, shutdown, "exit", "(I)V", status);
        // A fallback for when exit comes back, for instance because it threw and callShutdown
        // cleared the exception.
        callShutdown(env, shutdown, "halt", "(I)V", status);
    }
    // Shutdown.halt does not return; without it the process still ends
    // through the VM's exit.
    QORvmExit(status);
}

// ---- The invocation table ----------------------------------------------------------------------

static struct JNIInvokeInterface_ s_invokeInterface;

void QORjavaInstallInvokeInterface(void) {
    // The whole table is copied first, so entries not replaced below stay those of the JNI module;
    // copying later would overwrite the replacements.
    s_invokeInterface = QORjniInvokeInterface;
    s_invokeInterface.DestroyJavaVM = QORjniDestroyJavaVM;
    s_invokeInterface.AttachCurrentThread = QORjniAttachCurrentThread;
    s_invokeInterface.DetachCurrentThread = QORjniDetachCurrentThread;
    s_invokeInterface.AttachCurrentThreadAsDaemon = QORjniAttachCurrentThreadAsDaemon;
    // The table is static and thus outlives the call. javaVM holds a pointer to it, so the address
    // of that field is what serves as a JavaVM*, as in QORjavaSignalExit.
    QORglobals.javaVM = &s_invokeInterface;
}
