// vmglobals.h: the VM global state as the unit tests set it up, shared by
// their fixtures.
//   vmCoreSetUp/vmCoreTearDown: the runtime core that global-state creation
//     builds first (ranked locks, thread list and counts, the "gc-safe"
//     consistent state, stack sizes), without a heap or an image, with the
//     test thread's environment attached as the main one;
//   vmGlobalStateSetUp: the whole global state, from the built-in image, for
//     tests linked with it;
//   vmThrowerClassNames: the '/' names of the classes the exception module
//     throws, for fixtures that make stand-ins for them;
//   vmJniHeapSetUp/vmJniHeapTearDown: over the core, the JNI table, a heap,
//     the global root stacks and the type ids, for fixtures that make their
//     classes by hand;
//   vmNowMillis: a monotonic clock for waits.
#pragma once

#include <gtest/gtest.h>

#include "gc/heap.h"
#include "jni/jnienv.h"
#include "launcher/globalsinit.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/options.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/vmcreate.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

inline int64_t vmNowMillis() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// The core without the main environment; vmCoreAttachMain adds it, so that
// a fixture can set more globals in between.
inline void vmCoreSetUp() {
    static bool keyMade = false;
    if (!keyMade) {
        ASSERT_EQ(QORthreadKeyCreate(), 1);
        keyMade = true;
    }
    memset(&QORglobals, 0, sizeof QORglobals);
    ASSERT_EQ(QORsysMutexCreateAll(), 1);
    ASSERT_EQ(QORcondvarInit(&QORglobals.threadCountCond, &QORglobals.threadListLock.mutex.osMutex), 1);
    QORglobals.liveThreadCount = 1;
    QORglobals.nonDaemonCount = 1;
    ASSERT_EQ(QORcsInit(&QORglobals.gcSafeState, QORcstateNames[QOR_CS_GC_SAFE], QOR_LOCK_RANK_CONSISTENT_STATE), 1);
    QORglobals.javaStackChunkSize = QOR_JAVA_STACK_CHUNK_DEFAULT;
    QORglobals.javaStackMinSize = QOR_JAVA_STACK_MIN_DEFAULT;
    QORglobals.javaStackMaxSize = QOR_JAVA_STACK_MAX_DEFAULT;
}

inline void vmCoreAttachMain() {
    ASSERT_EQ(QORthreadInitEE(nullptr, &QORglobals.mainEE, nullptr), 1);
    ASSERT_EQ(QORthreadAttachEE(&QORglobals.mainEE, 1), 1);
}

// Undoes vmCoreSetUp and vmCoreAttachMain; beforeDetach (when given) runs
// first, with the main environment, and afterDestroy after the environment
// is gone.
inline void vmCoreTearDown(void (*beforeDetach)(QORExecutionEnv*) = nullptr,
                           void (*afterDestroy)(QORExecutionEnv*) = nullptr) {
    QORExecutionEnv* ee = &QORglobals.mainEE;
    if (beforeDetach != nullptr)
        beforeDetach(ee);
    QORthreadDetachEE(ee);
    QORthreadDestroyEE(ee);
    if (afterDestroy != nullptr)
        afterDestroy(ee);
    QORcondvarDestroy(&QORglobals.threadCountCond);
    QORcsDestroy(&QORglobals.gcSafeState);
    QORsysMutexDestroyAll();
    memset(&QORglobals, 0, sizeof QORglobals);
}

// After vmCoreSetUp and vmCoreAttachMain: the main environment's JNI table
// and the VM record, a heap (2 MB young, 4 MB at most), the global and weak
// global root stacks and the type ids; *ee and *env are the main ones.
inline void vmJniHeapSetUp(QORExecutionEnv** ee, JNIEnv** env) {
    *ee = &QORglobals.mainEE;
    *env = &(*ee)->jniEnv;
    QORjniInitEnv(*env);
    QORjniInitVM(&QORglobals.javaVM);
    QORgcBindGlobalState(&QORglobals.allocWords, &QORglobals.heapState);
    ASSERT_EQ(QORgcHeapCreate(&QORglobals.heapState, 0x200000, 0x200000, 0x400000, 1, 1, 1, -1), 1);
    ASSERT_EQ(QORstackInitGlobalRootStack(*ee, &QORglobals.globalRoots, 8, 64, 8, QOR_FRAME_GLOBAL_ROOT), 1);
    ASSERT_EQ(QORstackInitGlobalRootStack(*ee, &QORglobals.weakGlobalRoots, 8, 64, 8, QOR_FRAME_GLOBAL_ROOT), 1);
    ASSERT_EQ(QORtypeidInit(*ee), 1);
}

// Undoes vmJniHeapSetUp; the core stays.
inline void vmJniHeapTearDown() {
    QORstackDestroyGlobalRootStack(&QORglobals.globalRoots);
    QORstackDestroyGlobalRootStack(&QORglobals.weakGlobalRoots);
    QORtypeidDestroy();
    QORgcHeapDestroy(&QORglobals.heapState);
}

// The whole global state from the built-in image with the default options
// (and the verification level, unless it is -1); *ee is the main
// environment, made GC-safe when gcSafe is set. What creation prints on
// standard error is shown when it fails.
inline void vmGlobalStateSetUp(QORExecutionEnv** ee, int verificationLevel = -1, bool gcSafe = true) {
    QORVMOptions o;
    QORvmOptionsInit(&o);
    if (verificationLevel >= 0)
        o.verificationLevel = (uint16_t)verificationLevel;
    testing::internal::CaptureStderr();
    int ok = QORinitVMGlobalState(&QORglobals, &o);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(ok, 1) << err;
    *ee = &QORglobals.mainEE;
    if (gcSafe && !QORcsIsGCSafe(*ee))
        QORcsBecomeGCSafe(*ee);
}

inline std::vector<std::string> vmThrowerClassNames() {
    static const char* const syms[] = {
#define QOR_VM_EXC_SYM_(name, sym) #sym,
        QOR_THROWER_LIST(QOR_VM_EXC_SYM_)
#undef QOR_VM_EXC_SYM_
    };
    std::vector<std::string> names;
    for (const char* s : syms) {
        std::string name = s;
        for (char& ch : name)
            if (ch == '_')
                ch = '/';
        names.push_back(name);
    }
    return names;
}
