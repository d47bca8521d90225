// Arithmetic, conversions and comparisons through the interpreter loop.
#include "tests/unit/support/interpfixture.h"

#include <cmath>
#include <limits>

namespace {

// Runs single bytecodes through the interpreter and checks results at the edges: wraparound,
// masked shift counts, truncation, NaN, saturation and division by zero. Most tests are driven by
// a table; for each row they build a fresh class with one tiny static method that loads its
// arguments, executes the opcode and returns. The call's status tells whether it completed, and
// only then is the result read from the jvalue. Division by zero takes the other path, where the
// call reports 0 and the recorded exception is checked instead.
struct IntCase { uint8_t op; int32_t a, b, expect; };

TEST_F(InterpTest, IntBinaryOperations) {
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    // Dividing it by -1 overflows and must give the minimum again, with remainder 0. Division
    // truncates toward zero, so -7 / 2 is -3 and the remainder -1 keeps the dividend's sign. Only
    // the low five bits of a shift count matter: 33 acts as 1, so 1 becomes 2.
    const IntCase cases[] = {
        {QOR_OPC_iadd, 2147483647, 1, -2147483647 - 1},
        {QOR_OPC_iadd, -5, 3, -2},
        {QOR_OPC_isub, -2147483647 - 1, 1, 2147483647},
        {QOR_OPC_imul, 65536, 65536, 0},
        {QOR_OPC_imul, -7, 6, -42},
        {QOR_OPC_idiv, -7, 2, -3},
        {QOR_OPC_idiv, -2147483647 - 1, -1, -2147483647 - 1},
        {QOR_OPC_irem, -7, 2, -1},
        {QOR_OPC_irem, -2147483647 - 1, -1, 0},
        {QOR_OPC_ishl, 1, 33, 2},
        {QOR_OPC_ishr, -16, 2, -4},
        {QOR_OPC_iushr, -16, 28, 15},
        {QOR_OPC_iand, 0x0ff0, 0x00ff, 0x00f0},
        {QOR_OPC_ior, 0x0f00, 0x00f0, 0x0ff0},
        {QOR_OPC_ixor, 0x0ff0, 0x00ff, 0x0f0f},
    };
    for (const IntCase& c : cases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        // The second argument is pushed last and so is the right-hand operand; swapping the loads
        // would break the subtraction, division and shift rows.
        code.op(QOR_OPC_iload_0).op(QOR_OPC_iload_1).op(c.op).op(QOR_OPC_ireturn);
        // The two numbers at the end are locals and then stack words, as the f2l method in
        // Conversions shows: 1 for its float argument, 2 for its long result.
        auto m = setMethods(cb, {{"f", "(II)I", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 2, 2}});
        jvalue r;
        // ASSERT, because r is uninitialised and means nothing unless the call completed.
        ASSERT_EQ(callStatic(m[0], {JI(c.a), JI(c.b)}, &r), 1) << QORopName[c.op];
        EXPECT_EQ(r.i, c.expect) << QORopName[c.op] << " " << c.a << " " << c.b;
    }
}

struct LongCase { uint8_t op; int64_t a, b, expect; };

TEST_F(InterpTest, LongBinaryOperations) {
    const int64_t MIN = std::numeric_limits<int64_t>::min(), MAX = std::numeric_limits<int64_t>::max();
    // Several rows need more than 32 bits to come out right: 2^32 times 2^32 is 2^64, whose low 64
    // bits are 0, and 1 | 2^32 must keep both halves.
    const LongCase cases[] = {
        {QOR_OPC_ladd, MAX, 1, MIN},
        {QOR_OPC_lsub, MIN, 1, MAX},
        {QOR_OPC_lmul, 0x100000000LL, 0x100000000LL, 0},
        {QOR_OPC_lmul, -3, 0x123456789LL, -0x369d0369bLL},
        {QOR_OPC_ldiv, MIN, -1, MIN},
        {QOR_OPC_ldiv, 1000000000000LL, -7, -142857142857LL},
        {QOR_OPC_lrem, MIN, -1, 0},
        {QOR_OPC_lrem, -1000000000001LL, 10, -1},
        {QOR_OPC_land, 0x0ff00000000LL, 0x00f00000000LL, 0x00f00000000LL},
        {QOR_OPC_lor, 1, 0x100000000LL, 0x100000001LL},
        {QOR_OPC_lxor, -1, 0x00000000ffffffffLL, (int64_t)0xffffffff00000000ULL},
    };
    for (const LongCase& c : cases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        // A long fills two locals, so the first argument sits in 0 and 1 and the second starts at
        // 2. That also makes both limits 4.
        code.op(QOR_OPC_lload_0).op(QOR_OPC_lload_2).op(c.op).op(QOR_OPC_lreturn);
        auto m = setMethods(cb, {{"f", "(JJ)J", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 4, 4}});
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JJ(c.a), JJ(c.b)}, &r), 1) << QORopName[c.op];
        EXPECT_EQ(r.j, c.expect) << QORopName[c.op];
    }
}

TEST_F(InterpTest, LongShiftsTakeAnIntCount) {
    // A long shift uses six bits of its count: 65 acts as 1. The count of 60 proves the sixth bit
    // is used, because -1 shifted right unsigned by 60 leaves 15, while a five-bit mask would
    // shift by only 28.
    struct { uint8_t op; int64_t a; int32_t n; int64_t expect; } cases[] = {
        {QOR_OPC_lshl, 1, 65, 2},
        {QOR_OPC_lshr, -256, 4, -16},
        {QOR_OPC_lushr, -1, 60, 15},
    };
    for (auto& c : cases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        // The count is an int in local 2, behind the two words of the long, so three locals and
        // three stack words are enough.
        code.op(QOR_OPC_lload_0).op(QOR_OPC_iload_2).op(c.op).op(QOR_OPC_lreturn);
        auto m = setMethods(cb, {{"f", "(JI)J", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 3, 3}});
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JJ(c.a), JI(c.n)}, &r), 1);
        EXPECT_EQ(r.j, c.expect) << QORopName[c.op];
    }
}

TEST_F(InterpTest, FloatAndDoubleOperations) {
    // The expected values are exactly representable, so comparing with EXPECT_EQ is sound.
    // Dividing by 0.0f gives infinity and raises nothing, unlike the integer case.
    struct { uint8_t op; float a, b, expect; } fcases[] = {
        {QOR_OPC_fadd, 1.5f, 2.25f, 3.75f},
        {QOR_OPC_fsub, 1.0f, 0.25f, 0.75f},
        {QOR_OPC_fmul, -3.0f, 0.5f, -1.5f},
        {QOR_OPC_fdiv, 1.0f, 0.0f, std::numeric_limits<float>::infinity()},
        {QOR_OPC_frem, 7.5f, 2.0f, 1.5f},
    };
    for (auto& c : fcases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        code.op(QOR_OPC_fload_0).op(QOR_OPC_fload_1).op(c.op).op(QOR_OPC_freturn);
        auto m = setMethods(cb, {{"f", "(FF)F", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 2, 2}});
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JF(c.a), JF(c.b)}, &r), 1);
        EXPECT_EQ(r.f, c.expect) << QORopName[c.op];
    }
    // The sum 0.1 + 0.2 is written out rather than as 0.3, since the rounded result is not the
    // double nearest 0.3. The remainder truncates its quotient: -7.5 / 2 gives -3, leaving -1.5
    // with the dividend's sign.
    struct { uint8_t op; double a, b, expect; } dcases[] = {
        {QOR_OPC_dadd, 0.1, 0.2, 0.1 + 0.2},
        {QOR_OPC_dsub, 1e300, -1e300, 2e300},
        {QOR_OPC_dmul, 1e200, 1e200, std::numeric_limits<double>::infinity()},
        {QOR_OPC_ddiv, -1.0, 4.0, -0.25},
        {QOR_OPC_drem, -7.5, 2.0, -1.5},
    };
    for (auto& c : dcases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        code.op(QOR_OPC_dload_0).op(QOR_OPC_dload_2).op(c.op).op(QOR_OPC_dreturn);
        auto m = setMethods(cb, {{"f", "(DD)D", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 4, 4}});
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JD(c.a), JD(c.b)}, &r), 1);
        EXPECT_EQ(r.d, c.expect) << QORopName[c.op];
    }
}

TEST_F(InterpTest, ComparisonsOrderNaNByForm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The two forms differ only when an operand is NaN: the l form answers -1 and the g form 1.
    // Ordinary and equal operands are included to show the normal order.
    struct { uint8_t op; float a, b; int32_t expect; } cases[] = {
        {QOR_OPC_fcmpl, 1.0f, 2.0f, -1}, {QOR_OPC_fcmpl, 2.0f, 2.0f, 0}, {QOR_OPC_fcmpl, nan, 1.0f, -1},
        {QOR_OPC_fcmpg, nan, 1.0f, 1},   {QOR_OPC_fcmpg, 3.0f, 2.0f, 1},
    };
    for (auto& c : cases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        code.op(QOR_OPC_fload_0).op(QOR_OPC_fload_1).op(c.op).op(QOR_OPC_ireturn);
        auto m = setMethods(cb, {{"f", "(FF)I", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 2, 2}});
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JF(c.a), JF(c.b)}, &r), 1);
        EXPECT_EQ(r.i, c.expect) << QORopName[c.op] << " " << c.a;
    }
    struct { uint8_t op; double a, b; int32_t expect; } dcases[] = {
        {QOR_OPC_dcmpl, (double)nan, 0.0, -1}, {QOR_OPC_dcmpg, (double)nan, 0.0, 1}, {QOR_OPC_dcmpg, -1.0, 0.0, -1},
    };
    for (auto& c : dcases) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        code.op(QOR_OPC_dload_0).op(QOR_OPC_dload_2).op(c.op).op(QOR_OPC_ireturn);
        auto m = setMethods(cb, {{"f", "(DD)I", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 4, 4}});
        jvalue r;
        ASSERT_EQ(callStatic(m[0], {JD(c.a), JD(c.b)}, &r), 1);
        EXPECT_EQ(r.i, c.expect) << QORopName[c.op];
    }
    // lcmp
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code code;
    code.op(QOR_OPC_lload_0).op(QOR_OPC_lload_2).op(QOR_OPC_lcmp).op(QOR_OPC_ireturn);
    auto m = setMethods(cb, {{"f", "(JJ)I", QOR_METHOD_ACC_STATIC | 1, QOR_INVOKER_JAVA, code, 4, 4}});
    jvalue r;
    // Both pairs need the high word to decide. In the second, 2^32 has a low word of 0 and would
    // look smaller than 1 if only the low words were compared.
    ASSERT_EQ(callStatic(m[0], {JJ(-1), JJ(0x100000000LL)}, &r), 1);
    EXPECT_EQ(r.i, -1);
    ASSERT_EQ(callStatic(m[0], {JJ(0x100000000LL), JJ(1)}, &r), 1);
    EXPECT_EQ(r.i, 1);
}

TEST_F(InterpTest, Conversions) {
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code f2l, f2i, d2l, l2i, i2b, i2c, i2s, i2l, l2d;
    f2l.op(QOR_OPC_fload_0).op(QOR_OPC_f2l).op(QOR_OPC_lreturn);
    f2i.op(QOR_OPC_fload_0).op(QOR_OPC_f2i).op(QOR_OPC_ireturn);
    d2l.op(QOR_OPC_dload_0).op(QOR_OPC_d2l).op(QOR_OPC_lreturn);
    l2i.op(QOR_OPC_lload_0).op(QOR_OPC_l2i).op(QOR_OPC_ireturn);
    i2b.op(QOR_OPC_iload_0).op(QOR_OPC_i2b).op(QOR_OPC_ireturn);
    i2c.op(QOR_OPC_iload_0).op(QOR_OPC_i2c).op(QOR_OPC_ireturn);
    i2s.op(QOR_OPC_iload_0).op(QOR_OPC_i2s).op(QOR_OPC_ireturn);
    i2l.op(QOR_OPC_iload_0).op(QOR_OPC_i2l).op(QOR_OPC_lreturn);
    l2d.op(QOR_OPC_lload_0).op(QOR_OPC_l2d).op(QOR_OPC_dreturn);
    // Calls below pick methods by position, so the order of these rows is fixed: m[0] is f2l and
    // m[8] is l2d. The 9 is the public and static access bits, 1 + 8.
    auto m = setMethods(cb, {{"f2l", "(F)J", 9, 0, f2l, 1, 2}, {"f2i", "(F)I", 9, 0, f2i, 1, 1},
                             {"d2l", "(D)J", 9, 0, d2l, 2, 2}, {"l2i", "(J)I", 9, 0, l2i, 2, 2},
                             {"i2b", "(I)I", 9, 0, i2b, 1, 1}, {"i2c", "(I)I", 9, 0, i2c, 1, 1},
                             {"i2s", "(I)I", 9, 0, i2s, 1, 1}, {"i2l", "(I)J", 9, 0, i2l, 1, 2},
                             {"l2d", "(J)D", 9, 0, l2d, 2, 2}});
    jvalue r;
    // NaN converts to 0, and values out of range stick at the nearest limit instead of wrapping:
    // 1e30 gives the largest long.
    ASSERT_EQ(callStatic(m[0], {JF(fnan)}, &r), 1);
    EXPECT_EQ(r.j, 0);
    ASSERT_EQ(callStatic(m[0], {JF(1e30f)}, &r), 1);
    EXPECT_EQ(r.j, std::numeric_limits<int64_t>::max());
    ASSERT_EQ(callStatic(m[1], {JF(-1e30f)}, &r), 1);
    EXPECT_EQ(r.i, std::numeric_limits<int32_t>::min());
    ASSERT_EQ(callStatic(m[1], {JF(-2.9f)}, &r), 1);
    EXPECT_EQ(r.i, -2);
    ASSERT_EQ(callStatic(m[2], {JD(-1e300)}, &r), 1);
    EXPECT_EQ(r.j, std::numeric_limits<int64_t>::min());
    ASSERT_EQ(callStatic(m[3], {JJ(0x1234567887654321LL)}, &r), 1);
    EXPECT_EQ(r.i, (int32_t)0x87654321);
    // Narrowing keeps the low bits and then extends them: 0x1ff keeps 0xff, which as a signed byte
    // is -1. The char conversion extends with zeros, so -1 becomes 0xffff, and 0x18000 as a short
    // keeps 0x8000, or -32768.
    ASSERT_EQ(callStatic(m[4], {JI(0x1ff)}, &r), 1);
    EXPECT_EQ(r.i, -1);
    ASSERT_EQ(callStatic(m[5], {JI(-1)}, &r), 1);
    EXPECT_EQ(r.i, 0xffff);
    ASSERT_EQ(callStatic(m[6], {JI(0x18000)}, &r), 1);
    EXPECT_EQ(r.i, -32768);
    ASSERT_EQ(callStatic(m[7], {JI(-3)}, &r), 1);
    EXPECT_EQ(r.j, -3);
    // 2^53 is a power of two and so converts to double without rounding.
    ASSERT_EQ(callStatic(m[8], {JJ(1LL << 53)}, &r), 1);
    EXPECT_EQ(r.d, 9007199254740992.0);
}

TEST_F(InterpTest, DivisionByZeroRaisesArithmeticException) {
    for (uint8_t op : {QOR_OPC_idiv, QOR_OPC_irem}) {
        QORClassBlock* cb = makeClass(objectClass, 0, 0);
        Code code;
        code.op(QOR_OPC_iload_0).op(QOR_OPC_iload_1).op(op).op(QOR_OPC_ireturn);
        auto m = setMethods(cb, {{"f", "(II)I", 9, 0, code, 2, 2}});
        // Remembered so that the check after the call can show the failed method's frame was taken
        // off the stack again.
        QORFrame* before = ee()->javaStack.currentFrame;
        jvalue r;
        // Emptied before each call so that a record from the previous opcode can't satisfy the
        // checks.
        raised = Raised();
        EXPECT_EQ(callStatic(m[0], {JI(5), JI(0)}, &r), 0);
        EXPECT_TRUE(ee()->exceptionPending);
        EXPECT_TRUE(raisedKind(QOR_EXC_ArithmeticException));
        EXPECT_EQ(raised.message, "/ by zero");
        EXPECT_EQ(ee()->javaStack.currentFrame, before);
        // The pending exception has to go before the next round, which expects to start without
        // one.
        QORexceptionClear(ee());
    }
    QORClassBlock* cb = makeClass(objectClass, 0, 0);
    Code code;
    // The long form has its own zero test to pass: the divisor is two words wide, and both are
    // zero here.
    code.op(QOR_OPC_lload_0).op(QOR_OPC_lload_2).op(QOR_OPC_ldiv).op(QOR_OPC_lreturn);
    auto m = setMethods(cb, {{"f", "(JJ)J", 9, 0, code, 4, 4}});
    jvalue r;
    raised = Raised();
    EXPECT_EQ(callStatic(m[0], {JJ(5), JJ(0)}, &r), 0);
    EXPECT_TRUE(raisedKind(QOR_EXC_ArithmeticException));
    EXPECT_EQ(raised.message, "/ by zero");
    QORexceptionClear(ee());
}

}  // namespace
