// The literal pool: sharing while in reach, the dump threshold, the order
// and 64-bit alignment of a dump, and the dumps with a branch around them.
#include "arm_testutil.h"

#include <memory>

using armtest::EmitContext;

namespace {

void fillTo(EmitContext& e, int32_t pc) {
    while (e.pc() < pc) QORCPUemitNop(e.c());
}

uint32_t wordAt(EmitContext& e, int32_t pc) { return ((const uint32_t*)e.context.bufferStart)[pc / 4]; }

TEST(ConstantPool, SharingInReach) {
    auto e = std::make_unique<EmitContext>();
    QORJITPoolState* s = QORJITconstantPoolState(e->c());
    ASSERT_EQ(armtest::guarded(*e, [&] {
        // Two waiting loads of one value share one pending literal.
        QORCPUemitLoadConstant(e->c(), 0, 0x12345678);
        QORCPUemitLoadConstant(e->c(), 1, 0x12345678);
        QORCPUemitLoadConstant(e->c(), 2, 0x0badf00d);
        EXPECT_EQ(s->pendingCount, 2);
        EXPECT_EQ(s->pendingPoolBytes, 12);
        EXPECT_EQ(s->earliestPendingLoad, 0);
        QORJITconstantPoolDump(e->c(), true);
        // Newest first: 0x0badf00d at 12, 0x12345678 at 16.
        EXPECT_EQ(wordAt(*e, 12), 0x0badf00du);
        EXPECT_EQ(wordAt(*e, 16), 0x12345678u);
        EXPECT_EQ(wordAt(*e, 0), 0xe59f0008u);  // ldr r0, [pc, #8]
        EXPECT_EQ(wordAt(*e, 4), 0xe59f1004u);  // ldr r1, [pc, #4]
        EXPECT_EQ(wordAt(*e, 8), 0xe51f2004u);  // ldr r2, [pc, #-4]
        EXPECT_EQ(s->pendingCount, 0);
        EXPECT_EQ(s->pendingPoolBytes, 4);
        EXPECT_EQ(s->earliestPendingLoad, QOR_JIT_NO_PENDING_LOAD);

        // A load 3000 bytes on shares the emitted literal; one beyond
        // 4095 bytes of it gets a new literal.
        struct Row {
            int32_t loadPc;
            int32_t expected; // the literal's pc, or 0: waits for a new one
        } rows[] = {{3000, 16}, {4100, 16}, {4104, 0}, {4200, 0}};
        for (const Row& r : rows)
            EXPECT_EQ(QORJITconstantPoolAdd32(e->c(), r.loadPc, 0x12345678), r.expected) << r.loadPc;
        EXPECT_EQ(s->pendingCount, 1); // the loads at 4104 and 4200 share
        EXPECT_EQ(s->earliestPendingLoad, 4104);
        // Other values never match an entry.
        EXPECT_EQ(QORJITconstantPoolAdd32(e->c(), 3000, 0x12345679), 0);
        EXPECT_EQ(s->pendingCount, 2);
    }), 0);
}

TEST(ConstantPool, DumpThreshold) {
    struct Row {
        int32_t firstLoad;
        int32_t pc;
        bool needs;
    } rows[] = {
        {0, 2036, false}, {0, 2040, true}, {100, 2136, false}, {100, 2140, true}, {0, 0, false},
    };
    for (const Row& r : rows) {
        auto e = std::make_unique<EmitContext>();
        ASSERT_EQ(armtest::guarded(*e, [&] {
            fillTo(*e, r.firstLoad);
            QORCPUemitLoadConstant(e->c(), 0, 0x12345678);
            fillTo(*e, r.pc);
            EXPECT_EQ(QORJITconstantPoolNeedsDump(e->c()), r.needs) << r.firstLoad << " " << r.pc;
            // Without force, a dump happens exactly when it is needed.
            int32_t before = e->pc();
            QORJITconstantPoolDump(e->c(), false);
            EXPECT_EQ(e->pc() - before, r.needs ? 4 : 0);
        }), 0);
    }
    auto e = std::make_unique<EmitContext>();
    EXPECT_FALSE(QORJITconstantPoolNeedsDump(e->c())); // nothing pending
}

TEST(ConstantPool, SixtyFourBitAlignment) {
    const uint32_t value[2] = {0x11111111, 0x22222222};
    struct Row {
        int32_t startPc;
        bool with32;
        int32_t literalPc; // where the 64-bit literal lands
        int32_t endPc;
    } rows[] = {
        {4, false, 8, 16},   // 4 mod 8: a padding word first
        {8, false, 8, 16},   // aligned: no padding
        {4, true, 8, 16},    // the 32-bit literal goes first and aligns it
        {8, true, 16, 24},   // 32-bit literal at 8, padding at 12
    };
    for (const Row& r : rows) {
        auto e = std::make_unique<EmitContext>();
        ASSERT_EQ((QORWord)e->context.bufferStart & 7, 0u);
        QORJITPoolState* s = QORJITconstantPoolState(e->c());
        ASSERT_EQ(armtest::guarded(*e, [&] {
            EXPECT_EQ(QORJITconstantPoolAdd64(e->c(), 0, value), 0);
            if (r.with32) {
                EXPECT_EQ(QORJITconstantPoolAdd32(e->c(), 0, 0x33333333), 0);
            }
            EXPECT_EQ(s->pendingPoolBytes, r.with32 ? 16 : 12);
            fillTo(*e, r.startPc);
            QORJITconstantPoolDump(e->c(), true);
            EXPECT_EQ(e->pc(), r.endPc) << r.startPc;
            EXPECT_EQ(wordAt(*e, r.literalPc), 0x11111111u) << r.startPc;
            EXPECT_EQ(wordAt(*e, r.literalPc + 4), 0x22222222u) << r.startPc;
            if (r.literalPc > r.startPc + (r.with32 ? 4 : 0)) {
                EXPECT_EQ(wordAt(*e, r.literalPc - 4), 0u); // the padding word
            }
            if (r.with32) {
                EXPECT_EQ(wordAt(*e, r.startPc), 0x33333333u);
            }
            // Shared afterwards while in reach, by both words.
            EXPECT_EQ(QORJITconstantPoolAdd64(e->c(), 100, value), r.literalPc);
            const uint32_t other[2] = {0x11111111, 0x22222223};
            EXPECT_EQ(QORJITconstantPoolAdd64(e->c(), 100, other), 0);
        }), 0);
    }
}

TEST(ConstantPool, DumpWithBranchAndRuleHook) {
    auto e = std::make_unique<EmitContext>();
    ASSERT_EQ(armtest::guarded(*e, [&] {
        QORCPUemitLoadConstant(e->c(), 0, 0x12345678);
        fillTo(*e, 2040);
        // At a block's start the hook never dumps.
        QORJITruleActionHook(e->c(), 2040);
        EXPECT_EQ(e->pc(), 2040);
        QORJITruleActionHook(e->c(), 0);
        // b over the literal, then the literal.
        EXPECT_EQ(e->pc(), 2048);
        EXPECT_EQ(wordAt(*e, 2040), 0xea000000u); // b 2048
        EXPECT_EQ(wordAt(*e, 2044), 0x12345678u);
        EXPECT_EQ(wordAt(*e, 0) & 0xfffff000u, 0xe59f0000u);
        EXPECT_EQ(wordAt(*e, 0) & 0xfffu, 2044u - 8u);
        // Nothing pending: nothing emitted.
        QORJITdumpConstantPoolIfNeeded(e->c());
        QORJITconstantPoolDump(e->c(), true);
        EXPECT_EQ(e->pc(), 2048);
    }), 0);
}

} // namespace
