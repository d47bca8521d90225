// The strict maths library's entry points that Java cannot reach directly
// (scaling, the NaN test, fmod on its own) and its documented edge values,
// as tables of bit patterns.
#include "base/strictmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

// Runs tables of operands through the maths routines and compares results as bit patterns, because
// == would take -0.0 for 0.0. NaN has many patterns, so NaN results go through QORstrictIsNaN
// instead. The add, subtract, multiply and divide routines are checked on fixed rows first and
// then, except on 32-bit ARM, against the host's own arithmetic on special and pseudo-random
// operands.
double D(uint64_t b) { return std::bit_cast<double>(b); }
uint64_t B(double d) { return std::bit_cast<uint64_t>(d); }

const double kInf = D(0x7ff0000000000000ull);
const double kNaN = D(0x7ff8000000000000ull);

struct ScalbnCase {
    double x;
    int n;
    uint64_t want;
};

TEST(StrictMath, Scalbn) {
    // The expected value is x times 2 to the n. 2^-1074 is the smallest subnormal, pattern 1;
    // 2^-1075 lies halfway between it and zero and goes to the even one, zero. 3.0 with -1073 is
    // six smallest units, pattern 6. The rows with the largest and smallest int catch an overflow
    // when n is added to the exponent.
    const ScalbnCase cases[] = {
        {1.0, -1074, 0x0000000000000001ull},  {1.0, -1075, 0x0000000000000000ull},
        {1.0, 1023, 0x7fe0000000000000ull},   {1.0, 1024, 0x7ff0000000000000ull},
        {-1.0, 50001, 0xfff0000000000000ull}, {D(1), 50001, 0x7ff0000000000000ull},
        {D(1), 1074, 0x3ff0000000000000ull},  {3.0, -1073, 0x0000000000000006ull},
        {-0.0, 5, 0x8000000000000000ull},     {1.5, -1, 0x3fe8000000000000ull},
        {1.0, 2147483647, 0x7ff0000000000000ull}, {1.0, -2147483647 - 1, 0x0000000000000000ull},
    };
    for (const ScalbnCase& c : cases)
        EXPECT_EQ(B(QORstrictScalbn(c.x, c.n)), c.want) << c.x << " " << c.n;
    EXPECT_NE(QORstrictIsNaN(QORstrictScalbn(kNaN, 3)), 0);
}

TEST(StrictMath, IsNaN) {
    // This NaN has its fraction bit in the low word and the next one in the high word, so both
    // words have to be looked at.
    EXPECT_EQ(QORstrictIsNaN(D(0x7ff0000000000001ull)), 1);
    EXPECT_EQ(QORstrictIsNaN(D(0xfff0000100000000ull)), 1);
    EXPECT_EQ(QORstrictIsNaN(kInf), 0);
    EXPECT_EQ(QORstrictIsNaN(-kInf), 0);
    EXPECT_EQ(QORstrictIsNaN(D(0x7fefffffffffffffull)), 0);
}

struct TwoCase {
    double x, y;
    uint64_t want;
};

TEST(StrictMath, FmodAndRemainder) {
    // The quotient is cut towards zero and the result has the sign of x, even when it is zero: 5.5
    // / -2.0 gives -2, and 5.5 - 4.0 leaves 1.5.
    const TwoCase fmods[] = {
        {5.5, -2.0, B(1.5)}, {-5.5, 2.0, B(-1.5)}, {3.0, kInf, B(3.0)}, {-4.0, 2.0, B(-0.0)},
        {D(3), D(2), B(D(1))}, {1e300, D(1), B(0.0)}, {7.0, 7.0, B(0.0)}, {-7.0, 7.0, B(-0.0)},
    };
    for (const TwoCase& c : fmods)
        EXPECT_EQ(B(QORstrictFmod(c.x, c.y)), c.want) << c.x << " " << c.y;
    EXPECT_NE(QORstrictIsNaN(QORstrictFmod(1.0, 0.0)), 0);
    EXPECT_NE(QORstrictIsNaN(QORstrictFmod(kInf, 1.0)), 0);
    // Here the quotient goes to the nearest integer, ties to even: 7 / 2 = 3.5 becomes 4, and 7 -
    // 8 = -1, where fmod would give 1.
    const TwoCase rems[] = {
        {5.0, 2.0, B(1.0)}, {7.0, 2.0, B(-1.0)}, {-2.0, 2.0, B(-0.0)}, {3.0, kInf, B(3.0)},
    };
    for (const TwoCase& c : rems)
        EXPECT_EQ(B(QORstrictRemainder(c.x, c.y)), c.want) << c.x << " " << c.y;
    EXPECT_NE(QORstrictIsNaN(QORstrictRemainder(3.0, 0.0)), 0);
}

TEST(StrictMath, Copysign) {
    // The sign bit of -0.0 counts, which a test for "less than zero" would miss.
    EXPECT_EQ(B(QORstrictCopysign(2.0, -0.0)), B(-2.0));
    EXPECT_EQ(B(QORstrictCopysign(-2.0, 1.0)), B(2.0));
    EXPECT_EQ(B(QORstrictFabs(-0.0)), B(0.0));
}

} // namespace

namespace {

// The integer IEEE routines against the host FPU (which rounds correctly) on
// special values and random bit patterns; on the ARM build the FPU is the
// platform's soft-float code, so there only the fixed rows run.

struct ArithCase {
    uint64_t x, y, sum, product, quotient;
};

TEST(StrictArith, FixedRows) {
    const ArithCase cases[] = {
        // 1 - 2.03e-10: the last bit rounds up.
        {0x3ff0000000000000ull, 0xbdebecdd397ffea6ull, 0x3fefffffffe41323ull, 0xbdebecdd397ffea6ull,
         0xc1f255ac55cf6ddcull},
        {0x0000000000000001ull, 0x0000000000000001ull, 0x0000000000000002ull, 0x0000000000000000ull,
         0x3ff0000000000000ull},
        {0x7fefffffffffffffull, 0x7fefffffffffffffull, 0x7ff0000000000000ull, 0x7ff0000000000000ull,
         0x3ff0000000000000ull},
        {0x3ff0000000000000ull, 0x4008000000000000ull, 0x4010000000000000ull, 0x4008000000000000ull,
         0x3fd5555555555555ull},
        {0x0010000000000000ull, 0x3fe0000000000000ull, 0x3fe0000000000000ull, 0x0008000000000000ull,
         0x0020000000000000ull},
    };
    for (const ArithCase& c : cases) {
        EXPECT_EQ(B(QORstrictIeeeAdd(D(c.x), D(c.y))), c.sum) << std::hex << c.x << " " << c.y;
        EXPECT_EQ(B(QORstrictIeeeMul(D(c.x), D(c.y))), c.product) << std::hex << c.x << " " << c.y;
        EXPECT_EQ(B(QORstrictIeeeDiv(D(c.x), D(c.y))), c.quotient) << std::hex << c.x << " " << c.y;
    }
    EXPECT_EQ(B(QORstrictIeeeAdd(-0.0, -0.0)), B(-0.0));
    EXPECT_EQ(B(QORstrictIeeeSub(1.5, 1.5)), B(0.0));
    EXPECT_NE(QORstrictIsNaN(QORstrictIeeeMul(kInf, 0.0)), 0);
    EXPECT_NE(QORstrictIsNaN(QORstrictIeeeDiv(0.0, 0.0)), 0);
    EXPECT_NE(QORstrictIsNaN(QORstrictIeeeAdd(kInf, -kInf)), 0);
    EXPECT_EQ(B(QORstrictIeeeDiv(-1.0, 0.0)), B(-kInf));
}

#if !defined(__arm__)
// Any two NaNs count as equal, since the payload and sign of a computed NaN may differ between the
// two sides.
bool sameResult(double a, double b) {
    if (QORstrictIsNaN(a) || QORstrictIsNaN(b))
        return QORstrictIsNaN(a) && QORstrictIsNaN(b);
    return B(a) == B(b);
}

// The special values include zero divisors, which the sanitizer would otherwise report although
// IEEE division defines them.
__attribute__((no_sanitize("float-divide-by-zero"))) double hostDiv(double a, double b) { return a / b; }

TEST(StrictArith, AgreesWithHostFpu) {
    const uint64_t specials[] = {0, 0x8000000000000000ull, 1, 0x000fffffffffffffull, 0x0010000000000000ull,
                                 0x3ff0000000000000ull, 0xbff0000000000000ull, 0x7fefffffffffffffull,
                                 0x7ff0000000000000ull, 0xfff0000000000000ull, 0x7ff8000000000000ull,
                                 0x3fe0000000000000ull, 0x4340000000000000ull, 0x3ca0000000000000ull};
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    // Xorshift with a fixed start, so a failure comes back on the next run. The state must not be
    // 0, which would stay 0.
    auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int failures = 0;
    for (int i = 0; i < 400000 && failures < 10; i++) {
        uint64_t xb, yb;
        // 196 is 14 times 14: the first rounds pair each special value with each other one and
        // with itself. i = 15 gives specials[1] for both.
        if (i < 196) {
            xb = specials[i % 14];
            yb = specials[i / 14];
        } else {
            xb = next();
            yb = next();
            switch (i % 4) {
            case 1: // nearby exponents, so that sums cancel and round
                // y keeps its own sign and fraction but takes the exponent of x.
                yb = (yb & 0x800fffffffffffffull) | (xb & 0x7ff0000000000000ull);
                break;
            case 2: // small values, for subnormal results
                xb &= 0x803fffffffffffffull;
                yb = (yb & 0x800fffffffffffffull) | 0x3c00000000000000ull;
                break;
            default:
                break;
            }
        }
        double x = D(xb), y = D(yb);
        bool ok = sameResult(QORstrictIeeeAdd(x, y), x + y) && sameResult(QORstrictIeeeSub(x, y), x - y) &&
                  sameResult(QORstrictIeeeMul(x, y), x * y) && sameResult(QORstrictIeeeDiv(x, y), hostDiv(x, y));
        if (!ok) {
            failures++;
            ADD_FAILURE() << std::hex << xb << " " << yb;
        }
    }
}
#endif

} // namespace
