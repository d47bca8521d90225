// stacks.cpp: chunked stacks, their frame walk and the native-stack check.
#include "runtime/stacks.h"

#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"

#include <cstdlib>

// ---- Chunks ---------------------------------------------------------------------

static inline uint32_t chunkWords(QORStackChunk* c) {
    // Counts data words only, without the chunk header; totalSize and maxSize are measured the
    // same way.
    return (uint32_t)(c->dataEnd - QORstackChunkData(c));
}

static inline bool chunkHolds(QORStackChunk* c, const QORWord* p) {
    return p >= QORstackChunkData(c) && p < c->dataEnd;
}

// Takes the chunk out of the list and out of totalSize but does not free it. It leaves
// currentChunk, chunkStart and chunkEnd alone, so it must not be given the current chunk, and
// dataEnd must still be valid for the subtraction.
static void unlinkChunk(QORStack* stack, QORStackChunk* c) {
    if (c->prev != nullptr)
        c->prev->next = c->next;
    else
        stack->firstChunk = c->next;
    if (c->next != nullptr)
        c->next->prev = c->prev;
    stack->totalSize -= chunkWords(c);
}

// chunkStart and chunkEnd are copies of the current chunk's bounds and must change together with
// it; QORstackVerify checks that they agree.
static void makeCurrent(QORStack* stack, QORStackChunk* c) {
    stack->currentChunk = c;
    stack->chunkStart = QORstackChunkData(c);
    stack->chunkEnd = c->dataEnd;
}

// The thread is GC-safe around the allocation, so a collection may run.
static QORStackChunk* allocateChunk(QORExecutionEnv* ee, uint32_t words) {
    // A null ee skips the switch and leaves unsafe false.
    bool unsafe = ee != nullptr && QORcsEnterSafe(ee);
    // The three extra words hold the chunk header. Its fields are still unset on return;
    // QORstackExpand fills them in before linking the chunk.
    void* mem = malloc(((size_t)words + 3) * sizeof(QORWord));
    QORcsLeaveSafe(ee, unsafe);
    return (QORStackChunk*)mem;
}

// Returns the data start of a chunk with at least the requested words, either a kept one after the
// current chunk or a new one. With keepCurrent the chunk is only reserved: it stays linked behind
// the current one, where the next expansion looks first. The caller must move its own frame or top
// there.
QORWord* QORstackExpand(QORExecutionEnv* ee, QORStack* stack, uint32_t words, int throwOnFailure,
                        int keepCurrent) {
    // With a minChunkSize of 2048, a request for 5 words asks for 2048 and one for 3000 asks for
    // 3000.
    uint32_t size = words > stack->minChunkSize ? words : stack->minChunkSize;

    // Reuse a kept chunk that is large enough; kept chunks too small are freed.
    QORStackChunk* c = stack->currentChunk != nullptr ? stack->currentChunk->next : stack->firstChunk;
    while (c != nullptr && chunkWords(c) < size) {
        QORStackChunk* next = c->next;
        // Unlinking also lowers totalSize, which leaves more room under maxSize for the check
        // below.
        unlinkChunk(stack, c);
        free(c);
        c = next;
    }

    if (c == nullptr) {
        // The sum is taken in 64 bits so it cannot wrap. The rounded-up size counts: with a
        // maxSize of 131072, a totalSize of 130000 and a size of 2048, the sum 132048 is refused
        // even if only 5 words were asked for.
        if (stack->maxSize != QOR_STACK_UNLIMITED && (uint64_t)stack->totalSize + size > stack->maxSize) {
            if (throwOnFailure && ee != nullptr)
                QORthreadRaisePreallocated(ee, QORglobals.stackOverflowErrorCell);
            return nullptr;
        }
        c = allocateChunk(ee, size);
        if (c == nullptr) {
            if (throwOnFailure && ee != nullptr)
                QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
            return nullptr;
        }
        // The loop above has removed whatever followed the current chunk, so the new one goes at
        // the end of the list.
        c->dataEnd = QORstackChunkData(c) + size;
        c->next = nullptr;
        c->prev = stack->currentChunk;
        if (stack->currentChunk != nullptr)
            stack->currentChunk->next = c;
        else
            stack->firstChunk = c;
        stack->totalSize += size;
    }

    if (!keepCurrent)
        makeCurrent(stack, c);
    return QORstackChunkData(c);
}

// The assertion covers only the current chunk; the caller must know that no frame or top still
// lies in this one.
void QORstackFreeChunk(QORStack* stack, QORStackChunk* chunk) {
    QOR_ASSERT(chunk != stack->currentChunk);
    unlinkChunk(stack, chunk);
    free(chunk);
}

void QORstackDestroy(QORStack* stack) {
    QORStackChunk* c = stack->firstChunk;
    while (c != nullptr) {
        QORStackChunk* next = c->next;
        free(c);
        c = next;
    }
    // Clearing the record makes a second destroy find no chunks. The limits are cleared too, so
    // the stack needs QORstackInit before further use.
    memset(stack, 0, sizeof *stack);
}

void QORstackDestroyGlobalRootStack(QORStack* stack) { QORstackDestroy(stack); }

// ---- Set-up ----------------------------------------------------------------------

int QORstackInit(QORExecutionEnv* ee, QORStack* stack, uint32_t initialSize, uint32_t maxSize,
                 uint32_t minChunkSize, uint32_t frameWords, uint8_t frameType) {
    QOR_ASSERT(frameWords >= QOR_FRAME_HEADER_WORDS);
    memset(stack, 0, sizeof *stack);
    stack->maxSize = maxSize;
    stack->minChunkSize = minChunkSize;
    // This failure leaves no exception pending, whereas the expansion for the frame below asks for
    // one.
    if (QORstackExpand(ee, stack, initialSize, 0, 0) == nullptr)
        return 0;

    QORWord tag = QOR_FRAME_TAG_SAME_CHUNK;
    QORWord* at = stack->chunkStart;
    // Happens when initialSize and minChunkSize are both below frameWords: with 4, 8 and 16 the
    // first chunk has 8 words, and the frame goes into a second chunk of 16.
    if ((uint32_t)(stack->chunkEnd - stack->chunkStart) < frameWords) {
        at = QORstackExpand(ee, stack, frameWords, 1, 0);
        if (at == nullptr) {
            QORstackDestroy(stack);
            return 0;
        }
        tag = QOR_FRAME_TAG_NEW_CHUNK;
    }

    memset(at, 0, (size_t)frameWords * sizeof(QORWord));
    QORFrame* frame = (QORFrame*)at;
    // The null link marks the bottom frame, where frame walks end.
    frame->prevX = QORframeMakeLink(nullptr, tag);
    frame->type = frameType;
    frame->flags = 0;
    frame->topOfStack = at + frameWords;
    frame->method = nullptr;
    stack->currentFrame = frame;
    return 1;
}

int QORstackInitGlobalRootStack(QORExecutionEnv* ee, QORStack* stack, uint32_t initialSize,
                                uint32_t maxSize, uint32_t minChunkSize, uint8_t frameType) {
    // The setting is read once, here; a later change does not affect a stack already set up.
    uint32_t max = QORglobals.unlimitedGCRoots ? (uint32_t)QOR_STACK_UNLIMITED : maxSize;
    // The frame's count and free-list words start clear (QORstackInit zeroes the frame).
    return QORstackInit(ee, stack, initialSize, max, minChunkSize, QOR_JNI_FRAME_WORDS, frameType);
}

// ---- Capacity ----------------------------------------------------------------------

int QORstackEnsureCapacity(QORExecutionEnv* ee, QORStack* stack, uint32_t words) {
    QORWord* top = stack->currentFrame->topOfStack;
    // chunkHolds excludes the end address, so a top exactly at chunkEnd, a full chunk, is admitted
    // separately.
    if (chunkHolds(stack->currentChunk, top) || top == stack->chunkEnd) {
        if ((uint32_t)(stack->chunkEnd - top) >= words)
            return 1;
    }
    QORcsBecomeGCUnsafe(ee);
    // Reserves the chunk without moving the frame or its top. The words must be contiguous: with
    // 10 left and 50 wanted, a chunk of at least 50 is needed, not 40.
    QORWord* data = QORstackExpand(ee, stack, words, 1, 1);
    QORcsBecomeGCSafe(ee);
    return data != nullptr;
}

int QORstackEnsureFrameCapacity(QORExecutionEnv* ee, QORStack* stack, QORJavaFrame* frame,
                                uint32_t words) {
    // Room is measured from the frame's locals, not its top, so words must include what the frame
    // already uses.
    QORWord* base = frame->locals;
    if (chunkHolds(stack->currentChunk, base) && (uint32_t)(stack->chunkEnd - base) >= words)
        return 1;
    // Unlike QORstackEnsureCapacity, this neither switches the GC state nor raises an exception;
    // on 0 the caller must deal with the failure.
    return QORstackExpand(ee, stack, words, 0, 1) != nullptr;
}

// ---- Frame walk --------------------------------------------------------------------

QORStackChunk* QORstackChunkOf(QORStack* stack, const QORWord* p) {
    // An address equal to a chunk's dataEnd belongs to no chunk, so look up frames here, not tops,
    // which may sit at the end.
    for (QORStackChunk* c = stack->firstChunk; c != nullptr; c = c->next) {
        if (chunkHolds(c, p))
            return c;
    }
    return nullptr;
}

void QORstackFrameIterInit(QORStack* stack, QORFrameIterator* iter) {
    iter->frame = stack->currentFrame;
    // This is where the backward search starts, not necessarily the chunk that holds the frame.
    iter->chunk = stack->currentChunk;
}

// Moves to the frame below and returns it, or null at the bottom and on every call after that.
// Chunks are searched only backwards, so an older frame must never lie in a newer chunk than the
// frame above it.
QORFrame* QORstackFrameIterPrev(QORFrameIterator* iter) {
    if (iter->frame == nullptr)
        return nullptr;
    QORFrame* prev = QORframePrev(iter->frame);
    iter->frame = prev;
    if (prev == nullptr)
        return nullptr;
    // Tag 3 links (and the top frame of a stack whose current chunk is newer
    // than the frame) lead into an earlier chunk: step back until it holds prev.
    while (iter->chunk != nullptr && !chunkHolds(iter->chunk, (const QORWord*)prev))
        iter->chunk = iter->chunk->prev;
    QOR_ASSERT_MSG(iter->chunk != nullptr, "frame link leads outside the stack");
    return prev;
}

// ---- Verification -------------------------------------------------------------------

int QORstackVerify(QORStack* stack) {
    uint64_t words = 0;
    bool currentSeen = stack->currentChunk == nullptr;
    QORStackChunk* prev = nullptr;
    for (QORStackChunk* c = stack->firstChunk; c != nullptr; prev = c, c = c->next) {
        // The back-link test also ends the loop on a cyclic list, because a chunk reached a second
        // time cannot match both predecessors.
        if (c->prev != prev || c->dataEnd < QORstackChunkData(c))
            return 0;
        words += chunkWords(c);
        currentSeen |= c == stack->currentChunk;
    }
    if (!currentSeen || words != stack->totalSize)
        return 0;
    if (stack->currentChunk != nullptr && (stack->chunkStart != QORstackChunkData(stack->currentChunk) ||
                                           stack->chunkEnd != stack->currentChunk->dataEnd))
        return 0;
    if (stack->maxSize != QOR_STACK_UNLIMITED && stack->totalSize > stack->maxSize)
        return 0;
    // Runs after the list has been checked, since QORstackChunkOf walks that list for each frame.
    for (QORFrame* f = stack->currentFrame; f != nullptr; f = QORframePrev(f)) {
        if (QORstackChunkOf(stack, (const QORWord*)f) == nullptr)
            return 0;
    }
    return 1;
}

// ---- Native stack -------------------------------------------------------------------

int QORcstackCheckRoom(QORExecutionEnv* ee, size_t bytes, const char* name, int throwIt) {
    (void)name;
    if (QORthreadStackHasRoom(&ee->threadRecord, bytes))
        return 1;
    // With throwIt 0 the caller gets only the result and must back out or raise an error itself.
    if (!throwIt)
        return 0;
    QORthreadRaisePreallocated(ee, QORglobals.stackOverflowErrorCell);
    return 0;
}
