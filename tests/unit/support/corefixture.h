// corefixture.h: a small runtime core for the unit tests of the VM's spine:
// the ranked locks, the thread list with the test thread's environment as the
// main one, the "gc-safe" consistent state, and stand-ins for the two
// preallocated error objects (the heap is not part of these tests, so the
// "objects" are words the tests recognise by address).
#pragma once

#include <gtest/gtest.h>

#include "launcher/globalsinit.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/options.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "tests/unit/support/vmglobals.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <pthread.h>

// Stand-ins for the preallocated OutOfMemoryError and StackOverflowError.
struct CoreFakeErrors {
    alignas(8) QORWord oomObject[2];
    alignas(8) QORWord soeObject[2];
    QORObjectCell oomCell;
    QORObjectCell soeCell;
};

inline CoreFakeErrors& coreFakeErrors() {
    static CoreFakeErrors errors;
    return errors;
}

inline int64_t coreNowMillis() { return vmNowMillis(); }

// Sets up what QORinitVMGlobalState's core steps build, with the calling
// thread as the main thread; undone by coreTearDown.
inline void coreSetUp(bool withErrors = true) {
    vmCoreSetUp();
    if (withErrors) {
        CoreFakeErrors& e = coreFakeErrors();
        e.oomCell.ref = (QORWord)e.oomObject;
        e.soeCell.ref = (QORWord)e.soeObject;
        QORglobals.outOfMemoryErrorCell = &e.oomCell;
        QORglobals.stackOverflowErrorCell = &e.soeCell;
    }
    vmCoreAttachMain();
}

inline void coreTearDown() { vmCoreTearDown(); }

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { coreSetUp(); }
    void TearDown() override { coreTearDown(); }
    QORExecutionEnv* mainEE() { return &QORglobals.mainEE; }
};

// A native thread that gets its own environment, attached to the VM, for the
// duration of body(ee, arg). The thread is counted as a live thread.
struct CoreVMThread {
    pthread_t thread{};
    void (*body)(QORExecutionEnv* ee, void* arg) = nullptr;
    void* arg = nullptr;
    QORExecutionEnv* ee = nullptr;
    std::atomic<int> attached{0}; // 1 attached, -1 failed
    int daemon = 0;

    static void* run(void* p) {
        CoreVMThread* t = (CoreVMThread*)p;
        QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        QORThreadStartInfo start{};
        start.daemon = t->daemon;
        if (ee == nullptr || !QORthreadInitEE(nullptr, ee, &start)) {
            free(ee);
            t->attached = -1;
            return nullptr;
        }
        if (!QORthreadAttachEE(ee, 1)) {
            QORthreadDestroyEE(ee);
            free(ee);
            t->attached = -1;
            return nullptr;
        }
        QORthreadCountIncrement(ee, ee->nonDaemon);
        t->ee = ee;
        t->attached = 1;
        t->body(ee, t->arg);
        int nonDaemon = ee->nonDaemon;
        QORthreadDetachEE(ee);
        QORthreadDestroyEE(ee);
        // Counting down last: a thread waiting for all threads may then tear down.
        QORthreadCountDecrement(ee, nonDaemon);
        free(ee);
        return nullptr;
    }

    void start(void (*b)(QORExecutionEnv*, void*), void* a) {
        body = b;
        arg = a;
        ASSERT_EQ(pthread_create(&thread, nullptr, run, this), 0);
    }
    void join() { pthread_join(thread, nullptr); }
};
