// Branches, switches, locals and the operand stack, invocation between
// synthetic methods, results of every type, deep recursion.
#include "tests/unit/support/interpfixture.h"

namespace {

// Runs small hand-assembled methods through the interpreter and checks their results, invocation
// cost and frame state. The tests emit opcodes into a Code buffer, patch branch operands once the
// target positions are known, and hand the finished code to setMethods, so patching has to come
// first. The two numbers that end a setMethods entry are the local slots and the operand stack
// words, with long and double taking two of each. Most tests enter through callStatic, which
// returns 1 on success and 0 when an exception is left pending. Calls between synthetic methods go
// through a pool entry holding the callee's method block.
const uint16_t PS = QOR_METHOD_ACC_STATIC | QOR_METHOD_VIS_PUBLIC;

// sum(n): s = 0; while (n > 0) { s += n; n--; } return s;  (backward goto)
// A call takes n rounds of the goto and one taken ifle.
Code sumLoop() {
    Code c;
    c.op(QOR_OPC_iconst_0).op(QOR_OPC_istore_1);
    size_t head = c.here();
    c.op(QOR_OPC_iload_0);
    size_t exitBr = c.here();
    // The exit lies ahead and its position is not known yet, so a zero operand holds the place
    // until patch16 fills it in.
    c.op2(QOR_OPC_ifle, 0);
    c.op(QOR_OPC_iload_1).op(QOR_OPC_iload_0).op(QOR_OPC_iadd).op(QOR_OPC_istore_1);
    // The increment byte of iinc is signed, so 0xff adds -1 to local 0.
    c.op(QOR_OPC_iinc).u1(0).u1(0xff);
    size_t back = c.here();
    c.op2(QOR_OPC_goto, 0);
    size_t done = c.here();
    c.op(QOR_OPC_iload_1).op(QOR_OPC_ireturn);
    // Branch operands count from the branch opcode itself: the ifle at offset 3 reaches 16 with
    // +13, and the goto at 13 returns to 2 with -11.
    c.patch16(exitBr, done);
    c.patch16(back, head);
    return c;
}

TEST_F(InterpTest, LoopWithBackwardBranch) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    auto m = setMethods(cb, {{"sum", "(I)I", PS, 0, sumLoop(), 2, 2}});
    // The start value must exceed what all four calls charge together. They take 1011 gotos and 4
    // exits, so 1015 * 4 plus 4 * 20 for the calls, 4140 in all, and the counter stays far above
    // zero.
    m[0]->invokeCost = 60000;
    struct { int n, expect; } cases[] = {{0, 0}, {1, 1}, {10, 55}, {1000, 500500}};
    for (auto& k : cases) {
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JI(k.n)}, &r), 1);
        EXPECT_EQ(r.i, k.expect) << k.n;
    }
    // Every taken if and goto charges bcost (4) against the method's cost.
    EXPECT_LT(m[0]->invokeCost, 60000 - 20 * 4);
}

// The call charges icost (20), each taken branch bcost (4); a method marked
// never-compile is not counted at all, so no thread running it writes its
// block.
TEST_F(InterpTest, NeverCompileMethodIsNotCounted) {
    // For n = 10 the loop takes 10 gotos and one ifle, 11 branches, so the counted row ends at
    // 60000 - 20 - 44 = 59936. The two never-compile rows must end exactly where they started,
    // whatever the start value.
    struct { uint16_t flags; int cost; int expect; } cases[] = {
        {0, 60000, 60000 - 20 - 11 * 4},
        {QOR_JIT_FLAG_NEVER_COMPILE, 60000, 60000},
        {QOR_JIT_FLAG_NEVER_COMPILE, QOR_JIT_COST_NEVER, QOR_JIT_COST_NEVER},
    };
    for (auto& k : cases) {
        // A new class and method for each row keeps the flags and the remaining cost of one row
        // out of the next.
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        auto m = setMethods(cb, {{"sum", "(I)I", PS, 0, sumLoop(), 2, 2}});
        m[0]->jitFlags = k.flags;
        m[0]->invokeCost = (uint16_t)k.cost;
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JI(10)}, &r), 1);
        EXPECT_EQ(r.i, 55);
        EXPECT_EQ(m[0]->invokeCost, k.expect) << k.flags << " " << k.cost;
    }
}

// Each row builds a method that returns 1 when the branch falls through and 2 when it is taken, so
// a wrong condition and a wrong target both show in the result. The boundary values 0 and equal
// operands separate the strict comparisons from the inclusive ones, such as ifgt 0 (not taken)
// from ifge 0 (taken).
TEST_F(InterpTest, ConditionalBranchesOfEveryForm) {
    struct { uint8_t op; int a, b; bool twoOperands; bool taken; } cases[] = {
        {QOR_OPC_ifeq, 0, 0, false, true},       {QOR_OPC_ifeq, 1, 0, false, false},
        {QOR_OPC_ifne, 1, 0, false, true},       {QOR_OPC_iflt, -1, 0, false, true},
        {QOR_OPC_ifge, 0, 0, false, true},       {QOR_OPC_ifgt, 0, 0, false, false},
        {QOR_OPC_ifle, 0, 0, false, true},       {QOR_OPC_if_icmpeq, 3, 3, true, true},
        {QOR_OPC_if_icmpne, 3, 3, true, false},  {QOR_OPC_if_icmplt, -5, 3, true, true},
        {QOR_OPC_if_icmpge, 3, 3, true, true},   {QOR_OPC_if_icmpgt, 3, 4, true, false},
        {QOR_OPC_if_icmple, 4, 3, true, false},
    };
    for (auto& k : cases) {
        Code c;
        c.op(QOR_OPC_iload_0);
        // One-operand forms compare against zero and pop a single word. Pushing b for them as well
        // would make the branch test b instead of a.
        if (k.twoOperands) c.op(QOR_OPC_iload_1);
        size_t br = c.here();
        c.op2(k.op, 0).op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
        size_t target = c.here();
        c.op(QOR_OPC_iconst_2).op(QOR_OPC_ireturn);
        // The branch takes 3 bytes and the fall-through path 2, so the operand is 5 in both
        // layouts.
        c.patch16(br, target);
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        auto m = setMethods(cb, {{"f", "(II)I", PS, 0, c, 2, 2}});
        jvalue r;
        // Both arguments are passed in every row because the descriptor is (II)I; the one-operand
        // forms leave b unread.
        ASSERT_EQ(callStatic(m[0], {JI(k.a), JI(k.b)}, &r), 1);
        EXPECT_EQ(r.i, k.taken ? 2 : 1) << QORopName[k.op] << " " << k.a << " " << k.b;
    }
}

// The three branches are tried in order, so each call has to fail the earlier tests to reach a
// later one. The four argument pairs end in the four different results.
TEST_F(InterpTest, ReferenceBranches) {
    // f(a, b): ifnull a -> 1; if_acmpeq a b -> 2; ifnonnull b -> 3; 4
    Code c;
    c.op(QOR_OPC_aload_0);
    size_t b1 = c.here(); c.op2(QOR_OPC_ifnull, 0);
    c.op(QOR_OPC_aload_0).op(QOR_OPC_aload_1);
    size_t b2 = c.here(); c.op2(QOR_OPC_if_acmpeq, 0);
    c.op(QOR_OPC_aload_1);
    size_t b3 = c.here(); c.op2(QOR_OPC_ifnonnull, 0);
    c.op(QOR_OPC_iconst_4).op(QOR_OPC_ireturn);
    size_t t1 = c.here(); c.op(QOR_OPC_iconst_1).op(QOR_OPC_ireturn);
    size_t t2 = c.here(); c.op(QOR_OPC_iconst_2).op(QOR_OPC_ireturn);
    size_t t3 = c.here(); c.op(QOR_OPC_iconst_3).op(QOR_OPC_ireturn);
    c.patch16(b1, t1); c.patch16(b2, t2); c.patch16(b3, t3);
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    auto m = setMethods(cb, {{"f", "(Ljava/lang/Object;Ljava/lang/Object;)I", PS, 0, c, 2, 2}});
    // A jobject here is the address of a cell that holds the reference. x and y refer to two
    // separate objects, so if_acmpeq must tell them apart by identity even though they have the
    // same class.
    QORObjectCell x{(QORWord)fakeObject(objectClass, 0)}, y{(QORWord)fakeObject(objectClass, 0)};
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {JL(nullptr), JL((jobject)&x)}, &r), 1);
    EXPECT_EQ(r.i, 1);
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&x), JL((jobject)&x)}, &r), 1);
    EXPECT_EQ(r.i, 2);
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&x), JL((jobject)&y)}, &r), 1);
    EXPECT_EQ(r.i, 3);
    // The last call falls through all three branches: x is not null, x differs from null, and b is
    // null.
    ASSERT_EQ(callStatic(m[0], {JL((jobject)&x), JL(nullptr)}, &r), 1);
    EXPECT_EQ(r.i, 4);
}

// tableswitch over low..high with the case value times 10 as result.
TEST_F(InterpTest, TableswitchSelectsByUnsignedRange) {
    for (int pad = 0; pad < 4; pad++) {  // every alignment of the opcode
        Code c;
        // The nops move the opcode to offsets 1 to 4, so align() has to insert 2, 1, 0 and 3
        // padding bytes. The operands of a switch start at a multiple of four from the start of
        // the code.
        for (int k = 0; k < pad; k++) c.op(QOR_OPC_nop);
        c.op(QOR_OPC_iload_0);
        size_t sw = c.here();
        c.op(QOR_OPC_tableswitch).align();
        size_t defPos = c.here(); c.s4(0);
        // Low is -1 and high is 2, so the table needs exactly high - low + 1 = 4 entries.
        c.s4(-1).s4(2);
        size_t entries = c.here();
        for (int k = 0; k < 4; k++) c.s4(0);
        std::vector<size_t> targets;
        for (int k = -1; k <= 2; k++) {
            targets.push_back(c.here());
            // The double cast keeps the sign in one byte: for k = -1 the operand is 0xf6, which
            // bipush extends back to -10.
            c.op1(QOR_OPC_bipush, (uint8_t)(int8_t)(k * 10)).op(QOR_OPC_ireturn);
        }
        size_t def = c.here();
        c.op2(QOR_OPC_sipush, 999).op(QOR_OPC_ireturn);
        // Switch offsets count from the opcode at sw, not from the word that stores them, so both
        // positions are passed.
        c.patch32(defPos, sw, def);
        for (int k = 0; k < 4; k++) c.patch32(entries + 4 * k, sw, targets[k]);
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        auto m = setMethods(cb, {{"f", "(I)I", PS, 0, c, 1, 1}});
        // The extreme values test the range check on v - low. For 0x7fffffff the difference wraps
        // to 0x80000000, which a signed comparison with 3 would accept as negative and then index
        // far outside the table; unsigned, it goes to the default.
        struct { int v, expect; } cases[] = {{-1, -10}, {0, 0}, {2, 20}, {3, 999}, {-2, 999},
                                             {(int)0x80000000, 999}, {0x7fffffff, 999}};
        for (auto& k : cases) {
            jvalue r;
            ASSERT_EQ(callStatic(m[0], {JI(k.v)}, &r), 1);
            EXPECT_EQ(r.i, k.expect) << "pad " << pad << " value " << k.v;
        }
    }
}

// Each pair returns its own index, so the result shows which pair was chosen. The key 5 appears
// twice, and a search that settles on either match could return 2; the expected answer is 1, the
// earlier pair.
TEST_F(InterpTest, LookupswitchTakesTheFirstMatchingPair) {
    for (int pad = 0; pad < 4; pad++) {
        Code c;
        for (int k = 0; k < pad; k++) c.op(QOR_OPC_nop);
        c.op(QOR_OPC_iload_0);
        size_t sw = c.here();
        c.op(QOR_OPC_lookupswitch).align();
        size_t defPos = c.here(); c.s4(0);
        const int32_t keys[] = {-100000, 5, 5, 70000};
        c.s4(4);
        std::vector<size_t> offPos;
        // A pair is the key followed by its offset, so the position to patch is recorded between
        // the two words.
        for (int32_t key : keys) { c.s4(key); offPos.push_back(c.here()); c.s4(0); }
        std::vector<size_t> targets;
        for (int k = 0; k < 4; k++) { targets.push_back(c.here()); c.op1(QOR_OPC_bipush, (uint8_t)k).op(QOR_OPC_ireturn); }
        size_t def = c.here();
        c.op(QOR_OPC_iconst_m1).op(QOR_OPC_ireturn);
        c.patch32(defPos, sw, def);
        for (int k = 0; k < 4; k++) c.patch32(offPos[k], sw, targets[k]);
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        auto m = setMethods(cb, {{"f", "(I)I", PS, 0, c, 1, 1}});
        // 6 lies between two keys and 0 between two others, so a search that stops at the nearest
        // key instead of an equal one would miss the default result -1.
        struct { int v, expect; } cases[] = {{-100000, 0}, {5, 1}, {70000, 3}, {6, -1}, {0, -1}};
        for (auto& k : cases) {
            jvalue r;
            ASSERT_EQ(callStatic(m[0], {JI(k.v)}, &r), 1);
            EXPECT_EQ(r.i, k.expect) << "pad " << pad << " value " << k.v;
        }
    }
}

TEST_F(InterpTest, JsrAndRetReturnToTheNextInstruction) {
    // iconst_5 istore_1; jsr S; iload_1 ireturn; S: astore_2; iinc 1 3; ret 2
    Code c;
    c.op(QOR_OPC_iconst_5).op(QOR_OPC_istore_1);
    // jsr at offset 2 pushes the address of the instruction after it, offset 5. The subroutine
    // stores that in local 2 and ret reads it from there, so the addition runs once and the result
    // is 5 + 3 = 8.
    size_t j = c.here(); c.op2(QOR_OPC_jsr, 0);
    c.op(QOR_OPC_iload_1).op(QOR_OPC_ireturn);
    size_t sub = c.here();
    c.op(QOR_OPC_astore_2).op(QOR_OPC_iinc).u1(1).u1(3).op1(QOR_OPC_ret, 2);
    c.patch16(j, sub);
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    auto m = setMethods(cb, {{"f", "()I", PS, 0, c, 3, 1}});
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {}, &r), 1);
    EXPECT_EQ(r.i, 8);
}

TEST_F(InterpTest, StackManipulationAndWideLocals) {
    // (a=1,b=2,c=3 pushed) dup_x2 -> 3 1 2 3; swap -> 3 1 3 2; pop2 -> 3 1; isub -> 2; then
    // wide istore 300 / wide iinc 300 by 1000 / wide iload 300 -> 1002
    Code c;
    c.op(QOR_OPC_iconst_1).op(QOR_OPC_iconst_2).op(QOR_OPC_iconst_3).op(QOR_OPC_dup_x2).op(QOR_OPC_swap)
        .op(QOR_OPC_pop2).op(QOR_OPC_isub);
    // The wide prefix turns the one-byte local index into two bytes, and for iinc the increment
    // too. Neither 300 nor 1000 fits the short form.
    c.op(QOR_OPC_wide).op(QOR_OPC_istore).u2(300);
    c.op(QOR_OPC_wide).op(QOR_OPC_iinc).u2(300).u2(1000);
    c.op(QOR_OPC_wide).op(QOR_OPC_iload).u2(300);
    // dup2_x1 of a long over an int: 7 L(9) -> L(9) 7 L(9); then drop both longs and add the 7
    c.op(QOR_OPC_bipush).u1(7).op(QOR_OPC_ldc2_w_quick).u2(1).op(QOR_OPC_dup2_x1).op(QOR_OPC_pop2)
        .op(QOR_OPC_istore_2).op(QOR_OPC_pop2).op(QOR_OPC_iload_2).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    QORClassBlock* cb = makeClass(objectClass, 0, 3);
    // The long is split by the same helper that lays out slot pairs, so the two pool words have
    // the order in which the interpreter handles a long.
    QORWord pair[2];
    QORslotSetLong(pair, 9);
    setPool(cb, 1, QOR_CP_LONG, pair[0]);
    setPool(cb, 2, QOR_CP_SECOND_WORD, pair[1]);
    cb->constantPool = cb->constantPool;
    // Local 300 needs 301 slots. The stack peaks at 6 words after dup2_x1: the waiting 1002, two
    // longs of two words each, and the 7.
    auto m = setMethods(cb, {{"f", "()I", PS, 0, c, 301, 6}});
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {}, &r), 1);
    EXPECT_EQ(r.i, 1002 + 7);
}

TEST_F(InterpTest, InvokestaticBetweenSyntheticMethods) {
    // g(a, b) = a * 10 + b ; f(x) = g(x, x + 1) + g(1, 2) using invokestatic_quick through the pool
    QORClassBlock* cb = makeClass(objectClass, 0, 2);
    Code g, f;
    g.op(QOR_OPC_iload_0).op1(QOR_OPC_bipush, 10).op(QOR_OPC_imul).op(QOR_OPC_iload_1).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    f.op(QOR_OPC_iload_0).op(QOR_OPC_iload_0).op(QOR_OPC_iconst_1).op(QOR_OPC_iadd).op2(QOR_OPC_invokestatic_quick, 1)
        .op(QOR_OPC_iconst_1).op(QOR_OPC_iconst_2).op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"g", "(II)I", PS, 0, g, 2, 2}, {"f", "(I)I", PS, 0, f, 1, 4}});
    // The pool entry can only be filled after setMethods has produced the method block. The quick
    // opcode uses that pointer without resolving a name.
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    jvalue r;
    ASSERT_EQ(callStatic(m[1], {JI(4)}, &r), 1);
    // f(4) computes g(4, 5) = 45 and g(1, 2) = 12. The arguments differ in each call, so swapped
    // argument slots would change the sum.
    EXPECT_EQ(r.i, 45 + 12);
    // Back on the JNI frame, the frames of both methods and of the transition into Java have been
    // popped.
    EXPECT_EQ(ee()->javaStack.currentFrame->type, QOR_FRAME_JNI);
}

// fib through recursion, and a recursion deep enough to need several chunks.
TEST_F(InterpTest, RecursionAcrossStackChunks) {
    QORClassBlock* cb = makeClass(objectClass, 0, 2);
    Code fib;
    fib.op(QOR_OPC_iload_0).op(QOR_OPC_iconst_2);
    size_t br = fib.here();
    // For n < 2 the branch is not taken and n itself is returned, which ends the recursion.
    fib.op2(QOR_OPC_if_icmpge, 0).op(QOR_OPC_iload_0).op(QOR_OPC_ireturn);
    size_t rec = fib.here();
    fib.op(QOR_OPC_iload_0).op(QOR_OPC_iconst_1).op(QOR_OPC_isub).op2(QOR_OPC_invokestatic_quick, 1)
        .op(QOR_OPC_iload_0).op(QOR_OPC_iconst_2).op(QOR_OPC_isub).op2(QOR_OPC_invokestatic_quick, 1)
        .op(QOR_OPC_iadd).op(QOR_OPC_ireturn);
    fib.patch16(br, rec);
    // depth(n, acc): n == 0 ? acc : depth(n - 1, acc + 2)  (long accumulator)
    Code depth;
    depth.op(QOR_OPC_iload_0);
    size_t br2 = depth.here();
    depth.op2(QOR_OPC_ifne, 0).op(QOR_OPC_lload_1).op(QOR_OPC_lreturn);
    size_t rec2 = depth.here();
    // Pool entry 0 is pushed as a long and dropped again at once, so its contents do not affect
    // the result. The 2 added to acc is built as 1 + 1 by lconst_1, dup2 and ladd; at dup2 the
    // stack holds 7 words, the declared maximum.
    depth.op(QOR_OPC_iload_0).op(QOR_OPC_iconst_1).op(QOR_OPC_isub).op(QOR_OPC_lload_1).op(QOR_OPC_ldc2_w_quick).u2(0)
        .op(QOR_OPC_pop2).op(QOR_OPC_lconst_1).op(QOR_OPC_dup2).op(QOR_OPC_ladd).op(QOR_OPC_ladd)
        .op2(QOR_OPC_invokestatic_quick, 2).op(QOR_OPC_lreturn);
    depth.patch16(br2, rec2);
    // depth declares 3 locals: n in slot 0 and the long acc in slots 1 and 2.
    auto m = setMethods(cb, {{"fib", "(I)I", PS, 0, fib, 1, 3}, {"depth", "(IJ)J", PS, 0, depth, 3, 7}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    setPool(cb, 2, QOR_CP_METHODREF, (QORWord)m[1]);
    jvalue r;
    ASSERT_EQ(callStatic(m[0], {JI(15)}, &r), 1);
    EXPECT_EQ(r.i, 610);
    QORStack* st = &ee()->javaStack;
    // The chunk is noted before the deep call so that the comparison afterwards can show that the
    // returns went back to it.
    QORStackChunk* before = st->currentChunk;
    // 3000 nested calls add 2 each, giving 6000, with every activation still on the stack when n
    // reaches 0.
    ASSERT_EQ(callStatic(m[1], {JI(3000), JJ(0)}, &r), 1);
    EXPECT_EQ(r.j, 6000);
    EXPECT_GT(st->totalSize, 3072u);           // the recursion grew the stack
    EXPECT_EQ(st->currentChunk, before);       // and the returns restored the first chunk
    EXPECT_EQ(QORstackVerify(st), 1);
}

TEST_F(InterpTest, RecursionBeyondTheMaximumRaisesStackOverflowError) {
    QORClassBlock* cb = makeClass(objectClass, 0, 1);
    Code inf;
    // The method calls itself without a condition, so only the stack limit can end it and the
    // return opcode is not reached.
    inf.op2(QOR_OPC_invokestatic_quick, 1).op(QOR_OPC_return);
    auto m = setMethods(cb, {{"inf", "()V", PS, 0, inf, 0, 1}});
    setPool(cb, 1, QOR_CP_METHODREF, (QORWord)m[0]);
    QORFrame* before = ee()->javaStack.currentFrame;
    jvalue r;
    EXPECT_EQ(callStatic(m[0], {}, &r), 0);
    EXPECT_TRUE(ee()->exceptionPending);
    // The error must unwind every activation of inf as well as the transition frame, which leaves
    // the caller's frame current.
    EXPECT_EQ(ee()->javaStack.currentFrame, before);
    QORexceptionClear(ee());
}

TEST_F(InterpTest, ResultsOfEveryPrimitiveType) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    // The int, boolean, byte, char and short methods have the same bytecode; the descriptor alone
    // decides how the argument is widened and which jvalue member receives the result.
    Code ci, cj, cf, cd, cz, cb8, cc, cs, cv;
    ci.op(QOR_OPC_iload_0).op(QOR_OPC_ireturn);
    cj.op(QOR_OPC_lload_0).op(QOR_OPC_lreturn);
    cf.op(QOR_OPC_fload_0).op(QOR_OPC_freturn);
    cd.op(QOR_OPC_dload_0).op(QOR_OPC_dreturn);
    cz.op(QOR_OPC_iload_0).op(QOR_OPC_ireturn);
    cb8.op(QOR_OPC_iload_0).op(QOR_OPC_ireturn);
    cc.op(QOR_OPC_iload_0).op(QOR_OPC_ireturn);
    cs.op(QOR_OPC_iload_0).op(QOR_OPC_ireturn);
    cv.op(QOR_OPC_return);
    auto m = setMethods(cb, {{"i", "(I)I", PS, 0, ci, 1, 1}, {"j", "(J)J", PS, 0, cj, 2, 2},
                             {"f", "(F)F", PS, 0, cf, 1, 1}, {"d", "(D)D", PS, 0, cd, 2, 2},
                             {"z", "(Z)Z", PS, 0, cz, 1, 1}, {"b", "(B)B", PS, 0, cb8, 1, 1},
                             {"c", "(C)C", PS, 0, cc, 1, 1}, {"s", "(S)S", PS, 0, cs, 1, 1},
                             {"v", "()V", PS, 0, cv, 0, 0}});
    jvalue r, a;
    ASSERT_EQ(callStatic(m[0], {JI(-123456)}, &r), 1);  EXPECT_EQ(r.i, -123456);
    // The value needs more than 32 bits, so losing or swapping one of its two words would show.
    ASSERT_EQ(callStatic(m[1], {JJ(-0x123456789abLL)}, &r), 1);  EXPECT_EQ(r.j, -0x123456789abLL);
    ASSERT_EQ(callStatic(m[2], {JF(-2.5f)}, &r), 1);  EXPECT_EQ(r.f, -2.5f);
    ASSERT_EQ(callStatic(m[3], {JD(1e-300)}, &r), 1);  EXPECT_EQ(r.d, 1e-300);
    // jvalue is a union, so it is cleared first to keep the bytes outside the narrow member from
    // holding leftovers of an earlier value.
    memset(&a, 0, sizeof a); a.z = 1;
    ASSERT_EQ(callStatic(m[4], {a}, &r), 1);  EXPECT_EQ(r.z, 1);
    memset(&a, 0, sizeof a); a.b = -7;
    ASSERT_EQ(callStatic(m[5], {a}, &r), 1);  EXPECT_EQ(r.b, -7);
    memset(&a, 0, sizeof a); a.c = 0xfffe;
    ASSERT_EQ(callStatic(m[6], {a}, &r), 1);  EXPECT_EQ(r.c, 0xfffe);
    memset(&a, 0, sizeof a); a.s = -30000;
    ASSERT_EQ(callStatic(m[7], {a}, &r), 1);  EXPECT_EQ(r.s, -30000);
    ASSERT_EQ(callStatic(m[8], {}, &r), 1);
}

// A reference result, read straight from the transition frame.
TEST_F(InterpTest, ReferenceResultLiesOnTheTransitionFrame) {
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code c;
    c.op(QOR_OPC_aload_0).op(QOR_OPC_areturn);
    auto m = setMethods(cb, {{"id", "(Ljava/lang/Object;)Ljava/lang/Object;", PS, 0, c, 1, 1}});
    QORObjectHeader* o = fakeObject(objectClass, 0);
    // From here to the matching call below, a raw object reference is held and written into a
    // frame, which must not overlap with a collection.
    QORcsBecomeGCUnsafe(ee());
    QORTransitionFrame* tf = QORpushTransitionFrame(ee(), m[0]);
    ASSERT_NE(tf, nullptr);
    QORWord* args = QORtransitionFrameArgs(tf);
    args[0] = (QORWord)o;
    // The top is moved past the argument by hand, so that the callee finds one word on the
    // caller's stack.
    tf->header.topOfStack = args + 1;
    QORgcUnsafeExecuteJavaMethod(ee(), m[0], 1, 0);
    EXPECT_FALSE(ee()->exceptionPending);
    EXPECT_EQ(ee()->javaStack.currentFrame, &tf->header);
    // The argument word was consumed and the result pushed in its place, so the top is again args
    // + 1 and args[0] holds the returned reference.
    EXPECT_EQ(tf->header.topOfStack, args + 1);
    EXPECT_EQ(args[0], (QORWord)o);
    EXPECT_EQ(*tf->pc, QOR_OPC_exittransition);
    // The transition frame outlives the call so that its result can be read; popping it is left to
    // the code that pushed it.
    QORframePop(&ee()->javaStack);
    QORcsBecomeGCSafe(ee());
}

}  // namespace
