// threads.cpp: OS mutexes and conditions, the FIFO condition variable, thread
// records, thread creation, stack bounds, the blocked-I/O list and the fatal
// exits.
#include "porting/threads.h"

#include "base/sink.h"

#include <errno.h>
#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

// ---- Process-wide state -----------------------------------------------------

static pthread_key_t threadKey;
static int threadKeyCreated;

static pthread_t primordialThread;
static int primordialKnown;
static QORWord primordialStackLimit;
static size_t defaultStackSize;

// Usable from the start, so that the registered I/O calls work before
// QORioInitBlockedListLock has run.
static QORMutex blockedIOLock = {{PTHREAD_MUTEX_INITIALIZER}, QOR_MUTEX_PLAIN};
static QORTargetGlobals portingTargetGlobals;
QORTargetGlobals* QORtargetGlobals = &portingTargetGlobals;

// Room below the computed stack limit kept for the OS and signal frames.
static const size_t kStackGuardBytes = 3072;
static const size_t kPrimordialStackMax = 2 * 1024 * 1024;

// ---- Futex lock -------------------------------------------------------------

// The calling thread's kernel thread id, cached per thread. A forked child
// runs on a new thread id, so the cache of the forking thread is dropped in
// the child.
static thread_local int32_t cachedKernelTid;
static pthread_once_t atforkOnce = PTHREAD_ONCE_INIT;

static void forgetTidInChild(void) {
    cachedKernelTid = 0;
}

static void registerAtfork(void) {
    pthread_atfork(nullptr, nullptr, forgetTidInChild);
}

static int32_t kernelThreadId(void) {
    if (cachedKernelTid == 0) {
        pthread_once(&atforkOnce, registerAtfork);
        cachedKernelTid = (int32_t)syscall(SYS_gettid);
    }
    return cachedKernelTid;
}

static void futexWait(int32_t* word, int32_t expected) {
    syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

static void futexWake(int32_t* word, int count) {
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

static int futexTryLock(QORFutexLock* f) {
    int32_t expected = 0;
    return __atomic_compare_exchange_n(&f->owner, &expected, kernelThreadId(), false,
                                       __ATOMIC_SEQ_CST, __ATOMIC_RELAXED);
}

// The waiter count is raised before the owner word is read for the wait, and
// unlock clears the owner before it reads the count (both sequentially
// consistent), so an unlock either sees the waiter or the waiter sees the
// lock free: no wake-up is lost.
static void futexLock(QORFutexLock* f) {
    if (futexTryLock(f)) return;
    __atomic_add_fetch(&f->waiters, 1, __ATOMIC_SEQ_CST);
    for (;;) {
        int32_t seen = __atomic_load_n(&f->owner, __ATOMIC_SEQ_CST);
        if (seen == 0) {
            if (futexTryLock(f)) break;
            continue;
        }
        futexWait(&f->owner, seen);
    }
    __atomic_sub_fetch(&f->waiters, 1, __ATOMIC_SEQ_CST);
}

static void futexUnlock(QORFutexLock* f) {
    QOR_ASSERT_EQ(__atomic_load_n(&f->owner, __ATOMIC_RELAXED), kernelThreadId());
    __atomic_exchange_n(&f->owner, 0, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&f->waiters, __ATOMIC_SEQ_CST) > 0) futexWake(&f->owner, 1);
}

// ---- OS mutex and raw condition -------------------------------------------------

int QORmutexInit(QORMutex* m) {
    if (pthread_mutex_init(&m->u.pthread, nullptr) != 0) return 0;
    m->kind = QOR_MUTEX_PLAIN;
    return 1;
}

int QORmutexInitHandOver(QORMutex* m) {
    m->u.futex.owner = 0;
    m->u.futex.waiters = 0;
    m->kind = QOR_MUTEX_HANDOVER;
    return 1;
}

void QORmutexDestroy(QORMutex* m) {
    if (m->kind == QOR_MUTEX_PLAIN) {
        pthread_mutex_destroy(&m->u.pthread);
    } else {
        QOR_ASSERT(m->kind == QOR_MUTEX_HANDOVER);
        QOR_ASSERT_EQ(m->u.futex.owner, 0);
    }
    m->kind = 0;
}

void QORmutexLock(QORMutex* m) {
    if (m->kind == QOR_MUTEX_HANDOVER) {
        futexLock(&m->u.futex);
        return;
    }
    QOR_ASSERT(m->kind == QOR_MUTEX_PLAIN);
    int rc = pthread_mutex_lock(&m->u.pthread);
    QOR_CHECK_EQ(rc, 0);
}

void QORmutexUnlock(QORMutex* m) {
    if (m->kind == QOR_MUTEX_HANDOVER) {
        futexUnlock(&m->u.futex);
        return;
    }
    QOR_ASSERT(m->kind == QOR_MUTEX_PLAIN);
    int rc = pthread_mutex_unlock(&m->u.pthread);
    QOR_CHECK_EQ(rc, 0);
}

int QORmutexTryLock(QORMutex* m) {
    if (m->kind == QOR_MUTEX_HANDOVER) return futexTryLock(&m->u.futex);
    QOR_ASSERT(m->kind == QOR_MUTEX_PLAIN);
    return pthread_mutex_trylock(&m->u.pthread) == 0;
}

int QORcondInit(QORCond* c) {
    return pthread_cond_init(&c->cond, nullptr) == 0;
}

void QORcondDestroy(QORCond* c) {
    pthread_cond_destroy(&c->cond);
}

void QORcondSignal(QORCond* c) {
    pthread_cond_signal(&c->cond);
}

void QORcondBroadcast(QORCond* c) {
    pthread_cond_broadcast(&c->cond);
}

// The absolute deadline ms milliseconds from now. Returns 0 when there is no
// deadline: ms is 0 or negative, its seconds do not fit in 32 bits, or the
// sum does not fit the clock's seconds.
static int deadlineAfter(int64_t ms, struct timespec* out) {
    if (ms <= 0) return 0;
    int64_t seconds = ms / 1000;
    if (seconds > INT32_MAX) return 0;
    struct timeval now;
    gettimeofday(&now, nullptr);
    int64_t nanos = (int64_t)now.tv_usec * 1000 + (ms % 1000) * 1000000;
    int64_t deadline = (int64_t)now.tv_sec + seconds;
    if (nanos > 999999999) {
        nanos -= 1000000000;
        deadline += 1;
    }
    if ((int64_t)(time_t)deadline != deadline || deadline < (int64_t)now.tv_sec) return 0;
    out->tv_sec = (time_t)deadline;
    out->tv_nsec = (long)nanos;
    return 1;
}

int QORcondTimedWait(QORCond* c, QORMutex* m, int64_t ms) {
    QOR_CHECK(m->kind == QOR_MUTEX_PLAIN);
    struct timespec deadline;
    if (!deadlineAfter(ms, &deadline)) return pthread_cond_wait(&c->cond, &m->u.pthread);
    return pthread_cond_timedwait(&c->cond, &m->u.pthread, &deadline);
}

// ---- Condition variable with a FIFO queue -------------------------------------

static int loadInt(const int* p) { return __atomic_load_n(p, __ATOMIC_SEQ_CST); }
static void storeInt(int* p, int v) { __atomic_store_n(p, v, __ATOMIC_SEQ_CST); }

static void queueRemove(QORCondVar* cv, QORThreadRecord* r) {
    *r->queuePrevLink = r->queueNext;
    if (r->queueNext != nullptr) {
        r->queueNext->queuePrevLink = r->queuePrevLink;
    } else {
        cv->tail = r->queuePrevLink;
    }
    r->queueNext = nullptr;
    r->queuePrevLink = nullptr;
}

int QORcondvarInit(QORCondVar* cv, QORMutex* mutex) {
    (void)mutex;
    if (!QORcondInit(&cv->cond)) return 0;
    cv->head = nullptr;
    cv->tail = &cv->head;
    return 1;
}

void QORcondvarDestroy(QORCondVar* cv) {
    QOR_ASSERT(cv->head == nullptr);
    QORcondDestroy(&cv->cond);
}

int QORcondvarWait(QORCondVar* cv, QORMutex* mutex, int64_t ms) {
    QORThreadRecord* self = QORthreadSelf();
    QOR_CHECK_MSG(self != nullptr, "QORcondvarWait on a thread without a record");
    if (loadInt(&self->interrupted)) {
        storeInt(&self->interrupted, 0);
        return 0;
    }
    storeInt(&self->notified, 0);
    self->wake = 0;
    self->queueNext = nullptr;
    self->queuePrevLink = cv->tail;
    *cv->tail = self;
    cv->tail = &self->queueNext;

    struct timespec deadline;
    int timed = deadlineAfter(ms, &deadline);
    QORmutexUnlock(mutex);
    QORmutexLock(&self->privateMutex);
    // inWait is set and interrupted tested again under privateMutex, where
    // the interrupter sets wake, so an interrupt never falls between the test
    // and the sleep.
    self->inWait = 1;
    if (!loadInt(&self->interrupted)) {
        while (!self->wake) {
            int rc = timed ? pthread_cond_timedwait(&self->privateCond.cond,
                                                    &self->privateMutex.u.pthread, &deadline)
                           : pthread_cond_wait(&self->privateCond.cond,
                                               &self->privateMutex.u.pthread);
            if (rc == ETIMEDOUT) break;
        }
    }
    self->inWait = 0;
    QORmutexUnlock(&self->privateMutex);
    QORmutexLock(mutex);

    int notified = loadInt(&self->notified);
    if (!notified) queueRemove(cv, self);
    QORmutexLock(&self->privateMutex);
    self->wake = 0;
    QORmutexUnlock(&self->privateMutex);
    // A notification that came with an interrupt is not thrown away: the
    // wait reports the notification and the interrupt stays pending.
    if (notified) return 1;
    if (loadInt(&self->interrupted)) {
        storeInt(&self->interrupted, 0);
        return 0;
    }
    return 1;
}

static void wakeRecord(QORThreadRecord* r) {
    QORmutexLock(&r->privateMutex);
    r->wake = 1;
    QORcondSignal(&r->privateCond);
    QORmutexUnlock(&r->privateMutex);
}

void QORcondvarNotify(QORCondVar* cv) {
    QORThreadRecord* r = cv->head;
    if (r == nullptr) return;
    queueRemove(cv, r);
    storeInt(&r->notified, 1);
    wakeRecord(r);
}

void QORcondvarNotifyAll(QORCondVar* cv) {
    while (cv->head != nullptr) QORcondvarNotify(cv);
}

// ---- Thread-local key and records -----------------------------------------------

int QORthreadKeyCreate(void) {
    if (threadKeyCreated) return 1;
    if (pthread_key_create(&threadKey, nullptr) != 0) return 0;
    threadKeyCreated = 1;
    return 1;
}

void QORthreadKeyDelete(void) {
    if (!threadKeyCreated) return;
    pthread_key_delete(threadKey);
    threadKeyCreated = 0;
}

int QORthreadSetSelf(QORThreadRecord* record, int fillThreadId) {
    if (fillThreadId) record->thread = pthread_self();
    if (!threadKeyCreated) return 0;
    return pthread_setspecific(threadKey, record) == 0;
}

QORThreadRecord* QORthreadSelf(void) {
    if (!threadKeyCreated) return nullptr;
    return (QORThreadRecord*)pthread_getspecific(threadKey);
}

void QORthreadClearSelf(void) {
    if (threadKeyCreated) pthread_setspecific(threadKey, nullptr);
}

// ---- Threads ------------------------------------------------------------------

void* QORthreadStartTrampoline(void* startRecord) {
    QORThreadStartRecord* start = (QORThreadStartRecord*)startRecord;
    void (*function)(void*) = start->function;
    void* argument = start->argument;
    free(start);
    function(argument);
    return nullptr;
}

int QORthreadCreate(pthread_t* thread, size_t stackSize, int priority,
                    void (*function)(void*), void* argument) {
    QORThreadStartRecord* start = (QORThreadStartRecord*)malloc(sizeof *start);
    if (start == nullptr) return 0;
    start->function = function;
    start->argument = argument;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        free(start);
        return 0;
    }
    if (stackSize != 0) {
        int rc = pthread_attr_setstacksize(&attr, stackSize);
        if (rc != 0) {
            errno = rc;
            perror("pthread_attr_setstacksize");
        }
    }
    // The attributes inherit the creator's scheduling, so the priority only
    // takes effect where the OS policy accepts it; a refusal is not an error.
    struct sched_param param;
    param.sched_priority = priority;
    (void)pthread_attr_setschedparam(&attr, &param);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t id;
    int rc = pthread_create(&id, &attr, QORthreadStartTrampoline, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        errno = rc;
        perror("pthread_create");
        free(start);
        return 0;
    }
    *thread = id;
    return 1;
}

static QORWord softStackLimitBytes(void) {
    struct rlimit rl;
    if (getrlimit(RLIMIT_STACK, &rl) != 0) return kPrimordialStackMax;
    return (QORWord)rl.rlim_cur;
}

void QORthreadInitPrimordialStack(void) {
    volatile char here = 0;
    primordialThread = pthread_self();
    primordialKnown = 1;
    QORWord size = softStackLimitBytes();
    if (size > kPrimordialStackMax) size = kPrimordialStackMax;
    primordialStackLimit = (QORWord)&here - size + kStackGuardBytes;
}

void QORthreadSetDefaultStackSize(size_t bytes) {
    defaultStackSize = bytes;
}

// The calling thread's stack limit: the primordial thread's computed limit,
// else the lowest address of the thread's real stack, else an estimate from
// the -Xss value or the soft RLIMIT_STACK.
static QORWord currentStackLimit(void) {
    volatile char here = 0;
    if (primordialKnown && pthread_equal(pthread_self(), primordialThread)) {
        return primordialStackLimit;
    }
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        size_t size = 0;
        int rc = pthread_attr_getstack(&attr, &low, &size);
        pthread_attr_destroy(&attr);
        if (rc == 0 && low != nullptr) return (QORWord)low + kStackGuardBytes;
    }
    QORWord size = defaultStackSize != 0 ? (QORWord)defaultStackSize : softStackLimitBytes();
    if (size > (QORWord)&here) size = (QORWord)&here;
    return (QORWord)&here - size + kStackGuardBytes;
}

int QORthreadAttach(QORThreadRecord* record, int fillThreadId) {
    record->stackLimit = currentStackLimit();
    record->inWait = 0;
    record->interrupted = 0;
    record->notified = 0;
    record->wake = 0;
    record->blockedFd = -1;
    record->queueNext = nullptr;
    record->queuePrevLink = nullptr;
    if (!QORmutexInit(&record->privateMutex)) return 0;
    if (!QORcondInit(&record->privateCond)) {
        QORmutexDestroy(&record->privateMutex);
        return 0;
    }
    QORmutexInitHandOver(&record->heldMutex);
    QORmutexLock(&record->heldMutex);
    if (!QORthreadSetSelf(record, fillThreadId)) {
        QORmutexUnlock(&record->heldMutex);
        QORmutexDestroy(&record->heldMutex);
        QORcondDestroy(&record->privateCond);
        QORmutexDestroy(&record->privateMutex);
        return 0;
    }
    return 1;
}

void QORthreadDetach(QORThreadRecord* record) {
    QORthreadClearSelf();
    QORcondDestroy(&record->privateCond);
    QORmutexDestroy(&record->privateMutex);
    // Nobody ever waits for heldMutex, so it is released by clearing its
    // owner word, whichever thread tears the record down.
    __atomic_store_n(&record->heldMutex.u.futex.owner, 0, __ATOMIC_SEQ_CST);
    QORmutexDestroy(&record->heldMutex);
}

int QORthreadStackHasRoom(const QORThreadRecord* record, size_t bytes) {
    volatile char here = 0;
    return (QORWord)&here > record->stackLimit + (QORWord)bytes;
}

int QORthreadGetPriority(const QORThreadRecord* record, int* priority) {
    int policy;
    struct sched_param param;
    int rc = pthread_getschedparam(record->thread, &policy, &param);
    if (rc == 0) *priority = param.sched_priority;
    return rc;
}

void QORthreadSetPriority(QORThreadRecord* record, int priority) {
    int policy;
    struct sched_param param;
    if (pthread_getschedparam(record->thread, &policy, &param) != 0) return;
    // A priority outside the policy's range (any but 0 under the default
    // time-sharing policy) is refused by the system: skip the call that
    // would fail.
    if (priority < sched_get_priority_min(policy) || priority > sched_get_priority_max(policy)) return;
    param.sched_priority = priority;
    (void)pthread_setschedparam(record->thread, policy, &param);
}

void QORthreadYield(void) {
    sched_yield();
}

void QORthreadInterrupt(QORThreadRecord* record) {
    storeInt(&record->interrupted, 1);
    QORthreadWakeup(record);
}

int QORthreadIsInterrupted(QORThreadRecord* record, int clear) {
    if (clear) return __atomic_exchange_n(&record->interrupted, 0, __ATOMIC_SEQ_CST);
    return loadInt(&record->interrupted);
}

void QORthreadWakeup(QORThreadRecord* record) {
    QORmutexLock(&record->privateMutex);
    if (record->inWait) {
        record->wake = 1;
        QORcondSignal(&record->privateCond);
    }
    QORmutexUnlock(&record->privateMutex);
}

void QORmutexSetOwnedBy(QORThreadRecord* self, QORMutex* m, QORThreadRecord* owner) {
    (void)self;
    QOR_CHECK(m->kind == QOR_MUTEX_HANDOVER);
    QOR_ASSERT(m->u.futex.owner == 0);
    int32_t word = __atomic_load_n(&owner->heldMutex.u.futex.owner, __ATOMIC_RELAXED);
    __atomic_store_n(&m->u.futex.owner, word, __ATOMIC_SEQ_CST);
}

// ---- Blocking I/O list ------------------------------------------------------------

int QORioInitBlockedListLock(void) {
    return blockedIOLock.kind == QOR_MUTEX_PLAIN;
}

void QORthreadBlockingIOEnter(QORThreadRecord* record) {
    QORmutexLock(&blockedIOLock);
    QORThreadRecord** head = &QORtargetGlobals->blockedIOList;
    record->queueNext = *head;
    record->queuePrevLink = head;
    if (*head != nullptr) (*head)->queuePrevLink = &record->queueNext;
    *head = record;
    QORmutexUnlock(&blockedIOLock);
}

void QORthreadBlockingIOLeave(QORThreadRecord* record) {
    QORmutexLock(&blockedIOLock);
    *record->queuePrevLink = record->queueNext;
    if (record->queueNext != nullptr) record->queueNext->queuePrevLink = record->queuePrevLink;
    record->queueNext = nullptr;
    record->queuePrevLink = nullptr;
    record->blockedFd = -1;
    QORmutexUnlock(&blockedIOLock);
}

void QORthreadWakeBlockedOn(int fd) {
    QORmutexLock(&blockedIOLock);
    for (QORThreadRecord* r = QORtargetGlobals->blockedIOList; r != nullptr; r = r->queueNext) {
        if (r->blockedFd == fd) pthread_kill(r->thread, SIGUSR1);
    }
    QORmutexUnlock(&blockedIOLock);
}

// ---- Fatal ------------------------------------------------------------------------

void QORexit(int status) {
    exit(status);
}
