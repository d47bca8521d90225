// Java arithmetic helpers at the edges: MIN_VALUE and MAX_VALUE, -1, 0,
// NaN, both zeros, both infinities and large doubles; expected values are
// those the Java language rules give.
#include "interpreter/javamath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const float kInff = std::numeric_limits<float>::infinity();

// Gives the exact bit pattern, because == treats 0.0 and -0.0 as equal. Copying the bytes avoids
// reading a double through an integer pointer, which the language does not allow.
uint64_t bitsOf(double d) {
    uint64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}
uint32_t bitsOf(float f) {
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

// Expected results wrap modulo 2^32. For example, 0x10000 * 0x10000 is 2^32 and gives 0, and
// INT32_MAX + INT32_MAX is 2^32 - 2 and gives -2.
struct IntArith { int32_t a, b, add, sub, mul; };
const IntArith kIntArith[] = {
    {INT32_MAX, 1, INT32_MIN, INT32_MAX - 1, INT32_MAX},
    {INT32_MIN, -1, INT32_MAX, INT32_MIN + 1, INT32_MIN},
    {INT32_MIN, INT32_MIN, 0, 0, 0},
    {INT32_MAX, INT32_MAX, -2, 0, 1},
    {0, INT32_MIN, INT32_MIN, INT32_MIN, 0},
    {0x10000, 0x10000, 0x20000, 0, 0},
    {INT32_MAX, 2, INT32_MIN + 1, INT32_MAX - 2, -2},
    {-1, -1, -2, 0, 1},
    {0, 0, 0, 0, 0},
};

TEST(JavaMath, IntAddSubMulWrap) {
    for (const IntArith& c : kIntArith) {
        SCOPED_TRACE(testing::Message() << c.a << " op " << c.b);
        EXPECT_EQ(QORjavaIAdd(c.a, c.b), c.add);
        EXPECT_EQ(QORjavaISub(c.a, c.b), c.sub);
        EXPECT_EQ(QORjavaIMul(c.a, c.b), c.mul);
    }
    // 2^31 does not fit in an int, so negating the minimum wraps back to the minimum.
    EXPECT_EQ(QORjavaINeg(INT32_MIN), INT32_MIN);
    EXPECT_EQ(QORjavaINeg(INT32_MAX), -INT32_MAX);
    EXPECT_EQ(QORjavaINeg(0), 0);
}

// The quotient is cut toward zero and the remainder takes the sign of the dividend, so a == q * b
// + r: -7 / 2 gives -3 and -1, while 7 / -2 gives -3 and 1. ok is false for a zero divisor.
struct IntDiv { int32_t a, b; bool ok; int32_t q, r; };
// INT32_MIN / -1 is the one quotient that overflows. Java wraps it to INT32_MIN with remainder 0,
// whereas the plain C++ division is undefined and traps on some processors.
const IntDiv kIntDiv[] = {
    {INT32_MIN, -1, true, INT32_MIN, 0},
    {INT32_MIN, 1, true, INT32_MIN, 0},
    {INT32_MIN, 2, true, -1073741824, 0},
    {INT32_MIN, 3, true, -715827882, -2},
    {INT32_MAX, -1, true, -INT32_MAX, 0},
    {INT32_MAX, INT32_MIN, true, 0, INT32_MAX},
    {INT32_MIN, INT32_MAX, true, -1, -1},
    {7, -2, true, -3, 1},
    {-7, 2, true, -3, -1},
    {-7, -2, true, 3, -1},
    {0, -1, true, 0, 0},
    {-1, -1, true, 1, 0},
    {5, 0, false, 0, 0},
    {0, 0, false, 0, 0},
    {INT32_MIN, 0, false, 0, 0},
};

TEST(JavaMath, IntDivRem) {
    for (const IntDiv& c : kIntDiv) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        // Arbitrary start values that no row expects as a result, so a write on the failing path
        // would be noticed.
        int32_t q = 12345, r = 54321;
        EXPECT_EQ(QORjavaIDiv(c.a, c.b, &q), c.ok);
        EXPECT_EQ(QORjavaIRem(c.a, c.b, &r), c.ok);
        if (c.ok) {
            EXPECT_EQ(q, c.q);
            EXPECT_EQ(r, c.r);
        } else {
            EXPECT_EQ(q, 12345) << "the result is left alone on division by zero";
            EXPECT_EQ(r, 54321);
        }
    }
}

// Only the low five bits of the count matter: 33 shifts by 1, -1 by 31, and 32 and INT32_MIN by 0.
// The shr column copies the sign bit in from the left and ushr brings in zeros, so -8 by 1 gives
// -4 and 0x7FFFFFFC.
struct IntShift { int32_t a, n, shl, shr, ushr; };
const IntShift kIntShift[] = {
    {1, 31, INT32_MIN, 0, 0},
    {1, 32, 1, 1, 1},
    {1, 33, 2, 0, 0},
    {-1, -1, INT32_MIN, -1, 1},
    {INT32_MIN, 31, 0, -1, 1},
    {INT32_MIN, 1, 0, -1073741824, 0x40000000},
    {-8, 1, -16, -4, 0x7FFFFFFC},
    {-8, 0, -8, -8, -8},
    {-8, 32, -8, -8, -8},
    {-8, INT32_MIN, -8, -8, -8},
    {INT32_MAX, 30, -1073741824, 1, 1},
    {0x12345678, 4, 0x23456780, 0x01234567, 0x01234567},
    {0, 5, 0, 0, 0},
};

TEST(JavaMath, IntShiftsMaskTheCount) {
    for (const IntShift& c : kIntShift) {
        SCOPED_TRACE(testing::Message() << c.a << " by " << c.n);
        EXPECT_EQ(QORjavaIShl(c.a, c.n), c.shl);
        EXPECT_EQ(QORjavaIShr(c.a, c.n), c.shr);
        EXPECT_EQ(QORjavaIUShr(c.a, c.n), c.ushr);
    }
}

// The same wrapping modulo 2^64. 0xFFFFFFFF squared is 2^64 - 2^33 + 1, which fits 64 bits only as
// an unsigned value, so the expected product is written that way and cast to its negative signed
// form.
struct LongArith { int64_t a, b, add, sub, mul; };
const LongArith kLongArith[] = {
    {INT64_MAX, 1, INT64_MIN, INT64_MAX - 1, INT64_MAX},
    {INT64_MIN, -1, INT64_MAX, INT64_MIN + 1, INT64_MIN},
    {INT64_MIN, INT64_MIN, 0, 0, 0},
    {INT64_MAX, INT64_MAX, -2, 0, 1},
    {0x100000000LL, 0x100000000LL, 0x200000000LL, 0, 0},
    {0xFFFFFFFFLL, 0xFFFFFFFFLL, 0x1FFFFFFFELL, 0, (int64_t)0xFFFFFFFE00000001ULL},
    {-1, -1, -2, 0, 1},
};

TEST(JavaMath, LongAddSubMulWrap) {
    for (const LongArith& c : kLongArith) {
        SCOPED_TRACE(testing::Message() << c.a << " op " << c.b);
        EXPECT_EQ(QORjavaLAdd(c.a, c.b), c.add);
        EXPECT_EQ(QORjavaLSub(c.a, c.b), c.sub);
        EXPECT_EQ(QORjavaLMul(c.a, c.b), c.mul);
    }
    EXPECT_EQ(QORjavaLNeg(INT64_MIN), INT64_MIN);
}

// Same rules as for int: INT64_MIN / -1 wraps to INT64_MIN, and INT64_MIN / 3 leaves -2 because
// the quotient is cut toward zero.
struct LongDiv { int64_t a, b; bool ok; int64_t q, r; };
const LongDiv kLongDiv[] = {
    {INT64_MIN, -1, true, INT64_MIN, 0},
    {INT64_MIN, 1, true, INT64_MIN, 0},
    {INT64_MIN, 3, true, -3074457345618258602LL, -2},
    {INT64_MAX, -1, true, -INT64_MAX, 0},
    {INT64_MIN, INT64_MAX, true, -1, -1},
    {-7, 2, true, -3, -1},
    {7, -2, true, -3, 1},
    {0x100000000LL, 0x10000, true, 0x10000, 0},
    {5, 0, false, 0, 0},
    {INT64_MIN, 0, false, 0, 0},
};

TEST(JavaMath, LongDivRem) {
    for (const LongDiv& c : kLongDiv) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        // As in the int test, these values must survive a division by zero.
        int64_t q = 777, r = 888;
        EXPECT_EQ(QORjavaLDiv(c.a, c.b, &q), c.ok);
        EXPECT_EQ(QORjavaLRem(c.a, c.b, &r), c.ok);
        if (c.ok) {
            EXPECT_EQ(q, c.q);
            EXPECT_EQ(r, c.r);
        } else {
            EXPECT_EQ(q, 777);
            EXPECT_EQ(r, 888);
        }
    }
}

// The count is an int even for long values, and its low six bits are used: 64 shifts by 0, 65 by 1
// and -1 by 63. A count of 32 is a real shift here, unlike in the int table.
struct LongShift { int64_t a; int32_t n; int64_t shl, shr, ushr; };
const LongShift kLongShift[] = {
    {1, 63, INT64_MIN, 0, 0},
    {1, 64, 1, 1, 1},
    {1, 65, 2, 0, 0},
    {-1, -1, INT64_MIN, -1, 1},
    {INT64_MIN, 63, 0, -1, 1},
    {-8, 1, -16, -4, 0x7FFFFFFFFFFFFFFCLL},
    {-8, 0, -8, -8, -8},
    {-8, 64, -8, -8, -8},
    {0x123456789LL, 32, 0x2345678900000000LL, 1, 1},
    {INT64_MIN, 32, 0, -0x80000000LL, 0x80000000LL},
};

TEST(JavaMath, LongShiftsMaskTheCount) {
    for (const LongShift& c : kLongShift) {
        SCOPED_TRACE(testing::Message() << c.a << " by " << c.n);
        EXPECT_EQ(QORjavaLShl(c.a, c.n), c.shl);
        EXPECT_EQ(QORjavaLShr(c.a, c.n), c.shr);
        EXPECT_EQ(QORjavaLUShr(c.a, c.n), c.ushr);
    }
}

// Conversion cuts toward zero, clamps to the target range and turns NaN into 0. The two results
// part where only the int overflows: 2147483648.0 gives INT32_MAX but an exact long.
struct D2X { double d; int32_t i; int64_t l; };
// The rows near 2^63 use neighbouring doubles: 9223372036854774784 is 2^63 - 1024, the largest
// double below the limit, and still converts exactly, while 2^63 itself clamps.
const D2X kD2X[] = {
    {kNaN, 0, 0},
    {-kNaN, 0, 0},
    {kInf, INT32_MAX, INT64_MAX},
    {-kInf, INT32_MIN, INT64_MIN},
    {0.0, 0, 0},
    {-0.0, 0, 0},
    {1.9, 1, 1},
    {-1.9, -1, -1},
    {0.5, 0, 0},
    {-0.5, 0, 0},
    {4.9e-324, 0, 0},
    {2147483647.0, INT32_MAX, 2147483647LL},
    {2147483647.9, INT32_MAX, 2147483647LL},
    {2147483648.0, INT32_MAX, 2147483648LL},
    {-2147483648.0, INT32_MIN, -2147483648LL},
    {-2147483648.9, INT32_MIN, -2147483648LL},
    {-2147483649.0, INT32_MIN, -2147483649LL},
    {1e10, INT32_MAX, 10000000000LL},
    {-1e10, INT32_MIN, -10000000000LL},
    {9223372036854775808.0, INT32_MAX, INT64_MAX},
    {9223372036854774784.0, INT32_MAX, 9223372036854774784LL},
    {-9223372036854775808.0, INT32_MIN, INT64_MIN},
    {-9223372036854777856.0, INT32_MIN, INT64_MIN},
    {1e300, INT32_MAX, INT64_MAX},
    {DBL_MAX, INT32_MAX, INT64_MAX},
    {-DBL_MAX, INT32_MIN, INT64_MIN},
};

TEST(JavaMath, DoubleToIntAndLongSaturate) {
    for (const D2X& c : kD2X) {
        SCOPED_TRACE(testing::Message() << c.d);
        EXPECT_EQ(QORjavaD2I(c.d), c.i);
        EXPECT_EQ(QORjavaD2L(c.d), c.l);
    }
}

// The limits are probed with the nearest floats: 2147483520 is 2^31 - 128, the largest float below
// 2^31, and 9223371487098961920 is 2^63 - 2^39, the largest below 2^63. The literal 16777217 has
// already been rounded to 16777216 before the conversion.
struct F2X { float f; int32_t i; int64_t l; };
const F2X kF2X[] = {
    {kNaNf, 0, 0},
    {kInff, INT32_MAX, INT64_MAX},
    {-kInff, INT32_MIN, INT64_MIN},
    {0.0f, 0, 0},
    {-0.0f, 0, 0},
    {0.5f, 0, 0},
    {-0.99f, 0, 0},
    {-1.5f, -1, -1},
    {16777217.0f, 16777216, 16777216},
    {2147483520.0f, 2147483520, 2147483520LL},
    {2147483648.0f, INT32_MAX, 2147483648LL},
    {-2147483648.0f, INT32_MIN, -2147483648LL},
    {-2147483904.0f, INT32_MIN, -2147483904LL},
    {9223371487098961920.0f, INT32_MAX, 9223371487098961920LL},
    {9223372036854775808.0f, INT32_MAX, INT64_MAX},
    {-9223372036854775808.0f, INT32_MIN, INT64_MIN},
    {FLT_MAX, INT32_MAX, INT64_MAX},
    {-FLT_MAX, INT32_MIN, INT64_MIN},
    {1e-45f, 0, 0},
};

TEST(JavaMath, FloatToIntAndLongSaturate) {
    for (const F2X& c : kF2X) {
        SCOPED_TRACE(testing::Message() << c.f);
        EXPECT_EQ(QORjavaF2I(c.f), c.i);
        EXPECT_EQ(QORjavaF2L(c.f), c.l);
    }
}

// l is the result of the form that answers -1 when an operand is NaN, g that of the form that
// answers 1. The two columns differ only in rows with a NaN, and both zeros compare as equal.
struct DCmp { double a, b; int32_t l, g; };
const DCmp kDCmp[] = {
    {kNaN, 1.0, -1, 1},
    {1.0, kNaN, -1, 1},
    {kNaN, kNaN, -1, 1},
    {kNaN, kInf, -1, 1},
    {-0.0, 0.0, 0, 0},
    {0.0, -0.0, 0, 0},
    {1.0, 2.0, -1, -1},
    {2.0, 1.0, 1, 1},
    {-kInf, kInf, -1, -1},
    {kInf, kInf, 0, 0},
    {-kInf, -DBL_MAX, -1, -1},
    {4.9e-324, 0.0, 1, 1},
    {-4.9e-324, -0.0, -1, -1},
};

TEST(JavaMath, DoubleCompareNaNOrdering) {
    for (const DCmp& c : kDCmp) {
        SCOPED_TRACE(testing::Message() << c.a << " cmp " << c.b);
        EXPECT_EQ(QORjavaDCmpL(c.a, c.b), c.l);
        EXPECT_EQ(QORjavaDCmpG(c.a, c.b), c.g);
        // The third argument is the answer for an unordered pair; for ordered operands both calls
        // must agree.
        EXPECT_EQ(QORdoubleCompare(c.a, c.b, -1), c.l);
        EXPECT_EQ(QORdoubleCompare(c.a, c.b, 1), c.g);
        // The same through the operand-stack form: both operands in two slots
        // each, the result in the lowest slot.
        QORWord slots[5] = {0, 0, 0, 0, 0xAA};
        // The top pointer is one past the operands: a is in slots 0 and 1, b in 2 and 3, and the
        // helper gets &slots[4].
        QORslotSetDouble(&slots[0], c.a);
        QORslotSetDouble(&slots[2], c.b);
        QORinterpDcmp(&slots[4], -1);
        EXPECT_EQ(QORslotGetInt(&slots[0]), c.l);
        // Only a is stored again, because the first call put its result into slot 0. The second
        // operand is reused from its slots.
        QORslotSetDouble(&slots[0], c.a);
        QORinterpDcmp(&slots[4], 1);
        EXPECT_EQ(QORslotGetInt(&slots[0]), c.g);
        EXPECT_EQ(slots[4], (QORWord)0xAA) << "the stack top itself is not written";
    }
}

// The smallest subnormal, 1e-45f, must compare greater than zero, so the comparison may not flush
// it to 0.
struct FCmp { float a, b; int32_t l, g; };
const FCmp kFCmp[] = {
    {kNaNf, 1.0f, -1, 1},
    {1.0f, kNaNf, -1, 1},
    {kNaNf, kNaNf, -1, 1},
    {-0.0f, 0.0f, 0, 0},
    {0.0f, -0.0f, 0, 0},
    {1.0f, 2.0f, -1, -1},
    {2.0f, 1.0f, 1, 1},
    {-kInff, kInff, -1, -1},
    {kInff, kInff, 0, 0},
    {16777217.0f, 16777216.0f, 0, 0}, // the same float: 2^24 + 1 rounds to 2^24
    {1e-45f, 0.0f, 1, 1},
};

TEST(JavaMath, FloatCompareNaNOrdering) {
    for (const FCmp& c : kFCmp) {
        SCOPED_TRACE(testing::Message() << c.a << " cmp " << c.b);
        EXPECT_EQ(QORjavaFCmpL(c.a, c.b), c.l);
        EXPECT_EQ(QORjavaFCmpG(c.a, c.b), c.g);
        EXPECT_EQ(QORfloatCompare(c.a, c.b, -1), c.l);
        EXPECT_EQ(QORfloatCompare(c.a, c.b, 1), c.g);
    }
}

// The remainder belongs to a quotient cut toward zero and takes the sign of the dividend, even
// when it is zero. 5.5 by 2.0 gives 1.5, where the IEEE remainder with its rounded quotient would
// give -0.5.
struct DRem { double a, b, r; };
// An infinite divisor leaves a finite dividend unchanged; a zero divisor or an infinite dividend
// gives NaN. The DBL_MAX row needs an exact reduction: (2^53 - 1) * 2^971 leaves 1 * 2, that is 2,
// modulo 3.
const DRem kDRem[] = {
    {5.5, 2.0, 1.5},
    {-5.5, 2.0, -1.5},
    {5.5, -2.0, 1.5},
    {7.25, -2.0, 1.25},
    {3.0, 0.5, 0.0},
    {-3.0, 0.5, -0.0},
    {-0.0, 1.0, -0.0},
    {0.0, -1.0, 0.0},
    {2.0, kInf, 2.0},
    {-2.0, -kInf, -2.0},
    {1.0, 0.0, kNaN},
    {1.0, -0.0, kNaN},
    {kInf, 2.0, kNaN},
    {-kInf, kInf, kNaN},
    {kNaN, 1.0, kNaN},
    {1.0, kNaN, kNaN},
    {DBL_MAX, 3.0, 2.0},
    {9007199254740993.0, 2.0, 0.0}, // 2^53 + 1 is not a double: it reads 2^53
};

TEST(JavaMath, DoubleRemainder) {
    for (const DRem& c : kDRem) {
        SCOPED_TRACE(testing::Message() << c.a << " % " << c.b);
        double r = QORdoubleRemainder(c.a, c.b);
        // NaN has many bit patterns, so a NaN result is tested by kind and not against the bits of
        // the constant.
        if (std::isnan(c.r)) {
            EXPECT_TRUE(QORstrictIsNaN(r)) << r;
        } else {
            EXPECT_FALSE(QORstrictIsNaN(r));
            EXPECT_EQ(bitsOf(r), bitsOf(c.r)) << r << " (the sign of zero counts)";
        }
    }
}

// FLT_MAX is (2^24 - 1) * 2^104, and 2^24 - 1 is divisible by both 3 and 7, so those two rows must
// come out as exactly zero.
struct FRem { float a, b, r; };
const FRem kFRem[] = {
    {5.5f, 2.0f, 1.5f},
    {-5.5f, 2.0f, -1.5f},
    {5.5f, -2.0f, 1.5f},
    {-0.0f, 3.0f, -0.0f},
    {16777216.0f, 3.0f, 1.0f},
    {FLT_MAX, 7.0f, 0.0f},
    {FLT_MAX, 3.0f, 0.0f},
    {3.4e38f, 1e30f, 0x1.3d9e400000000p+96f}, // exact: 0x6f9ecf20
    {1.0f, kInff, 1.0f},
    {1.0f, 0.0f, kNaNf},
    {kInff, 1.0f, kNaNf},
    {kNaNf, 1.0f, kNaNf},
};

TEST(JavaMath, FloatRemainder) {
    for (const FRem& c : kFRem) {
        SCOPED_TRACE(testing::Message() << c.a << " % " << c.b);
        float r = QORfloatRemainder(c.a, c.b);
        if (std::isnan(c.r)) {
            EXPECT_TRUE(std::isnan(r)) << r;
        } else {
            // Compares bits, so -0.0 % 3.0 has to keep its sign and the rows with large quotients
            // must be exact to the last bit.
            EXPECT_EQ(bitsOf(r), bitsOf(c.r)) << r;
        }
    }
}

// The helper is only required to return something other than 0 for NaN. The sign of the NaN must
// not matter, and infinity, which shares the all-ones exponent with NaN, must not be taken for
// one.
TEST(JavaMath, StrictIsNaN) {
    EXPECT_NE(QORstrictIsNaN(kNaN), 0);
    EXPECT_NE(QORstrictIsNaN(-kNaN), 0);
    EXPECT_EQ(QORstrictIsNaN(kInf), 0);
    EXPECT_EQ(QORstrictIsNaN(0.0), 0);
    EXPECT_EQ(QORstrictIsNaN(DBL_MAX), 0);
}

} // namespace
