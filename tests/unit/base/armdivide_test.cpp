// The ARM build's 32-bit division routines against 64-bit division (the C
// runtime's own long division): edge cases as a table, then every pair of
// operand lengths with operands drawn from a fixed sequence, so that every
// entry point of the four-step groups and every group count runs.
#include "base/armdivide.h"

#include <gtest/gtest.h>

#include <cstdint>

#if defined(__arm__)
namespace {

struct UCase {
    uint32_t n, d;
};

void expectUnsigned(uint32_t n, uint32_t d) {
    uint64_t got = QORarmUDivMod(n, d);
    uint64_t q = (uint64_t)n / d, r = (uint64_t)n % d;
    ASSERT_EQ((uint32_t)got, (uint32_t)q) << n << " / " << d;
    ASSERT_EQ((uint32_t)(got >> 32), (uint32_t)r) << n << " % " << d;
}

void expectSigned(int32_t n, int32_t d) {
    uint64_t got = QORarmSDivMod(n, d);
    int64_t q = (int64_t)n / d, r = (int64_t)n % d;
    // INT_MIN / -1 overflows: the routine gives INT_MIN, as the wrapped 64-bit quotient does.
    ASSERT_EQ((int32_t)(uint32_t)got, (int32_t)(uint32_t)(uint64_t)q) << n << " / " << d;
    ASSERT_EQ((int32_t)(uint32_t)(got >> 32), (int32_t)r) << n << " % " << d;
}

// A fixed pseudo-random sequence (xorshift), the same on every run.
uint32_t next(uint32_t* s) {
    uint32_t x = *s;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return *s = x;
}

// A value of exactly `bits` significant bits (1..32).
uint32_t ofLength(uint32_t* s, int bits) {
    uint32_t v = next(s);
    v = bits == 32 ? v : v & ((1u << bits) - 1);
    return v | (1u << (bits - 1));
}

TEST(ArmDivide, UnsignedEdges) {
    const UCase cases[] = {
        {0, 1},           {1, 1},           {5, 1},           {0xffffffffu, 1}, {0, 7},
        {6, 7},           {7, 7},           {8, 7},           {0xffffffffu, 0xffffffffu},
        {0xfffffffeu, 0xffffffffu},         {0xffffffffu, 0x80000000u},       {0x80000000u, 0x80000001u},
        {0xffffffffu, 2}, {0xffffffffu, 3}, {0x80000000u, 3}, {100, 10},      {99, 10},
        {1u << 31, 1},    {0xffffffffu, 0x10u}, {123456789u, 1000u},          {0x7fffffffu, 0x7fffffffu},
        {0xffffffffu, 0x0fffffffu},         {0xf0000000u, 0x0fffffffu},
    };
    for (const UCase& c : cases) expectUnsigned(c.n, c.d);
}

TEST(ArmDivide, SignedEdges) {
    const int32_t values[] = {0, 1, -1, 2, -2, 3, -3, 7, -7, 10, -10, 0x7fffffff, -0x7fffffff, INT32_MIN,
                              0x40000000, -0x40000000, 123456789, -123456789};
    for (int32_t n : values)
        for (int32_t d : values)
            if (d != 0) expectSigned(n, d);
}

TEST(ArmDivide, EveryOperandLength) {
    uint32_t seed = 0x2545f491u;
    for (int nb = 1; nb <= 32; nb++)
        for (int db = 1; db <= 32; db++)
            for (int k = 0; k < 8; k++) {
                uint32_t n = ofLength(&seed, nb), d = ofLength(&seed, db);
                expectUnsigned(n, d);
                expectSigned((int32_t)n, (int32_t)d);
                expectSigned(-(int32_t)(n >> 1), (int32_t)(d >> 1) | 1);
            }
}

// The operators the compiler turns into calls of the division routines.
TEST(ArmDivide, CompilerCalls) {
    volatile uint32_t un = 0xdeadbeefu, ud = 12345u;
    volatile int32_t sn = -987654321, sd = 4321;
    EXPECT_EQ(un / ud, 0xdeadbeefu / 12345u);
    EXPECT_EQ(un % ud, 0xdeadbeefu % 12345u);
    EXPECT_EQ(sn / sd, -987654321 / 4321);
    EXPECT_EQ(sn % sd, -987654321 % 4321);
}

}  // namespace
#endif
