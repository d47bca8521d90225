// Chunked stacks: growth chunk by chunk up to the maximum, reuse of kept
// chunks, frame walks across chunks, the pop rule, transition frames and the
// native-stack check.
#include "tests/unit/support/corefixture.h"

#include "runtime/classblock.h"
#include "gc/scanners.h"
#include "runtime/frames.h"

namespace {

// Pushes a local-root-style frame of `words` words the way runtime code does:
// in the current chunk when it fits, else at the start of a new chunk (tag 3).
QORFrame* pushFrame(QORExecutionEnv* ee, QORStack* s, uint32_t words, int throwIt = 1) {
    // The new frame begins where the current one ends, as long as that place is usable.
    QORWord* at = s->currentFrame->topOfStack;
    QORWord tag = QOR_FRAME_TAG_SAME_CHUNK;
    // The top of the current frame can lie outside the current chunk, and then its distance to
    // chunkEnd means nothing, so this is tested first. The end itself counts as inside because a
    // full chunk has its top there.
    bool inChunk = at >= s->chunkStart && at <= s->chunkEnd;
    // An exact fit stays in the chunk: with 100 words left, a frame of 100 passes and one of 101
    // needs a new chunk.
    if (!inChunk || (uint32_t)(s->chunkEnd - at) < words) {
        // The last argument 0 makes the new chunk current. On failure the function returns before
        // any frame field is written, so the stack keeps its old top frame.
        at = QORstackExpand(ee, s, words, throwIt, 0);
        if (at == nullptr)
            return nullptr;
        tag = QOR_FRAME_TAG_NEW_CHUNK;
    }
    QORFrame* f = (QORFrame*)at;
    // The link packs the address of the previous frame and the tag into one word, so it must be
    // made before currentFrame is replaced.
    f->prevX = QORframeMakeLink(s->currentFrame, tag);
    f->type = QOR_FRAME_LOCAL_ROOT;
    f->flags = 0;
    // The word count includes the frame header, so the next frame starts exactly this many words
    // further on.
    f->topOfStack = at + words;
    f->method = nullptr;
    s->currentFrame = f;
    return f;
}

// Counts the whole list, including chunks that were kept after a pop and lie beyond the current
// one.
int chunkCount(const QORStack* s) {
    int n = 0;
    for (QORStackChunk* c = s->firstChunk; c != nullptr; c = c->next)
        n++;
    return n;
}

// Adds up the data words of each chunk in the list, kept ones included. This must match totalSize,
// the figure held against the maximum.
uint32_t sumOfChunks(const QORStack* s) {
    uint32_t n = 0;
    for (QORStackChunk* c = s->firstChunk; c != nullptr; c = c->next)
        n += (uint32_t)(c->dataEnd - QORstackChunkData(c));
    return n;
}

// Undoes what a StackOverflowError sets, so that later checks of exceptionPending see only new
// errors.
void clearPending(QORExecutionEnv* ee) {
    ee->exceptionPending = 0;
    ee->throwing = 0;
    ee->pendingExceptionCell->ref = 0;
}

struct GrowthCase {
    const char* name;
    // All sizes are in words, not bytes.
    uint32_t initial, max, minChunk, frameWords;
    int framesThatFit;   // frames pushed before the limit is reached
};

class StackGrowth : public CoreTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(StackGrowth, GrowsChunkByChunkUpToItsMaximum) {
    const GrowthCase& c = GetParam();
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, c.initial, c.max, c.minChunk, 4, QOR_FRAME_LOCAL_ROOT), 1);
    int pushed = 0;
    // Pushes until the stack refuses, checking the size and the invariants after each success, so
    // a fault shows at the push that caused it.
    while (pushFrame(ee, &s, c.frameWords) != nullptr) {
        pushed++;
        ASSERT_LE(s.totalSize, c.max);
        ASSERT_EQ(s.totalSize, sumOfChunks(&s));
        ASSERT_EQ(QORstackVerify(&s), 1);
        // Ends the loop if the limit never takes effect.
        ASSERT_LE(pushed, 100000);
    }
    // In the max2000 case the first chunk has 996 words after the initial frame, enough for 9
    // frames, and two chunks of 500 add 5 each, 19 in all; a third would make 2500. In
    // framesOverMinChunk 296 words hold 2 frames, and the remaining 3000 words give 30 chunks of
    // 100.
    EXPECT_EQ(pushed, c.framesThatFit);
    // The failed push left StackOverflowError pending and changed nothing.
    EXPECT_EQ(ee->exceptionPending, 1);
    EXPECT_EQ(ee->pendingExceptionCell->ref, (QORWord)coreFakeErrors().soeObject);
    clearPending(ee);

    // The walk from the top reaches the initial frame across every chunk.
    QORFrameIterator it;
    QORstackFrameIterInit(&s, &it);
    // The iterator starts on the top frame, which is counted here; each step back adds one until
    // the initial frame has no predecessor.
    int frames = 1;
    while (QORstackFrameIterPrev(&it) != nullptr)
        frames++;
    EXPECT_EQ(frames, pushed + 1);
    QORstackDestroy(&s);
}

// Frames of 100 words; the initial frame takes 4 words of the first chunk.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackGrowth,
    ::testing::Values(
        // one chunk of 1000 holds 9 frames after the initial frame; then chunks of 500 hold 5 each
        GrowthCase{"max2000", 1000, 2000, 500, 100, 9 + 5 + 5},
        // the maximum is the first chunk: nothing beyond it
        GrowthCase{"maxIsFirstChunk", 1000, 1000, 500, 100, 9},
        // chunks of 100 words hold exactly one frame each
        GrowthCase{"tinyChunks", 104, 1004, 100, 100, 1 + 9},
        // frames larger than the minimum chunk get chunks of their own size
        GrowthCase{"framesOverMinChunk", 300, 3300, 50, 100, 2 + 30}),
    [](const ::testing::TestParamInfo<GrowthCase>& i) { return std::string(i.param.name); });

TEST_F(CoreTest, UnlimitedStackIsNeverLimited) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, QOR_STACK_UNLIMITED, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    // The first frame fits beside the initial one (4 + 90 of 100 words). After that the space left
    // is too small for 90 words, so each push needs another chunk, and the total passes 180000
    // words without an error.
    for (int i = 0; i < 2000; i++)
        ASSERT_NE(pushFrame(ee, &s, 90), nullptr) << i;
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_GE(s.totalSize, 2000u * 90u);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, GlobalRootStacksHonourUnlimitedGCRoots) {
    QORExecutionEnv* ee = mainEE();
    for (int unlimited = 0; unlimited <= 1; unlimited++) {
        QORglobals.unlimitedGCRoots = unlimited;
        QORStack s;
        ASSERT_EQ(QORstackInitGlobalRootStack(ee, &s, 500, 5000, 30, QOR_FRAME_GLOBAL_ROOT), 1);
        // With the flag set, the requested maximum of 5000 is replaced by the unlimited value;
        // otherwise it is kept.
        EXPECT_EQ(s.maxSize, unlimited ? (uint32_t)QOR_STACK_UNLIMITED : 5000u);
        QORJNIFrame* f = (QORJNIFrame*)s.currentFrame;
        EXPECT_EQ(f->header.type, QOR_FRAME_GLOBAL_ROOT);
        EXPECT_EQ(f->header.method, nullptr);
        EXPECT_EQ(f->liveCount, 0u);
        EXPECT_EQ(f->freeList, 0u);
        // An empty root frame has its top at its first slot, so a scan up to the top finds
        // nothing.
        EXPECT_EQ(f->header.topOfStack, QORjniFrameSlots(f));
        EXPECT_EQ(QORframeTag(&f->header), (QORWord)QOR_FRAME_TAG_SAME_CHUNK);
        // The initial frame has no predecessor, which is what ends a frame walk.
        EXPECT_EQ(QORframePrev(&f->header), nullptr);
        QORstackDestroyGlobalRootStack(&s);
    }
}

TEST_F(CoreTest, InitialFrameGoesToAFurtherChunkWhenTheFirstIsTooSmall) {
    QORStack s;
    // A first chunk of 4 words cannot hold an initial frame of 6. The chunk stays in the list
    // unused and the frame opens a second one, hence the count of 2 and the new-chunk tag.
    ASSERT_EQ(QORstackInit(mainEE(), &s, 4, 100, 4, 6, QOR_FRAME_JNI), 1);
    EXPECT_EQ(chunkCount(&s), 2);
    EXPECT_EQ(QORframeTag(s.currentFrame), (QORWord)QOR_FRAME_TAG_NEW_CHUNK);
    EXPECT_EQ((QORWord*)s.currentFrame, s.chunkStart);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, InitFailsCleanlyWhenTheInitialSizeExceedsTheMaximum) {
    QORStack s;
    EXPECT_EQ(QORstackInit(mainEE(), &s, 200, 100, 50, 4, QOR_FRAME_LOCAL_ROOT), 0);
    // After a failed init the record owns no chunk, so the test ends without destroying it.
    EXPECT_EQ(s.firstChunk, nullptr);
    EXPECT_EQ(mainEE()->exceptionPending, 0); // set-up never throws
}

TEST_F(CoreTest, KeptChunksAreReusedWithoutAllocating) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    // A chunk of 200 words holds one frame of 150, also beside the initial frame. Thirty pushes
    // therefore make 30 chunks, 6000 words, within the maximum and within the array of 64 below.
    ASSERT_EQ(QORstackInit(ee, &s, 200, 10000, 200, 4, QOR_FRAME_LOCAL_ROOT), 1);
    QORFrame* bottom = s.currentFrame;
    for (int i = 0; i < 30; i++)
        ASSERT_NE(pushFrame(ee, &s, 150), nullptr);
    uint32_t total = s.totalSize;
    int chunks = chunkCount(&s);
    QORStackChunk* chunkList[64];
    int n = 0;
    // The addresses are recorded so that reuse can be told from freeing and allocating chunks of
    // the same size.
    for (QORStackChunk* c = s.firstChunk; c != nullptr; c = c->next)
        chunkList[n++] = c;

    for (int round = 0; round < 3; round++) {
        // Popping back to the initial frame makes the first chunk current again but leaves the
        // others linked for the next round.
        while (s.currentFrame != bottom)
            QORframePop(&s);
        EXPECT_EQ(s.currentChunk, s.firstChunk);
        for (int i = 0; i < 30; i++)
            ASSERT_NE(pushFrame(ee, &s, 150), nullptr);
        EXPECT_EQ(s.totalSize, total);
        EXPECT_EQ(chunkCount(&s), chunks);
        int k = 0;
        for (QORStackChunk* c = s.firstChunk; c != nullptr; c = c->next)
            EXPECT_EQ(c, chunkList[k++]);
        EXPECT_EQ(QORstackVerify(&s), 1);
    }
    QORstackDestroy(&s);
}

TEST_F(CoreTest, KeptChunkTooSmallIsFreedAndALargerOneAllocated) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, 10000, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    QORFrame* bottom = s.currentFrame;
    // The first chunk has 96 words left after the initial frame, so 100 words do not fit there.
    ASSERT_NE(pushFrame(ee, &s, 100), nullptr); // second chunk of 100
    EXPECT_EQ(chunkCount(&s), 2);
    EXPECT_EQ(s.totalSize, 200u);
    QORframePop(&s);
    EXPECT_EQ(s.currentFrame, bottom);
    EXPECT_EQ(chunkCount(&s), 2); // kept
    // The kept chunk of 100 cannot hold 400 words. It is freed and its size taken off before the
    // new one is counted, which gives 100 + 400 = 500 and not 600.
    ASSERT_NE(pushFrame(ee, &s, 400), nullptr);
    EXPECT_EQ(chunkCount(&s), 2);   // the small kept chunk was replaced
    EXPECT_EQ(s.totalSize, 500u);
    EXPECT_EQ(sumOfChunks(&s), 500u);
    EXPECT_EQ((uint32_t)(s.chunkEnd - s.chunkStart), 400u);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, ExpandWithoutThrowLeavesNothingPending) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    // With a maximum of 150, a second chunk of 100 would bring the total to 200, so both calls
    // below fail for the same reason.
    ASSERT_EQ(QORstackInit(ee, &s, 100, 150, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    // The fourth argument chooses whether a failure raises the error or only returns null.
    EXPECT_EQ(QORstackExpand(ee, &s, 100, 0, 0), nullptr);
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_EQ(QORstackExpand(ee, &s, 100, 1, 0), nullptr);
    EXPECT_EQ(ee->exceptionPending, 1);
    clearPending(ee);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, ExpandKeepingTheCurrentChunk) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, 1000, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    QORStackChunk* first = s.currentChunk;
    // The last argument 1 links the new chunk behind the current one without switching to it; the
    // caller gets the data address while frames still go to the first chunk.
    QORWord* data = QORstackExpand(ee, &s, 300, 1, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(s.currentChunk, first);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(QORstackChunkData(first->next), data);
    EXPECT_EQ(QORstackChunkOf(&s, data), first->next);
    // The end of a chunk is exclusive: dataEnd is one word past the data and belongs to no chunk.
    EXPECT_EQ(QORstackChunkOf(&s, first->next->dataEnd), nullptr);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, EnsureCapacity) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, 400, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    // 100 words less the 4 of the initial frame leave 96, an exact fit, so no chunk is added.
    EXPECT_EQ(QORstackEnsureCapacity(ee, &s, 96), 1);
    EXPECT_EQ(chunkCount(&s), 1);
    EXPECT_EQ(QORstackEnsureCapacity(ee, &s, 200), 1); // a kept chunk of 200 words is ready
    EXPECT_EQ(chunkCount(&s), 2);
    EXPECT_EQ(s.currentChunk, s.firstChunk);
    // 1000 words exceed the maximum of 400. Unlike the frame version of this call, a failure here
    // leaves the error pending.
    EXPECT_EQ(QORstackEnsureCapacity(ee, &s, 1000), 0);
    EXPECT_EQ(ee->exceptionPending, 1);
    // Raising the error must leave the thread in the GC-safe state again.
    EXPECT_TRUE(QORcsIsGCSafe(ee));
    clearPending(ee);
    QORstackDestroy(&s);
}

// ---- Transition frames and the pop rule ----------------------------------------------

struct TransitionCase {
    uint8_t argsSize;
    unsigned frameWords;
};

class TransitionSize : public CoreTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionSize, SizeAndLayout) {
    const TransitionCase& c = GetParam();
    // The size is 8 fixed words plus the arguments, with room for at least 2: 0, 1 and 2 arguments
    // all give 10, 3 gives 11 and 255 gives 263.
    EXPECT_EQ(QORframeTransitionSize(c.argsSize), c.frameWords);
    QORMethodBlock mb{};
    mb.argsSize = c.argsSize;
    QORExecutionEnv* ee = mainEE();
    QORFrame* below = ee->javaStack.currentFrame;
    QORTransitionFrame* f = QORpushTransitionFrame(ee, &mb);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ee->javaStack.currentFrame, &f->header);
    EXPECT_EQ(f->header.type, QOR_FRAME_TRANSITION);
    EXPECT_EQ(f->header.method, &mb);
    EXPECT_EQ(f->pc, nullptr);
    EXPECT_EQ(f->resumeAfterInvoke, 0u);
    // The frame's own operands start after the 8 fixed words, and the top is there because nothing
    // has been pushed yet.
    EXPECT_EQ(f->header.topOfStack, (QORWord*)f + 8);
    EXPECT_EQ((QORWord*)f, below->topOfStack);
    EXPECT_EQ(QORframePrev(&f->header), below);
    EXPECT_EQ(QORframeTag(&f->header), (QORWord)QOR_FRAME_TAG_SAME_CHUNK);
    QORframePop(&ee->javaStack);
    EXPECT_EQ(ee->javaStack.currentFrame, below);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransitionSize,
                         ::testing::Values(TransitionCase{0, 10}, TransitionCase{1, 10},
                                           TransitionCase{2, 10}, TransitionCase{3, 11},
                                           TransitionCase{7, 15}, TransitionCase{255, 263}));

TEST_F(CoreTest, TransitionFrameThatDoesNotFitBeginsANewChunkAndPopRestoresTheOld) {
    QORExecutionEnv* ee = mainEE();
    QORStack* s = &ee->javaStack;
    QORStackChunk* oldChunk = s->currentChunk;
    // Fill the chunk so that exactly 5 words remain above the top frame.
    uint32_t room = (uint32_t)(s->chunkEnd - s->currentFrame->topOfStack);
    // Makes sure that room - 5 is still large enough to hold the filler's frame header.
    ASSERT_GT(room, 20u);
    ASSERT_NE(pushFrame(ee, s, room - 5), nullptr);
    QORFrame* filler = s->currentFrame;
    QORMethodBlock mb{};
    // Two argument words make a frame of 10, twice the 5 words left in the chunk.
    mb.argsSize = 2;
    QORTransitionFrame* f = QORpushTransitionFrame(ee, &mb);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(s->currentChunk, oldChunk);
    EXPECT_EQ((QORWord*)f, s->chunkStart);
    EXPECT_EQ(QORframeTag(&f->header), (QORWord)QOR_FRAME_TAG_NEW_CHUNK);
    QORframePop(s);
    EXPECT_EQ(s->currentFrame, filler);
    EXPECT_EQ(s->currentChunk, oldChunk);
    // chunkStart and chunkEnd are copies of the current chunk's bounds. The pop must reset them
    // too, or the next push would measure its room in the wrong chunk.
    EXPECT_EQ(s->chunkStart, QORstackChunkData(oldChunk));
    EXPECT_EQ(s->chunkEnd, oldChunk->dataEnd);
    // Removes the filler, because this is the main thread's own Java stack and not a local one.
    QORframePop(s);
}

// A frame whose slot area grew into a newer chunk (its tag turned 2 into 3)
// stays in its own chunk; popping it makes that chunk current again.
TEST_F(CoreTest, PopOfAFrameWhoseSlotsGrewIntoANewChunk) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, 1000, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    QORFrame* bottom = s.currentFrame;
    QORFrame* f = pushFrame(ee, &s, 10);
    ASSERT_NE(f, nullptr);
    QORStackChunk* home = s.currentChunk;
    // The last argument 0 makes the new chunk current although the frame's header stays behind in
    // the first one.
    QORWord* slots = QORstackExpand(ee, &s, 200, 1, 0);
    ASSERT_NE(slots, nullptr);
    f->prevX |= 1; // tag 2 -> 3
    // Header and top now lie in different chunks, so a pop cannot take the current chunk to be the
    // one that holds the frame.
    f->topOfStack = slots + 50;
    EXPECT_NE(s.currentChunk, home);
    QORframePop(&s);
    EXPECT_EQ(s.currentFrame, bottom);
    EXPECT_EQ(s.currentChunk, home);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, FrameHeaderLayout) {
    EXPECT_EQ(QOR_FRAME_TYPE_COUNT, 7);
    // The class-table frame type has no scanner, so code that indexes this table must be ready for
    // a null entry.
    EXPECT_EQ(QORframeScanners[QOR_FRAME_CLASS_TABLE], nullptr);
    struct {
        QORWord tag;
        bool runtimePushed;
    } tags[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    // The alignment keeps the low bits of the address zero, which is where the link stores its tag
    // of 0 to 3.
    alignas(16) QORWord words[8];
    for (auto& t : tags) {
        QORFrame f{};
        f.prevX = QORframeMakeLink((QORFrame*)words, t.tag);
        EXPECT_EQ(QORframePrev(&f), (QORFrame*)words);
        EXPECT_EQ(QORframeTag(&f), t.tag);
        // Tags 2 and 3 mark frames pushed by the runtime, so bit 1 of the tag alone decides this.
        EXPECT_EQ(QORframeIsRuntimePushed(&f), t.runtimePushed);
    }
}

// ---- Native stack ------------------------------------------------------------------------

TEST_F(CoreTest, NativeStackCheck) {
    QORExecutionEnv* ee = mainEE();
    EXPECT_EQ(QORcstackCheckRoom(ee, QOR_STACK_BUDGET(4752), "NativeStackCheck", 1), 1);
    EXPECT_EQ(ee->exceptionPending, 0);
    // More than this thread's stack has left: no room.
    volatile char here = 0;
    // The distance from this local down to the stack limit plus 4096 more bytes, so the request is
    // too large whatever the size of the thread's stack.
    size_t huge = (size_t)((QORWord)&here - ee->threadRecord.stackLimit) + 4096;
    EXPECT_EQ(QORcstackCheckRoom(ee, huge, "NativeStackCheck", 0), 0);
    EXPECT_EQ(ee->exceptionPending, 0);
    // The second round starts with the error already pending and must give the same answer and the
    // same state.
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(QORcstackCheckRoom(ee, huge, "NativeStackCheck", 1), 0);
        EXPECT_EQ(ee->exceptionPending, 1);
        EXPECT_EQ(ee->throwing, 1);
        EXPECT_EQ(ee->pendingExceptionCell->ref, (QORWord)coreFakeErrors().soeObject);
        EXPECT_TRUE(QORcsIsGCSafe(ee));
    }
    clearPending(ee);
}

// Recursion down to the end of the thread's stack stops cleanly.
int recurseUntilNoRoom(QORExecutionEnv* ee, int depth) {
    // The 256 volatile bytes give each call a real footprint, so the recursion uses up the stack
    // within a moderate number of calls.
    volatile char pad[256];
    pad[0] = (char)depth;
    // Tested on entry, before the next call is made. The depth of the call that found no room is
    // handed back through all its callers.
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(4752), "recurseUntilNoRoom", 1))
        return depth;
    int reached = recurseUntilNoRoom(ee, depth + 1);
    pad[1] = pad[0]; // keeps the frame (and the call) from being folded away
    return reached;
}

void deepRecursionBody(QORExecutionEnv* ee, void* arg) {
    *(int*)arg = recurseUntilNoRoom(ee, 0);
    EXPECT_EQ(ee->exceptionPending, 1);
}

TEST_F(CoreTest, RecursionStopsBeforeTheNativeStackEnds) {
    int depth = -1;
    CoreVMThread t;
    t.start(deepRecursionBody, &depth);
    t.join();
    // Shows that the thread really ran with its own environment, so the depth below was measured
    // on its stack.
    EXPECT_EQ(t.attached.load(), 1);
    // Only a low bound, because the true depth depends on the stack size and on how large the
    // compiler makes each frame.
    EXPECT_GT(depth, 10);
}

} // namespace

namespace {

TEST_F(CoreTest, VerifyFindsBrokenInvariants) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, 1000, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    // 150 words do not fit in the 96 left, so the stack has two chunks and its top frame carries
    // the new-chunk tag.
    ASSERT_NE(pushFrame(ee, &s, 150), nullptr);
    EXPECT_EQ(QORstackVerify(&s), 1);
    // Each fault is made alone and undone before the next, so every 0 has a single cause. This one
    // makes the total differ from the sum of the chunks.
    s.totalSize += 1;
    EXPECT_EQ(QORstackVerify(&s), 0);
    s.totalSize -= 1;
    QORWord* end = s.chunkEnd;
    // The cached end no longer agrees with the current chunk's own end.
    s.chunkEnd = end - 1;
    EXPECT_EQ(QORstackVerify(&s), 0);
    s.chunkEnd = end;
    QORWord link = s.currentFrame->prevX;
    alignas(16) static QORWord outside[8];
    // The link is well formed and has the right tag, but points to memory in none of the stack's
    // chunks.
    s.currentFrame->prevX = QORframeMakeLink((QORFrame*)outside, QOR_FRAME_TAG_NEW_CHUNK);
    EXPECT_EQ(QORstackVerify(&s), 0);
    s.currentFrame->prevX = link;
    // Confirms that all faults were undone before the stack is destroyed.
    EXPECT_EQ(QORstackVerify(&s), 1);
    QORstackDestroy(&s);
}

TEST_F(CoreTest, FreeChunkUnlinksAndSubtracts) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 100, 10000, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    ASSERT_NE(QORstackExpand(ee, &s, 200, 1, 1), nullptr);
    ASSERT_NE(QORstackExpand(ee, &s, 300, 1, 1), nullptr); // replaces the kept 200 (too small)
    EXPECT_EQ(chunkCount(&s), 2);
    QORStackChunk* kept = s.firstChunk->next;
    // 100 for the first chunk and 300 for the kept one; the replaced 200 no longer counts.
    EXPECT_EQ(s.totalSize, 400u);
    // Only the kept chunk is freed. The current chunk holds the initial frame and stays in use.
    QORstackFreeChunk(&s, kept);
    EXPECT_EQ(chunkCount(&s), 1);
    EXPECT_EQ(s.totalSize, 100u);
    EXPECT_EQ(s.firstChunk->next, nullptr);
    QORstackDestroy(&s);
    EXPECT_EQ(s.firstChunk, nullptr);
    EXPECT_EQ(s.totalSize, 0u);
}

TEST_F(CoreTest, EnsureFrameCapacityFromTheFramesLocals) {
    QORExecutionEnv* ee = mainEE();
    QORStack s;
    ASSERT_EQ(QORstackInit(ee, &s, 200, 2000, 100, 4, QOR_FRAME_LOCAL_ROOT), 1);
    QORJavaFrame f{};
    // Room is measured from the locals and not from the top of the frame: 200 - 50 = 150. The
    // other fields of this made-up frame stay zero.
    f.locals = s.chunkStart + 50; // 150 words from the locals to the chunk's end
    EXPECT_EQ(QORstackEnsureFrameCapacity(ee, &s, &f, 150), 1);
    EXPECT_EQ(chunkCount(&s), 1);
    // One word over the exact fit. The new chunk is only linked, and the current one stays
    // current.
    EXPECT_EQ(QORstackEnsureFrameCapacity(ee, &s, &f, 151), 1); // a kept chunk is made ready
    EXPECT_EQ(chunkCount(&s), 2);
    EXPECT_EQ(s.currentChunk, s.firstChunk);
    EXPECT_EQ(QORstackEnsureFrameCapacity(ee, &s, &f, 5000), 0); // beyond the maximum, no throw
    EXPECT_EQ(ee->exceptionPending, 0);
    QORstackDestroy(&s);
}

} // namespace
