// attach_test.cpp: native threads attached to and detached from a VM made
// with JNI_CreateJavaVM in this process: the names and groups their Thread
// objects get, daemon and non-daemon counting, a second attach, GetEnv's
// answers, detach of an unknown thread, and a detached thread's Thread
// object (no longer alive, eetop 0, safe to interrupt afterwards).
#include <gtest/gtest.h>

#include "runtime/globals.h"
#include "tests/unit/support/childcheck.h"

#include "include/jni.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

#include <string>

namespace {

JavaVM* g_vm;
JNIEnv* g_mainEnv;
// The thread counts with only the main thread attached.
uint32_t liveBefore;
uint32_t nonDaemonBefore;

// Each test runs in a forked child process of its own (a death test), since
// a VM is made once per process and the core tests of this executable set
// up global state of their own; the parent never makes a VM, so it forks
// with one thread only. The child checks with CHILD_CHECK.

// The VM, made on the child's main thread. The first -Xqor option names a
// main class that is never run.
bool createVM(bool fullShutdown = false) {
    static char mainClass[] = "-XqorAttachTestMainIsNeverRun";
    static char full[] = "-XfullShutdown";
    JavaVMOption options[2] = {{full, nullptr}, {mainClass, nullptr}};
    JavaVMInitArgs args = {JNI_VERSION_1_2, 2, fullShutdown ? options : options + 1, JNI_FALSE};
    args.nOptions = fullShutdown ? 2 : 1;
    return JNI_CreateJavaVM(&g_vm, (void**)&g_mainEnv, &args) == JNI_OK;
}

// Runs scenario in a VM of its own and ends the child with the verdict.
void runInVM(void (*scenario)(JNIEnv*)) {
    childCheckFailures = 0;
    if (!createVM()) {
        fprintf(stderr, "JNI_CreateJavaVM failed\n");
        _exit(2);
    }
    JNIEnv* env = g_mainEnv;
    liveBefore = QORglobals.liveThreadCount;
    nonDaemonBefore = QORglobals.nonDaemonCount;
    scenario(env);
    // Every attached thread has detached again.
    CHILD_CHECK_EQ(QORglobals.liveThreadCount, liveBefore);
    CHILD_CHECK_EQ(QORglobals.nonDaemonCount, nonDaemonBefore);
    CHILD_CHECK(!(*env)->ExceptionCheck(env));
    fflush(stderr);
    _exit(childCheckFailures == 0 ? 0 : 1);
}

#define VM_TEST(name)                                                                     \
    void name##Scenario(JNIEnv* env);                                                     \
    TEST(Attach, name) {                                                                  \
        GTEST_FLAG_SET(death_test_style, "fast");                                   \
        EXPECT_EXIT(runInVM(name##Scenario), testing::ExitedWithCode(0), "");             \
    }                                                                                     \
    void name##Scenario([[maybe_unused]] JNIEnv* env)

// ---- Java helpers (any attached thread) ----------------------------------------

std::string javaString(JNIEnv* env, jstring s) {
    if (s == nullptr)
        return "<null>";
    const char* chars = (*env)->GetStringUTFChars(env, s, nullptr);
    std::string result = chars != nullptr ? chars : "<no chars>";
    if (chars != nullptr)
        (*env)->ReleaseStringUTFChars(env, s, chars);
    return result;
}

jobject currentThread(JNIEnv* env) {
    jclass c = (*env)->FindClass(env, "java/lang/Thread");
    jmethodID m = (*env)->GetStaticMethodID(env, c, "currentThread", "()Ljava/lang/Thread;");
    return (*env)->CallStaticObjectMethod(env, c, m);
}

std::string callStringMethod(JNIEnv* env, jobject obj, const char* cls, const char* name) {
    jclass c = (*env)->FindClass(env, cls);
    jmethodID m = (*env)->GetMethodID(env, c, name, "()Ljava/lang/String;");
    return javaString(env, (jstring)(*env)->CallObjectMethod(env, obj, m));
}

jboolean callBooleanMethod(JNIEnv* env, jobject obj, const char* name) {
    jclass c = (*env)->FindClass(env, "java/lang/Thread");
    jmethodID m = (*env)->GetMethodID(env, c, name, "()Z");
    return (*env)->CallBooleanMethod(env, obj, m);
}

jobject threadGroupOf(JNIEnv* env, jobject thread) {
    jclass c = (*env)->FindClass(env, "java/lang/Thread");
    jmethodID m = (*env)->GetMethodID(env, c, "getThreadGroup", "()Ljava/lang/ThreadGroup;");
    return (*env)->CallObjectMethod(env, thread, m);
}

jlong eetopOf(JNIEnv* env, jobject thread) {
    jclass c = (*env)->FindClass(env, "java/lang/Thread");
    jfieldID f = (*env)->GetFieldID(env, c, "eetop", "J");
    return (*env)->GetLongField(env, thread, f);
}

// ---- One attached thread ---------------------------------------------------------

// What an attached pthread saw of itself, and the Thread object it leaves
// behind (a global reference) for the main thread to examine.
struct AttachRun {
    jint version = JNI_VERSION_1_2;
    const char* name = nullptr;
    jobject group = nullptr;
    int daemon = 0;
    bool useArgs = true;

    jint attachResult = 99;
    jint secondAttach = 99;
    bool sameEnv = false;
    uint32_t liveDuring = 0;
    uint32_t liveAfterSecond = 0;
    uint32_t nonDaemonDuring = 0;
    std::string threadName;
    std::string groupName;
    bool isDaemon = false;
    bool exceptionSeen = false;
    jlong eetopDuring = 0;
    jint getEnv11 = 99, getEnv13 = 99, getEnv14 = 99;
    jint detachResult = 99;
    jobject thread = nullptr;
};

void* attachBody(void* arg) {
    AttachRun* run = (AttachRun*)arg;
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args = {run->version, (char*)run->name, run->group};
    void* argp = run->useArgs ? &args : nullptr;
    run->attachResult = run->daemon ? (*g_vm)->AttachCurrentThreadAsDaemon(g_vm, (void**)&env, argp)
                                    : (*g_vm)->AttachCurrentThread(g_vm, (void**)&env, argp);
    if (run->attachResult != JNI_OK)
        return nullptr;
    run->liveDuring = QORglobals.liveThreadCount;
    run->nonDaemonDuring = QORglobals.nonDaemonCount;
    JNIEnv* again = nullptr;
    run->secondAttach = (*g_vm)->AttachCurrentThread(g_vm, (void**)&again, nullptr);
    run->sameEnv = again == env;
    run->liveAfterSecond = QORglobals.liveThreadCount;

    jobject self = currentThread(env);
    run->threadName = callStringMethod(env, self, "java/lang/Thread", "getName");
    jobject group = threadGroupOf(env, self);
    run->groupName = group != nullptr ? callStringMethod(env, group, "java/lang/ThreadGroup", "getName") : "<null>";
    run->isDaemon = callBooleanMethod(env, self, "isDaemon");
    run->eetopDuring = eetopOf(env, self);
    run->thread = (*env)->NewGlobalRef(env, self);
    run->exceptionSeen = (*env)->ExceptionCheck(env);
    (*env)->ExceptionClear(env);

    void* probe = nullptr;
    run->getEnv11 = (*g_vm)->GetEnv(g_vm, &probe, JNI_VERSION_1_1);
    run->getEnv13 = (*g_vm)->GetEnv(g_vm, &probe, 0x00010003);
    run->getEnv14 = (*g_vm)->GetEnv(g_vm, &probe, JNI_VERSION_1_4);
    run->detachResult = (*g_vm)->DetachCurrentThread(g_vm);
    return nullptr;
}

void runAttached(AttachRun* run) {
    pthread_t t;
    if (pthread_create(&t, nullptr, attachBody, run) != 0 || pthread_join(t, nullptr) != 0) {
        fprintf(stderr, "cannot run a pthread\n");
        _exit(3);
    }
}

void release(JNIEnv* env, AttachRun* run) {
    if (run->thread != nullptr)
        (*env)->DeleteGlobalRef(env, run->thread);
    run->thread = nullptr;
}

// "Thread-<n>" with the number that follows n, or -1.
int threadNumber(const std::string& name) {
    if (name.rfind("Thread-", 0) != 0 || name.size() == 7)
        return -1;
    for (size_t i = 7; i < name.size(); i++)
        if (name[i] < '0' || name[i] > '9')
            return -1;
    return std::stoi(name.substr(7));
}

VM_TEST(NamedThreadGetsItsNameTheMainGroupAndIsCountedWhileAttached) {
    AttachRun run;
    run.name = "native worker";
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK(!run.exceptionSeen);
    CHILD_CHECK_EQ(run.threadName, "native worker");
    CHILD_CHECK_EQ(run.groupName, "main");
    CHILD_CHECK(!run.isDaemon);
    CHILD_CHECK_EQ(run.liveDuring, liveBefore + 1);
    CHILD_CHECK_EQ(run.nonDaemonDuring, nonDaemonBefore + 1);
    CHILD_CHECK_NE(run.eetopDuring, 0);
    CHILD_CHECK_EQ(run.detachResult, JNI_OK);
    release(env, &run);
}

VM_TEST(UnnamedThreadsAreNumberedInOrder) {
    AttachRun first;
    AttachRun second;
    second.useArgs = false;  // no args at all: named like an unnamed one
    runAttached(&first);
    runAttached(&second);
    CHILD_CHECK_EQ(first.attachResult, JNI_OK);
    CHILD_CHECK_EQ(second.attachResult, JNI_OK);
    int a = threadNumber(first.threadName);
    int b = threadNumber(second.threadName);
    CHILD_CHECK_GE(a, 0);
    CHILD_CHECK_EQ(b, a + 1);
    CHILD_CHECK_EQ(second.groupName, "main");
    release(env, &first);
    release(env, &second);
}

VM_TEST(Version11ArgumentsIgnoreTheNameAndGroup) {
    AttachRun run;
    run.version = JNI_VERSION_1_1;
    run.name = "ignored";
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK_GE(threadNumber(run.threadName), 0);
    release(env, &run);
}

VM_TEST(GivenGroupIsTheThreadsGroup) {
    jclass groupClass = (*env)->FindClass(env, "java/lang/ThreadGroup");
    jmethodID init = (*env)->GetMethodID(env, groupClass, "<init>", "(Ljava/lang/String;)V");
    jobject group = (*env)->NewObject(env, groupClass, init, (*env)->NewStringUTF(env, "attached group"));
    CHILD_CHECK_NE(group, nullptr);
    AttachRun run;
    run.name = "grouped";
    run.group = (*env)->NewGlobalRef(env, group);
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK_EQ(run.threadName, "grouped");
    CHILD_CHECK_EQ(run.groupName, "attached group");
    (*env)->DeleteGlobalRef(env, run.group);
    release(env, &run);
}

VM_TEST(DaemonAttachLeavesTheNonDaemonCount) {
    AttachRun run;
    run.daemon = 1;
    run.name = "daemon";
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK(run.isDaemon);
    CHILD_CHECK_EQ(run.liveDuring, liveBefore + 1);
    CHILD_CHECK_EQ(run.nonDaemonDuring, nonDaemonBefore);
    CHILD_CHECK_EQ(run.detachResult, JNI_OK);
    release(env, &run);
}

VM_TEST(SecondAttachReturnsTheSameEnvAndCountsNothing) {
    AttachRun run;
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK_EQ(run.secondAttach, JNI_OK);
    CHILD_CHECK(run.sameEnv);
    CHILD_CHECK_EQ(run.liveAfterSecond, run.liveDuring);
    release(env, &run);
}

VM_TEST(GetEnvAnswersByVersion) {
    AttachRun run;
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK_EQ(run.getEnv11, JNI_OK);
    CHILD_CHECK_EQ(run.getEnv13, JNI_EVERSION);
    CHILD_CHECK_EQ(run.getEnv14, JNI_OK);
    release(env, &run);
}

// A detached thread's Thread object has ended: not alive, no environment,
// and another thread can still interrupt it and ask about it.
VM_TEST(DetachedThreadObjectHasEndedAndCanBeInterrupted) {
    AttachRun run;
    run.name = "ends";
    runAttached(&run);
    CHILD_CHECK_EQ(run.attachResult, JNI_OK);
    CHILD_CHECK_NE(run.thread, nullptr);
    CHILD_CHECK_EQ(run.detachResult, JNI_OK);
    CHILD_CHECK(!callBooleanMethod(env, run.thread, "isAlive"));
    CHILD_CHECK_EQ(eetopOf(env, run.thread), 0);
    jclass c = (*env)->FindClass(env, "java/lang/Thread");
    (*env)->CallVoidMethod(env, run.thread, (*env)->GetMethodID(env, c, "interrupt", "()V"));
    (*env)->CallVoidMethod(env, run.thread, (*env)->GetMethodID(env, c, "setPriority", "(I)V"), (jint)3);
    CHILD_CHECK(!callBooleanMethod(env, run.thread, "isInterrupted"));
    CHILD_CHECK(!(*env)->ExceptionCheck(env));
    release(env, &run);
}

void* unknownThreadBody(void* arg) {
    jint* results = (jint*)arg;
    void* probe = (void*)&results;
    results[0] = (*g_vm)->DetachCurrentThread(g_vm);
    results[1] = (*g_vm)->GetEnv(g_vm, &probe, JNI_VERSION_1_2);
    results[2] = probe == nullptr;
    return nullptr;
}

VM_TEST(UnknownThreadCannotDetachAndHasNoEnv) {
    jint results[3] = {99, 99, 0};
    pthread_t t;
    CHILD_CHECK_EQ(pthread_create(&t, nullptr, unknownThreadBody, results), 0);
    CHILD_CHECK_EQ(pthread_join(t, nullptr), 0);
    CHILD_CHECK_EQ(results[0], JNI_EDETACHED);
    CHILD_CHECK_EQ(results[1], JNI_EDETACHED);
    CHILD_CHECK_EQ(results[2], 1);
}

// ---- Full shutdown with attached threads -------------------------------------------------

// A native thread that attaches as a daemon and stays attached, blocked,
// until the process ends.
pthread_mutex_t g_parkLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_parkCond = PTHREAD_COND_INITIALIZER;
int g_parked;

void* parkedBody(void*) {
    JNIEnv* env = nullptr;
    JavaVMAttachArgs args = {JNI_VERSION_1_2, (char*)"parked", nullptr};
    jint rc = (*g_vm)->AttachCurrentThreadAsDaemon(g_vm, (void**)&env, &args);
    pthread_mutex_lock(&g_parkLock);
    g_parked = rc == JNI_OK ? 1 : -1;
    pthread_cond_broadcast(&g_parkCond);
    for (;;)
        pthread_cond_wait(&g_parkCond, &g_parkLock);
    return nullptr;
}

// The end of a full-shutdown child: exit() (not _exit), so that the leak
// check of the sanitizer build runs and fails the child on any leak.
[[noreturn]] void endChild() {
    fflush(stderr);
    exit(childCheckFailures == 0 ? 0 : 1);
}

// Threads that attached and detached again leave nothing behind: the VM is
// torn down completely and the process ends without a leak.
void fullShutdownAfterDetachedThreads() {
    childCheckFailures = 0;
    if (!createVM(true))
        _exit(2);
    AttachRun plain;
    plain.name = "plain";
    AttachRun daemon;
    daemon.daemon = 1;
    runAttached(&plain);
    runAttached(&daemon);
    CHILD_CHECK_EQ(plain.detachResult, JNI_OK);
    CHILD_CHECK_EQ(daemon.detachResult, JNI_OK);
    release(g_mainEnv, &plain);
    release(g_mainEnv, &daemon);
    CHILD_CHECK_EQ((*g_vm)->DetachCurrentThread(g_vm), JNI_OK);
    CHILD_CHECK_EQ((*g_vm)->DestroyJavaVM(g_vm), JNI_OK);
    CHILD_CHECK_EQ(QORglobals.initProgress, (uint32_t)QOR_INIT_NONE);
    endChild();
}

TEST(Attach, FullShutdownAfterDetachedThreadsFreesEverything) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(fullShutdownAfterDetachedThreads(), testing::ExitedWithCode(0), "");
}

// A thread that never detaches cannot be waited for: DestroyJavaVM returns
// after a bounded wait and leaves the VM in place for the running thread.
void fullShutdownWithAThreadStillAttached() {
    childCheckFailures = 0;
    if (!createVM(true))
        _exit(2);
    pthread_t t;
    if (pthread_create(&t, nullptr, parkedBody, nullptr) != 0)
        _exit(3);
    pthread_mutex_lock(&g_parkLock);
    while (g_parked == 0)
        pthread_cond_wait(&g_parkCond, &g_parkLock);
    pthread_mutex_unlock(&g_parkLock);
    CHILD_CHECK_EQ(g_parked, 1);
    CHILD_CHECK_EQ((*g_vm)->DetachCurrentThread(g_vm), JNI_OK);
    CHILD_CHECK_EQ((*g_vm)->DestroyJavaVM(g_vm), JNI_OK);
    CHILD_CHECK(QORglobals.initProgress != (uint32_t)QOR_INIT_NONE);
    endChild();
}

TEST(Attach, FullShutdownWithAThreadStillAttachedEndsWithoutTearingDown) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(fullShutdownWithAThreadStillAttached(), testing::ExitedWithCode(0), "");
}

} // namespace
