// codecache.cpp: the code cache's blocks, the code buffer, reclaim and the pc
// tests. Everything that changes blocks runs under the jit lock; the pc tests
// and the mark read words that change only under it.
#include "jit/codecache.h"

#include "jit/arm/constpool.h"
#include "jit/context.h"
#include "jit/jit.h"

#include "runtime/classblock.h"
#include "porting/sysstate.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"

#include <cstdio>
#include <cstring>

// The group the cache belongs to; NULL while there is none.
static QORJITGlobals* s_jit;
static QORJITDecompileFn s_decompile = QORJITdecompileMethod;

// The glue region copied into the cache's first block. The ARM build's glue
// lies between the labels of jit/arm/glue.S; the host build has no glue.
#if QOR_TARGET_ARM
extern "C" const uint8_t QORCCMcodeCacheCopyStart[];
extern "C" const uint8_t QORCCMcodeCacheCopyEnd[];
static const uint8_t* glueRegionStart() { return QORCCMcodeCacheCopyStart; }
static const uint8_t* glueRegionEnd() { return QORCCMcodeCacheCopyEnd; }
#else
// With both labels null the glue size is 0, so the copy step still commits a glue block, but one
// without any routine in it.
static const uint8_t* glueRegionStart() { return nullptr; }
static const uint8_t* glueRegionEnd() { return nullptr; }
#endif

// ---- Blocks -------------------------------------------------------------------------

static inline QORJITCodeBlock* blockAt(QORWord address) { return (QORJITCodeBlock*)address; }
static inline QORWord blockEnd(const QORJITCodeBlock* b) { return (QORWord)b + QORJITcodeBlockSize(b); }

// Writes size | tag into the head and the tail word.
static void setSizeTag(QORJITCodeBlock* b, QORWord size, QORWord tag) {
    // Sizes are multiples of the block alignment, which leaves the low bits free for the tag. The
    // tail copy lets freeBlock find the start of the block below from the word just in front of a
    // block, so both words must change together.
    b->sizeTag = size | tag;
    *QORJITcodeBlockTail(b) = size | tag;
}

// A null prevFree means b is the list head, so the head pointer moves instead of a neighbour's
// link. The block's own links stay stale; the caller overwrites them or absorbs the block.
static void unlinkFree(QORJITGlobals* jit, QORJITCodeBlock* b) {
    QORJITCodeBlock* next = blockAt(b->link);
    QORJITCodeBlock* prev = blockAt(b->prevFree);
    if (prev != nullptr)
        prev->link = (QORWord)next;
    else
        jit->freeList = (QORWord)next;
    if (next != nullptr)
        next->prevFree = (QORWord)prev;
}

static void pushFree(QORJITGlobals* jit, QORJITCodeBlock* b) {
    QORJITCodeBlock* head = blockAt(jit->freeList);
    b->link = (QORWord)head;
    b->prevFree = 0;
    if (head != nullptr)
        head->prevFree = (QORWord)b;
    jit->freeList = (QORWord)b;
}

// Searches from the most recently freed block, not in address order, and leaves the block on the
// list; takeBuffer is what unlinks it. Null means no single block is large enough, even if the
// free total would be.
static QORJITCodeBlock* firstFit(QORJITGlobals* jit, QORWord size) {
    for (QORJITCodeBlock* b = blockAt(jit->freeList); b != nullptr; b = blockAt(b->link))
        if (QORJITcodeBlockSize(b) >= size)
            return b;
    return nullptr;
}

// The mask works only when to is a power of two: 13 rounded to 8 is (13 + 7) & ~7 = 16, and 16
// stays 16.
static QORWord roundUp(QORWord value, QORWord to) { return (value + to - 1) & ~(to - 1); }

// Frees block and answers the merged free block that now holds it.
static QORJITCodeBlock* freeBlock(QORJITGlobals* jit, QORJITCodeBlock* block, int wasInUse) {
    QORWord size = QORJITcodeBlockSize(block);
    // Only the block's own size leaves the count, before neighbours are added to size. A buffer
    // that was taken but not committed was never counted, so its callers pass 0.
    if (wasInUse)
        jit->bytesInUse -= (uint32_t)size;
    // The bounds tests on both sides keep the merge from reading a head word past the cache end or
    // a tail word in front of its start. As every free merges both ways, two free blocks do not
    // stay adjacent.
    QORWord above = (QORWord)block + size;
    if (above != jit->cacheEnd && QORJITcodeBlockTag(blockAt(above)) == QOR_JIT_BLOCK_FREE) {
        unlinkFree(jit, blockAt(above));
        size += QORJITcodeBlockSize(blockAt(above));
        // The mark must stay on a block boundary: it moves down to the merged block.
        if (jit->mark == above)
            jit->mark = (QORWord)block;
    }
    if ((QORWord)block != jit->cacheStart) {
        QORWord belowTag = *((QORWord*)block - 1);
        if ((belowTag & QOR_JIT_BLOCK_TAG_MASK) == QOR_JIT_BLOCK_FREE) {
            QORJITCodeBlock* below = blockAt((QORWord)block - (belowTag & ~QOR_JIT_BLOCK_TAG_MASK));
            // The upper merge may just have moved the mark to this block, so this test has to come
            // second: a mark on the upper neighbour then travels down through both merges.
            if (jit->mark == (QORWord)block)
                jit->mark = (QORWord)below;
            unlinkFree(jit, below);
            size += QORJITcodeBlockSize(below);
            block = below;
        }
    }
    setSizeTag(block, size, QOR_JIT_BLOCK_FREE);
    pushFree(jit, block);
    // The value only grows here; reclaimFor sets it to zero first, so that it then tells the
    // largest block produced by the current sweep.
    if (size > jit->largestFree)
        jit->largestFree = (uint32_t)size;
    QORWord end = (QORWord)block + size;
    // The next sweep continues behind the space just freed, or wraps to the mark at the cache end.
    // The end of the merged block is a block boundary, which an older value inside the merged
    // space would no longer be.
    jit->sweepResume = end == jit->cacheEnd ? jit->mark : end;
    return block;
}

// Takes free block b as the context's code buffer.
static void takeBuffer(QORJITGlobals* jit, QORJITContext* context, QORJITCodeBlock* b) {
    unlinkFree(jit, b);
    QORWord size = QORJITcodeBlockSize(b);
    setSizeTag(b, size, QOR_JIT_BLOCK_TAKEN);
    // The link of a block in use is an offset to its method header. Minus the block's own address
    // makes QORJITcodeBlockMethodHeader answer null until the real offset is set.
    b->link = (QORWord)0 - (QORWord)b;
    context->codeBlock = b;
    context->writePointer = (uint8_t*)b + QOR_JIT_BLOCK_HEAD;
    context->bufferStart = context->writePointer;
    context->logicalPc = 0;
    // The buffer ends at the smaller of the block size and the method limit, less one word kept
    // for the tail. A 10000-byte block under a limit of 4000 gives a buffer end 4000 bytes minus
    // one word behind the block start.
    QORWord limit = (QORWord)(uint32_t)jit->maxCompiledMethodSize;
    context->bufferEnd = (uint8_t*)b + (size < limit ? size : limit) - sizeof(QORWord);
}

// Without an execution environment no lock is taken, so such a caller must be the only one
// changing blocks.
static void lockJit(QORExecutionEnv* ee) {
    if (ee != nullptr)
        QORsysMutexLock(ee, &QORglobals.jitLock);
}

static void unlockJit(QORExecutionEnv* ee) {
    if (ee != nullptr)
        QORsysMutexUnlock(ee, &QORglobals.jitLock);
}

// ---- Start-up and teardown -----------------------------------------------------------

int QORJITcodeCacheComputeThresholds(QORJITGlobals* jit) {
    // A lower threshold of -1 means it is derived: 95 percent of the upper one, cut to an integer,
    // so 95 gives 90.25 and then 90. For a cache of 1000000 bytes the two limits become 950000 and
    // 900000 bytes.
    if (jit->lowerCodeCacheThreshold == -1)
        jit->lowerCodeCacheThreshold = (int32_t)(jit->upperCodeCacheThreshold * 0.95);
    uint32_t size = (uint32_t)jit->codeCacheSize;
    jit->upperThresholdBytes = size * (uint32_t)jit->upperCodeCacheThreshold / 100u;
    jit->lowerThresholdBytes = size * (uint32_t)jit->lowerCodeCacheThreshold / 100u;
    return 1;
}

int QORJITcodeCacheInit(QORExecutionEnv* ee, QORJITGlobals* jit) {
    jit->lowestUsageAfterReclaim = (uint32_t)jit->codeCacheSize;
    size_t size = (size_t)(uint32_t)jit->codeCacheSize;
    void* start = QORmemMapCodeCache(&size);
    if (start == nullptr)
        return 0;
    jit->cacheStart = (QORWord)start;
    jit->cacheEnd = (QORWord)start + size;
    jit->mark = jit->cacheStart;
    if (jit->sweepResume < jit->cacheStart)
        jit->sweepResume = jit->cacheStart;
    jit->freeList = 0;
    jit->compiledAreaStart = 0;
    jit->glueCopy = 0;
    jit->bytesInUse = 0;
    jit->largestFree = 0;
    // Must be set before the glue is copied, since QORJITcopyGlueToCodeCache reads the group from
    // here and fails when it is null.
    s_jit = jit;
    QORJITCodeBlock* all = blockAt(jit->cacheStart);
    // The whole mapping is first dressed as one taken block and then freed, so that freeBlock sets
    // up the free list, largestFree and sweepResume. It was never in use, hence the 0.
    setSizeTag(all, size, QOR_JIT_BLOCK_TAKEN);
    freeBlock(jit, all, 0);
    QORJITcodeCacheComputeThresholds(jit);
    if (!QORJITcopyGlueToCodeCache(ee)) {
        QORmemUnmapCodeCache(start);
        jit->cacheStart = jit->cacheEnd = jit->mark = jit->sweepResume = 0;
        jit->freeList = jit->compiledAreaStart = jit->glueCopy = 0;
        s_jit = nullptr;
        return 0;
    }
    return 1;
}

int QORJITcopyGlueToCodeCache(QORExecutionEnv* ee) {
    QORJITGlobals* jit = s_jit;
    if (jit == nullptr)
        return 0;
    lockJit(ee);
    // A context of its own, without a method: only its buffer fields are used.
    QORJITContext context;
    QORJITinitContext(&context, nullptr, ee, 0);
    const uint8_t* from = glueRegionStart();
    QORWord glueSize = (QORWord)(glueRegionEnd() - from);
    // Asking for the full cache size succeeds only while the cache is still one free block, which
    // puts the glue at the very start. The pc tests need that, as they treat everything below
    // compiledAreaStart as glue.
    QORJITCodeBlock* b = firstFit(jit, (QORWord)(uint32_t)jit->codeCacheSize);
    if (b != nullptr)
        takeBuffer(jit, &context, b);
    if (b == nullptr || context.writePointer + glueSize > context.bufferEnd) {
        if (b != nullptr)
            freeBlock(jit, b, 0);
        unlockJit(ee);
        return 0;
    }
    if (glueSize != 0) {
        memcpy(context.writePointer, from, glueSize);
        __builtin___clear_cache((char*)context.writePointer, (char*)context.writePointer + glueSize);
    }
    jit->glueCopy = (QORWord)context.writePointer;
    context.writePointer += glueSize;
    context.logicalPc += (uint32_t)glueSize;
    // Patch sites that lie in the glue move with it into the copy.
    for (QORJITGcPatchPair& p : jit->gluePatches) {
        // A site keeps its distance from the region start: with the region at 0x1000 and the copy
        // at 0x8000, site 0x1010 becomes 0x8010. Zero sites and sites outside the region stay as
        // they are.
        if (p.site != 0 && p.site >= (QORWord)from && p.site < (QORWord)from + glueSize)
            p.site = jit->glueCopy + (p.site - (QORWord)from);
    }
    QORJITcodeCacheCommit(&context);
    // The commit has tagged the block as a method's. The glue tag must replace it, because a sweep
    // or the teardown would otherwise look for a method header here. The block's bytes remain
    // counted in bytesInUse.
    setSizeTag(b, QORJITcodeBlockSize(b), QOR_JIT_BLOCK_GLUE);
    // The pcs of the glue block (glue and tail word) are glue; compiled code
    // starts with the next block.
    jit->compiledAreaStart = blockEnd(b);
    // The commit freed the remainder while the mark still stood at the cache start, so sweepResume
    // may point below the new mark and is raised with it.
    jit->mark = jit->freeList != 0 ? jit->freeList : jit->cacheEnd;
    if (jit->sweepResume < jit->mark)
        jit->sweepResume = jit->mark;
    unlockJit(ee);
    return 1;
}

void QORJITcodeCacheDestroy(QORJITGlobals* jit) {
    if (jit->cacheStart == 0)
        return;
    QORWord b = jit->cacheStart;
    while (b < jit->cacheEnd) {
        QORJITCodeBlock* block = blockAt(b);
        if (QORJITcodeBlockTag(block) == QOR_JIT_BLOCK_METHOD) {
            QORJITCompiledMethodHeader* h = (QORJITCompiledMethodHeader*)QORJITcodeBlockMethodHeader(block);
            s_decompile(nullptr, (QORMethodBlock*)h->method);
            // The block merged with its free neighbours: go on behind them.
            block = blockAt(jit->freeList);
        }
        b = blockEnd(block);
    }
    QORmemUnmapCodeCache((void*)jit->cacheStart);
    jit->cacheStart = jit->cacheEnd = jit->mark = jit->sweepResume = 0;
    jit->freeList = jit->compiledAreaStart = jit->glueCopy = 0;
    jit->bytesInUse = jit->largestFree = 0;
    if (s_jit == jit)
        s_jit = nullptr;
}

// Null before a successful start-up and after the teardown, so callers have to test the result.
QORJITGlobals* QORJITcodeCacheGlobals(void) { return s_jit; }

// ---- Decompilation ----------------------------------------------------------------------

void QORJITdecompileMethod(QORExecutionEnv* ee, QORMethodBlock* mb) {
    (void)ee;
    QORWord start = mb->compiledStart;
    if (start == 0)
        return;
    // The header lies inside the block, so all that is needed from it is read before freeBlock.
    // blockOffset counts units of two bytes: -10 places the block 20 bytes below the header.
    QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(start);
    QOR_ASSERT_MSG(h->method == (QORWord)mb, "decompiling code that belongs to another method");
    QORJITCodeBlock* block = (QORJITCodeBlock*)((uint8_t*)h + 2 * (intptr_t)h->blockOffset);
    // Without a cache the global group still supplies climit; the method is then reset, but no
    // block is freed.
    QORJITGlobals* jit = s_jit != nullptr ? s_jit : &QORglobals.jit;
    // Callers go back to the interpreter before the code start goes, so a
    // thread that still finds the start finds an entry that works.
    __atomic_store_n(&mb->compiledEntry, (QORWord)&QORCCMletInterpreterDoInvoke, __ATOMIC_RELEASE);
    __atomic_store_n(&mb->compiledStart, (QORWord)0, __ATOMIC_RELEASE);
    mb->invokeCost = (uint16_t)(jit->climit / 2);
    if (s_jit != nullptr)
        freeBlock(s_jit, block, 1);
}

void QORJITcodeCacheSetDecompiler(QORJITDecompileFn fn) { s_decompile = fn != nullptr ? fn : QORJITdecompileMethod; }

// ---- Code buffer ----------------------------------------------------------------------

// After a failed search: reclaim toward need when policy allows; 1 when a
// block of need bytes now exists.
static int reclaimFor(QORExecutionEnv* ee, QORJITGlobals* jit, QORWord need) {
    if (jit->policyTriggeredDecompilations) {
        // Clearing this first makes the sweep's stop test see only blocks it frees itself. The
        // failed search has already shown that no existing free block is large enough.
        jit->largestFree = 0;
        QORJITcodeCacheReclaim(ee, (int32_t)need);
        if (jit->largestFree >= need) {
            jit->largestFree = 0;
            return 1;
        }
    }
    jit->cacheFullCount += 1;
    jit->largestFree = 0;
    return 0;
}

void QORJITcodeCacheEnsureSpace(QORJITContext* context) {
    context->codeBlock = nullptr;
    context->savedPcDepth = 0;
    context->codeEstimate = 0;
    context->codeSizeEstimate = context->barrierSizeEstimate = context->inliningSizeEstimate = 0;
    QORJITGlobals* jit = s_jit;
    if (jit == nullptr)
        QORJITerror(context, QOR_JIT_ERROR_RESOURCES);
    // Only a check made before translation: 200 bytes of bytecode ask for a block of 1600 bytes,
    // but none is taken. QORJITcodeBufferAllocate later searches again with the real estimate.
    // QORJITerror must not return, since the code after it uses jit.
    QORWord need = 8 * (QORWord)context->bytecodeSize;
    if (firstFit(jit, need) == nullptr && !reclaimFor(context->ee, jit, need))
        QORJITerror(context, QOR_JIT_ERROR_RESOURCES);
}

void QORJITcodeBufferAllocate(QORJITContext* context, int32_t tableBytes) {
    QORJITGlobals* jit = s_jit;
    if (jit == nullptr)
        QORJITerror(context, QOR_JIT_ERROR_RESOURCES);
    context->codeEstimate = (int32_t)context->bytecodeSize * (6 + context->extraBufferSteps) + 8;
    // The sum is formed in 64 bits so that it cannot wrap before the limit test. With 100 bytes of
    // bytecode, no extra steps, 40 table bytes and the other estimates zero, it is 84 + 608 + 44 =
    // 736.
    int64_t estimate = (int64_t)context->codeSizeEstimate + context->barrierSizeEstimate +
                       context->inliningSizeEstimate + 84 + context->codeEstimate +
                       (tableBytes != 0 ? tableBytes + 4 : 0) + context->minimumBufferSize;
    estimate = (estimate + 3) & ~(int64_t)3;
    if (estimate >= 65536 || estimate > jit->maxCompiledMethodSize) {
        int32_t allowed = jit->maxCompiledMethodSize < QOR_JIT_MAX_BUFFER_ESTIMATE ? jit->maxCompiledMethodSize
                                                                                   : QOR_JIT_MAX_BUFFER_ESTIMATE;
        enum { kTextBytes = 80 };
        char* text = (char*)QORJITmemAlloc(context, QOR_JIT_MEM_UNCOUNTED, kTextBytes);
        snprintf(text, kTextBytes, "Method is too big: estimated size=%d allowed=%d", (int)estimate, (int)allowed);
        QORJITlimitExceeded(context, text);
    }
    QORJITconstantPoolInit(context);
    // Block sizes of the build: the head words and the tail word are QORWords.
    QORWord size = roundUp((QORWord)estimate, QOR_JIT_BLOCK_ALIGN);
    if (size < QOR_JIT_BLOCK_MIN)
        size = QOR_JIT_BLOCK_MIN;
    QORJITCodeBlock* b = firstFit(jit, size);
    if (b == nullptr) {
        if (!reclaimFor(context->ee, jit, size))
            QORJITerror(context, QOR_JIT_ERROR_RESOURCES);
        // reclaimFor only reports that a large enough block was made, so the search runs again to
        // find it. Failing here also counts as a full cache.
        b = firstFit(jit, size);
        if (b == nullptr) {
            jit->cacheFullCount += 1;
            QORJITerror(context, QOR_JIT_ERROR_RESOURCES);
        }
    }
    takeBuffer(jit, context, b);
}

void QORJITcodeCacheCommit(QORJITContext* context) {
    QORJITGlobals* jit = s_jit;
    QORJITCodeBlock* b = context->codeBlock;
    // One word is added for the tail before rounding. The generator must have kept writePointer at
    // or below bufferEnd, or used could exceed the block size and the unsigned subtraction below
    // would wrap.
    QORWord used = roundUp((QORWord)context->writePointer + sizeof(QORWord), QOR_JIT_BLOCK_ALIGN) - (QORWord)b;
    if (used < QOR_JIT_BLOCK_MIN)
        used = QOR_JIT_BLOCK_MIN;
    context->writePointer += sizeof(QORWord);
    context->logicalPc += (uint32_t)sizeof(QORWord);
    QORWord size = QORJITcodeBlockSize(b);
    // A remainder too small to be a block stays with the method. Otherwise it is split off, marked
    // as taken and freed as never in use, so that it merges with a free block above it.
    if (size - used < QOR_JIT_BLOCK_MIN) {
        setSizeTag(b, size, QOR_JIT_BLOCK_METHOD);
    } else {
        setSizeTag(b, used, QOR_JIT_BLOCK_METHOD);
        QORJITCodeBlock* rest = blockAt((QORWord)b + used);
        setSizeTag(rest, size - used, QOR_JIT_BLOCK_TAKEN);
        freeBlock(jit, rest, 0);
    }
    // Read after the split, so only the part the method keeps is counted.
    jit->bytesInUse += (uint32_t)QORJITcodeBlockSize(b);
}

void QORJITcodeCacheFree(QORJITCodeBlock* block, int wasInUse) { freeBlock(s_jit, block, wasInUse); }

void QORJITpushLogicalPc(QORJITContext* context, int32_t pc) {
    QOR_ASSERT(context->savedPcDepth < (int32_t)QOR_ARRAY_LENGTH(context->savedPcs));
    // Only the pc is saved: the pointer is always rebuilt as bufferStart plus pc. From pc 120,
    // pushing 40 makes output go to offset 40, and the pop returns to 120 however much was written
    // meanwhile.
    context->savedPcs[context->savedPcDepth++] = context->logicalPc;
    context->logicalPc = (uint32_t)pc;
    context->writePointer = context->bufferStart + pc;
}

void QORJITpopLogicalPc(QORJITContext* context) {
    QOR_ASSERT(context->savedPcDepth > 0);
    context->logicalPc = context->savedPcs[--context->savedPcDepth];
    context->writePointer = context->bufferStart + context->logicalPc;
}

// The same word links free blocks, so the offset is valid only while the block is not free. It
// must be set before a sweep can meet the committed block, because the sweep reads the use count
// through it.
void QORJITcodeBlockSetHeaderOffset(QORJITCodeBlock* block, void* header) {
    block->link = (QORWord)header - (QORWord)block;
}

void* QORJITcodeBlockMethodHeader(QORJITCodeBlock* block) { return (uint8_t*)block + (intptr_t)block->link; }

// ---- Reclaim --------------------------------------------------------------------------

static QORJITCompiledMethodHeader* blockHeader(QORJITCodeBlock* b) {
    return (QORJITCompiledMethodHeader*)QORJITcodeBlockMethodHeader(b);
}

// Raises the use count of mb's code to 8 when it lies above the mark.
static void keepActive(QORJITGlobals* jit, QORMethodBlock* mb) {
    if (mb == nullptr || mb->compiledStart == 0)
        return;
    QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(mb->compiledStart);
    // A sweep halves the count and can visit a block in both passes: 8 becomes 4, then 2, so an
    // active method does not reach 0 in that sweep. Higher counts are left alone.
    if ((QORWord)h >= jit->mark && (QORWord)h < jit->cacheEnd && h->useCount <= 7)
        h->useCount = 8;
}

// With the world stopped: every method with a compiled frame on some stack,
// or being entered by some thread, gets use count 8.
static void markActiveMethods(QORJITGlobals* jit) {
    for (QORExecutionEnv* t = QORglobals.threadList; t != nullptr; t = t->listNext) {
        QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
        QORCCMfixupFrames(t->javaStack.currentFrame);
        QORFrameIterator it;
        QORstackFrameIterInit(&t->javaStack, &it);
        for (QORFrame* f = it.frame; f != nullptr; f = QORstackFrameIterPrev(&it))
            if (f->type == QOR_FRAME_COMPILED)
                keepActive(jit, f->method);
        keepActive(jit, t->methodInTransition);
        QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    }
}

// Decompiles the method of block b; answers the merged free block.
static QORJITCodeBlock* decompileBlock(QORExecutionEnv* ee, QORJITGlobals* jit, QORJITCodeBlock* b) {
    // The merged block may start below b and end above it, so callers must go on from the end of
    // the returned block and drop b.
    s_decompile(ee, (QORMethodBlock*)blockHeader(b)->method);
    QORJITCodeBlock* merged = blockAt(jit->freeList);
    QOR_ASSERT(merged != nullptr && (QORWord)merged <= (QORWord)b && blockEnd(merged) > (QORWord)b);
    return merged;
}

struct SweepState {
    QORExecutionEnv* ee;
    QORJITGlobals* jit;
    int ageing;
    uint32_t bytesNeeded;
    QORWord runStart;     // first block of the run, 0 when none
    QORWord runBytes;
};

// Decompiles the methods of the run from its first block until a block of
// bytesNeeded exists; answers the last block handled.
static QORJITCodeBlock* decompileRun(SweepState* s, QORJITCodeBlock* last) {
    QORJITGlobals* jit = s->jit;
    QORWord end = blockEnd(last);
    QORJITCodeBlock* b = blockAt(s->runStart);
    QORJITCodeBlock* handled = b;
    while ((QORWord)b < end && jit->largestFree < s->bytesNeeded) {
        if (QORJITcodeBlockTag(b) == QOR_JIT_BLOCK_METHOD)
            b = decompileBlock(s->ee, jit, b);
        handled = b;
        b = blockAt(blockEnd(b));
    }
    // Estimates the usage once the requested block has been taken, and keeps the lowest such value
    // seen.
    uint32_t usage = jit->bytesInUse + s->bytesNeeded;
    if (usage < jit->lowestUsageAfterReclaim)
        jit->lowestUsageAfterReclaim = usage;
    s->runStart = 0;
    s->runBytes = 0;
    // The run's last block may have merged into the handled one.
    return blockEnd(handled) >= end ? handled : last;
}

// One sweep pass over [from, cacheEnd). In pass 2 a block that breaks a run
// at or beyond stopAt ends the whole sweep (returns 0).
static int sweepPass(SweepState* s, QORWord from, int pass2, QORWord stopAt) {
    QORJITGlobals* jit = s->jit;
    QORWord a = from;
    while (a < jit->cacheEnd) {
        QORJITCodeBlock* b = blockAt(a);
        QORWord tag = QORJITcodeBlockTag(b);
        int candidate = tag == QOR_JIT_BLOCK_FREE;
        if (tag == QOR_JIT_BLOCK_METHOD) {
            QORJITCompiledMethodHeader* h = blockHeader(b);
            // Each visit halves the count, so a method that is not used again drops to 0 after a
            // few sweeps: 5, 2, 1, 0. This happens even when the sweep frees nothing.
            h->useCount = (uint8_t)(h->useCount >> 1);
            if (h->useCount == 0) {
                candidate = 1;
                if (s->ageing && jit->bytesInUse > jit->lowerThresholdBytes) {
                    // It merges with free neighbours; a run in progress
                    // already holds the free block below, so it stays valid.
                    b = decompileBlock(s->ee, jit, b);
                }
            }
        }
        // With bytesNeeded 0 this is never true and no runs are collected. Once a block of the
        // needed size exists, the rest of the pass only ages methods.
        if (s->bytesNeeded > jit->largestFree) {
            if (candidate) {
                if (s->runStart == 0)
                    s->runStart = (QORWord)b;
                // Measured by addresses rather than by adding sizes, so it stays right when the
                // ageing step has merged b with blocks already in the run.
                s->runBytes = blockEnd(b) - s->runStart;
                if (s->runBytes >= s->bytesNeeded)
                    b = decompileRun(s, b);
            } else {
                s->runStart = 0;
                s->runBytes = 0;
                // Pass 2 does not stop exactly at stopAt: a run that began below it may continue
                // beyond, and pass 1, which started there, could not see it whole. The first block
                // that breaks a run ends the search.
                if (pass2 && (QORWord)b >= stopAt)
                    return 0;
            }
        }
        a = blockEnd(b);
    }
    s->runStart = 0;
    s->runBytes = 0;
    return 1;
}

void QORJITcodeCacheReclaim(QORExecutionEnv* ee, int32_t bytesNeeded) {
    QORJITGlobals* jit = s_jit;
    if (jit == nullptr || jit->destroyed || !jit->policyTriggeredDecompilations)
        return;
    // reclaimFor comes here in the middle of a compilation; where that thread already holds the
    // jit lock, the lock has to allow being taken again.
    lockJit(ee);
    SweepState s = {ee, jit, 0, bytesNeeded > 0 ? (uint32_t)bytesNeeded : 0u, 0, 0};
    if (bytesNeeded > 0 || jit->bytesInUse > jit->upperThresholdBytes) {
        s.ageing = 1;
        QOR_ASSERT_MSG(ee != nullptr, "an ageing sweep stops the world from a thread");
        // The thread list is locked before the threads are stopped and stays locked until they
        // resume, as markActiveMethods walks it.
        QORsysMutexLock(ee, &QORglobals.threadListLock);
        QORcsRendezvous(ee, QOR_CS_GC_SAFE);
        markActiveMethods(jit);
    }
    // Kept in a local because each freed block moves sweepResume. Pass 1 runs from here to the
    // cache end and pass 2 starts again at the mark, which is read afresh since merging may have
    // lowered it.
    QORWord pass1 = jit->sweepResume;
    if (pass1 < jit->cacheEnd) {
        int goOn = 1;
        if (pass1 != jit->mark)
            goOn = sweepPass(&s, pass1, 0, 0);
        if (goOn)
            sweepPass(&s, jit->mark, 1, pass1 != jit->mark ? pass1 : jit->cacheEnd);
    }
    if (s.ageing) {
        QORcsResume(ee, QOR_CS_GC_SAFE);
        QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    }
    unlockJit(ee);
}

void QORJITcodeCacheMark(void) {
    QORJITGlobals* jit = s_jit;
    if (jit == nullptr || jit->cacheStart == 0)
        return;
    // Pass 2 of later sweeps starts at this block, the head of the free list. With no free block
    // the mark is the cache end, and sweepResume follows it, so a reclaim then sweeps nothing.
    jit->mark = jit->freeList != 0 ? jit->freeList : jit->cacheEnd;
    if (jit->sweepResume < jit->mark)
        jit->sweepResume = jit->mark;
}

// ---- Pc tests ---------------------------------------------------------------------------

int QORJITisCompiledCodePc(QORWord pc) {
    QORJITGlobals* jit = s_jit;
    return jit != nullptr && jit->compiledAreaStart != 0 && pc >= jit->compiledAreaStart && pc < jit->cacheEnd;
}

int QORJITisCopiedGluePc(QORWord pc) {
    QORJITGlobals* jit = s_jit;
    return jit != nullptr && jit->compiledAreaStart != 0 && pc >= jit->cacheStart && pc < jit->compiledAreaStart;
}

// A method without compiled code has start 0, which lies outside the range and answers 0.
int QORJITisCompiledStart(QORWord compiledStart) { return QORJITisCompiledCodePc(compiledStart); }
