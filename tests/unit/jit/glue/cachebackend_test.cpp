// The compile driver over the real code cache with a code generator of the
// test's own: the installed method's block, header and stack maps, the
// retry when the maps do not fit, failed attempts handing their buffer
// back, and the default of no generator. Also the context-level stack-map
// capture, which must leave the register manager's sets alone, and where
// a glue routine runs from once the glue is copied.
#include "../cache/fixture.h"
#include "../front/front_fixture.h"

#include "jit/arm/regman.h"
#include "jit/backend.h"
#include "jit/cachebackend.h"
#include "jit/driver.h"

#include <string>

std::vector<QORMethodBlock*> CodeCacheTest::decompiled;

namespace {

constexpr uint32_t kNop = 0xe1a00000u;

// What the generator does in an attempt.
struct Plan {
    int32_t raise;       // error raised once the buffer is taken (0: none)
    bool fillFirst;      // the first attempt leaves no room for the maps
    int attempts = 0;
    uint32_t inUseAfterCapture = 0;
    QORWord codeStart = 0;
};

Plan* g_plan;

void setBits(QORJITContext* c, QORJITBitSet* set, std::initializer_list<uint32_t> bits) {
    QORJITbitSetInit(c, set);
    for (uint32_t b : bits) QORJITbitSetAdd(c, set, b);
}

// Emits four no-ops with a GC point behind the first, over a register state
// of two spill words (slot 1 a reference; slot 3 is marked as a reference
// but not in use) and one reference on the operand stack.
void testGenerator(QORJITContext* c, QORJITCodeLayout* l) {
    Plan* p = g_plan;
    p->attempts++;
    QORJITcodeBufferAllocate(c, 0);
    QORJITRegisterState* rs = (QORJITRegisterState*)QORJITmemAlloc(c, QOR_JIT_MEM_REGISTERS, sizeof *rs);
    rs->spillWords = 2;
    rs->highestSpillSlot = 1;
    setBits(c, &rs->slotsInUse, {0, 1});
    setBits(c, &rs->referenceSlots, {1, 3});
    setBits(c, &rs->liveReferenceLocals, {0});
    rs->stackDepth = 1;
    setBits(c, &rs->stackReferences, {0});
    c->registerState = rs;
    QORWord code = ((QORWord)c->writePointer + sizeof(QORJITCompiledMethodHeader) + 7) & ~(QORWord)7;
    c->logicalPc = (uint32_t)(code - (QORWord)c->bufferStart);
    c->writePointer = (uint8_t*)code;
    uint32_t codeOffset = 0;
    for (int i = 0; i < 4; i++) {
        memcpy(c->writePointer, &kNop, 4);
        c->writePointer += 4;
        c->logicalPc += 4;
        if (i == 0) {
            codeOffset = c->logicalPc;
            QORJITcaptureStackMap(c, 0);
            p->inUseAfterCapture = rs->slotsInUse.words[0];
        }
    }
    EXPECT_EQ(c->stackMaps->last->logicalPc, (int32_t)codeOffset);
    if (p->fillFirst && p->attempts == 1) {
        c->logicalPc += (uint32_t)(c->bufferEnd - 4 - c->writePointer);
        c->writePointer = c->bufferEnd - 4;
    }
    if (p->raise != 0) QORJITerror(c, p->raise);
    l->codeStart = code;
    l->interpreterEntry = code + 4;
    p->codeStart = code;
}

struct Seen {
    int32_t code;
    int32_t extraSteps;
    uint32_t minimumSize;
    std::string refusal;
};

void traceAttempt(QORJITDriverTrace* t, QORJITContext* c, int32_t code, int32_t, int32_t extra, uint32_t minimum) {
    ((std::vector<Seen>*)t->data)->push_back(Seen{code, extra, minimum, c->refusal != nullptr ? c->refusal : ""});
}

struct CacheDriver : CodeCacheTest {
    void SetUp() override {
        CodeCacheTest::SetUp();
        QORglobals.clinitMemberID = 0x00070001u;
    }
    void TearDown() override {
        (void)QORJITsetBackEnd(nullptr);
        (void)QORJITsetCodeGenerator(nullptr);
        CodeCacheTest::TearDown();
    }
    void makeDriverCache() {
        makeCache(8192);
        jit.maxInliningDepth = 12;
        jit.climit = 20000;
        jit.XregisterPhis = jit.XregisterLocals = 1;
    }
    // Nothing but the glue block and one free block behind it.
    void expectCacheEmpty(const char* name) {
        EXPECT_EQ(jit.freeList, jit.compiledAreaStart) << name;
        ASSERT_NE(jit.freeList, 0u) << name;
        EXPECT_EQ(QORJITcodeBlockSize((QORJITCodeBlock*)jit.freeList), jit.cacheEnd - jit.compiledAreaStart) << name;
        checkInvariants();
    }
};

TEST_F(CacheDriver, AttemptsEndInstalledOrWithTheirBufferHandedBack) {
    struct Case {
        const char* name;
        bool generator;
        int32_t raise;
        bool fillFirst;
        int32_t maxSize;
        int result;
        std::vector<int32_t> codes;
        const char* refusal; // of the last attempt (null: no attempt)
    } cases[] = {
        {"installed", true, 0, false, 65535, QOR_JIT_RESULT_COMPILED, {1}, ""},
        {"maps do not fit: a larger buffer", true, 0, true, 65535, QOR_JIT_RESULT_COMPILED, {5, 1}, ""},
        {"no resources after taking the buffer", true, QOR_JIT_ERROR_RESOURCES, false, 65535,
         QOR_JIT_RESULT_NO_RESOURCES, {3}, ""},
        {"generator refuses", true, QOR_JIT_ERROR_NEVER, false, 65535, QOR_JIT_RESULT_CANNOT_COMPILE, {2}, ""},
        {"too big for the limit", true, 0, false, 60, QOR_JIT_RESULT_CANNOT_COMPILE, {2},
         "Method is too big: estimated size=116 allowed=60"},
        // Without a generator the driver makes no attempt: nothing to translate for nothing.
        {"no code generator", false, 0, false, 65535, QOR_JIT_RESULT_CANNOT_COMPILE, {}, nullptr},
    };
    for (const Case& k : cases) {
        makeDriverCache();
        jit.maxCompiledMethodSize = k.maxSize;
        (void)QORJITsetBackEnd(&QORJITcodeCacheBackEnd);
        (void)QORJITsetCodeGenerator(k.generator ? testGenerator : nullptr);
        Plan plan{k.raise, k.fillFirst};
        g_plan = &plan;
        // iload_0, iconst_1, iadd, ireturn
        FakeMethod fm(1, 2, QOR_METHOD_ACC_STATIC, {0x1a, 0x04, 0x60, 0xac});
        QORMethodBlock* mb = fm.mb();
        std::vector<Seen> seen;
        QORJITDriverTrace trace{traceAttempt, &seen};
        EXPECT_EQ(QORJITrunCompileDriver(ee, &jit, mb, &trace), k.result) << k.name;
        ASSERT_EQ(seen.size(), k.codes.size()) << k.name;
        for (size_t i = 0; i < seen.size(); i++) EXPECT_EQ(seen[i].code, k.codes[i]) << k.name << " attempt " << i;
        if (k.refusal != nullptr) {
            EXPECT_EQ(seen.back().refusal, k.refusal) << k.name;
        }
        if (k.result != QOR_JIT_RESULT_COMPILED) {
            EXPECT_EQ(mb->compiledStart, 0u) << k.name;
            expectCacheEmpty(k.name);
            QORJITcodeCacheDestroy(&jit);
            continue;
        }
        if (k.fillFirst) {
            // The maps' size (a count word and one 6-byte entry) is asked for.
            EXPECT_EQ(seen[1].minimumSize, 10u) << k.name;
            EXPECT_EQ(seen[1].extraSteps, 2) << k.name;
        }
        EXPECT_EQ(plan.inUseAfterCapture, 3u) << k.name;  // the manager's in-use set is unchanged
        ASSERT_EQ(mb->compiledStart, plan.codeStart) << k.name;
        QORJITCompiledMethodHeader* h = QORJITcompiledMethodHeader(mb->compiledStart);
        QORJITCodeBlock* block = (QORJITCodeBlock*)QORJITheaderOffsetTarget(h, h->blockOffset);
        EXPECT_EQ(QORJITcodeBlockTag(block), QOR_JIT_BLOCK_METHOD) << k.name;
        EXPECT_EQ(QORJITcodeBlockMethodHeader(block), (void*)h) << k.name;
        EXPECT_EQ(h->method, (QORWord)mb) << k.name;
        EXPECT_EQ(h->spillWords, 2) << k.name;
        EXPECT_EQ(h->interpreterEntry, sizeof(QORJITCompiledMethodHeader) + 4) << k.name;
        uint32_t first;
        memcpy(&first, (void*)mb->compiledStart, 4);
        EXPECT_EQ(first, kNop) << k.name;
        // The maps lie behind the code, inside the method's block.
        ASSERT_NE(h->stackMaps, 0) << k.name;
        QORJITStackMaps* maps = (QORJITStackMaps*)QORJITheaderOffsetTarget(h, h->stackMaps);
        EXPECT_GE((QORWord)maps, mb->compiledStart + 16) << k.name;
        EXPECT_LT((QORWord)maps, (QORWord)block + QORJITcodeBlockSize(block)) << k.name;
        ASSERT_EQ(maps->count, 1u) << k.name;
        ASSERT_EQ(h->locals, 1) << k.name;
        uint32_t offset = (uint32_t)(mb->compiledStart + 4 - ((QORWord)block + QOR_JIT_BLOCK_HEAD));
        const QORJITStackMapEntry* e = QORJITstackMapFind(maps, offset);
        ASSERT_NE(e, nullptr) << k.name;
        // local 0 (a reference), spill 0 (not), spill 1 (a reference), the stack word (a reference)
        ASSERT_EQ(QORJITstackMapSlots(maps, e), 4u) << k.name;
        const int refs[] = {1, 0, 1, 1};
        for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(QORJITstackMapIsRef(maps, e, i), refs[i]) << k.name << " slot " << i;
        EXPECT_EQ(jit.bytesInUse - QORJITcodeBlockSize((QORJITCodeBlock*)jit.cacheStart), QORJITcodeBlockSize(block))
            << k.name;
        checkInvariants();
        QORJITcodeCacheDestroy(&jit);
        EXPECT_EQ(decompiled.back(), mb) << k.name;
    }
}

TEST(GlueAddress, RoutinesInTheCopiedRegionRunFromTheCopy) {
    struct { QORWord routine, start, end, copy, expected; } cases[] = {
        {0x1010, 0x1000, 0x1100, 0x80000, 0x80010},
        {0x1000, 0x1000, 0x1100, 0x80000, 0x80000},  // the first routine
        {0x1100, 0x1000, 0x1100, 0x80000, 0x1100},   // past the region: linked
        {0x0ffc, 0x1000, 0x1100, 0x80000, 0x0ffc},
        {0x1010, 0x1000, 0x1100, 0, 0x1010},         // not copied yet
    };
    for (auto& c : cases)
        EXPECT_EQ(QORJITrelocateGlueAddress(c.routine, c.start, c.end, c.copy), c.expected) << c.routine;
    // Without a code cache nothing moves.
    EXPECT_EQ(QORJITcopiedGlueAddress(0x1234), 0x1234u);
}

} // namespace
