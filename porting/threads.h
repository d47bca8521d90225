// threads.h: prefixes QORmutex, QORcond, QORcondvar, QORthread. The porting
// layer's threads and synchronisation over POSIX threads.
//
// Every VM thread has a QORThreadRecord (embedded in its execution
// environment) found through one thread-local key. A QORCondVar never sleeps
// on a shared OS condition: each waiter joins the condition variable's FIFO
// queue and sleeps on its own private mutex and condition, so notify,
// notify-all and interrupt wake exactly the threads they mean. Threads blocked
// in a read, a poll or a socket call are kept in the blocked-I/O list so that
// closing (or dup2 over) their descriptor wakes them with SIGUSR1; the
// registered I/O calls themselves are declared in porting/io.h.
//
// Invariants: a record is in at most one list at a time (a condition
// variable's queue or the blocked-I/O list); a queue changes only while the
// caller holds the mutex that guards its condition; wake changes only under
// the record's privateMutex; the blocked-I/O list only under its lock.
#pragma once

#include "base/base.h"

#include <pthread.h>
#include <cstddef>
#include <cstdint>

// ---- Records ----------------------------------------------------------------

// Kinds of QORMutex. A plain mutex is a pthread mutex. A hand-over mutex is
// the porting layer's own futex lock: its owner word holds the owning
// thread's kernel thread id (0 when free), so QORmutexSetOwnedBy can make it
// locked by another thread, which then unlocks it normally. Monitors use the
// hand-over kind; every other lock is plain.
enum QORMutexKind : int32_t {
    QOR_MUTEX_PLAIN = 1,
    QOR_MUTEX_HANDOVER = 2,
};

struct QORFutexLock {
    int32_t owner;    // kernel thread id of the owner, 0 when free (futex word)
    int32_t waiters;  // threads blocked or about to block in lock
};

// The OS mutex. Not reentrant: QORReentrantMutex builds recursion on top.
struct QORMutex {
    union {
        pthread_mutex_t pthread;  // QOR_MUTEX_PLAIN
        QORFutexLock futex;       // QOR_MUTEX_HANDOVER
    } u;
    int32_t kind;  // a QORMutexKind; 0 before init and after destroy
};

// The raw OS condition; waits only with a plain mutex.
struct QORCond {
    pthread_cond_t cond;
};

// One per VM thread, embedded in its execution environment.
struct QORThreadRecord {
    pthread_t thread;     // set by QORthreadSetSelf(…, 1) or QORthreadCreate
    QORWord stackLimit;   // lowest stack address the VM may use
    QORMutex heldMutex;   // hand-over kind, locked by this thread for its whole
                          // life; its owner word is "locked by this thread"
    int inWait;           // 1 while sleeping in QORcondvarWait (privateMutex)
    int interrupted;      // interrupt pending (atomic word)
    int notified;         // set by the notifier that dequeued this record
    QORMutex privateMutex;  // guards wake and inWait
    QORCond privateCond;    // the thread sleeps on it
    int wake;               // set under privateMutex to end the sleep
    int blockedFd;          // descriptor of the current blocking I/O call
    QORThreadRecord* queueNext;       // next record in a queue or the I/O list
    QORThreadRecord** queuePrevLink;  // the link that points at this record
};

// A condition variable with a FIFO queue of waiting thread records. The OS
// condition is initialised and destroyed but never slept on.
struct QORCondVar {
    QORCond cond;
    QORThreadRecord* head;   // first waiter, or null
    QORThreadRecord** tail;  // the last link: &head when the queue is empty
};

// What QORthreadCreate hands the new thread; freed by the new thread before
// it calls function.
struct QORThreadStartRecord {
    void (*function)(void* argument);
    void* argument;
};

// The porting layer's target record. Word 1 heads the list of thread records
// blocked in I/O (linked through queueNext / queuePrevLink).
struct QORTargetGlobals {
    QORWord reserved;
    QORThreadRecord* blockedIOList;
};

// ---- Process-wide state -----------------------------------------------------

// Points at the target record in use (by default the porting layer's own).
// Whoever moves it must do so before any thread blocks in I/O.
extern QORTargetGlobals* QORtargetGlobals;

// ---- OS mutex and raw condition -------------------------------------------------

// Initialises a plain (pthread) mutex. Returns 1, or 0 when the OS refuses.
[[nodiscard]] int QORmutexInit(QORMutex* m);
// Initialises a free hand-over mutex (futex lock; see QORmutexSetOwnedBy).
// Always succeeds; returns 1.
int QORmutexInitHandOver(QORMutex* m);
// Destroys either kind; the mutex must be free.
void QORmutexDestroy(QORMutex* m);
// Blocks until the calling thread owns the mutex. Not reentrant.
void QORmutexLock(QORMutex* m);
// Releases a mutex the calling thread owns.
void QORmutexUnlock(QORMutex* m);
// Takes the mutex without blocking: 1 acquired, 0 held elsewhere.
[[nodiscard]] int QORmutexTryLock(QORMutex* m);

// Initialises a raw condition (real-time clock). Returns 1, or 0.
[[nodiscard]] int QORcondInit(QORCond* c);
// Destroys a raw condition nobody waits on.
void QORcondDestroy(QORCond* c);
// Wakes one thread waiting on c (if any); the caller usually holds its mutex.
void QORcondSignal(QORCond* c);
// Wakes every thread waiting on c.
void QORcondBroadcast(QORCond* c);
// Waits on c with the plain mutex m held, for at most ms milliseconds; 0 (or
// a time too large for the clock) waits without a deadline. Returns the OS
// result (0, or ETIMEDOUT when the deadline passed).
int QORcondTimedWait(QORCond* c, QORMutex* m, int64_t ms);

// ---- Condition variable with a FIFO queue -------------------------------------

// Initialises cv with an empty queue for use with mutex. Returns 1, or 0.
[[nodiscard]] int QORcondvarInit(QORCondVar* cv, QORMutex* mutex);
void QORcondvarDestroy(QORCondVar* cv);
// Waits on cv; the caller holds mutex and has a thread record (QORthreadSelf).
// Releases mutex while asleep and holds it again on return. ms 0 means no
// time-out. Returns 1 when notified or timed out, 0 when interrupted (the
// interrupt is consumed). A thread both notified and interrupted returns 1
// and keeps the interrupt pending, so no notification is lost.
[[nodiscard]] int QORcondvarWait(QORCondVar* cv, QORMutex* mutex, int64_t ms);
// Wakes the longest-waiting thread, if any. The caller holds cv's mutex.
void QORcondvarNotify(QORCondVar* cv);
// Wakes every waiting thread in queue order. The caller holds cv's mutex.
void QORcondvarNotifyAll(QORCondVar* cv);

// ---- Thread-local key and records -----------------------------------------------

// Creates the key that maps a thread to its record. Returns 1, or 0.
[[nodiscard]] int QORthreadKeyCreate(void);
// Deletes the key if it was created.
void QORthreadKeyDelete(void);
// Makes record the calling thread's record; with fillThreadId first stores
// pthread_self() into record->thread. Returns 1, or 0 (also before
// QORthreadKeyCreate).
[[nodiscard]] int QORthreadSetSelf(QORThreadRecord* record, int fillThreadId);
// The calling thread's record, or null for a thread unknown to the VM.
QORThreadRecord* QORthreadSelf(void);
void QORthreadClearSelf(void);

// ---- Threads ------------------------------------------------------------------

// Starts a detached thread running function(argument) with stackSize bytes of
// stack (0: the default) and the given priority; stores its id in *thread.
// Returns 1, or 0 (reported with perror) when the thread cannot be created.
[[nodiscard]] int QORthreadCreate(pthread_t* thread, size_t stackSize, int priority,
                                  void (*function)(void*), void* argument);
// The OS start routine: frees the QORThreadStartRecord, then runs it.
void* QORthreadStartTrampoline(void* startRecord);
// Prepares the calling thread's record (stack limit, private mutex and
// condition, held mutex, which it locks) and makes it the thread's record.
// Returns 1, or 0 with everything undone.
[[nodiscard]] int QORthreadAttach(QORThreadRecord* record, int fillThreadId);
// Undoes QORthreadAttach on the calling thread.
void QORthreadDetach(QORThreadRecord* record);
// Once at start-up on the primordial thread: remembers it and computes its
// stack limit from min(soft RLIMIT_STACK, 2 MB).
void QORthreadInitPrimordialStack(void);
// Sets the stack size used for other threads' limits when their real bounds
// cannot be read (the -Xss value; 0: the soft RLIMIT_STACK).
void QORthreadSetDefaultStackSize(size_t bytes);
// 1 when the calling thread's stack has more than bytes left above
// record->stackLimit, else 0.
int QORthreadStackHasRoom(const QORThreadRecord* record, size_t bytes);
// Reads the thread's scheduling priority into *priority; the OS result.
int QORthreadGetPriority(const QORThreadRecord* record, int* priority);
// Asks the OS for the scheduling priority; a refusal is ignored.
void QORthreadSetPriority(QORThreadRecord* record, int priority);
void QORthreadYield(void);
// Marks the thread interrupted and wakes it if it waits in QORcondvarWait.
void QORthreadInterrupt(QORThreadRecord* record);
// The interrupt flag; with clear, also clears it.
int QORthreadIsInterrupted(QORThreadRecord* record, int clear);
// Ends the thread's sleep in QORcondvarWait, if it sleeps there (it stays
// queued; its wait removes it).
void QORthreadWakeup(QORThreadRecord* record);
// Makes the free hand-over mutex m locked by owner's thread, as if that
// thread had locked it, so that it can unlock it later. self is not used.
void QORmutexSetOwnedBy(QORThreadRecord* self, QORMutex* m, QORThreadRecord* owner);

// ---- Blocking I/O list ------------------------------------------------------------

// Creates the blocked-I/O lock. Returns 1, or 0.
[[nodiscard]] int QORioInitBlockedListLock(void);
// Enters record (whose blockedFd is set) at the head of the blocked-I/O list.
void QORthreadBlockingIOEnter(QORThreadRecord* record);
// Removes record from the blocked-I/O list.
void QORthreadBlockingIOLeave(QORThreadRecord* record);
// Sends SIGUSR1 to every thread blocked in I/O on fd (after fd was closed or
// replaced).
void QORthreadWakeBlockedOn(int fd);

// ---- Fatal ------------------------------------------------------------------------

// QORpanic (runtime/base.h) ends the process on a fatal error.
// Ends the process with status.
[[noreturn]] void QORexit(int status);
