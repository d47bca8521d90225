// frameiter.h: prefixes QORframeIter, QORframe, QORcallerClass.
// The view of a thread's Java stack as the programmer sees it: an iterator
// over activations (interpreted frames, JNI frames of native methods, and each
// activation of a compiled frame, inlined callees included) that passes over
// transition and root frames, optionally popping the frames it leaves; the
// accessors of the current activation; the caller lookups built on it; and
// the one-line text form of a frame.
//
// Invariants: a read-only walk (no stack) may look at another thread's stack
// only while that thread is stopped at a GC-safe point; a popping walk is
// made by the stack's own thread.
#pragma once

#include "runtime/compiler.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORClassBlock;
struct QORFrame;
struct QORStack;

// ---- Records ------------------------------------------------------------------

// Lives on the caller's native stack.
struct QORJavaFrameIterator {
    QORStack* stack;          // popped as the walk leaves frames, or NULL (read-only walk)
    QORFrame* endFrame;       // last physical frame the walk may visit, or NULL
    QORFrame* currentFrame;   // frame of the activation stood on; NULL before the first step
    QORFrame* nextFrame;      // frame to examine next
    int inlined;              // 1 while walking the activations inside a compiled frame
    QORJITFrameIterator compiled;
};

// ---- Functions ------------------------------------------------------------------------

// Prepares a walk from start (before its first activation). stack: pop the
// frames the walk leaves (NULL: read-only). end: stop after examining it.
QORJavaFrameIterator* QORframeIterInit(QORJavaFrameIterator* it, QORStack* stack, QORFrame* start, QORFrame* end);
// A read-only walk from start without end frame.
QORJavaFrameIterator* QORframeIterInitAt(QORJavaFrameIterator* it, QORFrame* start);

// Passes skip activations (artificial ones not counted when skipArtificial)
// and stops on the next; on a fresh iterator the first activation counts.
// Returns 1 standing on an activation, 0 at the end of the walk.
[[nodiscard]] int QORframeIterSkip(QORJavaFrameIterator* it, int skip, int skipArtificial, int pop);

// Accessors of the current activation (through the compiled-frame iterator
// while inside a compiled frame).
QORFrame* QORframeIterFrame(QORJavaFrameIterator* it);
QORMethodBlock* QORframeIterMethod(QORJavaFrameIterator* it);
// Bytecode pc; NULL for a JNI frame.
const uint8_t* QORframeIterPC(QORJavaFrameIterator* it);
void QORframeIterSetPC(QORJavaFrameIterator* it, const uint8_t* pc);
int QORframeIterFlags(QORJavaFrameIterator* it);
void QORframeIterSetFlags(QORJavaFrameIterator* it, int flags);
// Address of local 0 (NULL for frames without locals).
QORWord* QORframeIterLocals(QORJavaFrameIterator* it);
// The sync-object slot of an interpreted frame; NULL for other frames.
QORWord* QORframeIterSyncObjectSlot(QORJavaFrameIterator* it);
// 0 on a transition frame, else non-zero.
int QORframeIterIsNotTransition(QORJavaFrameIterator* it);
// Whether the activation is an inlined one of a compiled frame.
int QORframeIterIsInlined(QORJavaFrameIterator* it);
// Number of non-artificial activations that further steps reach.
int QORframeIterCount(QORJavaFrameIterator* it);

// The physical frame of the n-th activation from start (0 = the first), or NULL.
[[nodiscard]] QORFrame* QORframeNth(QORFrame* start, int n, int skipArtificial);
// The method of the n-th non-artificial activation from start, or NULL.
[[nodiscard]] QORMethodBlock* QORframeNthMethod(QORFrame* start, int n);
// The class of the method of the thread's n-th non-artificial activation
// (the top one is 0), or NULL when there are fewer.
[[nodiscard]] QORClassBlock* QORcallerClass(QORExecutionEnv* ee, int n);
// Marks the thread's top activation artificial (flags bit 0).
void QORframeSetContextArtificial(QORExecutionEnv* ee);

// Text forms of the current activation and of a frame, as
// QORmethodPCToString (runtime/format.h) writes them.
void QORframeIterToString(QORJavaFrameIterator* it, char* buf, char* end);
void QORframeToString(QORFrame* frame, char* buf, char* end);
