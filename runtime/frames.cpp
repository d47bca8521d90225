// frames.cpp: the pop rule and transition frames.
#include "runtime/frames.h"

#include "runtime/classblock.h"
#include "runtime/ee.h"
#include "runtime/stacks.h"

// ---- Pop rule ---------------------------------------------------------------------------

static inline bool chunkHolds(QORStackChunk* c, const QORWord* p) {
    return p >= QORstackChunkData(c) && p < c->dataEnd;
}

// A top of stack may stand at the very end of a full chunk.
static inline bool chunkHoldsTop(QORStackChunk* c, const QORWord* p) {
    return p >= QORstackChunkData(c) && p <= c->dataEnd;
}

void QORframePop(QORStack* stack) {
    QORFrame* frame = stack->currentFrame;
    QORFrame* prev = QORframePrev(frame);
    if (QORframeTag(frame) == QOR_FRAME_TAG_NEW_CHUNK) {
        QORStackChunk* c = stack->currentChunk;
        // The current chunk need not be the one that holds the frame, so the search walks back
        // from it through the older chunks.
        while (c != nullptr && !chunkHolds(c, (const QORWord*)frame))
            c = c->prev;
        QOR_CHECK_MSG(c != nullptr, "popped frame lies outside its stack");
        // The caller's top decides which chunk becomes current. A top equal to dataEnd still
        // counts as inside, so a caller that filled its chunk exactly is found there.
        if (prev != nullptr && !chunkHoldsTop(c, prev->topOfStack) && c->prev != nullptr)
            c = c->prev;
        stack->currentChunk = c;
        stack->chunkStart = QORstackChunkData(c);
        stack->chunkEnd = c->dataEnd;
    }
    stack->currentFrame = prev;
}

// ---- Transition frames ---------------------------------------------------------------------

QORTransitionFrame* QORpushTransitionFrame(QORExecutionEnv* ee, QORMethodBlock* method) {
    QORStack* stack = &ee->javaStack;
    uint32_t size = QORframeTransitionSize(method->argsSize);
    QORFrame* current = stack->currentFrame;
    QORWord* start = current->topOfStack;
    QORWord tag = QOR_FRAME_TAG_SAME_CHUNK;
    // The first test guards the subtraction, which means something only when start lies in the
    // current chunk. Sizes are in words: with 10 left, a frame of 10 fits and one of 11 needs a
    // new chunk.
    if (!chunkHoldsTop(stack->currentChunk, start) || (uint32_t)(stack->chunkEnd - start) < size) {
        // On failure currentFrame has not been touched, so the caller's frame is still the top
        // one.
        start = QORstackExpand(ee, stack, size, 1, 0);
        if (start == nullptr)
            return nullptr;
        tag = QOR_FRAME_TAG_NEW_CHUNK;
    }
    QORTransitionFrame* frame = (QORTransitionFrame*)start;
    // The tag travels in the link to the previous frame; QORframePop reads it to know whether the
    // chunk must change too.
    frame->header.prevX = QORframeMakeLink(current, tag);
    frame->header.type = QOR_FRAME_TRANSITION;
    frame->header.flags = 0;
    frame->header.unused = 0;
    frame->header.method = method;
    frame->pc = nullptr;
    frame->unused[0] = 0;
    frame->unused[1] = 0;
    frame->resumeAfterInvoke = 0;
    frame->header.topOfStack = QORtransitionFrameArgs(frame);
    // Linked in last, so a walk from currentFrame finds a completely filled frame.
    stack->currentFrame = &frame->header;
    return frame;
}
