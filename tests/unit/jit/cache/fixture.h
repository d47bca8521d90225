// fixture.h: a code cache of the test's own size over the unit-test runtime
// core, fake method records that take the place of compiled methods, and a
// check of the cache's block invariants.
#pragma once

#include "jit/codecache.h"
#include "jit/compiledmethod.h"
#include "jit/context.h"
#include "jit/jit.h"

#include "runtime/classblock.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <vector>

// A run of fake method blocks behind the word that names their class.
struct FakeMethods {
    QORWord classWord;
    QORMethodBlock m[8];
};

// A compilation context without a method that serves as a code buffer: its
// working memory is freed when it goes.
struct BufferContext {
    QORJITContext c;
    BufferContext(QORExecutionEnv* ee, uint32_t bytecodeSize) {
        QORJITinitContext(&c, nullptr, ee, 0);
        c.jit = QORJITcodeCacheGlobals();  // the working-memory limit of the test's group
        c.bytecodeSize = bytecodeSize;
    }
    ~BufferContext() { QORJITdestroyContext(&c); }
    BufferContext(const BufferContext&) = delete;
    BufferContext& operator=(const BufferContext&) = delete;
};

// The buffer operations with the context's error exit set: the error code
// they raised, or QOR_JIT_ERROR_NONE.
static inline int32_t allocateBuffer(QORJITContext* c, int32_t tableBytes) {
    if (setjmp(c->errorJump) != 0)
        return c->errorCode;
    if (c->chunks == nullptr)
        QORJITnewWorkingMemoryChunk(c);
    QORJITcodeBufferAllocate(c, tableBytes);
    return QOR_JIT_ERROR_NONE;
}

static inline int32_t ensureSpace(QORJITContext* c) {
    if (setjmp(c->errorJump) != 0)
        return c->errorCode;
    QORJITcodeCacheEnsureSpace(c);
    return QOR_JIT_ERROR_NONE;
}

struct CodeCacheTest : testing::Test {
    static std::vector<QORMethodBlock*> decompiled;
    QORJITGlobals jit;
    QORExecutionEnv* ee = nullptr;
    QORClassBlock fakeClass;
    FakeMethods methods;

    void SetUp() override {
        vmCoreSetUp();
        vmCoreAttachMain();
        ee = &QORglobals.mainEE;
        QORcsBecomeGCSafe(ee);
        memset(&fakeClass, 0, sizeof fakeClass);
        fakeClass.stateFlags = QOR_CLASS_STATE_PRELOADED;
        memset(&methods, 0, sizeof methods);
        methods.classWord = (QORWord)&fakeClass;
        for (unsigned i = 0; i < 8; i++)
            methods.m[i].runIndex = (uint8_t)i;
        decompiled.clear();
        QORJITcodeCacheSetDecompiler(fakeDecompile);
    }

    void TearDown() override {
        if (jit.cacheStart != 0)
            QORJITcodeCacheDestroy(&jit);
        QORJITcodeCacheSetDecompiler(nullptr);
        vmCoreTearDown();
    }

    // Makes a cache of size bytes with the default thresholds.
    void makeCache(int32_t size, int policy = 1) {
        memset(&jit, 0, sizeof jit);
        jit.codeCacheSize = size;
        jit.maxCompiledMethodSize = 65535;
        jit.maxWorkingMemorySize = 1048576;
        jit.upperCodeCacheThreshold = 95;
        jit.lowerCodeCacheThreshold = -1;
        jit.policyTriggeredDecompilations = policy;
        ASSERT_EQ(QORJITcodeCacheInit(ee, &jit), 1);
    }

    // Frees the method's block, as the driver's decompilation does.
    static void fakeDecompile(QORExecutionEnv*, QORMethodBlock* mb) {
        QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(mb->compiledStart);
        QORJITCodeBlock* b = (QORJITCodeBlock*)((uint8_t*)h + 2 * (intptr_t)h->blockOffset);
        QORJITcodeCacheFree(b, 1);
        mb->compiledStart = 0;
        decompiled.push_back(mb);
    }

    // Where the code of a buffer starts: after tableBytes and the header,
    // on an 8-byte boundary.
    static uint8_t* codeStartIn(const QORJITContext& buf, int32_t tableBytes) {
        QORWord a = (QORWord)buf.writePointer + (QORWord)tableBytes + sizeof(QORJITCompiledMethodHeader);
        return (uint8_t*)((a + 7) & ~(QORWord)7);
    }

    // "Compiles" mb: a block with a header and codeBytes of code; returns
    // the block or NULL when allocation fails (its error code in *result). Without
    // a bytecode size, one whose estimate covers the code.
    QORJITCodeBlock* install(QORMethodBlock* mb, int32_t codeBytes, int32_t bytecodeSize = -1, int* result = nullptr) {
        BufferContext bc(ee, (uint32_t)(bytecodeSize >= 0 ? bytecodeSize : codeBytes / 6 + 8));
        QORJITContext& buf = bc.c;
        int32_t r = allocateBuffer(&buf, 0);
        if (result != nullptr)
            *result = r;
        if (r != QOR_JIT_ERROR_NONE)
            return nullptr;
        uint8_t* code = codeStartIn(buf, 0);
        EXPECT_LE(code + codeBytes, buf.bufferEnd);
        QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader((QORWord)code);
        memset(h, 0, sizeof *h);
        h->method = (QORWord)mb;
        h->useCount = 2;
        h->blockOffset = QORJITheaderOffsetTo(h, buf.codeBlock);
        memset(code, 0xe1, (size_t)codeBytes);
        buf.writePointer = code + codeBytes;
        QORJITcodeCacheCommit(&buf);
        QORJITcodeBlockSetHeaderOffset(buf.codeBlock, h);
        mb->compiledStart = (QORWord)code;
        return buf.codeBlock;
    }

    static QORJITCompiledMethodHeader* headerOf(QORJITCodeBlock* b) {
        return (QORJITCompiledMethodHeader*)QORJITcodeBlockMethodHeader(b);
    }

    // Walks every block: head equals tail, sizes add up to the cache, no two
    // free blocks are neighbours, the free list holds exactly the free
    // blocks, bytesInUse is the sum of committed blocks and the mark and the
    // sweep point lie on block boundaries.
    void checkInvariants() {
        size_t freeBlocks = 0;
        QORWord inUse = 0;
        bool prevFree = false, markSeen = jit.mark == jit.cacheEnd, resumeSeen = jit.sweepResume == jit.cacheEnd;
        QORWord a = jit.cacheStart;
        while (a < jit.cacheEnd) {
            QORJITCodeBlock* b = (QORJITCodeBlock*)a;
            QORWord size = QORJITcodeBlockSize(b);
            ASSERT_GE(size, (QORWord)QOR_JIT_BLOCK_MIN) << "block at " << a - jit.cacheStart;
            ASSERT_EQ(size % QOR_JIT_BLOCK_ALIGN, 0u);
            ASSERT_EQ(b->sizeTag, *QORJITcodeBlockTail(b));
            bool isFree = QORJITcodeBlockTag(b) == QOR_JIT_BLOCK_FREE;
            EXPECT_FALSE(isFree && prevFree) << "neighbouring free blocks at " << a - jit.cacheStart;
            if (isFree)
                freeBlocks++;
            else if (QORJITcodeBlockTag(b) == QOR_JIT_BLOCK_METHOD || QORJITcodeBlockTag(b) == QOR_JIT_BLOCK_GLUE)
                inUse += size;
            prevFree = isFree;
            markSeen = markSeen || a == jit.mark;
            resumeSeen = resumeSeen || a == jit.sweepResume;
            a += size;
        }
        EXPECT_EQ(a, jit.cacheEnd);
        EXPECT_TRUE(markSeen) << "mark off a block boundary";
        EXPECT_TRUE(resumeSeen) << "sweep point off a block boundary";
        EXPECT_EQ(jit.bytesInUse, inUse);
        size_t listed = 0;
        QORJITCodeBlock* prev = nullptr;
        for (QORJITCodeBlock* b = (QORJITCodeBlock*)jit.freeList; b != nullptr; b = (QORJITCodeBlock*)b->link) {
            EXPECT_EQ(QORJITcodeBlockTag(b), QOR_JIT_BLOCK_FREE);
            EXPECT_EQ((QORJITCodeBlock*)b->prevFree, prev);
            prev = b;
            ASSERT_LE(++listed, freeBlocks);
        }
        EXPECT_EQ(listed, freeBlocks);
    }
};
