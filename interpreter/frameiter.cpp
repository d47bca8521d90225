// frameiter.cpp: activations of a Java stack.
#include "interpreter/frameiter.h"

#include "runtime/classblock.h"
#include "runtime/compiler.h"
#include "runtime/ee.h"
#include "runtime/format.h"
#include "runtime/frames.h"
#include "runtime/stacks.h"

// ---- The walk ---------------------------------------------------------------------------

QORJavaFrameIterator* QORframeIterInit(QORJavaFrameIterator* it, QORStack* stack, QORFrame* start, QORFrame* end) {
    // Zeroing leaves currentFrame null and inlined 0, which is how QORframeIterSkip recognises a
    // fresh iterator and examines start itself instead of stepping past it.
    memset(it, 0, sizeof *it);
    it->stack = stack;
    it->endFrame = end;
    it->nextFrame = start;
    return it;
}

QORJavaFrameIterator* QORframeIterInitAt(QORJavaFrameIterator* it, QORFrame* start) {
    return QORframeIterInit(it, nullptr, start, nullptr);
}

// Stands the iterator on frame f.
static int stopOn(QORJavaFrameIterator* it, QORFrame* f, int pop) {
    // Both fields get the same frame, and the next QORframeIterSkip takes that equality as a sign
    // that f has been delivered and must be passed over.
    it->currentFrame = it->nextFrame = f;
    if (pop && f->type == QOR_FRAME_COMPILED && f->method != nullptr && f->method->compiledStart != 0) {
        QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(f->method->compiledStart);
        // The arithmetic is in words from the frame's address: with frameWords 20 and locals 6,
        // topOfStack lands 14 words past f.
        f->topOfStack = (QORWord*)f + (h->frameWords - h->locals);
    }
    return 1;
}

// Each frame is examined and then left through passOver, with skip counting down once per
// activation that qualifies. If the top frame is compiled with activations A and B, skip 1 spends
// its count on A and stops on B, both within the same physical frame; a following call with skip 0
// finds no more there and moves to the previous frame.
int QORframeIterSkip(QORJavaFrameIterator* it, int skip, int skipArtificial, int pop) {
    QORFrame* f;
    // The last stop was inside a compiled frame, so the walk resumes from the saved compiled
    // state; initialising it again would deliver the same activations twice.
    if (it->inlined) {
        f = it->currentFrame;
        while (QORcompiler.frameIterNext(&it->compiled, skipArtificial)) {
            if (skip == 0)
                return stopOn(it, f, pop);
            skip--;
        }
        // Must be cleared before moving on, because the accessors choose between the compiled
        // iterator and the physical frame by this flag.
        it->inlined = 0;
        goto passOver;
    }
    if (it->currentFrame != nullptr && it->currentFrame == it->nextFrame) {
        f = it->currentFrame;
        goto passOver;
    }
    f = it->nextFrame;

examine:
    if (f == nullptr) {
        // With both fields null, further calls come straight back here and return 0 again.
        it->currentFrame = it->nextFrame = nullptr;
        return 0;
    }
    it->nextFrame = f;
    // Transition frames and frames without a method use up none of the skip count.
    if (f->type == QOR_FRAME_TRANSITION || f->method == nullptr)
        goto passOver;
    if (f->type == QOR_FRAME_COMPILED) {
        QORcompiler.frameIterInit(f, &it->compiled);
        // A compiled frame may yield no activation at all, for instance when skipArtificial
        // filters them out; it is then passed over like a transition frame.
        if (!QORcompiler.frameIterNext(&it->compiled, skipArtificial))
            goto passOver;
        it->inlined = 1;
        for (;;) {
            if (skip == 0)
                return stopOn(it, f, pop);
            skip--;
            if (!QORcompiler.frameIterNext(&it->compiled, skipArtificial))
                break;
        }
        it->inlined = 0;
        goto passOver;
    }
    if (!(skipArtificial && (f->flags & QOR_FRAME_FLAG_ARTIFICIAL))) {
        if (skip == 0)
            return stopOn(it, f, pop);
        skip--;
    }

passOver:
    // Tested before the pop, so the end frame stays on the stack. Leaving both fields on it makes
    // a repeated call return 0 again.
    if (f == it->endFrame) {
        it->currentFrame = it->nextFrame = f;
        return 0;
    }
    {
        // The link is read while f is still on the stack, since the pop gives the frame up. Only a
        // frame that is the stack's current top is popped, and only on leaving it, so the
        // activation stood on remains readable.
        QORFrame* prev = QORframePrev(f);
        if (pop && it->stack != nullptr && it->stack->currentFrame == f)
            QORframePop(it->stack);
        f = prev;
    }
    goto examine;
}

// ---- Accessors --------------------------------------------------------------------------

QORFrame* QORframeIterFrame(QORJavaFrameIterator* it) { return it->currentFrame; }

QORMethodBlock* QORframeIterMethod(QORJavaFrameIterator* it) {
    if (it->inlined)
        return QORcompiler.frameIterGetMethod(&it->compiled);
    return it->currentFrame != nullptr ? it->currentFrame->method : nullptr;
}

const uint8_t* QORframeIterPC(QORJavaFrameIterator* it) {
    if (it->inlined)
        return QORcompiler.frameIterGetJavaPc(&it->compiled);
    QORFrame* f = it->currentFrame;
    // Relies on the numeric order of the frame types: those up to QOR_FRAME_TRANSITION are read as
    // a QORJavaFrame with a pc.
    return f != nullptr && f->type <= QOR_FRAME_TRANSITION ? ((QORJavaFrame*)f)->pc : nullptr;
}

void QORframeIterSetPC(QORJavaFrameIterator* it, const uint8_t* pc) {
    if (it->inlined) {
        QORcompiler.frameIterSetJavaPc(&it->compiled, pc);
        return;
    }
    QORFrame* f = it->currentFrame;
    if (f != nullptr && f->type <= QOR_FRAME_TRANSITION)
        ((QORJavaFrame*)f)->pc = pc;
}

int QORframeIterFlags(QORJavaFrameIterator* it) {
    if (it->inlined)
        return QORcompiler.frameIterGetFlags(&it->compiled);
    return it->currentFrame != nullptr ? it->currentFrame->flags : 0;
}

void QORframeIterSetFlags(QORJavaFrameIterator* it, int flags) {
    if (it->inlined) {
        QORcompiler.frameIterSetFlags(&it->compiled, flags);
        return;
    }
    // Physical frames keep flags in eight bits, so higher bits of the argument are dropped.
    if (it->currentFrame != nullptr)
        it->currentFrame->flags = (uint8_t)flags;
}

QORWord* QORframeIterLocals(QORJavaFrameIterator* it) {
    if (it->inlined)
        return QORcompiler.frameIterGetLocals(&it->compiled);
    QORFrame* f = it->currentFrame;
    if (f == nullptr || f->type != QOR_FRAME_JAVA)
        return nullptr;
    // Locals lie directly below the frame: with maxLocals 3, local 0 is three words before f.
    return (QORWord*)f - QORmethodCode(f->method)->maxLocals;
}

QORWord* QORframeIterSyncObjectSlot(QORJavaFrameIterator* it) {
    if (it->inlined)
        return QORcompiler.frameIterSyncObjectSlot(&it->compiled);
    QORFrame* f = it->currentFrame;
    return f != nullptr && f->type == QOR_FRAME_JAVA ? &((QORJavaFrame*)f)->syncObject : nullptr;
}

int QORframeIterIsNotTransition(QORJavaFrameIterator* it) {
    return it->currentFrame == nullptr || it->currentFrame->type != QOR_FRAME_TRANSITION;
}

int QORframeIterIsInlined(QORJavaFrameIterator* it) {
    // The iterator's own flag is also set for a compiled frame's outermost activation, so the
    // compiler has to tell the two apart.
    return it->inlined ? QORcompiler.frameIterIsInlined(&it->compiled) : 0;
}

// Uses up the iterator, leaving it at the end of its walk. An activation already stood on is not
// counted, and nothing is popped.
int QORframeIterCount(QORJavaFrameIterator* it) {
    int n = 0;
    while (QORframeIterSkip(it, 0, 1, 0))
        n++;
    return n;
}

// ---- Caller lookups -----------------------------------------------------------------------

QORFrame* QORframeNth(QORFrame* start, int n, int skipArtificial) {
    // The index serves directly as the skip count. Different values of n can return the same frame
    // when it holds inlined activations.
    QORJavaFrameIterator it;
    QORframeIterInitAt(&it, start);
    return QORframeIterSkip(&it, n, skipArtificial, 0) ? QORframeIterFrame(&it) : nullptr;
}

QORMethodBlock* QORframeNthMethod(QORFrame* start, int n) {
    QORJavaFrameIterator it;
    QORframeIterInitAt(&it, start);
    return QORframeIterSkip(&it, n, 1, 0) ? QORframeIterMethod(&it) : nullptr;
}

QORClassBlock* QORcallerClass(QORExecutionEnv* ee, int n) {
    QORMethodBlock* mb = QORframeNthMethod(ee->javaStack.currentFrame, n);
    return mb != nullptr ? QORmethodGetClassBlock(mb) : nullptr;
}

void QORframeSetContextArtificial(QORExecutionEnv* ee) {
    QORJavaFrameIterator it;
    QORframeIterInitAt(&it, ee->javaStack.currentFrame);
    // Artificial activations are not skipped here, so a top one that is already marked is found
    // again rather than its caller being marked. The OR keeps the other flags.
    if (QORframeIterSkip(&it, 0, 0, 0))
        QORframeIterSetFlags(&it, QORframeIterFlags(&it) | QOR_FRAME_FLAG_ARTIFICIAL);
}

// ---- Text forms ----------------------------------------------------------------------------

void QORframeIterToString(QORJavaFrameIterator* it, char* buf, char* end) {
    QORFrame* f = QORframeIterFrame(it);
    if (f == nullptr || QORframeIterMethod(it) == nullptr) {
        // The terminator needs one byte, so an empty range is left untouched.
        if (buf < end)
            *buf = 0;
        return;
    }
    QORmethodPCToString(QORframeIterPC(it), QORframeIterMethod(it), f->type == QOR_FRAME_TRANSITION,
                        it->inlined || f->type == QOR_FRAME_COMPILED, buf, end);
}

// Works on the physical frame alone: a compiled frame is described by its own method, never by an
// inlined callee.
void QORframeToString(QORFrame* f, char* buf, char* end) {
    if (f->method == nullptr) {
        if (buf < end)
            *buf = 0;
        return;
    }
    const uint8_t* pc = nullptr;
    if (f->type < QOR_FRAME_JNI)
        pc = ((QORJavaFrame*)f)->pc;
    else if (f->type == QOR_FRAME_COMPILED)
        pc = nullptr;  // the compiled pc map belongs to the compiler; the text does not use the pc
    QORmethodPCToString(pc, f->method, f->type == QOR_FRAME_TRANSITION, f->type == QOR_FRAME_COMPILED, buf, end);
}
