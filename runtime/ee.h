// ee.h: prefix QORthread (and QORjni for the invocation-interface entries).
// Execution environments: the per-thread record that nearly every VM function
// takes first, how the current thread finds it, how environments are set up,
// linked into the thread list, attached to and detached from OS threads, how
// live threads are counted and how interrupts are masked.
//
// Invariants: the thread list (head in QORglobals, doubly linked through
// listNext and listPrev, where listPrev is the address of the link pointing at
// this environment), both thread counts, the next thread number, and every
// environment's interruptsMasked and savedInterrupt change only under the
// "thread-list lock". Other fields are written by the environment's own
// thread, except where a field says otherwise. The flags word changes only by
// atomic OR and AND-NOT, because other threads set the interrupt bit in it.
// The main thread's environment is embedded in QORglobals and never freed;
// others are calloc'ed by their creator and freed by whoever destroys them.
#pragma once

#include "base/base.h"
#include "runtime/stacks.h"
#include "runtime/sync.h"
#include "porting/threads.h"
#include "include/jni.h"

struct QORObjectCell;
struct QORObjectHeader;
struct QORMethodBlock;

// ---- Records ------------------------------------------------------------------

// The start record of a thread created by Thread.start0, owned by the
// starting thread; QORthreadInitEE reads only its daemon flag.
struct QORThreadStartInfo {
    void (*nativeFunction)(void* argument); // NULL for an ordinary Java thread
    QORWord nativeArgument;
    int32_t daemon;             // the Thread's daemon field at start
    QORSWord status;            // 0 made, -1 starter waiting, then 1 attached / 0 failed
    QORMutex mutex;
    QORCondVar cond;
    QORExecutionEnv* newEE;
    int32_t priority;
};

struct QORExecutionEnv {
    int32_t gcSafe;                 // 1 GC-safe, 0 GC-unsafe (consistent state 0's state word)
    int32_t csReported;             // consistent state 0's reported word
    uint8_t throwing;               // an exception is being thrown
    uint8_t unwindState;            // state of the exception unwinder
    QORObjectCell* pendingExceptionCell;
    QORObjectCell* currentExceptionCell; // exception being delivered to a handler
    uint8_t exceptionPendingHigh;   // always 0; read with exceptionPending as one halfword
    uint8_t exceptionPending;       // non-zero while an exception is pending
    QORObjectCell* threadCell;      // the java.lang.Thread object
    QORObjectCell* scratchCells[3];
    JNIEnv jniEnv;                  // the function-table word; natives get its address
    QORExecutionEnv** listPrev;     // the link that points at this environment
    QORExecutionEnv* listNext;
    QORStack javaStack;
    QORStack localRootStack;
    int32_t printing;               // set while the thread formats into printBuffer
    char* printBuffer;              // QOR_EE_PRINT_BUFFER_SIZE bytes, made on first use
    QORWord startHandOver;          // pending QORThreadStartInfo, or a native body's {function, argument}
    QORMonitor* inflatingMonitor;   // the monitor in acquisition (inflating, blocking or waiting on)
    QORMonitor* spareMonitor;       // taken by the next inflation
    QORLockRecord* ownedLockRecords; // most recent first
    QORLockRecord* freeLockRecord;  // records ready for use
    int32_t pinMonitors;            // exit mode: set on the thread doing the full shutdown
    QORLockRecord* reserveLockRecords; // 3, used only in exit mode
    QORMonitor* reserveMonitors;    // 16, used only in exit mode
    QORMethodBlock* compiledEntryMethod; // method being entered through compiled code
    int32_t jitBranchOffset;        // pending backward-branch request: branch offset
    int8_t jitBranchStackAdjust;    // ... and the operand-stack adjustment of the branch
    QORWord jitStateWord;           // the JIT's third per-thread word
    QORThreadRecord threadRecord;   // the thread-local key holds its address
    uint32_t flags;                 // QOR_EE_FLAG_*; atomic OR / AND-NOT only
    int32_t threadNumber;           // order of attachment, 0 for the main thread
    int32_t nonDaemon;              // 1 for a non-daemon thread
    QORObjectCell* allocRetryCell;  // holds an object across a collection in allocation
    int32_t criticalDepth;          // nesting of JNI critical regions
    int32_t exitPosted;             // 1 once the thread's exit is posted
    int32_t interruptsMasked;       // thread-list lock
    int32_t savedInterrupt;         // thread-list lock; an interrupt held back while masked
    int32_t ignoreInterruptedException; // set by another thread under the thread-list lock
    QORMonitor* pinnedMonitors[QOR_SYNC_PINNED_MONITORS];
    int32_t pinnedMonitorCount;
    int32_t threadExiting;          // set by Thread.setThreadExiting
    int32_t noCompilations;         // while non-zero the compile driver returns at once
    QORMethodBlock* methodInTransition; // published while a frame is being built, else NULL
};

// ---- Constants -------------------------------------------------------------------

enum : uint32_t {
    QOR_EE_FLAG_IN_NATIVE = 0x400000,   // running a native method (fast or JNI)
    QOR_EE_FLAG_INTERRUPTED = 0x200000, // an interrupt was marked by Thread.interrupt
    QOR_EE_FLAG_SLEEPING = 0xE0,
    QOR_EE_FLAG_WAITING_TIMED = 0x1A0,
    QOR_EE_FLAG_WAITING = 0x190,
    QOR_EE_FLAG_WAIT_STATES = 0x1B0,    // clears either waiting state
};

enum {
    QOR_EE_PRINT_BUFFER_SIZE = 8192,
    // Local-root stack of every thread: initial, maximum and chunk size, frame words.
    QOR_EE_LOCALROOTS_INITIAL = 20,
    QOR_EE_LOCALROOTS_MAX = 60,
    QOR_EE_LOCALROOTS_CHUNK = 20,
    // Results of the invocation interface.
    QOR_JNI_OK = 0,
    QOR_JNI_ERR = -1,
    QOR_JNI_EDETACHED = -2,
    QOR_JNI_EVERSION = -3,
};

static_assert(offsetof(QORExecutionEnv, exceptionPending) ==
                  offsetof(QORExecutionEnv, exceptionPendingHigh) + 1,
              "the two exception bytes are adjacent, the pending byte high");
static_assert(offsetof(QORExecutionEnv, exceptionPendingHigh) % 2 == 0,
              "the exception bytes form one aligned halfword");
static_assert(offsetof(QORExecutionEnv, csReported) == offsetof(QORExecutionEnv, gcSafe) + sizeof(int32_t),
              "state and reported words of consistent state k lie at positions 2k, 2k + 1");
static_assert(alignof(QORExecutionEnv) >= 4, "an environment can sit in a tagged word");
static_assert(sizeof(JNIEnv) == sizeof(void*), "the JNIEnv is one word");

// ---- Finding the environment ------------------------------------------------------------

// The calling thread's environment, or NULL for a thread unknown to the VM.
QORExecutionEnv* QORthreadCurrentEE(void);

// The environment whose embedded JNIEnv is at env (a JNIEnv*).
static inline QORExecutionEnv* QORthreadEEFromEnv(const void* env) {
    return (QORExecutionEnv*)((char*)env - offsetof(QORExecutionEnv, jniEnv));
}

// ---- Flags word --------------------------------------------------------------------------

// Sets / clears bits of the flags word atomically (other threads set the
// interrupt bit in it); Get reads it.
static inline void QORthreadFlagsSet(QORExecutionEnv* ee, uint32_t bits) {
    __atomic_fetch_or(&ee->flags, bits, __ATOMIC_SEQ_CST);
}
static inline void QORthreadFlagsClear(QORExecutionEnv* ee, uint32_t bits) {
    __atomic_fetch_and(&ee->flags, ~bits, __ATOMIC_SEQ_CST);
}
static inline uint32_t QORthreadFlagsGet(const QORExecutionEnv* ee) {
    return __atomic_load_n(&ee->flags, __ATOMIC_SEQ_CST);
}

// ---- Life cycle ----------------------------------------------------------------------------

// The JNI function table that every new environment's JNIEnv points at. The
// JNI layer lies above this one: start-up installs its table (null until
// then, and new environments get a null JNIEnv).
extern const struct JNINativeInterface_* QORthreadJNIFunctions;

// Sets up newEE (zeroed first, non-daemon unless start says daemon, GC-safe):
// Java stack (-Xopt sizes) whose base JNI frame holds its cells, local-root
// stack, monitor and lock-record pools, and its JNIEnv (QORthreadJNIFunctions).
// Returns 1, or 0 with everything built destroyed again. Runs GC-safe; caller (may be NULL) is the creating thread.
[[nodiscard]] int QORthreadInitEE(QORExecutionEnv* caller, QORExecutionEnv* newEE,
                                  const QORThreadStartInfo* start);

// Binds ee to the calling OS thread (stack limit, private mutex and condition,
// thread-local key; with setSelf the record stores the OS thread id), then
// enters it at the head of the thread list with the next thread number.
// Takes the thread-list lock. Returns 1, or 0 when the OS attach fails.
[[nodiscard]] int QORthreadAttachEE(QORExecutionEnv* ee, int setSelf);

// Releases every lock the thread holds, unlinks it from the thread list
// (thread-list lock), and unbinds its thread record from the calling thread.
void QORthreadDetachEE(QORExecutionEnv* ee);

// Frees the environment's stack chunks, its pools and its print buffer. The
// record itself stays with its owner.
void QORthreadDestroyEE(QORExecutionEnv* ee);

// ---- Thread counts ----------------------------------------------------------------------------

// Under the thread-list lock: live count +1 (and the non-daemon count when
// nonDaemon). The decrement also wakes one waiter of the thread-count condition.
void QORthreadCountIncrement(QORExecutionEnv* ee, int nonDaemon);
void QORthreadCountDecrement(QORExecutionEnv* ee, int nonDaemon);

// Wait, holding the thread-list lock, while the live (non-daemon) count is
// above 1. Called GC-safe. No time-out.
void QORthreadWaitForAllThreads(QORExecutionEnv* ee);
void QORthreadWaitForNonDaemonThreads(QORExecutionEnv* ee);

// ---- Interrupts and hooks ---------------------------------------------------------------------------

// Masks interrupts; returns the previous mask. A pending interrupt is moved
// into savedInterrupt. Thread-list lock; called GC-safe.
int QORthreadMaskInterrupts(QORExecutionEnv* ee);
// Unmasks interrupts and re-posts a saved interrupt (which wakes the thread
// if it waits). Thread-list lock; called GC-safe.
void QORthreadUnmaskInterrupts(QORExecutionEnv* ee);

// Called when a new or attached thread is about to run Java code; does nothing.
void QORthreadStartHook(QORExecutionEnv* ee);
// exitPosted := 1 (once).
void QORthreadPostExit(QORExecutionEnv* ee);

// ---- A Thread object's environment ---------------------------------------------------

// The environment a Thread object's eetop names, or NULL. Caller is GC-unsafe.
QORExecutionEnv* QORthreadNativeGetEETop(const QORObjectHeader* thread);
// Stores ee (NULL: 0) into the Thread object's eetop. Caller is GC-unsafe.
void QORthreadNativeSetEETop(QORObjectHeader* thread, QORExecutionEnv* ee);

// ---- Exceptions without allocation ------------------------------------------------------------

// Makes the preallocated error held in errorCell (QORglobals.outOfMemoryErrorCell
// or stackOverflowErrorCell) the pending exception without allocating; a
// GC-safe caller is GC-unsafe only for the store. Returns 1, or 0 when that
// error object does not exist (before the heap is created).
int QORthreadRaisePreallocated(QORExecutionEnv* ee, QORObjectCell* errorCell);

// ---- Invocation interface ----------------------------------------------------------------------------

// GetEnv: no environment: *env := NULL, -2. Versions 0x10001, 0x10002 and
// 0x10004: *env := the thread's JNIEnv, 0. Any other version: *env := NULL, -3.
jint JNICALL QORjniGetEnv(JavaVM* vm, void** env, jint version);

// The standard default-arguments query, neither exported nor called: always -1.
jint JNICALL QORjniGetDefaultJavaVMInitArgs(void* args);
// The standard query of the invocation interface: one VM (the global state's)
// while a created VM exists, else none; at most length entries are written
// into buffer, and the count goes to count. Returns 0.
jint JNICALL QORjniGetCreatedJavaVMs(JavaVM** buffer, jsize length, jsize* count);
