// Emitted sequences run from an executable mapping and return the values
// they compute: constants through the literal pool, 64-bit arithmetic and
// compares, pair pushes and pops, a branch table with patched branches and
// a call whose literal pool is dumped behind it. Only the ARM tree can run
// ARM code (under qemu-arm there).
#include "arm_testutil.h"

#if QOR_TARGET_ARM

#include <memory>
#include <sys/mman.h>

using armtest::EmitContext;

namespace {

// Saves r4-r12 and lr (ten words keep sp 8-byte aligned) and returns.
constexpr uint32_t kPrologue = 0xe92d5ff0; // stmfd sp!, {r4-r12, lr}
// Pops the word saved as lr straight into pc, so this one instruction restores r4-r12 and returns.
// The register list must match the prologue's, or sp and the restored registers would be off.
constexpr uint32_t kEpilogue = 0xe8bd9ff0; // ldmfd sp!, {r4-r12, pc}

// Owns the mapping and the context that writes into it. Emit the prologue and the body, call
// finish() once, and use the returned pointer only while this object lives, because the destructor
// unmaps the code.
struct Runnable {
    std::unique_ptr<EmitContext> e = std::make_unique<EmitContext>();
    // Stays null when mmap fails, so each test asserts on it before emitting.
    uint8_t* code = nullptr;
    size_t bytes = 64 * 1024;

    Runnable() {
        // Writable and executable at once, because the code is emitted, patched and run at the
        // same address without being copied.
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) code = (uint8_t*)p;
        if (code != nullptr) e->useBuffer(code, bytes);
    }
    ~Runnable() {
        if (code != nullptr) munmap(code, bytes);
    }
    QORJITContext* c() { return e->c(); }
    // Ends the sequence, dumps what the pool still holds and flushes.
    template <typename T> T finish() {
        // The epilogue goes first so that the sequence returns before it can run into the literal
        // words dumped behind it.
        QORCPUemitWord(c(), kEpilogue);
        QORJITconstantPoolDump(c(), true);
        // ARM does not keep the instruction cache coherent with data writes. The flush follows the
        // dump because only then does writePointer lie past the last literal.
        __builtin___clear_cache((char*)code, (char*)e->context.writePointer);
        return (T)(void*)code;
    }
};

// r0:r1 := 1 when the condition holds between r0:r1 and r2:r3, else 0.
void compareToLong(QORJITContext* c, int condition) {
    // The compare has to come first, since r0 and r1 are its operands and are overwritten below.
    // The later conditional load uses the condition returned here rather than the requested one,
    // and the plain load between them must leave the flags alone.
    int cond = QORCPUemitLongCompare(c, condition, 0, 2);
    QORCPUemitLoadConstant(c, 0, 0);
    QORCPUemitLoadConstantCond(c, 0, 1, cond);
    // Clears the high word, so the 64-bit result is exactly 0 or 1.
    QORCPUemitLoadConstant(c, 1, 0);
}

extern "C" int32_t armRunHelperTriple(int32_t x) { return 3 * x + 1; }

TEST(EmitterRun, ConstantsThroughThePool) {
    Runnable r;
    ASSERT_NE(r.code, nullptr);
    ASSERT_EQ(armtest::guarded(*r.e, [&] {
        QORCPUemitWord(r.c(), kPrologue);
        // None of the three ALU constants fits ARM's rotated 8-bit immediate. For x = 0 the steps
        // give 0x12345, 0xfe23ba, 0xfe1186 and, after the last add, 0xfe0195.
        QORCPUemitAluConstant(r.c(), QOR_CPU_ADD, 0, 0, 0x12345, false, QOR_CPU_AL);
        QORCPUemitAluConstant(r.c(), QOR_CPU_EOR, 0, 0, 0xff00ff, false, QOR_CPU_AL);
        QORCPUemitAluConstant(r.c(), QOR_CPU_SUB, 0, 0, 0x1234, false, QOR_CPU_AL);
        QORCPUemitLoadConstant(r.c(), 1, (int32_t)0xfffff00f);
        QORCPUemitAlu(r.c(), QOR_CPU_ADD, 0, 0, 1, false, QOR_CPU_AL);
    }), 0);
    auto f = r.finish<int32_t (*)(int32_t)>();
    // The expected value is computed unsigned because 0x7fffffff + 0x12345 would overflow a signed
    // int.
    for (int32_t x : {0, 5, -7, 0x7fffffff})
        EXPECT_EQ(f(x), (int32_t)((((uint32_t)x + 0x12345u) ^ 0xff00ffu) - 0x1234u + 0xfffff00fu)) << x;
}

TEST(EmitterRun, LongArithmeticAndCompare) {
    // Each emit takes a in r0:r1 and b in r2:r3, low word first, and must leave its result in
    // r0:r1, where the caller reads an int64_t. The expect functions do their arithmetic unsigned
    // so that wrapping is defined.
    struct Op {
        const char* name;
        void (*emit)(QORJITContext* c);
        int64_t (*expect)(int64_t a, int64_t b);
    } ops[] = {
        {"add", [](QORJITContext* c) { QORCPUemitLongBinaryOp(c, QOR_CPU_LONG_ADD, 0, 0, 2); },
         [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }},
        {"sub", [](QORJITContext* c) { QORCPUemitLongBinaryOp(c, QOR_CPU_LONG_SUB, 0, 0, 2); },
         [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }},
        {"mul",
         [](QORJITContext* c) {
             // The product is built in r6:r7, apart from its operands, then moved to the return
             // pair. The prologue has saved both registers.
             QORCPUemitLongBinaryOp(c, QOR_CPU_LONG_MUL, 6, 0, 2);
             QORCPUemitMoveRegister(c, 0, 6);
             QORCPUemitMoveRegister(c, 1, 7);
         },
         [](int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }},
        {"neg",
         [](QORJITContext* c) {
             // The negation may overwrite r2:r3 because b is not used by this operation.
             QORCPUemitNegate64(c, QOR_CPU_NEGATE64, 2, 0);
             QORCPUemitMoveRegister(c, 0, 2);
             QORCPUemitMoveRegister(c, 1, 3);
         },
         [](int64_t a, int64_t) { return (int64_t)(0 - (uint64_t)a); }},
        {"lt",
         [](QORJITContext* c) { compareToLong(c, QOR_CPU_LT); },
         [](int64_t a, int64_t b) { return (int64_t)(a < b); }},
        {"gt",
         [](QORJITContext* c) { compareToLong(c, QOR_CPU_GT); },
         [](int64_t a, int64_t b) { return (int64_t)(a > b); }},
        {"ne",
         [](QORJITContext* c) { compareToLong(c, QOR_CPU_NE); },
         [](int64_t a, int64_t b) { return (int64_t)(a != b); }},
    };
    // The values stress the link between the words: 0xffffffff + 1 carries into the high word, 0
    // and 0x100000000 differ only there, and -1 and 0xffffffff share a low word.
    const int64_t values[] = {0, 1, -1, 0x123456789LL, -987654321LL, INT64_MIN, INT64_MAX, 0xffffffffLL, 0x100000000LL};
    for (const Op& op : ops) {
        Runnable r;
        ASSERT_NE(r.code, nullptr);
        ASSERT_EQ(armtest::guarded(*r.e, [&] {
            QORCPUemitWord(r.c(), kPrologue);
            op.emit(r.c());
        }), 0);
        auto f = r.finish<int64_t (*)(int64_t, int64_t)>();
        for (int64_t a : values)
            for (int64_t b : values) EXPECT_EQ(f(a, b), op.expect(a, b)) << op.name << " " << a << " " << b;
    }
}

TEST(EmitterRun, PairPushAndPop) {
    Runnable r;
    ASSERT_NE(r.code, nullptr);
    ASSERT_EQ(armtest::guarded(*r.e, [&] {
        QORCPUemitWord(r.c(), kPrologue);
        QORCPUemitMoveRegister(r.c(), QOR_CPU_JSP, 2); // the stack: the buffer in r2
        // Stores r0 to buf[0] and r1 to buf[1], then moves r5 up by 8. The load below steps back
        // over the pair, leaving 0x55667788 in r6 and 0x11223344 in r7.
        QORCPUemitMemoryAccess(r.c(), QOR_CPU_STORE_PAIR, 0, QOR_CPU_JSP, QORCPUmemToken(QOR_CPU_ADDR_POST, 8), QOR_CPU_AL);
        QORCPUemitMemoryAccess(r.c(), QOR_CPU_LOAD_PAIR, 6, QOR_CPU_JSP, QORCPUmemToken(QOR_CPU_ADDR_PREDEC, 4), QOR_CPU_AL);
        // Return the halves swapped and r5's net movement in the third word.
        QORCPUemitMoveRegister(r.c(), 0, 7);
        QORCPUemitMoveRegister(r.c(), 1, 6);
        QORCPUemitAlu(r.c(), QOR_CPU_SUB, 3, QOR_CPU_JSP, 2, false, QOR_CPU_AL);
        QORCPUemitMemoryAccessImmediate(r.c(), QOR_CPU_STR, 3, 2, 8, QOR_CPU_AL);
        // A pair load at a far offset through a temporary base.
        QORCPUemitMemoryAccessImmediate(r.c(), QOR_CPU_LOAD_PAIR, 8, 2, 4092, QOR_CPU_AL);
        // Copies r8 and r9 to buf[3] and buf[4]. They came from byte offsets 4092 and 4096, which
        // are buf[1023] and buf[1024]; the second is past the 4095 limit of a single-word load.
        QORCPUemitMemoryAccessImmediate(r.c(), QOR_CPU_STORE_PAIR, 8, 2, 12, QOR_CPU_AL);
    }), 0);
    auto f = r.finish<int64_t (*)(int64_t, uint32_t*)>();
    static uint32_t buf[1030];
    buf[1023] = 0xaaaa5555;
    buf[1024] = 0x5555aaaa;
    int64_t got = f(0x1122334455667788LL, buf);
    EXPECT_EQ((uint64_t)got, 0x5566778811223344ULL);
    EXPECT_EQ(buf[0], 0x55667788u);
    EXPECT_EQ(buf[1], 0x11223344u);
    EXPECT_EQ(buf[2], 0u); // r5 back where it started
    EXPECT_EQ(buf[3], 0xaaaa5555u);
    EXPECT_EQ(buf[4], 0x5555aaaau);
}

TEST(EmitterRun, BranchTableWithPatchedBranches) {
    Runnable r;
    ASSERT_NE(r.code, nullptr);
    ASSERT_EQ(armtest::guarded(*r.e, [&] {
        QORCPUemitWord(r.c(), kPrologue);
        QORCPUemitTableJump(r.c(), 0);
        // Taken directly after the jump, so entry i lies at table + 4 * i. Nothing may be emitted
        // between the jump and its entries.
        int32_t table = r.e->pc();
        // Placeholders without a fixup list, since the loop below finds each one by its address.
        for (int i = 0; i < 3; i++) QORCPUemitBranch(r.c(), 0, QOR_CPU_AL, false, nullptr);
        QORJITFixup* ends = nullptr;
        for (int i = 0; i < 3; i++) {
            QORCPUpatchInstruction(r.c(), table + 4 * i, r.e->pc(), QOR_CPU_PATCH_BRANCH);
            QORCPUemitLoadConstant(r.c(), 0, 100 + i * 0x1001); // through the pool from the second on
            // The common end is not known yet, so each branch is collected in ends. The last case
            // needs one too, to get past the pool.
            QORCPUemitBranch(r.c(), 0, QOR_CPU_AL, false, &ends);
        }
        // Dumping before the branches are patched puts their target behind the literals, where
        // finish() will place the epilogue.
        QORJITconstantPoolDump(r.c(), true); // the branches jump over it
        for (QORJITFixup* f = ends; f != nullptr; f = f->next)
            QORCPUpatchInstruction(r.c(), f->pc, r.e->pc(), QOR_CPU_PATCH_BRANCH);
    }), 0);
    auto f = r.finish<int32_t (*)(int32_t)>();
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(f(i), 100 + i * 0x1001) << i;
}

TEST(EmitterRun, CallWithThePoolDumpedBehindIt) {
    struct Row {
        bool mayBranchAround;
        int cond;
        bool saveReturnPc;
    } rows[] = {{false, QOR_CPU_AL, false}, {true, QOR_CPU_AL, false}, {true, QOR_CPU_NE, false},
                {true, QOR_CPU_AL, true}, {true, QOR_CPU_NE, true}};
    for (const Row& row : rows) {
        Runnable r;
        ASSERT_NE(r.code, nullptr);
        // Static, because its address is built into the code, and shared by all rows.
        static uint32_t frame[8];
        ASSERT_EQ(armtest::guarded(*r.e, [&] {
            QORCPUemitWord(r.c(), kPrologue);
            QORCPUemitLoadConstant(r.c(), QOR_CPU_FP, (int32_t)(QORWord)frame);
            // Leaves a literal pending for the call to deal with. The value is added to the result
            // afterwards, so r7 must also survive the call.
            QORCPUemitLoadConstant(r.c(), 7, 0x12345678);
            // The flags set here must last through the padding nops until the conditional call
            // reads them.
            QORCPUemitCompareConstant(r.c(), QOR_CPU_CMP, 1, 0); // NE when the second argument is not 0
            while (!QORJITconstantPoolNeedsDump(r.c())) QORCPUemitNop(r.c());
            QORCPUemitAbsoluteCall(r.c(), (QORWord)armRunHelperTriple, true, row.mayBranchAround, row.cond,
                                   row.saveReturnPc);
            // Shows that emitting the call flushed the pool, before finish() could do so.
            EXPECT_EQ(QORJITconstantPoolState(r.c())->pendingCount, 0);
            QORCPUemitAlu(r.c(), QOR_CPU_ADD, 0, 0, 7, false, QOR_CPU_AL);
        }), 0);
        auto f = r.finish<int32_t (*)(int32_t, int32_t)>();
        // The helper turns 5 into 3 * 5 + 1 = 16, then r7 is added.
        EXPECT_EQ(f(5, 1), 16 + 0x12345678) << row.cond;
        if (row.cond != QOR_CPU_AL) {
            EXPECT_EQ(f(5, 0), 5 + 0x12345678); // call skipped
        }
        if (row.saveReturnPc) {
            // Cleared because earlier runs may have filled it; a call that saved nothing would
            // leave 0 and fail the lower bound.
            frame[4] = 0;
            f(5, 1);
            // The return pc the call saved lies in the sequence.
            EXPECT_GT(frame[4], (uint32_t)(QORWord)r.code);
            EXPECT_LT(frame[4], (uint32_t)(QORWord)r.e->context.writePointer);
        }
    }
}

} // namespace

#endif
