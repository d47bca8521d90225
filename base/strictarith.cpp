// strictarith.cpp: IEEE 754 binary64 addition, subtraction, multiplication
// and division in integer arithmetic, rounded to nearest with ties to even,
// with subnormals, infinities and NaNs. The strict maths library's
// arithmetic layer uses them on the soft-float ARM build, so that its
// results do not depend on the platform's double routines.
#include "base/strictmath.h"

#include <bit>
#include <cstdint>

static constexpr uint64_t kSign = 0x8000000000000000ull;
static constexpr uint64_t kFrac = 0x000fffffffffffffull;
static constexpr uint64_t kImplicit = 1ull << 52;
static constexpr uint64_t kDefaultNaN = 0x7ff8000000000000ull;

static inline uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }
static inline double fromBits(uint64_t b) { return std::bit_cast<double>(b); }
static inline int exponentOf(uint64_t b) { return (int)((b >> 52) & 0x7ff); }
static inline bool isNaNBits(uint64_t b) { return (b & ~kSign) > 0x7ff0000000000000ull; }

// Shifts right by n, folding every bit shifted out into bit 0.
static inline uint64_t shiftRightSticky(uint64_t m, int n) {
    if (n <= 0)
        return m;
    if (n >= 64)
        return m != 0 ? 1 : 0;
    return (m >> n) | ((m << (64 - n)) != 0 ? 1 : 0);
}

// Rounds and packs a result: m holds the significand with its leading bit at
// bit 55 for a normal value (three guard bits below the 52 fraction bits), e
// the biased exponent. e <= 0 gives a subnormal or zero, a large e infinity.
static double pack(uint64_t sign, int e, uint64_t m) {
    if (e <= 0) {
        m = shiftRightSticky(m, 1 - e);
        e = 1;
    }
    uint64_t round = m & 7;
    m >>= 3;
    if (round > 4 || (round == 4 && (m & 1) != 0))
        m += 1;
    if (m == (kImplicit << 1)) {
        m >>= 1;
        e += 1;
    }
    if (e >= 0x7ff)
        return fromBits(sign | 0x7ff0000000000000ull);
    uint64_t field = (m & kImplicit) != 0 ? (uint64_t)e : 0;
    return fromBits(sign | (field << 52) | (m & kFrac));
}

// The significand (with its implicit bit) and exponent of a finite nonzero
// value; subnormals get exponent 1 and no implicit bit.
static inline void unpack(uint64_t b, int* e, uint64_t* m) {
    *e = exponentOf(b);
    *m = b & kFrac;
    if (*e == 0)
        *e = 1;
    else
        *m |= kImplicit;
}

// As unpack, with the significand shifted so that bit 52 is set.
static inline void unpackNormalised(uint64_t b, int* e, uint64_t* m) {
    unpack(b, e, m);
    while ((*m & kImplicit) == 0) {
        *m <<= 1;
        *e -= 1;
    }
}

static inline double quietNaN(uint64_t a, uint64_t b) {
    return fromBits((isNaNBits(a) ? a : b) | 0x0008000000000000ull);
}

double QORstrictIeeeAdd(double x, double y) {
    uint64_t a = bitsOf(x), b = bitsOf(y);
    if (isNaNBits(a) || isNaNBits(b))
        return quietNaN(a, b);
    uint64_t sa = a & kSign, sb = b & kSign;
    if (exponentOf(a) == 0x7ff) {
        if (exponentOf(b) == 0x7ff && sa != sb)
            return fromBits(kDefaultNaN);
        return x;
    }
    if (exponentOf(b) == 0x7ff)
        return y;
    if ((a & ~kSign) == 0) {
        if ((b & ~kSign) == 0)
            return fromBits(sa & sb); // -0 only for -0 + -0
        return y;
    }
    if ((b & ~kSign) == 0)
        return x;
    int ea, eb;
    uint64_t ma, mb;
    unpack(a, &ea, &ma);
    unpack(b, &eb, &mb);
    ma <<= 3;
    mb <<= 3;
    if (ea < eb || (ea == eb && ma < mb)) { // make a the larger magnitude
        int te = ea;
        ea = eb;
        eb = te;
        uint64_t tm = ma;
        ma = mb;
        mb = tm;
        uint64_t ts = sa;
        sa = sb;
        sb = ts;
    }
    mb = shiftRightSticky(mb, ea - eb);
    uint64_t m;
    if (sa == sb) {
        m = ma + mb;
        if (m >= (kImplicit << 4)) {
            m = shiftRightSticky(m, 1);
            ea += 1;
        }
    } else {
        m = ma - mb;
        if (m == 0)
            return 0.0; // an exact zero difference is +0 when rounding to nearest
        while (m < (kImplicit << 3) && ea > 1) {
            m <<= 1;
            ea -= 1;
        }
    }
    return pack(sa, ea, m);
}

double QORstrictIeeeSub(double x, double y) { return QORstrictIeeeAdd(x, fromBits(bitsOf(y) ^ kSign)); }

// The 128-bit product of two 64-bit values, from 32-bit halves.
static inline void multiply64(uint64_t a, uint64_t b, uint64_t* hi, uint64_t* lo) {
    uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    *lo = (mid << 32) | (p00 & 0xffffffffu);
    *hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

double QORstrictIeeeMul(double x, double y) {
    uint64_t a = bitsOf(x), b = bitsOf(y);
    if (isNaNBits(a) || isNaNBits(b))
        return quietNaN(a, b);
    uint64_t sign = (a ^ b) & kSign;
    bool aInf = exponentOf(a) == 0x7ff, bInf = exponentOf(b) == 0x7ff;
    bool aZero = (a & ~kSign) == 0, bZero = (b & ~kSign) == 0;
    if (aInf || bInf) {
        if (aZero || bZero)
            return fromBits(kDefaultNaN);
        return fromBits(sign | 0x7ff0000000000000ull);
    }
    if (aZero || bZero)
        return fromBits(sign);
    int ea, eb;
    uint64_t ma, mb;
    unpackNormalised(a, &ea, &ma);
    unpackNormalised(b, &eb, &mb);
    uint64_t hi, lo;
    multiply64(ma, mb, &hi, &lo); // in [2^104, 2^106)
    int e = ea + eb - 1023;
    int shift = 49;
    if ((hi >> 41) != 0) { // at least 2^105
        shift = 50;
        e += 1;
    }
    uint64_t m = (hi << (64 - shift)) | (lo >> shift);
    if ((lo << (64 - shift)) != 0)
        m |= 1;
    return pack(sign, e, m);
}

__attribute__((no_sanitize("float-divide-by-zero"))) double QORstrictIeeeDiv(double x, double y) {
    uint64_t a = bitsOf(x), b = bitsOf(y);
    if (isNaNBits(a) || isNaNBits(b))
        return quietNaN(a, b);
    uint64_t sign = (a ^ b) & kSign;
    bool aInf = exponentOf(a) == 0x7ff, bInf = exponentOf(b) == 0x7ff;
    bool aZero = (a & ~kSign) == 0, bZero = (b & ~kSign) == 0;
    if ((aInf && bInf) || (aZero && bZero))
        return fromBits(kDefaultNaN);
    if (aInf || bZero)
        return fromBits(sign | 0x7ff0000000000000ull);
    if (bInf || aZero)
        return fromBits(sign);
    int ea, eb;
    uint64_t ma, mb;
    unpackNormalised(a, &ea, &ma);
    unpackNormalised(b, &eb, &mb);
    int e = ea - eb + 1023;
    if (ma < mb) {
        ma <<= 1;
        e -= 1;
    }
    // 56 quotient bits by restoring division; ma starts in [mb, 2mb).
    uint64_t q = 0, r = ma;
    for (int i = 0; i < 56; i++) {
        q <<= 1;
        if (r >= mb) {
            r -= mb;
            q |= 1;
        }
        r <<= 1;
    }
    if (r != 0)
        q |= 1;
    return pack(sign, e, q);
}
