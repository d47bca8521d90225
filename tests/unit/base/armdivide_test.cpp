// The ARM build's division routines against a bit-by-bit long division
// written here (shifts, compares and subtractions only: the compiler's
// division operators reach the routines under test): edge cases as a table,
// then every pair of operand lengths with operands drawn from a fixed
// sequence, so that every entry point of the four-step groups, every group
// count and each of the 64-bit cases (both words below 2^32, a divisor below
// 2^32, a larger one) runs, each through the entry that runs the
// shift-and-subtract code alone and through the run-time ABI's, which uses
// udiv and sdiv where the processor has them.
#include "base/armdivide.h"

#include <gtest/gtest.h>

#include <cstdint>

#if defined(__arm__)
// The run-time ABI's names, which take udiv and sdiv where the processor has
// them (as qemu's does).
extern "C" uint64_t __aeabi_uidivmod(uint32_t n, uint32_t d);
extern "C" uint64_t __aeabi_idivmod(int32_t n, int32_t d);

namespace {

struct UCase {
    uint32_t n, d;
};

// Unsigned n / d for d != 0, one quotient bit at a time.
void referenceDivide(uint64_t n, uint64_t d, uint64_t* q, uint64_t* r) {
    uint64_t quot = 0, rem = 0;
    for (int i = 63; i >= 0; i--) {
        bool carry = rem >> 63;
        rem = rem << 1 | ((n >> i) & 1);
        quot <<= 1;
        if (carry || rem >= d) {
            rem -= d;
            quot |= 1;
        }
    }
    *q = quot;
    *r = rem;
}

// Signed, from the magnitudes: the quotient rounds towards zero, the
// remainder has the dividend's sign; MIN / -1 wraps to MIN.
void referenceSigned(int64_t n, int64_t d, int64_t* q, int64_t* r) {
    uint64_t un = n < 0 ? 0 - (uint64_t)n : (uint64_t)n, ud = d < 0 ? 0 - (uint64_t)d : (uint64_t)d, uq, ur;
    referenceDivide(un, ud, &uq, &ur);
    *q = (int64_t)((n < 0) != (d < 0) ? 0 - uq : uq);
    *r = (int64_t)(n < 0 ? 0 - ur : ur);
}

// Each check runs the shift-and-subtract entry and the ABI's.
void expectUnsigned(uint32_t n, uint32_t d) {
    uint64_t q, r;
    referenceDivide(n, d, &q, &r);
    for (uint64_t got : {QORarmUDivMod(n, d), __aeabi_uidivmod(n, d)}) {
        ASSERT_EQ((uint32_t)got, (uint32_t)q) << n << " / " << d;
        ASSERT_EQ((uint32_t)(got >> 32), (uint32_t)r) << n << " % " << d;
    }
}

void expectSigned(int32_t n, int32_t d) {
    int64_t q, r;
    referenceSigned(n, d, &q, &r);
    for (uint64_t got : {QORarmSDivMod(n, d), __aeabi_idivmod(n, d)}) {
        // INT_MIN / -1 overflows: the routine gives INT_MIN, as the wrapped 64-bit quotient does.
        ASSERT_EQ((int32_t)(uint32_t)got, (int32_t)(uint32_t)(uint64_t)q) << n << " / " << d;
        ASSERT_EQ((int32_t)(uint32_t)(got >> 32), (int32_t)r) << n << " % " << d;
    }
}

// The 64-bit routines return the quotient in r0:r1 and leave the remainder
// in r2:r3, so they are called here as the compiler calls them.
#define QOR_CALL_LONG(name)                                                                        \
    [](uint64_t n, uint64_t d, uint64_t* q, uint64_t* r) {                                         \
        register uint32_t r0 asm("r0") = (uint32_t)n, r1 asm("r1") = (uint32_t)(n >> 32);          \
        register uint32_t r2 asm("r2") = (uint32_t)d, r3 asm("r3") = (uint32_t)(d >> 32);          \
        asm volatile("bl " #name : "+r"(r0), "+r"(r1), "+r"(r2), "+r"(r3) : : "ip", "lr", "cc", "memory"); \
        *q = (uint64_t)r1 << 32 | r0;                                                              \
        *r = (uint64_t)r3 << 32 | r2;                                                              \
    }

void expectUnsignedLong(uint64_t n, uint64_t d) {
    uint64_t q[2], r[2], wq, wr;
    QOR_CALL_LONG(QORarmULDivMod)(n, d, &q[0], &r[0]);
    QOR_CALL_LONG(__aeabi_uldivmod)(n, d, &q[1], &r[1]);
    referenceDivide(n, d, &wq, &wr);
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(q[i], wq) << n << " / " << d << (i ? " (ABI entry)" : "");
        ASSERT_EQ(r[i], wr) << n << " % " << d << (i ? " (ABI entry)" : "");
    }
}

void expectSignedLong(int64_t n, int64_t d) {
    uint64_t q[2], r[2];
    int64_t wq, wr;
    QOR_CALL_LONG(QORarmSLDivMod)((uint64_t)n, (uint64_t)d, &q[0], &r[0]);
    QOR_CALL_LONG(__aeabi_ldivmod)((uint64_t)n, (uint64_t)d, &q[1], &r[1]);
    referenceSigned(n, d, &wq, &wr);
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ((int64_t)q[i], wq) << n << " / " << d << (i ? " (ABI entry)" : "");
        ASSERT_EQ((int64_t)r[i], wr) << n << " % " << d << (i ? " (ABI entry)" : "");
    }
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

// The same for 1..64 bits.
uint64_t ofLongLength(uint32_t* s, int bits) {
    uint64_t hi = next(s);
    uint64_t v = hi << 32 | next(s);
    v = bits == 64 ? v : v & ((1ull << bits) - 1);
    return v | (1ull << (bits - 1));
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

TEST(ArmDivide, LongEdges) {
    const uint64_t u[] = {0, 1, 2, 3, 7, 10, 0xffffffffull, 0x100000000ull, 0x100000001ull, 0x1ffffffffull,
                          0x7fffffffffffffffull, 0x8000000000000000ull, 0x8000000000000001ull,
                          0xfffffffffffffffeull, 0xffffffffffffffffull, 0xdeadbeefcafef00dull, 0x80000000ull,
                          0xffffffff00000000ull, 1000000007ull * 1000000009ull, 0xffffull, 0x10000ull,
                          0x10001ull};
    for (uint64_t n : u)
        for (uint64_t d : u)
            if (d != 0) {
                expectUnsignedLong(n, d);
                expectSignedLong((int64_t)n, (int64_t)d);
            }
}

TEST(ArmDivide, EveryLongOperandLength) {
    uint32_t seed = 0x9e3779b9u;
    for (int nb = 1; nb <= 64; nb++)
        for (int db = 1; db <= 64; db++)
            for (int k = 0; k < 4; k++) {
                uint64_t n = ofLongLength(&seed, nb), d = ofLongLength(&seed, db);
                expectUnsignedLong(n, d);
                expectSignedLong((int64_t)n, (int64_t)d);
                expectSignedLong(-(int64_t)(n >> 1), (int64_t)(d >> 1) | 1);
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
    volatile uint64_t ln = 0xfedcba9876543210ull, ld = 0x12345ull, lbig = 0x123456789ull;
    volatile int64_t lsn = -0x7654321012345678ll, lsd = 98765;
    EXPECT_EQ(ln / ld, 0xfedcba9876543210ull / 0x12345ull);
    EXPECT_EQ(ln % ld, 0xfedcba9876543210ull % 0x12345ull);
    EXPECT_EQ(ln / lbig, 0xfedcba9876543210ull / 0x123456789ull);
    EXPECT_EQ(ln % lbig, 0xfedcba9876543210ull % 0x123456789ull);
    EXPECT_EQ(lsn / lsd, -0x7654321012345678ll / 98765);
    EXPECT_EQ(lsn % lsd, -0x7654321012345678ll % 98765);
}

}  // namespace
#endif
