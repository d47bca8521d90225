// The strict maths library's entry points that Java cannot reach directly
// (scaling, the NaN test, fmod on its own) and its documented edge values,
// as tables of bit patterns.
#include "native/java/lang/strictmath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

// Results are compared as bit patterns because == treats 0.0 and -0.0 as equal and never matches a
// NaN.
double D(uint64_t b) { return std::bit_cast<double>(b); }
uint64_t B(double d) { return std::bit_cast<uint64_t>(d); }

const double kInf = D(0x7ff0000000000000ull);
const double kNaN = D(0x7ff8000000000000ull);

struct ScalbnCase {
    double x;
    int n;
    uint64_t want;
};

// The smallest subnormal is 2^-1074. Scaling 1.0 by -1075 lands halfway between it and zero and
// rounds to the even one, zero. 3.0 scaled by -1073 is 6 units of 2^-1074, hence the pattern 6.
// The extreme int exponents must not wrap around.
TEST(StrictMath, Scalbn) {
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
    // The nonzero fraction bits sit only in the low half here and only in the high half in the
    // next value, so the test must look at both. An infinity has no fraction bits at all.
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

// Fmod cuts the quotient towards zero and keeps the sign of x, even on a zero result. Remainder
// rounds the quotient to the nearest integer, ties to even: 7/2 is 3.5, taken as 4, giving -1,
// while 5/2 is 2.5, taken as 2, giving 1.
TEST(StrictMath, FmodAndRemainder) {
    const TwoCase fmods[] = {
        {5.5, -2.0, B(1.5)}, {-5.5, 2.0, B(-1.5)}, {3.0, kInf, B(3.0)}, {-4.0, 2.0, B(-0.0)},
        {D(3), D(2), B(D(1))}, {1e300, D(1), B(0.0)}, {7.0, 7.0, B(0.0)}, {-7.0, 7.0, B(-0.0)},
    };
    for (const TwoCase& c : fmods)
        EXPECT_EQ(B(QORstrictFmod(c.x, c.y)), c.want) << c.x << " " << c.y;
    EXPECT_NE(QORstrictIsNaN(QORstrictFmod(1.0, 0.0)), 0);
    EXPECT_NE(QORstrictIsNaN(QORstrictFmod(kInf, 1.0)), 0);
    const TwoCase rems[] = {
        {5.0, 2.0, B(1.0)}, {7.0, 2.0, B(-1.0)}, {-2.0, 2.0, B(-0.0)}, {3.0, kInf, B(3.0)},
    };
    for (const TwoCase& c : rems)
        EXPECT_EQ(B(QORstrictRemainder(c.x, c.y)), c.want) << c.x << " " << c.y;
    EXPECT_NE(QORstrictIsNaN(QORstrictRemainder(3.0, 0.0)), 0);
}

TEST(StrictMath, Copysign) {
    EXPECT_EQ(B(QORstrictCopysign(2.0, -0.0)), B(-2.0));
    EXPECT_EQ(B(QORstrictCopysign(-2.0, 1.0)), B(2.0));
    EXPECT_EQ(B(QORstrictFabs(-0.0)), B(0.0));
}

} // namespace
