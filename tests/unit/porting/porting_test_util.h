// Shared helpers of the porting-layer tests: a process set-up (thread key and
// the SIGUSR1 wake-up handler, nothing that changes fault handling), threads
// with their own records, and bounded polling for a state another thread
// reaches.
#pragma once

#include "porting/signals.h"
#include "porting/threads.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <time.h>

// Generous bounds: qemu-arm is slow. Tests only ever wait up to these limits
// for something that must happen, never assert that it happened quickly.
static const int kEventuallyMs = 20000;
// How long a test watches a thread to see that it stays blocked.
static const int kStaysBlockedMs = 300;

static inline void sleepMs(int ms) {
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// Polls cond every millisecond until it holds or kEventuallyMs pass.
template <typename F>
static bool eventually(F cond) {
    for (int i = 0; i < kEventuallyMs; i++) {
        if (cond()) return true;
        sleepMs(1);
    }
    return cond();
}

static inline int atomicLoad(const int* p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
static inline void atomicStore(int* p, int v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }

// Installs what the tests of this executable rely on, once.
class PortingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(QORthreadKeyCreate(), 1);
        const QORSignalHandlerRow* row = &QORsignalHandlerTable[0];
        ASSERT_EQ(row->signal, SIGUSR1);
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = row->handler;
        sa.sa_flags = row->flags;
        sigemptyset(&sa.sa_mask);
        ASSERT_EQ(sigaction(SIGUSR1, &sa, nullptr), 0);
        ASSERT_EQ(QORioInitBlockedListLock(), 1);
    }
};

// A joinable test thread that attaches its own record before running body.
struct TestThread {
    QORThreadRecord record;
    pthread_t pthread;
    int attached;  // 1 once the record is attached
    int finished;  // 1 once body returned
    void (*body)(TestThread* self);
    void* data;

    static void* run(void* p) {
        TestThread* t = (TestThread*)p;
        if (!QORthreadAttach(&t->record, 1)) return nullptr;
        atomicStore(&t->attached, 1);
        t->body(t);
        atomicStore(&t->finished, 1);
        QORthreadDetach(&t->record);
        return nullptr;
    }

    void start(void (*fn)(TestThread*), void* d) {
        memset(&record, 0, sizeof record);
        attached = 0;
        finished = 0;
        body = fn;
        data = d;
        ASSERT_EQ(pthread_create(&pthread, nullptr, run, this), 0);
        ASSERT_TRUE(eventually([this] { return atomicLoad(&attached) == 1; }));
    }

    void join() { pthread_join(pthread, nullptr); }
};
