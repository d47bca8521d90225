// The code cache: start-up with the glue block, thresholds, allocation,
// commit with and without a remainder, coalescing and the mark, reclaim with
// ageing and decompilation, and a tiny cache that forces reclaim again and
// again.
#include "fixture.h"

#include <string>

std::vector<QORMethodBlock*> CodeCacheTest::decompiled;

#if QOR_TARGET_ARM
// Labels at the two ends of the assembled glue. They are declared as arrays so that their names
// give addresses, and the difference of the two is the glue's length in bytes.
extern "C" const uint8_t QORCCMcodeCacheCopyStart[], QORCCMcodeCacheCopyEnd[];
#endif

namespace {

// Bytes in a machine word. Commit adds one such word behind the code, which is why a buffer's end
// lies one word before the end of its block.
constexpr QORWord W = sizeof(QORWord);

TEST(CodeCacheThresholds, Table) {
    struct { int32_t size, upper, lower; uint32_t upperBytes, lowerBytes; int32_t lowerAfter; } cases[] = {
        {524288, 95, -1, 498073, 471859, 90},
        {524288, 80, 50, 419430, 262144, 50},
        {4096, 100, -1, 4096, 3891, 95},
        {1000, 10, -1, 100, 90, 9},
    };
    for (auto& c : cases) {
        QORJITGlobals jit;
        memset(&jit, 0, sizeof jit);
        jit.codeCacheSize = c.size;
        jit.upperCodeCacheThreshold = c.upper;
        jit.lowerCodeCacheThreshold = c.lower;
        EXPECT_EQ(QORJITcodeCacheComputeThresholds(&jit), 1);
        EXPECT_EQ(jit.upperThresholdBytes, c.upperBytes) << c.size << " " << c.upper;
        EXPECT_EQ(jit.lowerThresholdBytes, c.lowerBytes) << c.size << " " << c.upper;
        EXPECT_EQ(jit.lowerCodeCacheThreshold, c.lowerAfter);
    }
}

TEST_F(CodeCacheTest, StartUpHasTheGlueBlockAndOneFreeBlock) {
    makeCache(8192);
    QORJITCodeBlock* glue = (QORJITCodeBlock*)jit.cacheStart;
    EXPECT_EQ(QORJITcodeBlockTag(glue), QOR_JIT_BLOCK_GLUE);
    EXPECT_EQ(jit.compiledAreaStart, jit.cacheStart + QORJITcodeBlockSize(glue));
    // The glue's code starts behind its block head, so copied glue addresses are relative to this
    // point and not to cacheStart.
    EXPECT_EQ(jit.glueCopy, jit.cacheStart + QOR_JIT_BLOCK_HEAD);
    EXPECT_EQ(jit.freeList, jit.compiledAreaStart);
    EXPECT_EQ(jit.mark, jit.compiledAreaStart);
    EXPECT_EQ(jit.largestFree, 8192u);  // the whole cache was free before the glue copy
    // A minimum starts at the largest possible value, so that a later reclaim can lower it.
    EXPECT_EQ(jit.lowestUsageAfterReclaim, 8192u);
    // The glue counts as used space from the start, so usage never begins at zero.
    EXPECT_EQ(jit.bytesInUse, QORJITcodeBlockSize(glue));
#if QOR_TARGET_ARM
    size_t glueSize = (size_t)(QORCCMcodeCacheCopyEnd - QORCCMcodeCacheCopyStart);
    EXPECT_EQ(memcmp((void*)jit.glueCopy, QORCCMcodeCacheCopyStart, glueSize), 0);
    // The block must hold the head, the glue and a tail word. It may be larger because block sizes
    // are aligned.
    EXPECT_GE(QORJITcodeBlockSize(glue), QOR_JIT_BLOCK_HEAD + glueSize + W);
#endif
    checkInvariants();

    // Both ranges include their start and exclude their end. The byte before compiledAreaStart is
    // still glue, compiledAreaStart itself is already compiled code, and cacheEnd belongs to
    // neither.
    struct { QORWord pc; int compiled, glue; } pcs[] = {
        {jit.cacheStart - 1, 0, 0},
        {jit.cacheStart, 0, 1},
        {jit.compiledAreaStart - 1, 0, 1},
        {jit.compiledAreaStart, 1, 0},
        {jit.cacheEnd - 1, 1, 0},
        {jit.cacheEnd, 0, 0},
    };
    for (auto& c : pcs) {
        EXPECT_EQ(QORJITisCompiledCodePc(c.pc), c.compiled) << c.pc - jit.cacheStart;
        EXPECT_EQ(QORJITisCopiedGluePc(c.pc), c.glue) << c.pc - jit.cacheStart;
    }
    QORJITcodeCacheDestroy(&jit);
    EXPECT_EQ(jit.cacheStart, 0u);
    // The query takes no globals argument, so destroying the cache must also withdraw the range
    // that the query consults.
    EXPECT_EQ(QORJITisCompiledCodePc(jit.compiledAreaStart), 0);
}

TEST_F(CodeCacheTest, GluePatchSitesMoveIntoTheCopy) {
    // The globals are filled in by hand here, because the patch sites have to be in place before
    // QORJITcodeCacheInit runs.
    memset(&jit, 0, sizeof jit);
    jit.codeCacheSize = 4096;
    jit.maxCompiledMethodSize = 65535;
    jit.upperCodeCacheThreshold = 95;
    jit.lowerCodeCacheThreshold = -1;
    static uint8_t elsewhere[8];
    // A zero site is an unused entry and has to stay zero. Relocating it would turn it into a
    // bogus address.
    jit.gluePatches[0].site = 0;
    jit.gluePatches[1].site = (QORWord)elsewhere;
    ASSERT_EQ(QORJITcodeCacheInit(ee, &jit), 1);
    EXPECT_EQ(jit.gluePatches[0].site, 0u);
    EXPECT_EQ(jit.gluePatches[1].site, (QORWord)elsewhere);  // not in the glue: left alone
}

// A remainder can become a free block of its own only if it reaches QOR_JIT_BLOCK_MIN. One
// alignment step below that, it stays inside the method's block as slack. The cases sit on both
// sides of this limit and at an exact fit.
TEST_F(CodeCacheTest, CommitKeepsASmallRemainderAndFreesALargerOne) {
    // remainder: what is left of the free block after the used part.
    struct { QORWord remainder; bool split; } cases[] = {
        {QOR_JIT_BLOCK_MIN - QOR_JIT_BLOCK_ALIGN, false},
        {QOR_JIT_BLOCK_MIN, true},
        {QOR_JIT_BLOCK_MIN + QOR_JIT_BLOCK_ALIGN, true},
        {0, false},
    };
    for (auto& c : cases) {
        makeCache(4096);
        // Right after start-up the one free block covers everything above the glue, so this is
        // also the size of the block the buffer will get.
        QORWord all = jit.cacheEnd - jit.compiledAreaStart;
        BufferContext bc(ee, 4);
        QORJITContext& buf = bc.c;
        ASSERT_EQ(allocateBuffer(&buf, 0), QOR_JIT_ERROR_NONE);
        ASSERT_EQ((QORWord)buf.codeBlock, jit.compiledAreaStart);
        EXPECT_EQ(QORJITcodeBlockTag(buf.codeBlock), QOR_JIT_BLOCK_TAKEN);
        // While taken, a block's link holds its own address negated, so address plus link wraps to
        // zero. It is not a list pointer in this state, and a free-list walk must not follow it.
        EXPECT_EQ(buf.codeBlock->link, (QORWord)0 - (QORWord)buf.codeBlock);
        EXPECT_EQ(buf.writePointer, (uint8_t*)buf.codeBlock + QOR_JIT_BLOCK_HEAD);
        // The buffer takes the entire free block, less the word kept back for the tail that commit
        // adds.
        EXPECT_EQ(buf.bufferEnd, (uint8_t*)buf.codeBlock + all - W);
        EXPECT_EQ(jit.freeList, 0u);
        // used = the write pointer plus the tail word.
        QORWord used = all - c.remainder;
        // Emission is simulated by moving the write pointer. It stops one word early because
        // commit adds the tail word, which brings the total to exactly used.
        buf.writePointer = (uint8_t*)buf.codeBlock + used - W;
        // The logical pc is the write pointer's distance from bufferStart. Both must move
        // together, since commit advances the pc from the value it finds.
        buf.logicalPc = (uint32_t)(buf.writePointer - buf.bufferStart);
        uint32_t pcBefore = buf.logicalPc;
        QORJITcodeCacheCommit(&buf);
        EXPECT_EQ(buf.logicalPc, pcBefore + (uint32_t)W);
        EXPECT_EQ(QORJITcodeBlockTag(buf.codeBlock), QOR_JIT_BLOCK_METHOD);
        QORWord kept = QORJITcodeBlockSize(buf.codeBlock);
        if (c.split) {
            EXPECT_EQ(kept, used) << c.remainder;
            QORJITCodeBlock* rest = (QORJITCodeBlock*)((QORWord)buf.codeBlock + used);
            EXPECT_EQ((QORWord)rest, jit.freeList);
            EXPECT_EQ(QORJITcodeBlockSize(rest), c.remainder);
            EXPECT_EQ(QORJITcodeBlockTag(rest), QOR_JIT_BLOCK_FREE);
        } else {
            // Without a split the method owns the slack too. The sizes of neighbouring blocks
            // still add up to the whole area, which is what lets a walk step from block to block.
            EXPECT_EQ(kept, all) << c.remainder;
            EXPECT_EQ(jit.freeList, 0u);
        }
        // A round trip: the header address stored in the block as an offset must come back as the
        // same address.
        QORJITcodeBlockSetHeaderOffset(buf.codeBlock, (uint8_t*)buf.codeBlock + 24);
        EXPECT_EQ(QORJITcodeBlockMethodHeader(buf.codeBlock), (uint8_t*)buf.codeBlock + 24);
        checkInvariants();
        // The second argument is 1 for a committed method block. The tests pass 0 for a buffer
        // that is given back without a commit.
        QORJITcodeCacheFree(buf.codeBlock, 1);
        checkInvariants();
        // Freeing merges the method with the split-off rest, if there was one, so each case ends
        // with a single free block again.
        EXPECT_EQ(jit.freeList, jit.compiledAreaStart);
        QORJITcodeCacheDestroy(&jit);
    }
}

// Three adjacent methods are freed in the order middle, first, last. This covers a block with no
// free neighbour, one with a free block above it, and one with free blocks on both sides.
TEST_F(CodeCacheTest, FreeingCoalescesWithNeighboursButNotWithTheGlue) {
    makeCache(8192);
    QORJITCodeBlock* a = install(&methods.m[0], 200);
    QORJITCodeBlock* b = install(&methods.m[1], 200);
    QORJITCodeBlock* c = install(&methods.m[2], 200);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ((QORWord)a, jit.compiledAreaStart);
    EXPECT_EQ((QORWord)b, (QORWord)a + QORJITcodeBlockSize(a));
    EXPECT_EQ((QORWord)c, (QORWord)b + QORJITcodeBlockSize(b));
    QORWord tail = (QORWord)c + QORJITcodeBlockSize(c);
    checkInvariants();

    QORJITcodeCacheFree(b, 1);  // between two methods: stays alone
    // The free list is in address order: b lies below the free tail of the cache, so it becomes
    // the head.
    EXPECT_EQ(jit.freeList, (QORWord)b);
    EXPECT_EQ(QORJITcodeBlockTag(b), QOR_JIT_BLOCK_FREE);
    // The next sweep resumes at the block after the freed one, so the resume point is a real block
    // start. If it stayed inside a merged block, the sweep would read code as a block head.
    EXPECT_EQ(jit.sweepResume, (QORWord)c);
    checkInvariants();

    QORJITcodeCacheFree(a, 1);  // right above the glue: takes b, not the glue
    EXPECT_EQ(jit.freeList, (QORWord)a);
    EXPECT_EQ((QORWord)a + QORJITcodeBlockSize(a), (QORWord)c);
    EXPECT_EQ(QORJITcodeBlockTag((QORJITCodeBlock*)jit.cacheStart), QOR_JIT_BLOCK_GLUE);
    checkInvariants();

    // Cleared so that the check below proves that freeing itself raises largestFree to the size of
    // the merged block.
    jit.largestFree = 0;
    QORJITcodeCacheFree(c, 1);  // both neighbours free: one block to the end
    EXPECT_EQ(jit.freeList, (QORWord)a);
    EXPECT_EQ((QORWord)a + QORJITcodeBlockSize(a), jit.cacheEnd);
    EXPECT_EQ(((QORJITCodeBlock*)jit.freeList)->link, 0u);
    EXPECT_EQ(jit.largestFree, (uint32_t)(jit.cacheEnd - (QORWord)a));
    // There is no block at cacheEnd to resume at, so the resume point wraps to the mark, the
    // lowest place a sweep may start.
    EXPECT_EQ(jit.sweepResume, jit.mark);  // the merged block ends the cache
    (void)tail;
    checkInvariants();
}

TEST_F(CodeCacheTest, TheMarkStaysOnABlockWhenItsBlockMerges) {
    makeCache(8192);
    QORJITCodeBlock* a = install(&methods.m[0], 200);
    QORJITCodeBlock* b = install(&methods.m[1], 200);
    QORJITCodeBlock* c = install(&methods.m[2], 200);
    ASSERT_TRUE(a && b && c);
    QORJITcodeCacheFree(b, 1);
    QORJITcodeCacheMark();  // the first free block is b
    // The mark moves to the first free block. What lies below it, here method a, is out of reach
    // for reclaim.
    EXPECT_EQ(jit.mark, (QORWord)b);
    // The resume point may not lie below the mark, or the next sweep would visit protected blocks.
    EXPECT_GE(jit.sweepResume, jit.mark);
    QORJITcodeCacheFree(a, 1);  // a absorbs b: the mark moves down to a
    // After the merge, b's old address is in the middle of a block. The mark has to move to the
    // start of the merged block to remain a valid place to begin a sweep.
    EXPECT_EQ(jit.mark, (QORWord)a);
    checkInvariants();
    QORJITcodeCacheFree(c, 1);
    QORJITcodeCacheMark();
    EXPECT_EQ(jit.mark, (QORWord)a);
    checkInvariants();
    // Nothing free (the buffer took the last block): the mark goes to the cache end.
    BufferContext bc(ee, 4);
    QORJITContext& buf = bc.c;
    // After c was freed the whole area is one free block, and an uncommitted buffer takes all of
    // it, which leaves the free list empty.
    ASSERT_EQ(allocateBuffer(&buf, 0), QOR_JIT_ERROR_NONE);
    EXPECT_EQ(jit.freeList, 0u);
    QORJITcodeCacheMark();
    EXPECT_EQ(jit.mark, jit.cacheEnd);
    EXPECT_EQ(jit.sweepResume, jit.cacheEnd);
    QORJITcodeCacheFree(buf.codeBlock, 0);
    checkInvariants();
}

TEST_F(CodeCacheTest, SizeLimitsAndFullCache) {
    makeCache(4096, 0);
    int r = 0;
    EXPECT_EQ(install(&methods.m[0], 16, 20000, &r), nullptr);
    EXPECT_EQ(r, QOR_JIT_ERROR_NEVER);  // too big, no inlining in use
    // Too big: the text goes with the error; while inlining it is the
    // size-limit error that retries with less inlining, else "never".
    struct { int32_t maxSize; uint32_t bytecode; int32_t tables, deepest, error; const char* text; } tooBig[] = {
        {65535, 20000, 0, -1, QOR_JIT_ERROR_NEVER, "Method is too big: estimated size=120092 allowed=65535"},
        {65535, 20000, 0, 2, QOR_JIT_ERROR_LIMIT, "Method is too big: estimated size=120092 allowed=65535"},
        {70000, 11000, 0, 0, QOR_JIT_ERROR_NEVER, "Method is too big: estimated size=66092 allowed=65535"},
        {999, 100, 301, 1, QOR_JIT_ERROR_LIMIT, "Method is too big: estimated size=1000 allowed=999"},  // rounded up
    };
    for (auto& k : tooBig) {
        jit.maxCompiledMethodSize = k.maxSize;
        BufferContext bc(ee, k.bytecode);
        // Only a depth above 0 means that something was inlined. Depths -1 and 0 therefore give
        // the final error, while 1 and 2 give the one that can be retried.
        bc.c.deepestInlining = k.deepest;
        bc.c.inliningDepthLimit = 4;
        EXPECT_EQ(allocateBuffer(&bc.c, k.tables), k.error) << k.text;
        ASSERT_NE(bc.c.refusal, nullptr) << k.text;
        EXPECT_EQ(std::string(bc.c.refusal), k.text);
        EXPECT_EQ(bc.c.codeBlock, nullptr) << k.text;
    }
    jit.maxCompiledMethodSize = 999;
    {
        BufferContext bc(ee, 100);  // 84 + 608 + tables 300 + 4 = 996
        QORJITContext& buf = bc.c;
        ASSERT_EQ(allocateBuffer(&buf, 300), QOR_JIT_ERROR_NONE);
        EXPECT_EQ(buf.codeEstimate, 608);
        // The free block is much larger than 999 bytes, but emission must stop at the method size
        // limit, again with a word left for the tail.
        EXPECT_EQ(buf.bufferEnd, (uint8_t*)buf.codeBlock + 999 - W);  // the limit, not the block
        QORJITcodeCacheFree(buf.codeBlock, 0);
    }
    jit.maxCompiledMethodSize = 65535;
    checkInvariants();
    BufferContext bc(ee, 0);
    QORJITContext& buf = bc.c;

    // Without policy-triggered decompilation a full cache fails and counts.
    ASSERT_NE(install(&methods.m[1], 2000, 100), nullptr);
    // A stale value, to show that a failed allocation resets largestFree to 0.
    jit.largestFree = 12345;
    EXPECT_EQ(install(&methods.m[2], 16, 400, &r), nullptr);
    EXPECT_EQ(r, QOR_JIT_ERROR_RESOURCES);
    EXPECT_EQ(jit.cacheFullCount, 1u);
    EXPECT_EQ(jit.largestFree, 0u);
    // QORJITcodeCacheEnsureSpace-style requests count 8 bytes per bytecode, more than the
    // allocation's own estimate of about 6.
    buf.bytecodeSize = 1000;  // 8000 bytes wanted
    EXPECT_EQ(ensureSpace(&buf), QOR_JIT_ERROR_RESOURCES);
    EXPECT_EQ(jit.cacheFullCount, 2u);
    buf.bytecodeSize = 100;
    // Leftovers of an earlier attempt. A successful ensureSpace clears them so that the
    // compilation can start afresh, but it reserves nothing: codeBlock stays null until a buffer
    // is allocated.
    buf.codeSizeEstimate = 7;
    buf.savedPcDepth = 2;
    EXPECT_EQ(ensureSpace(&buf), QOR_JIT_ERROR_NONE);
    EXPECT_EQ(buf.savedPcDepth, 0);
    EXPECT_EQ(buf.codeSizeEstimate, 0);
    EXPECT_EQ(buf.codeBlock, nullptr);
    EXPECT_TRUE(decompiled.empty());
    checkInvariants();
}

TEST_F(CodeCacheTest, EnsureSpaceReclaimsColdMethods) {
    makeCache(4096);
    std::vector<QORJITCodeBlock*> blocks;
    // Installs until the cache refuses. How many fit depends on the size of the glue, so the test
    // asks for at least six and not for an exact number.
    for (unsigned i = 0; i < 8; i++) {
        QORJITCodeBlock* b = install(&methods.m[i], 400);
        if (b == nullptr)
            break;
        // A count of 1 is halved to 0 by a single sweep pass, which makes the method a candidate
        // for eviction.
        headerOf(b)->useCount = 1;
        blocks.push_back(b);
    }
    ASSERT_GE(blocks.size(), 6u);
    BufferContext bc(ee, 200);  // 1600 bytes
    QORJITContext& buf = bc.c;
    EXPECT_EQ(ensureSpace(&buf), QOR_JIT_ERROR_NONE);
    EXPECT_FALSE(decompiled.empty());
    EXPECT_EQ(jit.largestFree, 0u);  // cleared once the room was found
    EXPECT_EQ(jit.cacheFullCount, 0u);
    bool found = false;
    // Links of free blocks are plain addresses and 0 ends the list. One block must be large enough
    // by itself, since a sum of scattered pieces could not hold a buffer.
    for (QORJITCodeBlock* b = (QORJITCodeBlock*)jit.freeList; b != nullptr; b = (QORJITCodeBlock*)b->link)
        found = found || QORJITcodeBlockSize(b) >= 1600;
    EXPECT_TRUE(found);
    checkInvariants();
    // More than the whole cache: counted as full.
    buf.bytecodeSize = 1000;
    // 8 * 1000 = 8000 bytes exceed the 4096-byte cache, so no amount of eviction helps and the
    // failure is counted.
    EXPECT_EQ(ensureSpace(&buf), QOR_JIT_ERROR_RESOURCES);
    EXPECT_EQ(jit.cacheFullCount, 1u);
    checkInvariants();
}

TEST_F(CodeCacheTest, DestroyDecompilesEveryMethod) {
    makeCache(8192);
    for (unsigned i = 0; i < 4; i++) ASSERT_NE(install(&methods.m[i], 300), nullptr);
    // The header stores the distance to its block in units of two bytes, so twice blockOffset
    // added to the header's address gives the block.
    QORJITcodeCacheFree((QORJITCodeBlock*)(QORJITcompiledMethodHeader(methods.m[1].compiledStart)->blockOffset * 2 +
                                           (uint8_t*)QORJITcompiledMethodHeader(methods.m[1].compiledStart)),
                        1);
    methods.m[1].compiledStart = 0;
    QORJITcodeCacheDestroy(&jit);
    ASSERT_EQ(decompiled.size(), 3u);
    for (unsigned i = 0; i < 4; i++) EXPECT_EQ(methods.m[i].compiledStart, 0u) << i;
    EXPECT_EQ(jit.cacheStart, 0u);
}

// Pushing saves the current pc and moves to the new one, and popping restores them in reverse
// order. Starting from 40, the pushes save 40, 8, 0 and 32, so the pops return 32, 0, 8 and 40.
// The write pointer has to follow each move.
TEST_F(CodeCacheTest, LogicalPcsNestFourDeep) {
    makeCache(4096);
    BufferContext bc(ee, 4);
    QORJITContext& buf = bc.c;
    ASSERT_EQ(allocateBuffer(&buf, 0), QOR_JIT_ERROR_NONE);
    buf.writePointer += 40;
    buf.logicalPc = 40;
    int32_t pcs[] = {8, 0, 32, 12};
    for (int32_t pc : pcs) {
        QORJITpushLogicalPc(&buf, pc);
        EXPECT_EQ(buf.logicalPc, (uint32_t)pc);
        EXPECT_EQ(buf.writePointer, buf.bufferStart + pc);
    }
    EXPECT_EQ(buf.savedPcDepth, 4);
    int32_t back[] = {32, 0, 8, 40};
    for (int32_t pc : back) {
        QORJITpopLogicalPc(&buf);
        EXPECT_EQ(buf.logicalPc, (uint32_t)pc);
        EXPECT_EQ(buf.writePointer, buf.bufferStart + pc);
    }
    QORJITcodeCacheFree(buf.codeBlock, 0);
}

// A compiled frame of mb on the main thread's stack while the test runs.
struct StackedFrame {
    // Storage for the fake frame, which starts at the fifth word. The frame lives inside this
    // object, so the object must outlive each reclaim that walks the stack.
    QORWord words[16];
    QORExecutionEnv* ee;
    QORFrame* saved;
    QORStackChunk* savedChunk;
    StackedFrame(QORExecutionEnv* e, QORMethodBlock* mb) : ee(e) {
        memset(words, 0, sizeof words);
        QORFrame* f = (QORFrame*)&words[4];
        // The null predecessor makes this the last frame of the walk, and the tag marks it as a
        // compiled one.
        f->prevX = QORframeMakeLink(nullptr, QOR_FRAME_TAG_COMPILED);
        f->type = QOR_FRAME_COMPILED;
        f->method = mb;
        // The destructor puts these back, so the thread never keeps a pointer to a frame that has
        // gone out of scope.
        saved = ee->javaStack.currentFrame;
        savedChunk = ee->javaStack.currentChunk;
        ee->javaStack.currentFrame = f;
        ee->javaStack.currentChunk = nullptr;
    }
    ~StackedFrame() {
        ee->javaStack.currentFrame = saved;
        ee->javaStack.currentChunk = savedChunk;
    }
};

TEST_F(CodeCacheTest, ReclaimWithoutPressureOnlyHalvesUseCounts) {
    makeCache(16384);
    QORJITCodeBlock* a = install(&methods.m[0], 200);
    QORJITCodeBlock* b = install(&methods.m[1], 200);
    QORJITCodeBlock* c = install(&methods.m[2], 200);
    ASSERT_TRUE(a && b && c);
    headerOf(a)->useCount = 8;
    headerOf(b)->useCount = 8;
    headerOf(c)->useCount = 1;
    // The sweep starts at b: b and c are passed twice, a once.
    jit.sweepResume = (QORWord)b;
    QORJITcodeCacheReclaim(ee, 0);
    // The sweep runs from b to the end, then from the mark to the end. So a goes 8 to 4, b goes 8
    // to 4 to 2, and c goes 1 to 0 and stays there.
    EXPECT_EQ(headerOf(a)->useCount, 4);
    EXPECT_EQ(headerOf(b)->useCount, 2);
    EXPECT_EQ(headerOf(c)->useCount, 0);
    EXPECT_TRUE(decompiled.empty());  // not an ageing sweep
    // sweepResume at the mark: one pass.
    jit.sweepResume = jit.mark;
    QORJITcodeCacheReclaim(ee, 0);
    EXPECT_EQ(headerOf(a)->useCount, 2);
    EXPECT_EQ(headerOf(b)->useCount, 1);
    // Policy off: nothing at all.
    jit.policyTriggeredDecompilations = 0;
    QORJITcodeCacheReclaim(ee, 0);
    EXPECT_EQ(headerOf(a)->useCount, 2);
    checkInvariants();
}

// A method is evicted when halving brings its count to 0. Methods on the stack or being entered
// are raised to 8 before the sweep, so they end at 4 whatever they had. Of the other two, a goes 1
// to 0 and is evicted, while c goes 3 to 1 and survives.
TEST_F(CodeCacheTest, AgeingSweepDecompilesColdMethodsButNotRunningOnes) {
    makeCache(16384);
    QORJITCodeBlock* a = install(&methods.m[0], 200);
    QORJITCodeBlock* b = install(&methods.m[1], 200);
    QORJITCodeBlock* c = install(&methods.m[2], 200);
    QORJITCodeBlock* d = install(&methods.m[3], 200);
    ASSERT_TRUE(a && b && c && d);
    headerOf(a)->useCount = 1;
    headerOf(b)->useCount = 0;  // running: raised to 8 first
    headerOf(c)->useCount = 3;
    headerOf(d)->useCount = 1;  // being entered by the thread
    StackedFrame running(ee, &methods.m[1]);
    // A method being entered has no frame yet, so the stack walk alone would miss it. The thread
    // names it here instead.
    ee->methodInTransition = &methods.m[3];
    jit.upperThresholdBytes = 0;  // fuller than the upper threshold
    // With a lower threshold of 0, usage cannot fall to the point where the sweep would stop
    // evicting.
    jit.lowerThresholdBytes = 0;
    jit.sweepResume = jit.mark;
    QORJITcodeCacheReclaim(ee, 0);
    ee->methodInTransition = nullptr;
    ASSERT_EQ(decompiled.size(), 1u);
    EXPECT_EQ(decompiled[0], &methods.m[0]);
    EXPECT_EQ(methods.m[0].compiledStart, 0u);
    EXPECT_EQ(headerOf(b)->useCount, 4);
    EXPECT_EQ(headerOf(c)->useCount, 1);
    EXPECT_EQ(headerOf(d)->useCount, 4);
    EXPECT_EQ(QORJITcodeBlockTag(a), QOR_JIT_BLOCK_FREE);
    checkInvariants();

    // Below the lower threshold nothing is decompiled, counts still age.
    jit.lowerThresholdBytes = jit.bytesInUse;
    headerOf(c)->useCount = 1;
    QORJITcodeCacheReclaim(ee, 0);
    EXPECT_EQ(decompiled.size(), 1u);
    EXPECT_EQ(headerOf(c)->useCount, 0);
    checkInvariants();
}

TEST_F(CodeCacheTest, MethodsBelowTheMarkAreNeverReclaimed) {
    makeCache(8192);
    QORJITCodeBlock* pinned = install(&methods.m[0], 300);
    ASSERT_NE(pinned, nullptr);
    QORJITcodeCacheMark();
    // The first free block follows directly on the installed method, so the mark protects exactly
    // the glue and this method.
    EXPECT_EQ(jit.mark, (QORWord)pinned + QORJITcodeBlockSize(pinned));
    headerOf(pinned)->useCount = 0;
    jit.upperThresholdBytes = 0;
    jit.lowerThresholdBytes = 0;
    // Asks for more than is free: the sweep must not touch the pinned method.
    QORJITcodeCacheReclaim(ee, (int32_t)(jit.cacheEnd - jit.compiledAreaStart));
    EXPECT_TRUE(decompiled.empty());
    EXPECT_EQ(QORJITcodeBlockTag(pinned), QOR_JIT_BLOCK_METHOD);
    checkInvariants();
}

TEST_F(CodeCacheTest, ReclaimBuildsARunOfColdNeighbours) {
    makeCache(8192);
    // Fill the cache with methods of about 1 KB, all still warm (count 2).
    std::vector<QORJITCodeBlock*> blocks;
    for (unsigned i = 0; i < 8; i++) {
        QORJITCodeBlock* b = install(&methods.m[i], 900);
        if (b == nullptr)
            break;
        blocks.push_back(b);
    }
    ASSERT_GE(blocks.size(), 5u);
    jit.lowerThresholdBytes = jit.cacheEnd - jit.cacheStart;  // no decompiling by ageing alone
    for (QORJITCodeBlock* b : blocks)
        headerOf(b)->useCount = 1;
    // Halving leaves 15, so this block stays and separates the cold blocks below it from those
    // above.
    headerOf(blocks[2])->useCount = 30;  // warm: breaks a run
    jit.sweepResume = jit.mark;
    jit.largestFree = 0;  // as an allocation that found no block leaves it
    // 2700 bytes, more than two neighbouring methods of 900 bytes can give, so blocks 0 and 1
    // together do not suffice.
    uint32_t want = 3 * 900;
    QORJITcodeCacheReclaim(ee, (int32_t)want);
    // blocks 0-1 make too short a run; 3 and the rest make one long enough.
    EXPECT_GE(jit.largestFree, want);
    // Block 0 is as cold as the evicted ones, yet it stays: evicting it would cost a compiled
    // method without producing the room asked for.
    EXPECT_EQ(QORJITcodeBlockTag(blocks[0]), QOR_JIT_BLOCK_METHOD);
    EXPECT_EQ(QORJITcodeBlockTag(blocks[2]), QOR_JIT_BLOCK_METHOD);
    // The methods were installed in array order at rising addresses, so comparing method pointers
    // shows that nothing below the warm block was evicted.
    for (QORMethodBlock* mb : decompiled)
        EXPECT_GE(mb, &methods.m[3]);
    EXPECT_FALSE(decompiled.empty());
    EXPECT_LE(jit.lowestUsageAfterReclaim, jit.bytesInUse + want);
    checkInvariants();
}

TEST_F(CodeCacheTest, TinyCacheReclaimsAgainAndAgain) {
    makeCache(4096);
    QORMethodBlock many[64];
    memset(many, 0, sizeof many);
    // The method on the stack survives every reclaim.
    QORMethodBlock pinned;
    memset(&pinned, 0, sizeof pinned);
    ASSERT_NE(install(&pinned, 300), nullptr);
    StackedFrame running(ee, &pinned);
    size_t installed = 0;
    for (unsigned round = 0; round < 3; round++) {
        for (unsigned i = 0; i < 64; i++) {
            int r = 0;
            // The sizes cycle through 200, 400, 600, 300 and 500 bytes, so freed holes seldom
            // match the next request and blocks must be split and merged.
            int32_t size = 200 + (int32_t)((i * 37) % 5) * 100;
            // A failed attempt has aged the methods; the next one finds room.
            QORJITCodeBlock* b = nullptr;
            // A count of 5 needs three halvings to reach 0 (5, 2, 1, 0), so one failed attempt may
            // not be enough.
            for (int attempt = 0; attempt < 4 && b == nullptr; attempt++)
                b = install(&many[i], size, -1, &r);
            ASSERT_EQ(r, QOR_JIT_ERROR_NONE) << "round " << round << " method " << i;
            ASSERT_NE(b, nullptr);
            installed++;
            checkInvariants();
            // A fatal failure inside checkInvariants only leaves that helper. This check ends the
            // test itself, so that it does not go on with a damaged cache.
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_NE(pinned.compiledStart, 0u);
            // Methods compiled in the round before are used once in a while.
            if (i % 4 == 0 && i > 0 && many[i - 1].compiledStart != 0)
                QORJITcompiledMethodHeader(many[i - 1].compiledStart)->useCount = 5;
        }
        // The round's survivors go (as class unloading would take them).
        for (unsigned i = 0; i < 64; i++) {
            // Methods evicted during the round have no code left. Freeing through their old header
            // would free a block twice.
            if (many[i].compiledStart == 0)
                continue;
            QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(many[i].compiledStart);
            QORJITcodeCacheFree((QORJITCodeBlock*)((uint8_t*)h + 2 * (intptr_t)h->blockOffset), 1);
            many[i].compiledStart = 0;
        }
        checkInvariants();
    }
    EXPECT_EQ(installed, 3u * 64u);
    // At 200 bytes or more each, at most 20 methods fit into 4096 bytes. At least 44 of the 64
    // must therefore go in each round, 132 over the three, well above this bound.
    EXPECT_GT(decompiled.size(), 64u);
    for (QORMethodBlock* mb : decompiled)
        EXPECT_NE(mb, &pinned);
}

}  // namespace

// ---- Decompilation ------------------------------------------------------------------

namespace {

// Gives the installed method an entry into its code and no cost left, as a
// published compilation leaves it.
void publish(QORMethodBlock* mb) {
    mb->compiledEntry = mb->compiledStart;
    mb->invokeCost = 0;
}

}  // namespace

TEST_F(CodeCacheTest, DecompileHandsTheMethodBackToTheInterpreter) {
    // The method restarts with half of climit as its invoke cost, rounded down: 20001 gives 10000,
    // 65535 gives 32767 and 1 gives 0.
    struct { int32_t climit; uint16_t cost; } cases[] = {{20000, 10000}, {20001, 10000}, {65535, 32767}, {1, 0}};
    for (auto& k : cases) {
        makeCache(8192);
        jit.climit = k.climit;
        QORJITCodeBlock* a = install(&methods.m[0], 300);
        QORJITCodeBlock* b = install(&methods.m[1], 300);
        ASSERT_TRUE(a && b);
        publish(&methods.m[0]);
        publish(&methods.m[1]);
        QORWord otherStart = methods.m[1].compiledStart;
        uint32_t inUse = jit.bytesInUse;
        QORWord size = QORJITcodeBlockSize(a);
        QORJITdecompileMethod(ee, &methods.m[0]);
        // Callers jump through compiledEntry. It must lead to the interpreter's invoke glue once
        // the block is free, or a call would run into reused memory.
        EXPECT_EQ(methods.m[0].compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke) << k.climit;
        EXPECT_EQ(methods.m[0].compiledStart, 0u);
        EXPECT_EQ(methods.m[0].invokeCost, k.cost) << k.climit;
        // Its block was in use and is free now; the other method keeps its code.
        EXPECT_EQ(jit.bytesInUse, inUse - size);
        EXPECT_EQ(QORJITcodeBlockTag(a), QOR_JIT_BLOCK_FREE);
        EXPECT_EQ(QORJITcodeBlockTag(b), QOR_JIT_BLOCK_METHOD);
        EXPECT_EQ(methods.m[1].compiledStart, otherStart);
        EXPECT_EQ(methods.m[1].compiledEntry, otherStart);
        checkInvariants();
        // A method without compiled code is left as it is.
        methods.m[0].invokeCost = 7;
        QORJITdecompileMethod(ee, &methods.m[0]);
        EXPECT_EQ(methods.m[0].invokeCost, 7);
        EXPECT_EQ(jit.bytesInUse, inUse - size);
        checkInvariants();
        QORJITcodeCacheDestroy(&jit);
    }
}

TEST_F(CodeCacheTest, ReclaimAndTeardownDecompileThroughTheRealDecompiler) {
    QORJITcodeCacheSetDecompiler(nullptr);
    makeCache(16384);
    jit.climit = 3000;
    for (unsigned i = 0; i < 4; i++) {
        ASSERT_NE(install(&methods.m[i], 200), nullptr);
        publish(&methods.m[i]);
    }
    QORJITCompiledMethodHeader* warm = QORJITcompiledMethodHeader(methods.m[1].compiledStart);
    for (unsigned i = 0; i < 4; i++) QORJITcompiledMethodHeader(methods.m[i].compiledStart)->useCount = 1;
    // One pass halves this to 15 while the others go from 1 to 0, so this method alone survives
    // the sweep.
    warm->useCount = 30;
    jit.upperThresholdBytes = 0;  // fuller than the upper threshold: an ageing sweep
    jit.lowerThresholdBytes = 0;
    jit.sweepResume = jit.mark;
    QORJITcodeCacheReclaim(ee, 0);
    for (unsigned i = 0; i < 4; i++) {
        if (i == 1) {
            EXPECT_NE(methods.m[i].compiledStart, 0u);
            EXPECT_EQ(methods.m[i].compiledEntry, methods.m[i].compiledStart);
            EXPECT_EQ(methods.m[i].invokeCost, 0);
        } else {
            EXPECT_EQ(methods.m[i].compiledStart, 0u) << i;
            EXPECT_EQ(methods.m[i].compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke) << i;
            // Half of the climit of 3000 set above.
            EXPECT_EQ(methods.m[i].invokeCost, 1500) << i;
        }
    }
    EXPECT_TRUE(decompiled.empty());  // the test's decompiler was not called
    checkInvariants();
    // Teardown ignores use counts: the warm method is handed back too, since its code disappears
    // with the cache.
    QORJITcodeCacheDestroy(&jit);
    EXPECT_EQ(methods.m[1].compiledStart, 0u);
    EXPECT_EQ(methods.m[1].compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke);
    EXPECT_EQ(methods.m[1].invokeCost, 1500);
}
