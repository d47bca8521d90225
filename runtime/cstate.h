// cstate.h: prefix QORcs. Consistent states and the GC-safe rendezvous. A
// thread that needs every other thread stopped at a safe point (a collection,
// code-cache reclamation) requests a rendezvous; GC-unsafe threads report at
// their next safe point and wait there, GC-safe threads count as reached at
// once and block as soon as they try to become GC-unsafe. There is one
// consistent state, "gc-safe" (number 0), kept in QORglobals.
//
// Invariants: awaited, the reported words and the condition queues change only
// under the state's lock; a thread's state word (gcSafe) is written by its own
// thread without the lock; requested is written under the lock and read
// without it. Both sides of the handshake use sequentially consistent
// atomics: a thread becoming GC-unsafe stores gcSafe := 0 before it loads
// requested, and the requester stores requested := 1 before it loads the
// gcSafe words, so either the requester sees the thread unsafe (and waits for
// its report) or the thread sees the request (and blocks before it touches an
// object). The window edges, QORcsBecomeGCUnsafe and QORcsBecomeGCSafe, are
// in runtime/gcsafe.h.
#pragma once

#include "base/base.h"
#include "runtime/locks.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Records ------------------------------------------------------------------

struct QORConsistentState {
    int32_t requested;        // a rendezvous is requested (first word: compiled code tests it)
    int32_t requestCount;     // rendezvous requested so far
    int32_t allReached;       // 1 from the moment all threads reached until the resume
    QORExecutionEnv* requester;
    int32_t awaited;          // GC-unsafe threads that have not reported yet
    QORSysMutex lock;         // rank 254, named after the state
    QORCondVar reachedCond;   // the requester waits here for awaited == 0
    QORCondVar resumedCond;   // reporting threads wait here for the resume
    const char* name;
};

static_assert(offsetof(QORConsistentState, requested) == 0, "the request word comes first");

// ---- Constants -------------------------------------------------------------------

enum {
    QOR_CS_GC_SAFE = 0,       // the "gc-safe" state
    QOR_CS_COUNT = 1,
};

// Names of the consistent states, by number.
extern const char* const QORcstateNames[QOR_CS_COUNT];

// ---- Functions ---------------------------------------------------------------------

// Clears the record, stores the name and creates the lock (rank) and both
// condition variables. Returns 1, or 0 with whatever was made destroyed.
[[nodiscard]] int QORcsInit(QORConsistentState* state, const char* name, uint8_t rank);
void QORcsDestroy(QORConsistentState* state);

// The consistent state record of number k (0: "gc-safe" in QORglobals).
QORConsistentState* QORcsState(int k);

// Stops the world for state k: returns once every other thread on the thread
// list is GC-safe or stopped at a safe point. The caller is GC-safe and holds
// the thread-list lock (so the list cannot change); no time-out. An interrupt
// of the requester during its waits stays pending. Until the resume, the
// requester's own window edges neither report nor block.
void QORcsRendezvous(QORExecutionEnv* ee, int k);

// Releases the world stopped by QORcsRendezvous(ee, k).
void QORcsResume(QORExecutionEnv* ee, int k);

// The thread side, called by the target thread itself (ee == target) at a
// window edge when a request was seen: reports the thread as reached and,
// with block set, waits until the resume. The thread's state word is 1 while
// it sits here and is restored on return. An interrupt is never lost.
void QORcsReachConsistentState(QORExecutionEnv* ee, QORConsistentState* state,
                               QORExecutionEnv* target, int block);

// The compiled code's slow path of Object.hashCode. eeAddress is the address
// of a word holding the thread's environment (a compiled frame context begins
// with it). Completes compiled frames whose link has no tag yet, computes the
// identity hash GC-safe (assigning one if needed) and returns GC-unsafe.
int32_t QORCCMobjectHashCode(QORExecutionEnv** eeAddress, QORObjectCell* cell);
