// Global, weak global and local roots: cells handed out holding null, free
// lists reused first, double frees ignored, stacks growing into a second
// chunk with the frame's link tagged, the scanners reporting exactly the live
// cells of every chunk, the stack maximum, and local-root frames pushed and
// popped with their cells.
#include "gc/scanners.h"
#include "runtime/roots.h"

#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/stacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Callback handed to the scanners: the opaque data pointer carries the vector that receives the
// slot addresses, not the values held in them. Nothing is filtered here, so a slot reported twice
// shows up twice.
void collect(QORWord* slot, void* data) { ((std::vector<QORWord*>*)data)->push_back(slot); }

// Runs one root stack on its own, with a private lock and a zeroed environment instead of the ones
// in QORglobals. A test must call init() before alloc(), release() or scan(), because SetUp only
// zeroes the stack structure.
class RootStackTest : public ::testing::Test {
protected:
    QORExecutionEnv* ee;
    QORStack stack;
    QORSysMutex lock;
    // Backs ee->pendingExceptionCell, so a test can tell that a failed allocation stored no
    // exception.
    QORObjectCell pending;
    QORObjectCell soe;

    void SetUp() override {
        ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        ee->gcSafe = 1;
        pending.ref = 0;
        ee->pendingExceptionCell = &pending;
        memset(&stack, 0, sizeof stack);
        ASSERT_EQ(QORsysMutexInit(&lock, "global roots lock", QOR_LOCK_RANK_globalRootsLock), 1);
    }
    void TearDown() override {
        // The stack goes first, while the lock and the environment it was used with still exist.
        QORstackDestroyGlobalRootStack(&stack);
        QORsysMutexDestroy(&lock);
        free(ee);
    }
    void init(uint32_t initial, uint32_t maximum, uint32_t chunk) {
        ASSERT_EQ(QORstackInitGlobalRootStack(ee, &stack, initial, maximum, chunk, QOR_FRAME_GLOBAL_ROOT), 1);
    }
    QORObjectCell* alloc() { return QORgcRootStackAlloc(ee, &stack, &lock); }
    void release(QORObjectCell* c) { QORgcRootStackFree(ee, &stack, &lock, c); }
    // Runs the global-root scanner over the current frame and returns the slots in the order they
    // are reported. The scan starts in the chunk holding the newest cell and works down to the
    // older ones.
    std::vector<QORWord*> scan() {
        std::vector<QORWord*> seen;
        // topOfStack is one past the last used word. When a chunk is exactly full, that address is
        // already the chunk's end, so the lookup goes by the word below it.
        QORStackChunk* chunk = QORstackChunkOf(&stack, stack.currentFrame->topOfStack - 1);
        QORgcGlobalRootFrameScanner(ee, stack.currentFrame, chunk, collect, &seen, nullptr);
        return seen;
    }
};

} // namespace

TEST_F(RootStackTest, CellsStartNullAndFreedCellsAreReusedFirst) {
    init(500, 50000, 500);
    QORObjectCell* a = alloc();
    QORObjectCell* b = alloc();
    QORObjectCell* c = alloc();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->ref, 0u);
    // A cell is one word, and fresh cells are taken upwards from the frame's top.
    EXPECT_EQ((QORWord*)b, (QORWord*)a + 1);
    EXPECT_EQ(QORgcRootStackLiveCount(&stack), 3);
    // These values have bit 0 clear, so the check on b below can pass only if release() itself has
    // rewritten the cell.
    a->ref = 0x1000;
    b->ref = 0x2000;
    c->ref = 0x3000;
    release(b);
    EXPECT_EQ(QORgcRootStackLiveCount(&stack), 2);
    EXPECT_EQ(b->ref & 1, 1u) << "a free cell carries bit 0";
    release(b); // ignored
    // The second release of b must change neither the count nor the free list. Were b linked
    // twice, two later allocations would be given the same cell.
    EXPECT_EQ(QORgcRootStackLiveCount(&stack), 2);
    release(a);
    // Last freed first: a, then b; both hold null when handed out again.
    QORObjectCell* again1 = alloc();
    QORObjectCell* again2 = alloc();
    EXPECT_EQ(again1, a);
    EXPECT_EQ(again2, b);
    EXPECT_EQ(again1->ref, 0u);
    EXPECT_EQ(again2->ref, 0u);
    QORObjectCell* fresh = alloc();
    EXPECT_EQ((QORWord*)fresh, (QORWord*)c + 1) << "free list empty: the frame's top";
    // Three cells, less two freed, plus three handed out again or new: a, b, c and fresh.
    EXPECT_EQ(QORgcRootStackLiveCount(&stack), 4);
}

TEST_F(RootStackTest, GrowsIntoASecondChunkAndScansBoth) {
    init(500, 50000, 500);
    // Kept from before any growth, so the fill loop compares with the end of the first chunk
    // whatever stack.chunkEnd holds later.
    QORWord* firstChunkEnd = stack.chunkEnd;
    QORFrame* frame = stack.currentFrame;
    EXPECT_EQ(frame->prevX & QOR_FRAME_TAG_MASK, (QORWord)QOR_FRAME_TAG_SAME_CHUNK);
    std::vector<QORObjectCell*> cells;
    // Fill the first chunk exactly, then one more.
    while (stack.currentFrame->topOfStack < firstChunkEnd) {
        cells.push_back(alloc());
        ASSERT_NE(cells.back(), nullptr);
    }
    // A chunk filled to its last word is still one chunk. The tag changes only when a cell has to
    // go into the next one.
    EXPECT_EQ(frame->prevX & QOR_FRAME_TAG_MASK, (QORWord)QOR_FRAME_TAG_SAME_CHUNK);
    QORObjectCell* spill = alloc();
    ASSERT_NE(spill, nullptr);
    cells.push_back(spill);
    EXPECT_EQ(QORstackChunkOf(&stack, (QORWord*)spill), stack.currentChunk);
    EXPECT_NE(stack.currentChunk, stack.firstChunk) << "the cell lives in a second chunk";
    EXPECT_EQ(frame->prevX & QOR_FRAME_TAG_MASK, (QORWord)QOR_FRAME_TAG_NEW_CHUNK);
    // The tag shares the low bits of prevX with the link. This is the stack's first frame, so once
    // the tag is masked off the link must read as null.
    EXPECT_EQ(QORframePrev(frame), nullptr) << "the tag does not disturb the link";
    // A second cell in the new chunk lets the test free the last one and still keep spill live
    // there.
    cells.push_back(alloc());

    // Give every cell a value, free a few (one in each chunk) and scan.
    for (size_t i = 0; i < cells.size(); i++)
        cells[i]->ref = 0x10000 + 8 * i;
    cells[3]->ref = 0; // live but null: not reported
    // Index 5 lies in the first chunk and the last cell in the second, so the scanner has a free
    // cell to skip in both. The values stored above are multiples of 8, so no live cell looks free
    // through bit 0.
    release(cells[5]);
    release(cells.back());
    std::vector<QORWord*> seen = scan();
    // Indices 3 (null), 5 and the last (both freed) are left out; what remains has to match
    // exactly, so a missing slot fails as surely as an extra one.
    std::set<QORWord*> want;
    for (size_t i = 0; i < cells.size(); i++)
        if (i != 3 && i != 5 && i != cells.size() - 1)
            want.insert((QORWord*)cells[i]);
    std::set<QORWord*> got(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), got.size()) << "each cell once";
    EXPECT_EQ(got, want);
    // Top-down order: the newest cell first.
    EXPECT_EQ(seen.front(), (QORWord*)cells[cells.size() - 2]);
}

// With an initial size of 40, a maximum of 60 and chunks of 20, allocation has to stop by itself.
// The loop would not end if the maximum were ignored.
TEST_F(RootStackTest, MaximumReachedReturnsNullWithoutException) {
    init(40, 60, 20);
    int n = 0;
    while (alloc() != nullptr)
        n++;
    // The bounds allow 34 to 60 cells. The exact number depends on how header words and chunk
    // growth count against the maximum, so the test does not fix it.
    EXPECT_GT(n, 40 - 6 - 1);
    EXPECT_LE(n, 60);
    // A null return is the only sign of the limit; callers cannot rely on a pending exception.
    EXPECT_EQ(ee->exceptionPending, 0);
    EXPECT_EQ(pending.ref, 0u);
    // A freed cell is still handed out again at the maximum.
    QORObjectCell* c = (QORObjectCell*)((QORWord*)stack.currentFrame + QOR_JNI_FRAME_WORDS);
    // c is the frame's first cell, directly after its header words. Freeing it leaves the stack at
    // its maximum, so the next alloc() can succeed only through the free list.
    release(c);
    EXPECT_EQ(alloc(), c);
}

TEST_F(RootStackTest, UnlimitedRootsPassTheUsualMaximum) {
    QORglobals.unlimitedGCRoots = 1;
    init(500, 500, 500);
    // Cleared before the first allocation: the 2000 cells below pass the maximum of 500 because
    // init() took the setting in, not because the flag is still on. It also keeps the global from
    // affecting later tests.
    QORglobals.unlimitedGCRoots = 0;
    for (int i = 0; i < 2000; i++)
        ASSERT_NE(alloc(), nullptr) << i;
}

// Checks that the allocators and releasers act on their own stacks in QORglobals. The five stacks
// share three locks: class and class loader roots use classTableLock, and protection domain roots
// use globalRootsLock along with the plain global roots.
TEST(GlobalRoots, FiveStacksOfTheGlobalState) {
    QORExecutionEnv* ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    ee->gcSafe = 1;
    struct Stack {
        QORStack* stack;
        QORSysMutex* lock;
        QORObjectCell* (*alloc)(QORExecutionEnv*);
        void (*release)(QORExecutionEnv*, QORObjectCell*);
    } stacks[] = {
        {&QORglobals.globalRoots, &QORglobals.globalRootsLock, QORglobalRootAlloc, QORglobalRootFree},
        {&QORglobals.weakGlobalRoots, &QORglobals.weakGlobalRootsLock, QORweakGlobalRootAlloc, QORweakGlobalRootFree},
        {&QORglobals.classGlobalRoots, &QORglobals.classTableLock, QORclassGlobalRootAlloc, QORclassGlobalRootFree},
        {&QORglobals.classLoaderGlobalRoots, &QORglobals.classTableLock, QORclassLoaderGlobalRootAlloc,
         QORclassLoaderGlobalRootFree},
        {&QORglobals.protectionDomainGlobalRoots, &QORglobals.globalRootsLock, QORprotectionDomainGlobalRootAlloc,
         QORprotectionDomainGlobalRootFree},
    };
    ASSERT_EQ(QORsysMutexInit(&QORglobals.globalRootsLock, "global roots lock", QOR_LOCK_RANK_globalRootsLock), 1);
    ASSERT_EQ(QORsysMutexInit(&QORglobals.weakGlobalRootsLock, "weak global roots lock",
                              QOR_LOCK_RANK_weakGlobalRootsLock), 1);
    ASSERT_EQ(QORsysMutexInit(&QORglobals.classTableLock, "class table lock", QOR_LOCK_RANK_classTableLock), 1);
    for (Stack& s : stacks)
        ASSERT_EQ(QORstackInitGlobalRootStack(ee, s.stack, 500, 50000, 500, QOR_FRAME_GLOBAL_ROOT), 1);
    // Each allocator uses its own stack: cells come from distinct frames.
    std::vector<QORObjectCell*> first;
    for (Stack& s : stacks) {
        QORObjectCell* c = s.alloc(ee);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ref, 0u);
        // The first cell sits right behind the frame header of that row's own stack, which an
        // allocator working on another row's stack could not satisfy.
        EXPECT_EQ((QORWord*)c, (QORWord*)s.stack->currentFrame + QOR_JNI_FRAME_WORDS);
        EXPECT_EQ(QORgcRootStackLiveCount(s.stack), 1);
        // Non-null with bit 0 clear, so the scanner takes it for a live root.
        c->ref = 0x4440;
        first.push_back(c);
    }
    // A weak root is scanned only through its own stack.
    std::vector<QORWord*> weakSeen;
    // One cell has been allocated, so the current chunk is the one holding it and no lookup from
    // topOfStack is needed.
    QORgcGlobalRootFrameScanner(ee, QORglobals.weakGlobalRoots.currentFrame, QORglobals.weakGlobalRoots.currentChunk,
                                collect, &weakSeen, nullptr);
    ASSERT_EQ(weakSeen.size(), 1u);
    // Index 1 follows the row order of stacks[], where the weak roots come second.
    EXPECT_EQ(weakSeen[0], (QORWord*)first[1]);
    for (size_t i = 0; i < 5; i++) {
        stacks[i].release(ee, first[i]);
        EXPECT_EQ(QORgcRootStackLiveCount(stacks[i].stack), 0);
        EXPECT_EQ(stacks[i].alloc(ee), first[i]) << "freed cell reused";
    }
    for (Stack& s : stacks)
        QORstackDestroyGlobalRootStack(s.stack);
    // The locks are destroyed after all five stacks, since two of them serve more than one stack.
    QORsysMutexDestroy(&QORglobals.globalRootsLock);
    QORsysMutexDestroy(&QORglobals.weakGlobalRootsLock);
    QORsysMutexDestroy(&QORglobals.classTableLock);
    free(ee);
}

// ---- Local roots ---------------------------------------------------------------------

namespace {

// Works on the local-root stack embedded in the environment, because pushing a frame past the
// maximum raises through that environment. The StackOverflowError cell in QORglobals is replaced
// during a test so the raised reference can be recognised.
class LocalRootTest : public ::testing::Test {
protected:
    QORExecutionEnv* ee;
    // Points into ee, so it has no lifetime of its own.
    QORStack* stack;
    QORObjectCell pending;
    QORObjectCell soe;
    QORObjectCell* savedSoe;

    void SetUp() override {
        ee = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        ee->gcSafe = 1;
        pending.ref = 0;
        ee->pendingExceptionCell = &pending;
        stack = &ee->localRootStack;
        ASSERT_EQ(QORstackInit(ee, stack, QOR_EE_LOCALROOTS_INITIAL, QOR_EE_LOCALROOTS_MAX, QOR_EE_LOCALROOTS_CHUNK,
                               QOR_LOCAL_ROOT_FRAME_WORDS, QOR_FRAME_LOCAL_ROOT),
                  1);
        soe.ref = 0x5150; // stands for the preallocated StackOverflowError
        savedSoe = QORglobals.stackOverflowErrorCell;
        QORglobals.stackOverflowErrorCell = &soe;
    }
    void TearDown() override {
        // soe is a member of the fixture and goes away with it, so the global must stop pointing
        // at it.
        QORglobals.stackOverflowErrorCell = savedSoe;
        // Has to come before free(ee), which releases the memory the stack structure lies in.
        QORstackDestroy(stack);
        free(ee);
    }
    // Frames are pushed in GC-unsafe state, while the tests otherwise run GC-safe, so the flag is
    // switched just around the call. Returns null when the frame does not fit.
    QORLocalRootFrame* push() {
        ee->gcSafe = 0;
        QORLocalRootFrame* f = QORlocalRootPushFrame(ee, stack);
        ee->gcSafe = 1;
        return f;
    }
    void pop() {
        ee->gcSafe = 0;
        QORlocalRootPopFrame(ee, stack);
        ee->gcSafe = 1;
    }
    std::vector<QORWord*> scan(QORLocalRootFrame* f) {
        std::vector<QORWord*> seen;
        QORStackChunk* chunk = QORstackChunkOf(stack, f->header.topOfStack - 1);
        QORgcLocalRootFrameScanner(ee, &f->header, chunk, collect, &seen, nullptr);
        return seen;
    }
};

} // namespace

TEST_F(LocalRootTest, FramesPushedAndPoppedWithTheirCells) {
    // QORstackInit leaves a frame of its own on the stack; it is what the first push links to and
    // what the last pop must bring back.
    QORFrame* base = stack->currentFrame;
    QORLocalRootFrame* f = push();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(stack->currentFrame, &f->header);
    EXPECT_EQ(f->header.type, QOR_FRAME_LOCAL_ROOT);
    EXPECT_EQ(f->header.flags, 0);
    EXPECT_EQ(f->header.method, nullptr);
    EXPECT_EQ(QORframePrev(&f->header), base);
    EXPECT_EQ(QORframeTag(&f->header), (QORWord)QOR_FRAME_TAG_SAME_CHUNK);
    // An empty frame ends right after its header words. Its cells follow from there, which is why
    // a equals QORlocalRootFrameSlots(f).
    EXPECT_EQ(f->header.topOfStack, (QORWord*)f + QOR_LOCAL_ROOT_FRAME_WORDS);
    QORObjectCell* a = QORlocalRootAlloc(ee, stack, f);
    QORObjectCell* b = QORlocalRootAlloc(ee, stack, f);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ref, 0u);
    EXPECT_EQ((QORWord*)a, QORlocalRootFrameSlots(f));
    EXPECT_EQ((QORWord*)b, (QORWord*)a + 1);
    a->ref = 0x1230;
    std::vector<QORWord*> seen = scan(f);
    ASSERT_EQ(seen.size(), 1u) << "null cells are not reported";
    EXPECT_EQ(seen[0], (QORWord*)a);

    // A nested frame, allocated from a GC-unsafe caller.
    QORLocalRootFrame* g = push();
    ASSERT_NE(g, nullptr);
    // The new frame starts at the old frame's top, the word after b. So f cannot take more cells
    // in place while g is above it.
    EXPECT_EQ((QORWord*)g, (QORWord*)b + 1);
    ee->gcSafe = 0;
    QORObjectCell* c = QORlocalRootAllocFromSafe(ee, stack, g);
    EXPECT_EQ(ee->gcSafe, 0) << "returns GC-unsafe";
    ee->gcSafe = 1;
    ASSERT_NE(c, nullptr);
    // c goes away with its frame; it is not freed on its own.
    pop();
    EXPECT_EQ(stack->currentFrame, &f->header);
    pop();
    EXPECT_EQ(stack->currentFrame, base);
}

TEST_F(LocalRootTest, MaximumMakesAllocationFailAndPushRaise) {
    QORLocalRootFrame* f = push();
    ASSERT_NE(f, nullptr);
    std::vector<QORObjectCell*> cells;
    for (;;) {
        QORObjectCell* c = QORlocalRootAlloc(ee, stack, f);
        if (c == nullptr)
            break;
        // Distinct non-null values with bit 0 clear (0x8000, 0x8008 and so on), so the scanner has
        // to report all of these cells.
        c->ref = 0x8000 + 8 * cells.size();
        cells.push_back(c);
        // Ends the loop if the stack fails to enforce its maximum.
        ASSERT_LT(cells.size(), 100u);
    }
    EXPECT_EQ(ee->exceptionPending, 0) << "a failed local-root allocation raises nothing";
    EXPECT_LE(stack->totalSize, (uint32_t)QOR_EE_LOCALROOTS_MAX);
    // The cells continue in later chunks: the frame's link says so, and the
    // scanner reports every one of them once.
    EXPECT_EQ(f->header.prevX & 1, 1u);
    std::vector<QORWord*> seen = scan(f);
    EXPECT_EQ(seen.size(), cells.size());
    std::set<QORWord*> got(seen.begin(), seen.end());
    for (QORObjectCell* c : cells)
        EXPECT_TRUE(got.count((QORWord*)c));
    // The next frame cannot be pushed.
    EXPECT_EQ(push(), nullptr);
    // Unlike a cell allocation, a failed push raises: the reference from stackOverflowErrorCell
    // ends up in the pending cell.
    EXPECT_EQ(ee->exceptionPending, 1);
    EXPECT_EQ(pending.ref, soe.ref);
}
