// The ARM emitter against the system's ARM disassembler: each row emits a
// few operations and names the instruction text objdump must print for the
// words written (the expected text is written down by hand from the ARM
// encodings; objdump decodes our bytes at test time). Also the encoders'
// edge cases and the emitter's error exits.
#include "arm_testutil.h"

#include <memory>

using armtest::EmitContext;

namespace {

// The glue as this test pretends it is linked: routines in [0x10000,
// 0x20000) and their copy 64 KB behind the start of the code buffer.
constexpr QORWord kLinkedStart = 0x10000;
// The routine constants lie inside the linked range, 0x40 to 0xa0 bytes past its start. The copy
// is placed at logical pc 0x10000, so a routine linked at 0x10040 is also reached at logical pc
// 0x10040, and the same number appears as the branch target in listings that start at 0.
constexpr QORWord kGlueRoutine = 0x10040;
constexpr QORWord kGcRendezvous = 0x10080;
constexpr QORWord kGcRendezvousAdjust = 0x10090;
constexpr QORWord kStackOverflow = 0x100a0;

struct GlueScope {
    // This member is initialized before the constructor body overwrites the global layout, so it
    // holds the layout from before the scope. The destructor puts it back, which keeps one row's
    // glue addresses from leaking into the next test.
    QORCPUGlueLayout saved = QORCPUglueLayout;
    explicit GlueScope(EmitContext& e) {
        QORCPUglueLayout = {kLinkedStart, 0x20000, kGcRendezvous, kGcRendezvousAdjust, kStackOverflow};
        // The distance of 64 KB keeps the copy within reach of a direct branch from the start of
        // the buffer, so the glue call rows expect b and bl instead of a load from the pool.
        QORCPUsetGlueCopy(&e.globals, (QORWord)e.context.bufferStart + 0x10000);
    }
    ~GlueScope() { QORCPUglueLayout = saved; }
};

// Emits NOPs up to logical pc pc.
void fillTo(EmitContext& e, int32_t pc) {
    while (e.pc() < pc) QORCPUemitNop(e.c());
}

// One table row. The emit member is a plain function pointer, so the lambdas in the table can't
// capture anything and must take all their state from the context passed in.
struct Case {
    const char* name;
    void (*emit)(EmitContext& e);
    // Bytes before this pc are left out of the listing, and branch targets in the text count from
    // it. A routine at 0x10040 seen from 2040 (0x7f8) therefore prints as 0xf848.
    int32_t from; // logical pc the listing starts at
    const char* expected;
};

// Pool literals are disassembled like code, so rows that dump the pool end in odd instructions:
// 0x12345 reads as "andeq r2, r1, r5, asr #6". In rows that emit a literal load without a dump,
// the load still has offset 0 and prints as "[pc]".
const Case kCases[] = {
    // Rotated immediates and constant splitting.
    {"rotated 0xff000000", [](EmitContext& e) { QORCPUemitAluConstant(e.c(), QOR_CPU_ADD, 0, 1, (int32_t)0xff000000, false, QOR_CPU_AL); },
     0, "add r0, r1, #-16777216"},
    {"rotated 0x3fc", [](EmitContext& e) { QORCPUemitAluConstant(e.c(), QOR_CPU_AND, 2, 3, 0x3fc, true, QOR_CPU_AL); },
     0, "ands r2, r3, #1020"},
    {"add split 0x123", [](EmitContext& e) { QORCPUemitAluConstant(e.c(), QOR_CPU_ADD, 0, 1, 0x123, false, QOR_CPU_AL); },
     0, "add r0, r1, #35; add r0, r0, #256"},
    {"sub split 0xffff conditional", [](EmitContext& e) { QORCPUemitAluConstant(e.c(), QOR_CPU_SUB, 2, 3, 0xffff, true, QOR_CPU_NE); },
     0, "subsne r2, r3, #255; subsne r2, r2, #65280"},
    {"add above 65535 through a constant register",
     [](EmitContext& e) {
         // The constant is loaded into lr first. The load is at 0, the add at 4 and the dumped
         // literal at 8; pc reads as the load's address plus 8, so the final offset is 0 and
         // prints as "[pc]".
         QORCPUemitAluConstant(e.c(), QOR_CPU_ADD, 0, 1, 0x12345, false, QOR_CPU_AL);
         QORJITconstantPoolDump(e.c(), true);
     },
     0, "ldr lr, [pc]; add r0, r1, lr; andeq r2, r1, r5, asr #6"},
    {"and with 0x1ff is not split", [](EmitContext& e) { QORCPUemitAluConstant(e.c(), QOR_CPU_AND, 0, 1, 0x1ff, false, QOR_CPU_AL); },
     0, "ldr lr, [pc]; and r0, r1, lr"},
    {"mvn of 0xffffff00", [](EmitContext& e) { QORCPUemitLoadConstant(e.c(), 3, (int32_t)0xffffff00); }, 0, "mvn r3, #255"},
    {"mov of 0xff0", [](EmitContext& e) { QORCPUemitLoadConstantCond(e.c(), 7, 0xff0, QOR_CPU_GE); }, 0, "movge r7, #4080"},
    {"shifted constant", [](EmitContext& e) { QORCPUemitAluShiftedConstant(e.c(), QOR_CPU_SUB, 13, 13, 1, 8); }, 0, "sub sp, sp, #256"},
    {"compare constants",
     [](EmitContext& e) {
         QORCPUemitCompareConstant(e.c(), QOR_CPU_CMP, 0, 255);
         // 0x10001 has set bits 16 places apart, so no rotated 8-bit immediate can hold it and it
         // goes through lr. The 255 above fits and needs no load.
         QORCPUemitCompareConstant(e.c(), QOR_CPU_CMN, 1, 0x10001);
         QORJITconstantPoolDump(e.c(), true);
     },
     0, "cmp r0, #255; ldr lr, [pc]; cmn r1, lr; andeq r0, r1, r1"},

    // Register operands.
    {"add shifted", [](EmitContext& e) { QORCPUemitAddShifted(e.c(), QOR_CPU_LSL, 0, 1, 2, 2); }, 0, "add r0, r2, r1, lsl #2"},
    {"alu with shifted register", [](EmitContext& e) { QORCPUemitAluWithRhs(e.c(), QOR_CPU_RSB, 3, 4, 5, QOR_CPU_ASR, 7); },
     0, "rsb r3, r4, r5, asr #7"},
    {"register shifted by register",
     [](EmitContext& e) { QORCPUemitAlu(e.c(), QOR_CPU_ORR, 1, 2, QORCPUencodeAluRhs(1, 0, QOR_CPU_LSR, 3, 4), false, QOR_CPU_AL); },
     0, "orr r1, r2, r3, lsr r4"},
    {"moves",
     [](EmitContext& e) {
         QORCPUemitMoveRegister(e.c(), 8, 9);
         // A shift amount of 0 must become a plain mov, because the ARM encoding of lsr with an
         // immediate of 0 means a shift by 32.
         QORCPUemitMoveShifted(e.c(), QOR_CPU_LSR, 1, 2, 0);
         QORCPUemitMoveShifted(e.c(), QOR_CPU_LSR, 1, 2, 3);
         QORCPUemitJumpRegister(e.c(), 14);
     },
     0, "mov r8, r9; mov r1, r2; lsr r1, r2, #3; mov pc, lr"},
    {"int to long", [](EmitContext& e) { QORCPUemitIntToLong(e.c(), 2, 1); }, 0, "mov r2, r1; asr r3, r1, #31"},
    {"table jump", [](EmitContext& e) { QORCPUemitTableJump(e.c(), 0); }, 0, "add pc, pc, r0, lsl #2; nop"},
    {"unary sequences",
     [](EmitContext& e) {
         QORCPUemitUnaryAlu(e.c(), QOR_CPU_UNARY_NEGATE, 0, 1, false, QOR_CPU_AL);
         // This is a logical not: the result is 1 for zero and 0 for anything else. The compare
         // comes first, and the two moves have opposite conditions, so exactly one of them writes
         // r0.
         QORCPUemitUnaryAlu(e.c(), QOR_CPU_UNARY_NOT, 0, 1, false, QOR_CPU_AL);
         // The subs copies r3 to r2 and sets the flags in one step. A zero is then already the
         // right answer, and only a nonzero value needs the conditional move to 1.
         QORCPUemitUnaryAlu(e.c(), QOR_CPU_UNARY_TO_BOOLEAN, 2, 3, false, QOR_CPU_AL);
         QORCPUemitUnaryAlu(e.c(), 9, 2, 3, false, QOR_CPU_AL); // no such kind: nothing
     },
     0, "rsb r0, r1, #0; cmp r1, #0; movne r0, #0; moveq r0, #1; subs r2, r3, #0; movne r2, #1"},

    // 64-bit sequences.
    {"negate64", [](EmitContext& e) { QORCPUemitNegate64(e.c(), QOR_CPU_NEGATE64, 2, 0); }, 0, "rsbs r2, r0, #0; rsc r3, r1, #0"},
    {"long add, sub, or, xor, and",
     [](EmitContext& e) {
         // Each operand names the low register of a pair, and the high word is in the next
         // register. The low words must be added first, since adc uses the carry that adds leaves
         // behind; subs and sbc depend on each other in the same way.
         QORCPUemitLongBinaryOp(e.c(), QOR_CPU_LONG_ADD, 0, 0, 2);
         QORCPUemitLongBinaryOp(e.c(), QOR_CPU_LONG_SUB, 6, 8, 10);
         QORCPUemitLongBinaryOp(e.c(), QOR_CPU_LONG_OR, 0, 2, 6);
         QORCPUemitLongBinaryOp(e.c(), QOR_CPU_LONG_XOR, 0, 2, 6);
         QORCPUemitLongBinaryOp(e.c(), QOR_CPU_LONG_AND, 0, 2, 6);
     },
     0,
     "adds r0, r0, r2; adc r1, r1, r3; subs r6, r8, sl; sbc r7, r9, fp; orr r0, r2, r6; orr r1, r3, r7; "
     "eor r0, r2, r6; eor r1, r3, r7; and r0, r2, r6; and r1, r3, r7"},
    {"long multiply", [](EmitContext& e) { QORCPUemitLongBinaryOp(e.c(), QOR_CPU_LONG_MUL, 6, 0, 2); },
     0, "umull r6, r7, r0, r2; mla r7, r1, r2, r7; mla r7, r0, r3, r7"},
    {"multiplies",
     [](EmitContext& e) {
         QORCPUemitMultiply(e.c(), QOR_CPU_MUL, 0, 1, 2, -1);
         QORCPUemitMultiply(e.c(), QOR_CPU_MLA, 3, 1, 2, 4);
         // For a long multiply the destination argument receives the high word. With -1 as the
         // last argument the low word goes to lr, so lr is overwritten. For mla the last argument
         // is the register to add.
         QORCPUemitMultiply(e.c(), QOR_CPU_SMULL, 1, 2, 3, -1);
     },
     0, "mul r0, r1, r2; mla r3, r1, r2, r4; smull lr, r1, r2, r3"},
    {"long compare eq", [](EmitContext& e) { EXPECT_EQ(QORCPUemitLongCompare(e.c(), QOR_CPU_EQ, 0, 2), QOR_CPU_EQ); },
     0, "cmp r1, r3; cmpeq r0, r2"},
    {"long compare lt", [](EmitContext& e) { EXPECT_EQ(QORCPUemitLongCompare(e.c(), QOR_CPU_LT, 0, 2), QOR_CPU_LT); },
     0, "cmp r0, r2; sbcs lr, r1, r3"},
    {"long compare gt swaps", [](EmitContext& e) { EXPECT_EQ(QORCPUemitLongCompare(e.c(), QOR_CPU_GT, 0, 2), QOR_CPU_LT); },
     0, "cmp r2, r0; sbcs lr, r3, r1"},
    {"long compare le swaps", [](EmitContext& e) { EXPECT_EQ(QORCPUemitLongCompare(e.c(), QOR_CPU_LE, 6, 8), QOR_CPU_GE); },
     0, "cmp r8, r6; sbcs lr, r9, r7"},
    {"swap", [](EmitContext& e) { QORCPUemitSwap(e.c(), 0, 1); }, 0, "swp r0, r0, [r1]"},

    // Memory access: word, byte, halfword and pair forms at their limits.
    {"word at -8 and 4095",
     [](EmitContext& e) {
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LDR, 0, 1, -8, QOR_CPU_AL);
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_STR, 0, 1, 4095, QOR_CPU_EQ);
         // The 12-bit offset holds a magnitude and the sign is a separate bit, so the range is
         // symmetric: -4095 fits just as 4095 does.
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_STRB, 0, 1, -4095, QOR_CPU_AL);
     },
     0, "ldr r0, [r1, #-8]; streq r0, [r1, #4095]; strb r0, [r1, #-4095]"},
    {"word at 4096 uses a register offset",
     [](EmitContext& e) { QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LDR, 0, 1, 4096, QOR_CPU_AL); },
     0, "mov lr, #4096; ldr r0, [r1, lr]"},
    {"halfwords at 255 and 300",
     [](EmitContext& e) {
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LDRH, 0, 1, 254, QOR_CPU_AL);
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LDRSB, 0, 1, -255, QOR_CPU_AL);
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_STRH, 2, 3, 255, QOR_CPU_AL);
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LDRSH, 4, 5, -2, QOR_CPU_AL);
         // Halfword and signed byte loads have only 8 bits of offset, so 255 is the last that
         // fits. 300 is moved to lr and used as a register offset.
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LDRH, 0, 1, 300, QOR_CPU_AL);
     },
     0, "ldrh r0, [r1, #254]; ldrsb r0, [r1, #-255]; strh r2, [r3, #255]; ldrsh r4, [r5, #-2]; mov lr, #300; ldrh r0, [r1, lr]"},
    {"register offset shifted",
     [](EmitContext& e) {
         QORCPUemitMemoryAccessShifted(e.c(), QOR_CPU_LDR, 0, 1, 2, QOR_CPU_LSL, 2);
         QORCPUemitMemoryAccessShifted(e.c(), QOR_CPU_STRB, 0, 1, 2, QOR_CPU_LSL, 0);
     },
     0, "ldr r0, [r1, r2, lsl #2]; strb r0, [r1, r2]"},
    {"pair at 4088 and 4092",
     [](EmitContext& e) {
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LOAD_PAIR, 0, 2, 4088, QOR_CPU_AL);
         // Both words must be in reach. At 4088 the high word is at 4092 and fits; at 4092 it
         // would be at 4096, so lr gets the base plus 4 and the offset 4092 is used again.
         QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LOAD_PAIR, 0, 2, 4092, QOR_CPU_AL);
     },
     0, "ldr r0, [r2, #4088]; ldr r1, [r2, #4092]; ldr r0, [r2, #4092]; add lr, r2, #4; ldr r1, [lr, #4092]"},
    {"pair store with a negative offset",
     [](EmitContext& e) { QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_STORE_PAIR, 6, 4, -32, QOR_CPU_AL); },
     0, "str r6, [r4, #-32]; str r7, [r4, #-28]"},
    {"pair load into its own base reads the high word first",
     [](EmitContext& e) { QORCPUemitMemoryAccessImmediate(e.c(), QOR_CPU_LOAD_PAIR, 2, 2, 8, QOR_CPU_AL); },
     0, "ldr r3, [r2, #12]; ldr r2, [r2, #8]"},
    {"pair load into its own base through a register offset reads the high word first",
     [](EmitContext& e) { QORCPUemitMemoryAccessShifted(e.c(), QOR_CPU_LOAD_PAIR, 2, 2, 6, QOR_CPU_LSL, 0); },
     0, "add lr, r2, #4; ldr r3, [lr, r6]; ldr r2, [r2, r6]"},
    {"pair with a register offset",
     [](EmitContext& e) { QORCPUemitMemoryAccessShifted(e.c(), QOR_CPU_LOAD_PAIR, 0, 2, 3, QOR_CPU_LSL, 3); },
     0, "ldr r0, [r2, r3, lsl #3]; add lr, r2, #4; ldr r1, [lr, r3, lsl #3]"},
    {"push and pop of a pair",
     [](EmitContext& e) {
         // The push stores the low word first while r5 moves up by 4 for each word. The pop goes
         // down from the top, so it has to read the high word first to restore the same pair.
         QORCPUemitMemoryAccess(e.c(), QOR_CPU_STORE_PAIR, 2, 5, QORCPUmemToken(QOR_CPU_ADDR_POST, 8), QOR_CPU_AL);
         QORCPUemitMemoryAccess(e.c(), QOR_CPU_LOAD_PAIR, 2, 5, QORCPUmemToken(QOR_CPU_ADDR_PREDEC, 4), QOR_CPU_AL);
     },
     0, "str r2, [r5], #4; str r3, [r5], #4; ldr r3, [r5, #-4]!; ldr r2, [r5, #-4]!"},
    {"local, spill and native-stack words",
     [](EmitContext& e) {
         // Locals lie below r4: with the context's default frame, slot n is at r4 - 32 + 4n, so
         // slot 0 is at -32 and slot 7 at -4. Spill slots start at r4 + 24, which puts slot 2 at
         // 32. Native slots count up from sp.
         QORCPUemitLocalAccess(e.c(), QOR_CPU_LDR, 0, QOR_CPU_AREA_LOCAL, 0);
         QORCPUemitLocalAccess(e.c(), QOR_CPU_STR, 1, QOR_CPU_AREA_LOCAL, 7);
         QORCPUemitLocalAccess(e.c(), QOR_CPU_STR, 1, QOR_CPU_AREA_SPILL, 2);
         QORCPUemitLocalAccess(e.c(), QOR_CPU_LDR, 2, QOR_CPU_AREA_NATIVE, 1);
     },
     0, "ldr r0, [r4, #-32]; str r1, [r4, #-4]; str r1, [r4, #32]; ldr r2, [sp, #4]"},

    // Branches and patching.
    {"branches", [](EmitContext& e) {
         QORCPUemitBranch(e.c(), 0x40, QOR_CPU_NE, false, nullptr);
         QORCPUemitBranch(e.c(), 0, QOR_CPU_AL, true, nullptr);
     },
     0, "bne 0x40; bl 0x0"},
    {"patched conditional branch keeps its condition",
     [](EmitContext& e) {
         QORCPUemitBranch(e.c(), 0, QOR_CPU_GT, false, nullptr);
         QORCPUemitNop(e.c());
         // Patching rewrites only the distance, so the gt condition of the emitted word has to
         // survive.
         QORCPUpatchInstruction(e.c(), 0, 0x100, QOR_CPU_PATCH_COND_BRANCH);
         // This patch kind leaves the word alone, so the nop must come out unchanged even though a
         // target is given.
         QORCPUpatchInstruction(e.c(), 4, 0x100, QOR_CPU_PATCH_NONE);
     },
     0, "bgt 0x100; nop"},
    {"patched backward branch", [](EmitContext& e) {
         fillTo(e, 8);
         QORCPUemitBranch(e.c(), 12, QOR_CPU_AL, false, nullptr);
         // The branch at 8 is redirected from 12 to 0. The listing starts at 8, so the target
         // prints as 0 - 8, which is 0xfffffff8.
         QORCPUpatchInstruction(e.c(), 8, 0, QOR_CPU_PATCH_BRANCH);
     },
     8, "b 0xfffffff8"},
    {"patched pc load with a negative distance",
     [](EmitContext& e) {
         QORCPUemitWord(e.c(), 0);
         fillTo(e, 16);
         QORCPUemitLoadConstant(e.c(), 0, 0x12345678);
         // The load at 16 reads pc as 24, so reaching the word at 0 takes an offset of -24. The
         // patch has to change the direction bit as well as the 12-bit magnitude.
         QORCPUpatchInstruction(e.c(), 16, 0, QOR_CPU_PATCH_PC_LOAD);
     },
     16, "ldr r0, [pc, #-24]"},

    // Literal loads at the edge of reach: the literal at 4 is shared from
    // 4088 (distance 4092) but not from 4092.
    {"pool loads at the edge of reach",
     [](EmitContext& e) {
         QORCPUemitLoadConstant(e.c(), 0, 0x12345678);
         QORJITconstantPoolDump(e.c(), true); // load at 0, literal at 4
         fillTo(e, 4088);
         QORCPUemitLoadConstant(e.c(), 1, 0x12345678);
         // From 4092 the old literal would be 4096 bytes back, one too far, so a second literal is
         // queued. The dump places it at 4096, which is 4 bytes before the pc value 4100 that this
         // load sees.
         QORCPUemitLoadConstant(e.c(), 2, 0x12345678);
         QORJITconstantPoolDump(e.c(), true);
     },
     4088, "ldr r1, [pc, #-4092]; ldr r2, [pc, #-4]; eorsne r5, r4, #120, 12"},

    // Calls.
    {"glue call without dump is one BL", [](EmitContext& e) {
         GlueScope g(e);
         QORCPUemitAbsoluteCall(e.c(), kGlueRoutine, true, false, QOR_CPU_AL, false);
     },
     0, "bl 0x10040"},
    {"conditional glue call with frame save",
     [](EmitContext& e) {
         GlueScope g(e);
         // The add at 0 sees pc as 8 and sets lr to 12, the address after the branch at 8. Since
         // lr is already set, the call itself is bne and not blne.
         QORCPUemitAbsoluteCall(e.c(), kGlueRoutine, true, false, QOR_CPU_NE, true);
     },
     0, "addne lr, pc, #4; str lr, [r4, #16]; bne 0x10040"},
    {"absolute call through the pool",
     [](EmitContext& e) {
         GlueScope g(e);
         // The mov at 0 reads pc as 8, which is the address just after the ldr that jumps. The
         // literal is dumped at 8 too, and seen from the ldr at 4 that is an offset of -4.
         QORCPUemitAbsoluteCall(e.c(), 0x12345678, false, false, QOR_CPU_AL, false);
         QORJITconstantPoolDump(e.c(), true);
     },
     0, "mov lr, pc; ldr pc, [pc, #-4]; eorsne r5, r4, #120, 12"},
    {"folded pool dump behind a glue call",
     [](EmitContext& e) {
         GlueScope g(e);
         // The three literals are chosen to decode as mov r0, r0 (printed as nop), mov r1, r1 and
         // mov r2, r2, so the listing shows their order in the dump: newest first.
         QORCPUemitLoadConstant(e.c(), 0, (int32_t)0xe1a00000);
         QORCPUemitLoadConstant(e.c(), 1, (int32_t)0xe1a01001);
         QORCPUemitLoadConstant(e.c(), 2, (int32_t)0xe1a02002);
         fillTo(e, 2040);
         EXPECT_TRUE(QORJITconstantPoolNeedsDump(e.c()));
         // The call jumps over the pool by itself: lr is set past the literals, so no extra branch
         // is needed. The add at 2040 reads pc as 2048 and adds 12, giving 2060, just behind the
         // literals at 2048, 2052 and 2056.
         QORCPUemitAbsoluteCall(e.c(), kGlueRoutine, true, false, QOR_CPU_AL, false);
         EXPECT_EQ(QORJITconstantPoolState(e.c())->pendingCount, 0);
         QORCPUemitNop(e.c());
     },
     2040, "add lr, pc, #12; b 0xf848; mov r2, r2; mov r1, r1; nop; nop"},
    {"conditional absolute call with frame save, dump and branch around",
     [](EmitContext& e) {
         GlueScope g(e);
         QORCPUemitLoadConstant(e.c(), 0, (int32_t)0xe1a00000);
         fillTo(e, 2040);
         // If the condition fails, execution falls through, so a branch must lead around the pool.
         // The ldrne at 2048 reads its target from 2056, the older literal follows at 2060, and
         // both lr and the branch lead to 2064, which is 0x18 from the listing's start.
         QORCPUemitAbsoluteCall(e.c(), (QORWord)0xe1a03003, true, true, QOR_CPU_NE, true);
         QORCPUemitNop(e.c());
     },
     2040, "addne lr, pc, #16; str lr, [r4, #16]; ldrne pc, [pc]; b 0x18; mov r3, r3; nop; nop"},
    {"call with stack top",
     [](EmitContext& e) {
         GlueScope g(e);
         // The stack top in r5 and the return address are both stored in the frame before control
         // leaves. The add at 4 sets lr to 16, just past the final branch at 12, so a plain b is
         // enough.
         QORCPUemitCallWithStackTop(e.c(), kGlueRoutine, false, false);
     },
     0, "str r5, [r4, #8]; add lr, pc, #4; str lr, [r4, #16]; b 0x10040"},
    {"return call", [](EmitContext& e) {
         GlueScope g(e);
         QORCPUemitReturnCall(e.c(), kGlueRoutine);
     },
     0, "ldr r6, [r4]; bl 0x10040"},
    {"invoke through the method block", [](EmitContext& e) { QORCPUemitInvokeThroughMethodBlock(e.c()); },
     0, "mov lr, pc; ldr pc, [r0]"},
    {"add pc constant", [](EmitContext& e) { QORCPUemitAddPcConstant(e.c(), QOR_CPU_EQ, 8); }, 0, "addeq lr, pc, #8"},
    {"gc rendezvous calls",
     [](EmitContext& e) {
         GlueScope g(e);
         QORCPUemitGcRendezvousCall(e.c(), false);
         QORCPUemitGcRendezvousCall(e.c(), true);
     },
     0, "bl 0x10080; bl 0x10090"},
    {"stack limit check", [](EmitContext& e) {
         GlueScope g(e);
         // The return address goes into the frame first, because the overflow exit is a plain
         // conditional branch that leaves lr as it is. The compare is unsigned, and equality also
         // takes the overflow exit.
         QORCPUemitStackLimitCheck(e.c());
     },
     0, "str lr, [r4, #16]; cmp r3, r1; bls 0x100a0"},
    {"stack top adjust",
     [](EmitContext& e) {
         // The new stack top is r4 minus 4 bytes for each local word above the given depth: with 8
         // local words and depth 2 that is 4 * 6 = 24.
         QORCPUemitStackTopAdjust(e.c(), 2);
         // 0x101 words are 0x404 bytes, whose set bits span nine positions and fit no rotated
         // immediate. The distance is therefore loaded into lr.
         e.context.frameLocalWords = 0x101;
         QORCPUemitStackTopAdjust(e.c(), 0);
     },
     0, "sub r5, r4, #24; ldr lr, [pc]; sub r5, r4, lr"},
    {"nop and raw word", [](EmitContext& e) {
         QORCPUemitNop(e.c());
         QORCPUemitWord(e.c(), 0xe12fff1e);
     },
     0, "nop; bx lr"},
};

class EmitterGolden : public testing::TestWithParam<Case> {};

TEST_P(EmitterGolden, ObjdumpText) {
    ARMTEST_NEED_OBJDUMP();
    const Case& c = GetParam();
    auto e = std::make_unique<EmitContext>();
    // An emitter error comes back as a code instead of ending the run. It is checked before the
    // listing, so a row that stopped halfway reports its error and not a confusing text
    // difference.
    int error = armtest::guarded(*e, [&] { c.emit(*e); });
    ASSERT_EQ(error, 0);
    EXPECT_EQ(armtest::listing(*e, c.from), c.expected);
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so every other
// character becomes an underscore. Row names must still differ after that, because duplicate names
// are rejected.
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string s;
    // The cast matters because isalnum is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (const char* p = info.param.name; *p != 0; p++) s += isalnum((unsigned char)*p) ? *p : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Table, EmitterGolden, testing::ValuesIn(kCases), caseName);

// ---- Encoders -------------------------------------------------------------------

TEST(EmitterEncode, RotatedImmediates) {
    // The value is imm8 rotated right by twice the rotation. 256 is 1 rotated by 24, and where
    // several pairs would do, the smallest rotation is expected. 0x101 spans nine bits; 0x102
    // spans only eight but starts at an odd bit, which an even rotation can't produce.
    struct Row {
        uint32_t value;
        bool ok;
        uint32_t imm8, rotation;
    } rows[] = {
        {0, true, 0, 0},          {255, true, 255, 0},       {256, true, 1, 12},
        {0xff000000, true, 0xff, 4}, {0x101, false, 0, 0},  {0xf000000f, true, 0xff, 2},
        {0x3fc, true, 0xff, 15},  {0x102, false, 0, 0},      {0x80000000, true, 2, 1},
        {0xffffffff, false, 0, 0},
    };
    for (const Row& r : rows) {
        // These marker values fit no row's result, so the else branch can tell that a refused
        // value left both outputs unwritten.
        uint32_t imm8 = 0xdead, rot = 0xbeef;
        EXPECT_EQ(QORCPUencodeRotatedImmediate(r.value, &imm8, &rot), r.ok) << std::hex << r.value;
        if (r.ok) {
            EXPECT_EQ(imm8, r.imm8) << std::hex << r.value;
            EXPECT_EQ(rot, r.rotation) << std::hex << r.value;
            // Rebuilds the value from the two fields. Rotation 0 is handled apart because shifting
            // a 32-bit value by 32 is undefined in C++.
            EXPECT_EQ(imm8 >> (2 * rot) | (rot == 0 ? 0 : imm8 << (32 - 2 * rot)), r.value);
        } else {
            EXPECT_EQ(imm8, 0xdeadu); // outputs untouched
            EXPECT_EQ(rot, 0xbeefu);
        }
    }
}

TEST(EmitterEncode, ReachAndBranches) {
    EXPECT_TRUE(QORCPUinReach(0, 0x1000000, QOR_CPU_PATCH_BRANCH, false));
    // Reach is measured from pc + 8, so the farthest target for a load at 0 is 4095 + 8.
    EXPECT_TRUE(QORCPUinReach(0, 4095 + 8, QOR_CPU_PATCH_PC_LOAD, false));
    EXPECT_FALSE(QORCPUinReach(0, 4096 + 8, QOR_CPU_PATCH_PC_LOAD, false));
    // The same limit backwards: the target is 13, and 13 - (4100 + 8) is exactly -4095.
    EXPECT_TRUE(QORCPUinReach(4100, 8 + 4100 - 4095, 3, false));
    // With the last argument true the limit for a pc load drops from 4095 to 2047 bytes.
    EXPECT_FALSE(QORCPUinReach(0, 2048 + 8, QOR_CPU_PATCH_PC_LOAD, true));
    EXPECT_TRUE(QORCPUinReach(0, 2047 + 8, QOR_CPU_PATCH_PC_LOAD, true));
    EXPECT_FALSE(QORCPUinReach(0, 8, 6, false));
    EXPECT_EQ(QORCPUencodeBranch(QOR_CPU_AL, 8, false), 0xea000000u);
    // A branch to itself has distance 0. Less the 8 bytes of pc lead that is -2 words, or 0xfffffe
    // in the 24-bit field; a distance of 8 gives 0, as in the check above.
    EXPECT_EQ(QORCPUencodeBranch(QOR_CPU_EQ, 0, true), 0x0bfffffeu);
    EXPECT_EQ(QORCPUencodeAluRhs(2, 0, QOR_CPU_ASR, 3, 0), 3u); // amount 0: plain register
    // The register form packs the shift register 4 into bits 8 to 11, asr as 2 into bits 5 and 6,
    // sets bit 4 and puts register 3 at the bottom: 0x400 + 0x40 + 0x10 + 3.
    EXPECT_EQ(QORCPUencodeAluRhs(1, 0, QOR_CPU_ASR, 3, 4), 0x453u);
}

TEST(EmitterEncode, DescriptorTokens) {
    auto e = std::make_unique<EmitContext>();
    QORCPUMemSpec* m = QORCPUmemSpecNewImmediate(e->c(), -8);
    // The upper half of the token holds the offset as 16-bit two's complement, or the register
    // number in the register form below; the lower half tells the forms apart.
    EXPECT_EQ(QORCPUmemSpecToken(m), 0xfff80000u);
    QORJITRMResource* r = QORJITrmGetInRegister(e->rm(), 7, 1);
    QORCPUMemSpec* mr = QORCPUmemSpecNewRegister(e->c(), r);
    EXPECT_EQ(QORCPUmemSpecToken(mr), 0x00070001u);
    QORCPUAluRhs* a = QORCPUaluRhsNewRegister(e->c(), QOR_CPU_LSL, r, 3);
    EXPECT_EQ(QORCPUaluRhsToken(a), 0x187u);
    QORCPUAluRhs* k = QORCPUaluRhsNewConstant(e->c(), 0x3f0);
    // 0x3f0 is 0x3f rotated right by 28, so the rotation field is 14 (0xe), and bit 25 marks the
    // operand as an immediate.
    EXPECT_EQ(QORCPUaluRhsToken(k), 0x02000e3fu);
}

TEST(EmitterEncode, PinningDescriptors) {
    auto e = std::make_unique<EmitContext>();
    QORJITRegisterManager* rm = e->rm();
    int error = armtest::guarded(*e, [&] {
        QORCPUAluRhs* small = QORCPUaluRhsNewConstant(e->c(), 200);
        // 200 fits a rotated immediate, so pinning needs no register and emits nothing, which the
        // unchanged pc confirms.
        QORCPUaluRhsPin(rm, QOR_CPU_ADD, small, QOR_JIT_RM_ALLOCATABLE, 0);
        EXPECT_EQ(small->kind, QOR_CPU_RHS_CONSTANT);
        EXPECT_EQ(e->pc(), 0);

        QORCPUAluRhs* big = QORCPUaluRhsNewConstant(e->c(), 0x1234);
        // 0x1234 fits no single immediate, so pinning has to load it into a register. The mask
        // allows only r2, which makes the outcome predictable: the descriptor changes kind and its
        // token is plain r2.
        QORCPUaluRhsPin(rm, QOR_CPU_ADD, big, bit32(2), 0);
        EXPECT_EQ(big->kind, QOR_CPU_RHS_CONSTANT_SHIFT);
        ASSERT_NE(big->valueResource, nullptr);
        EXPECT_EQ(big->valueResource->reg, 2);
        EXPECT_EQ(QORCPUaluRhsToken(big), 2u);

        QORCPUMemSpec* far = QORCPUmemSpecNewImmediate(e->c(), 5000);
        QORCPUmemSpecPin(rm, far, bit32(3), 0);
        EXPECT_EQ(far->kind, QOR_CPU_MEM_REGISTER);
        EXPECT_EQ(far->offsetResource->reg, 3);
        QORCPUMemSpec* near = QORCPUmemSpecNewImmediate(e->c(), -4095);
        // The far descriptor still holds r3, the only register this mask allows. Pinning succeeds
        // because -4095 is in reach and needs no register.
        QORCPUmemSpecPin(rm, near, bit32(3), 0);
        EXPECT_EQ(near->kind, QOR_CPU_MEM_IMMEDIATE);

        QORCPUaluRhsRelease(rm, big);
        QORCPUmemSpecRelease(rm, far);
        // After both releases only the registers that are permanently fixed may remain pinned;
        // anything more would be a pin that was never given back.
        EXPECT_EQ(rm->pinned, (uint32_t)QOR_JIT_RM_FIXED);
        QORJITrmCheck(rm);
    });
    EXPECT_EQ(error, 0);
}

// ---- Errors -------------------------------------------------------------------

TEST(EmitterErrors, BufferEndExactlyAndOneMore) {
    auto e = std::make_unique<EmitContext>(4);
    int error = armtest::guarded(*e, [&] {
        for (int i = 0; i < 4; i++) QORCPUemitNop(e->c());
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(e->pc(), 16);
    // The buffer holds four words, so the fifth is refused. The pc must stay at 16, which shows
    // that the failed emit didn't advance the position.
    error = armtest::guarded(*e, [&] { QORCPUemitNop(e->c()); });
    EXPECT_EQ(error, QOR_JIT_ERROR_BUFFER);
    EXPECT_EQ(e->pc(), 16);
}

TEST(EmitterErrors, UnencodableOrUnreachable) {
    struct Row {
        const char* name;
        void (*body)(EmitContext& e);
    } rows[] = {
        {"shifted constant not encodable", [](EmitContext& e) { QORCPUemitAluShiftedConstant(e.c(), QOR_CPU_SUB, 13, 13, 0x101, 0); }},
        {"pc load patched out of reach", [](EmitContext& e) {
             QORCPUemitLoadConstant(e.c(), 0, 0x12345678);
             // The distance from pc + 8 is 4096, one more than the offset field can hold.
             QORCPUpatchInstruction(e.c(), 0, 4096 + 8, QOR_CPU_PATCH_PC_LOAD);
         }},
        {"local beyond 4095 bytes", [](EmitContext& e) { QORCPUemitLocalAccess(e.c(), QOR_CPU_LDR, 0, QOR_CPU_AREA_SPILL, 1018); }},
        {"missing glue entry", [](EmitContext& e) {
             GlueScope g(e);
             // Cleared after the scope has filled in the layout, so only this entry is missing. A
             // zero entry has to raise an error instead of becoming a branch to address 0.
             QORCPUglueLayout.gcRendezvous = 0;
             QORCPUemitGcRendezvousCall(e.c(), false);
         }},
        {"literal waited for too long", [](EmitContext& e) {
             QORCPUemitLoadConstant(e.c(), 0, 0x12345678);
             // The literal would be dumped at 4104, which is 4096 bytes from the pc value of the
             // load at 0 and so just out of reach.
             fillTo(e, 4104);
             QORJITconstantPoolDump(e.c(), true);
         }},
    };
    for (const Row& r : rows) {
        auto e = std::make_unique<EmitContext>();
        EXPECT_EQ(armtest::guarded(*e, [&] { r.body(*e); }), QOR_JIT_ERROR_NEVER) << r.name;
    }
    // The last local slot in reach still works.
    auto e = std::make_unique<EmitContext>();
    // Spill slot 1017 is at 24 + 4 * 1017 = 4092. Slot 1018 in the table above would be at 4096,
    // beyond the 12-bit offset.
    EXPECT_EQ(armtest::guarded(*e, [&] { QORCPUemitLocalAccess(e->c(), QOR_CPU_LDR, 0, QOR_CPU_AREA_SPILL, 1017); }), 0);
}

#if QOR_DEBUG
// The ARM architecture leaves the results of these register combinations unpredictable, so the
// emitter's checks must stop them before a word is written. The test is compiled only when
// QOR_DEBUG is set.
TEST(EmitterDeathTest, UnpredictableCombinationsAreRefused) {
    struct Row {
        const char* name;
        void (*body)(EmitContext& e);
    } rows[] = {
        {"post-indexed base as transfer register", [](EmitContext& e) {
             // Post-indexing writes r5 back while the load also writes r5, so the final value
             // would be undefined.
             QORCPUemitMemoryAccess(e.c(), QOR_CPU_LDR, 5, 5, QORCPUmemToken(QOR_CPU_ADDR_POST, 4), QOR_CPU_AL);
         }},
        {"mul rd == rm", [](EmitContext& e) { QORCPUemitMultiply(e.c(), QOR_CPU_MUL, 1, 1, 2, -1); }},
        {"umull rdhi == rdlo", [](EmitContext& e) { QORCPUemitMultiply(e.c(), QOR_CPU_UMULL, 1, 2, 3, 1); }},
        {"swp rn == rd", [](EmitContext& e) { QORCPUemitSwap(e.c(), 1, 1); }},
        {"register offset pc", [](EmitContext& e) { QORCPUemitMemoryAccessShifted(e.c(), QOR_CPU_LDR, 0, 1, 15, QOR_CPU_LSL, 0); }},
        {"shift by pc", [](EmitContext& e) {
             QORCPUemitAlu(e.c(), QOR_CPU_ADD, 0, 1, QORCPUencodeAluRhs(1, 0, QOR_CPU_LSL, 2, 15), false, QOR_CPU_AL);
         }},
    };
    for (const Row& r : rows) {
        // The statement runs in a child process, so a failed check ends only the child and the
        // loop goes on to the next row. The context is created inside the statement and is
        // therefore fresh for each row.
        EXPECT_DEATH(
            {
                auto e = std::make_unique<EmitContext>();
                r.body(*e);
            },
            "armemit.cpp:[0-9]+: check failed") << r.name;
    }
}
#endif

} // namespace
