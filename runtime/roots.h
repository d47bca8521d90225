// roots.h: prefixes QORgcRootStack, QORglobalRoot, QORweakGlobalRoot,
// QORclassGlobalRoot, QORclassLoaderGlobalRoot, QORprotectionDomainGlobalRoot,
// QORlocalRoot. The GC-visible cells that native code keeps references in:
// the five global root stacks of QORglobals (one global-root frame each, cells
// handed out from a free list or the frame's top, never shrinking) and the
// per-thread local-root frames. The collector scans both kinds of frame with
// its scanners (gc/scanners.h).
//
// Invariants: a live cell holds 0 or an object reference (bit 0 clear); a
// free global cell holds the next free cell | 1. A root frame whose cells
// continue in a later chunk has bit 0 of its link set. Each global stack is
// guarded by its lock; local-root stacks belong to their thread.
#pragma once

#include "base/base.h"
#include "runtime/frames.h"

struct QORExecutionEnv;
struct QORObjectCell;
struct QORStack;
struct QORSysMutex;

// ---- Global roots ----------------------------------------------------------------
// Allocators: called GC-safe; take the stack's lock; return a cell holding 0,
// or null (no exception) when the stack is at its maximum or memory is short.
// Free: called GC-safe; a second free of the same cell is ignored.

QORObjectCell* QORglobalRootAlloc(QORExecutionEnv* ee);
void QORglobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell);
QORObjectCell* QORweakGlobalRootAlloc(QORExecutionEnv* ee);
void QORweakGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell);
QORObjectCell* QORclassGlobalRootAlloc(QORExecutionEnv* ee);
void QORclassGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell);
QORObjectCell* QORclassLoaderGlobalRootAlloc(QORExecutionEnv* ee);
void QORclassLoaderGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell);
QORObjectCell* QORprotectionDomainGlobalRootAlloc(QORExecutionEnv* ee);
void QORprotectionDomainGlobalRootFree(QORExecutionEnv* ee, QORObjectCell* cell);

// The same on any root stack with its lock (the five above are these on the
// stacks of QORglobals).
QORObjectCell* QORgcRootStackAlloc(QORExecutionEnv* ee, QORStack* stack, QORSysMutex* lock);
void QORgcRootStackFree(QORExecutionEnv* ee, QORStack* stack, QORSysMutex* lock, QORObjectCell* cell);
// Live cells of a root stack's frame (the frame's live count).
int32_t QORgcRootStackLiveCount(QORStack* stack);

// ---- Local roots ------------------------------------------------------------------

// Pushes a local-root frame on the thread's local-root stack. Called
// GC-unsafe. Null with StackOverflowError pending when the stack cannot grow.
[[nodiscard]] QORLocalRootFrame* QORlocalRootPushFrame(QORExecutionEnv* ee, QORStack* stack);
// Pops the stack's current local-root frame (its cells die with it). GC-unsafe.
void QORlocalRootPopFrame(QORExecutionEnv* ee, QORStack* stack);

// A new cell (holding 0) in frame, which is the stack's current frame. Called
// GC-safe; null (no exception) when the stack is at its maximum.
QORObjectCell* QORlocalRootAlloc(QORExecutionEnv* ee, QORStack* stack, QORLocalRootFrame* frame);
// The same for a GC-unsafe caller: GC-safe around the work, returns GC-unsafe.
QORObjectCell* QORlocalRootAllocFromSafe(QORExecutionEnv* ee, QORStack* stack, QORLocalRootFrame* frame);
