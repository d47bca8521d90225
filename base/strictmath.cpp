// strictmath.cpp: the strict maths library's bit-level functions, exact
// operations (floor, ceiling, rint, square root, the two remainders), the
// exponential, the natural logarithm and the power function. Every double
// operation goes through the arithmetic layer, in the order written; word
// manipulations are done on unsigned values and compared as signed where a
// threshold is a signed comparison.
#include "base/strictmath.h"

#include "base/strictmath-internal.h"

// ---- Bit-level functions -----------------------------------------------------------

double QORstrictFabs(double x) { return fromBits(bitsOf(x) & 0x7fffffffffffffffull); }

// Works on the high words alone, so x keeps its magnitude and payload whatever y is; -0 and NaN
// arguments supply their sign bit like other values.
double QORstrictCopysign(double x, double y) {
    return withHighWord(x, ((uint32_t)highWord(x) & 0x7fffffffu) | ((uint32_t)highWord(y) & 0x80000000u));
}

// A nonzero low word is folded into bit 0 of the high word, so one unsigned comparison is enough:
// infinity gives exactly 0x7ff00000 and is not a NaN, while 0x7ff00000 with a low word of 5
// becomes 0x7ff00001 and is.
int QORstrictIsNaN(double x) {
    uint32_t ix = (uint32_t)highWord(x) & 0x7fffffffu;
    uint32_t sticky = lowWord(x) != 0 ? 1u : 0u;
    return (ix | sticky) > 0x7ff00000u ? 1 : 0;
}

// Computes x * 2^n by editing the exponent field. Multiplication is used only where the result may
// overflow, underflow or need rounding, so a normal result is exact.
double QORstrictScalbn(double x, int n) {
    uint32_t hx = (uint32_t)highWord(x);
    int32_t k = (int32_t)((hx & 0x7ff00000u) >> 20);
    if (k == 0) {
        if (((hx & 0x7fffffffu) | lowWord(x)) == 0)
            return x;
        // A subnormal has no usable exponent field, so it is first scaled by 2^54 into the normal
        // range and the 54 is taken off k again.
        x = mul(x, kTwo54);
        hx = (uint32_t)highWord(x);
        k = (int32_t)((hx & 0x7ff00000u) >> 20) - 54;
        if (n < -50000)
            return mul(kTiny, x);
    }
    // Adding x to itself keeps an infinity and quiets a NaN.
    if (k == 0x7ff)
        return add(x, x);
    int64_t e = (int64_t)k + n; // n may be near the int range's ends
    // The largest finite exponent field is 0x7fe. Beyond it the product of two huge values
    // overflows to an infinity with the sign of x.
    if (e > 0x7fe)
        return mul(kHuge, QORstrictCopysign(kHuge, x));
    if (e > 0)
        return withHighWord(x, (hx & 0x800fffffu) | ((uint32_t)e << 20));
    if (e <= -54) {
        if (n > 50000)
            return mul(kHuge, QORstrictCopysign(kHuge, x));
        return mul(kTiny, QORstrictCopysign(kTiny, x));
    }
    // Here e is between -53 and 0, so the result is subnormal or rounds to zero. Raising e by 54
    // builds a normal number first, and the single multiplication by 2^-54 then rounds once. For x
    // = 1 and n = -1074, e is 1023 - 1074 = -51, becomes 3, and 2^-1020 * 2^-54 gives 2^-1074.
    e += 54;
    return mul(withHighWord(x, (hx & 0x800fffffu) | ((uint32_t)e << 20)), kTwoM54);
}

// ---- Floor, ceiling, rint ------------------------------------------------------------

// Floor (up = false) and ceiling (up = true) by masking fraction bits.
static double roundToIntegral(double x, bool up) {
    int32_t i0 = highWord(x);
    uint32_t i1 = lowWord(x);
    // j0 is the unbiased exponent, which tells where the binary point lies: below 0 the magnitude
    // is under 1, from 0 to 19 the point is inside the high word, from 20 to 51 the high word is
    // all integer, and above 51 there is no fraction.
    int32_t j0 = ((i0 >> 20) & 0x7ff) - 0x3ff;
    uint32_t u0 = (uint32_t)i0;
    // Whether the value moves away from zero: floor of a negative, ceil of a positive.
    bool bump = up ? i0 > 0 : i0 < 0;
    if (j0 < 20) {
        if (j0 < 0) {
            // For magnitudes under 1 the answer is a constant. Floor gives +0 or -1, ceiling gives
            // -0 or 1, and a zero argument keeps its sign either way.
            if (!up) {
                if (i0 >= 0) {
                    u0 = 0;
                    i1 = 0;
                } else if (((u0 & 0x7fffffffu) | i1) != 0) {
                    u0 = 0xbff00000u;
                    i1 = 0;
                }
            } else {
                if (i0 < 0) {
                    u0 = 0x80000000u;
                    i1 = 0;
                } else if ((u0 | i1) != 0) {
                    u0 = 0x3ff00000u;
                    i1 = 0;
                }
            }
        } else {
            uint32_t i = 0x000fffffu >> j0;
            if (((u0 & i) | i1) == 0)
                return x;
            // Adds one unit of the integer part before the fraction is masked off. A carry may run
            // into the exponent field, which is the right result: floor of -1.5 has high word
            // 0xbff80000, plus 0x00100000 is 0xc0080000, and masking leaves 0xc0000000, which is
            // -2.
            if (bump)
                u0 += 0x00100000u >> j0;
            u0 &= ~i;
            i1 = 0;
        }
    } else if (j0 > 51) {
        if (j0 == 0x400)
            return add(x, x);
        return x;
    } else {
        uint32_t i = 0xffffffffu >> (j0 - 20);
        if ((i1 & i) == 0)
            return x;
        if (bump) {
            // With j0 at 20 the integer unit is bit 0 of the high word. The general case would
            // shift by 32 here, which is undefined for a 32-bit value.
            if (j0 == 20) {
                u0 += 1;
            } else {
                uint32_t j = i1 + (1u << (52 - j0));
                if (j < i1)
                    u0 += 1; // carry into the high word
                i1 = j;
            }
        }
        i1 &= ~i;
    }
    return fromWords(u0, i1);
}

double QORstrictFloor(double x) { return roundToIntegral(x, false); }
double QORstrictCeil(double x) { return roundToIntegral(x, true); }

// Plus and minus 2^52, indexed by the sign bit of the argument. At this magnitude a double has no
// fraction bits, so adding one rounds the other operand to an integer.
static constexpr double kTwo52[2] = {fromBits(0x4330000000000000ull), fromBits(0xC330000000000000ull)};

double QORstrictRint(double x) {
    int32_t i0 = highWord(x);
    uint32_t u0 = (uint32_t)i0;
    uint32_t sx = u0 >> 31;
    uint32_t i1 = lowWord(x);
    int32_t j0 = ((i0 >> 20) & 0x7ff) - 0x3ff;
    if (j0 < 20) {
        if (j0 < 0) {
            if (((u0 & 0x7fffffffu) | i1) == 0)
                return x;
            // Any set fraction bit is gathered into the top fraction bit, so a value just above
            // 0.5 cannot be taken for the tie. Exactly 0.5 has no fraction bits and still rounds
            // to the even 0.
            bool sticky = ((u0 & 0x0fffffu) | i1) != 0;
            uint32_t h = (u0 & 0xfffe0000u) | (sticky ? 0x80000u : 0u);
            x = withHighWord(x, h);
            double w = add(kTwo52[sx], x);
            double t = sub(w, kTwo52[sx]);
            // The subtraction gives +0 when the value rounds to zero, so the sign is put back by
            // hand: -0.3 must give -0.
            return withHighWord(t, ((uint32_t)highWord(t) & 0x7fffffffu) | (sx << 31));
        }
        uint32_t i = 0x000fffffu >> j0;
        if (((u0 & i) | i1) == 0)
            return x;
        i >>= 1;
        if (((u0 & i) | i1) != 0) {
            if (j0 == 19)
                i1 = 0x40000000u;
            else
                u0 = (u0 & ~i) | (0x20000u >> j0);
        }
    } else if (j0 > 51) {
        if (j0 == 0x400)
            return add(x, x);
        return x;
    } else {
        uint32_t i = 0xffffffffu >> (j0 - 20);
        if ((i1 & i) == 0)
            return x;
        i >>= 1;
        if ((i1 & i) != 0)
            i1 = (i1 & ~i) | (0x40000000u >> (j0 - 20));
    }
    x = fromWords(u0, i1);
    // The addition does the rounding, ties to even, and the subtraction removes the offset
    // exactly. For 2.5 the sum lies midway between 2^52 + 2 and 2^52 + 3 and goes to the even one,
    // giving 2. The two operations must not be folded together.
    double w = add(kTwo52[sx], x);
    return sub(w, kTwo52[sx]);
}

// ---- Square root ---------------------------------------------------------------------
// Bit by bit, restoring: q (high part) and q1 (low part) collect the result
// bits, s0/s1 the doubled partial root, ix0/ix1 the remainder.

double QORstrictSqrt(double x) { return QORstrictSqrtCore(x); }

double QORstrictSqrtCore(double x) {
    const uint32_t sign = 0x80000000u;
    int32_t ix0 = highWord(x);
    uint32_t ix1 = lowWord(x);
    // x * x + x returns +infinity for +infinity and NaN for -infinity or a NaN.
    if (((uint32_t)ix0 & 0x7ff00000u) == 0x7ff00000u)
        return add(mul(x, x), x);
    // A high word of 0 with a nonzero low word is a positive subnormal and falls through both
    // tests. Zeros return with their sign, and negative values give 0 / 0, a NaN.
    if (ix0 <= 0) {
        if ((((uint32_t)ix0 & ~sign) | ix1) == 0)
            return x;
        if (ix0 < 0)
            return dvd(sub(x, x), sub(x, x));
    }
    int32_t m = ix0 >> 20;
    uint32_t u0 = (uint32_t)ix0;
    if (m == 0) { // subnormal: normalise
        // Moves 21 low-word bits up at a time until the high word is nonzero, then shifts singly
        // until bit 20 is set. The loop ends because zero has already returned.
        while (u0 == 0) {
            m -= 21;
            u0 |= ix1 >> 11;
            ix1 <<= 21;
        }
        int32_t i = 0;
        for (; (u0 & 0x00100000u) == 0; i++)
            u0 <<= 1;
        // The exponent drops by i - 1 rather than i because a subnormal has the scale of exponent
        // field 1, not 0.
        m -= i - 1;
        // The guard avoids a shift by 32, which is undefined, when bit 20 was already set.
        if (i != 0)
            u0 |= ix1 >> (32 - i);
        ix1 <<= i;
    }
    m -= 1023;
    u0 = (u0 & 0x000fffffu) | 0x00100000u;
    // Halving the exponent needs it even. For x = 8 the exponent is 3, so the significand becomes
    // 2 and m becomes 1: the root is sqrt(2) * 2.
    if (m & 1) { // odd exponent: double the significand
        u0 += u0 + ((ix1 & sign) >> 31);
        ix1 += ix1;
    }
    m >>= 1;
    u0 += u0 + ((ix1 & sign) >> 31);
    ix1 += ix1;

    uint32_t q = 0, q1 = 0, s0 = 0, s1 = 0;
    uint32_t r = 0x00200000u;
    // Finds the 22 high bits of the root. A bit r is accepted when s0 + r still fits in the
    // remainder; then the remainder, held as the pair u0:ix1, is doubled instead of the trial
    // value being halved.
    while (r != 0) {
        uint32_t t = s0 + r;
        if (t <= u0) {
            s0 = t + r;
            u0 -= t;
            q += r;
        }
        u0 += u0 + ((ix1 & sign) >> 31);
        ix1 += ix1;
        r >>= 1;
    }
    r = sign;
    // The same loop for 32 further bits, now with two-word trial values. That makes 54 bits in
    // all, one more than a double holds, and the last one decides the rounding.
    while (r != 0) {
        uint32_t t1 = s1 + r;
        uint32_t t = s0;
        if (t < u0 || (t == u0 && t1 <= ix1)) {
            s1 = t1 + r;
            // s1 wrapped past bit 31, so the doubled root carries into its high word.
            if ((t1 & sign) == sign && (s1 & sign) == 0)
                s0 += 1;
            u0 -= t;
            // The borrow has to be taken before ix1 is overwritten on the next line.
            if (ix1 < t1)
                u0 -= 1;
            ix1 -= t1;
            q1 += r;
        }
        u0 += u0 + ((ix1 & sign) >> 31);
        ix1 += ix1;
        r >>= 1;
    }
    if ((u0 | ix1) != 0) { // inexact: round to nearest even on the extra bit
        // With a remainder left, a set extra bit means the root is more than half way to the next
        // double, so it rounds up. When q1 is all ones the increment would wrap, hence the carry
        // into q.
        if (q1 == 0xffffffffu) {
            q1 = 0;
            q += 1;
        } else {
            q1 += q1 & 1;
        }
    }
    // Drops the extra bit. q >> 1 still contains the leading one at bit 20, which adds one to the
    // exponent field, so the base is 0x3fe00000 and not 0x3ff00000.
    uint32_t h = (q >> 1) + 0x3fe00000u;
    uint32_t l = q1 >> 1;
    if ((q & 1) == 1)
        l |= sign;
    h += (uint32_t)m << 20;
    return fromWords(h, l);
}

// ---- Remainders --------------------------------------------------------------------

static constexpr double kZero[2] = {0.0, -0.0};

double QORstrictFmod(double x, double y) { return QORstrictFmodCore(x, y); }

// The binary logarithm of a finite nonzero |value| given by its words
// (high word without sign), counting leading zeros for subnormals.
static int32_t ilogbOf(int32_t h, uint32_t l) {
    if (h >= 0x00100000)
        return (h >> 20) - 1023;
    int32_t e;
    if (h == 0) {
        // Bit 31 of the low word of a subnormal has the value 2^-1043, and one is taken off for
        // each leading zero: a low word of 1 needs 31 shifts and gives -1074.
        e = -1043;
        for (int32_t i = (int32_t)l; i > 0; i = (int32_t)((uint32_t)i << 1))
            e -= 1;
    } else {
        e = -1022;
        for (int32_t i = (int32_t)((uint32_t)h << 11); i > 0; i = (int32_t)((uint32_t)i << 1))
            e -= 1;
    }
    return e;
}

// The 53-bit significand of a value of binary logarithm e, as two words.
static void significand(int32_t e, uint32_t* h, uint32_t* l) {
    if (e >= -1022) {
        *h = 0x00100000u | (0x000fffffu & *h);
        return;
    }
    // Shifts a subnormal left until its leading bit reaches bit 20 of the high word, where a
    // normal value has its implicit bit. n is at least 1 here, so the shift by 32 - n is defined.
    int32_t n = -1022 - e;
    if (n <= 31) {
        *h = (*h << n) | (*l >> (32 - n));
        *l <<= n;
    } else {
        *h = *l << (n - 32);
        *l = 0;
    }
}

// Exact x - trunc(x / y) * y with the sign of x, by long division on the significands. No double
// arithmetic is used except to make the NaN for y zero, x infinite or either a NaN. An infinite y
// passes that test and returns x through the magnitude comparison.
double QORstrictFmodCore(double x, double y) {
    int32_t hx = highWord(x);
    uint32_t lx = lowWord(x);
    int32_t hy = highWord(y);
    uint32_t ly = lowWord(y);
    uint32_t sx = (uint32_t)hx & 0x80000000u;
    hx = (int32_t)((uint32_t)hx ^ sx);
    hy &= 0x7fffffff;
    uint32_t lyNonzero = ly != 0 ? 1u : 0u;
    if ((hy | (int32_t)ly) == 0 || hx >= 0x7ff00000 || ((uint32_t)hy | lyNonzero) > 0x7ff00000u)
        return dvd(mul(x, y), mul(x, y));
    if (hx <= hy) {
        if (hx < hy || lx < ly)
            return x;
        if (lx == ly)
            return kZero[sx >> 31];
    }
    int32_t ix = ilogbOf(hx, lx);
    int32_t iy = ilogbOf(hy, ly);
    uint32_t ux = (uint32_t)hx, uy = (uint32_t)hy;
    significand(ix, &ux, &lx);
    significand(iy, &uy, &ly);

    // Shift and subtract over the difference of the exponents.
    int32_t n = ix - iy;
    // Each step subtracts y's significand if it fits and doubles what remains. For fmod(7, 2) the
    // significands are 1.75 and 1 with n = 1: the step leaves 0.75, doubled to 1.5, and the last
    // subtraction below leaves 0.5, which normalises to 1 * 2^0 = 1.
    while (n-- > 0) {
        int32_t hz = (int32_t)(ux - uy);
        uint32_t lz = lx - ly;
        if (lx < ly)
            hz -= 1;
        if (hz < 0) {
            ux = ux + ux + (lx >> 31);
            lx = lx + lx;
        } else {
            // A zero difference means y divides x exactly; the result is a zero with the sign of
            // x.
            if (((uint32_t)hz | lz) == 0)
                return kZero[sx >> 31];
            ux = (uint32_t)hz + (uint32_t)hz + (lz >> 31);
            lx = lz + lz;
        }
    }
    int32_t hz = (int32_t)(ux - uy);
    uint32_t lz = lx - ly;
    if (lx < ly)
        hz -= 1;
    if (hz >= 0) {
        ux = (uint32_t)hz;
        lx = lz;
    }
    if ((ux | lx) == 0)
        return kZero[sx >> 31];
    // Brings the leading bit back to bit 20, lowering the exponent with each doubling. The zero
    // test above is what guarantees that the loop ends.
    while (ux < 0x00100000u) {
        ux = ux + ux + (lx >> 31);
        lx = lx + lx;
        iy -= 1;
    }
    if (iy >= -1022)
        return fromWords((ux - 0x00100000u) | ((uint32_t)(iy + 1023) << 20) | sx, lx);
    int32_t m = -1022 - iy; // a subnormal result: the shifted pattern alone
    // Both operands are multiples of the smallest subnormal and so is the remainder, so the bits
    // shifted out are zeros and nothing needs rounding. The three cases keep each shift count
    // below 32.
    if (m <= 20) {
        lx = (lx >> m) | (ux << (32 - m));
        ux >>= m;
    } else if (m <= 31) {
        lx = (ux << (32 - m)) | (lx >> m);
        ux = sx;
    } else {
        lx = ux >> (m - 32);
        ux = sx;
    }
    return fromWords(ux | sx, lx);
}

double QORstrictRemainder(double x, double p) { return QORstrictRemainderCore(x, p); }

// The IEEE remainder: x minus p times the integer nearest to x / p, ties to the even integer. fmod
// by 2p first discards an even multiple of p, so that at most two subtractions of p remain and the
// evenness of the quotient is preserved.
double QORstrictRemainderCore(double x, double p) {
    int32_t hx = highWord(x);
    uint32_t lx = lowWord(x);
    int32_t hp = highWord(p);
    uint32_t lp = lowWord(p);
    uint32_t sx = (uint32_t)hx & 0x80000000u;
    hp &= 0x7fffffff;
    hx &= 0x7fffffff;
    if (((uint32_t)hp | lp) == 0)
        return dvd(mul(x, p), mul(x, p));
    if (hx >= 0x7ff00000 || (hp >= 0x7ff00000 && (((uint32_t)hp - 0x7ff00000u) | lp) != 0))
        return dvd(mul(x, p), mul(x, p));
    // Above this bound p + p would overflow, but a finite x is then already below 2|p|.
    if (hp <= 0x7fdfffff)
        x = QORstrictFmodCore(x, add(p, p));
    // hx and lx still hold the original x. Equal magnitudes leave a zero, and the multiplication
    // gives it the sign of x.
    if ((((uint32_t)hx - (uint32_t)hp) | (lx - lp)) == 0)
        return mul(0.0, x);
    x = QORstrictFabs(x);
    p = QORstrictFabs(p);
    // Below 2^-1021 half of p could lose its last bit, so x is doubled and compared with p
    // instead.
    if (hp < 0x00200000) {
        if (add(x, x) > p) {
            x = sub(x, p);
            if (add(x, x) >= p)
                x = sub(x, p);
        }
    } else {
        double pHalf = mul(0.5, p);
        // The first test is strict and the second is not, which settles ties on the even quotient.
        // For x = 3 and p = 2, half is 1: 3 becomes 1, then 1 >= 1 makes it -1, as 1.5 rounds to
        // 2. For x = 1 nothing is subtracted.
        if (x > pHalf) {
            x = sub(x, p);
            if (x >= pHalf)
                x = sub(x, p);
        }
    }
    // The work was done on |x|, so a negative x flips the sign of the result rather than setting
    // it.
    return withHighWord(x, (uint32_t)highWord(x) ^ sx);
}

// ---- Exponential -----------------------------------------------------------------------

static constexpr double kExpP1 = fromBits(0x3FC555555555553Eull);
static constexpr double kExpP2 = fromBits(0xBF66C16C16BEBD93ull);
static constexpr double kExpP3 = fromBits(0x3F11566AAF25DE2Cull);
static constexpr double kExpP4 = fromBits(0xBEBBBD41C5D26BF1ull);
static constexpr double kExpP5 = fromBits(0x3E66376972BEA4D0ull);

// P1 + t*(P2 + t*(P3 + t*(P4 + t*P5))), shared by exp and pow.
static double expPoly(double t) {
    return add(kExpP1, mul(t, add(kExpP2, mul(t, add(kExpP3, mul(t, add(kExpP4, mul(t, kExpP5))))))));
}

double QORstrictExp(double x) { return QORstrictExpCore(x); }

// Writes x as k * ln2 + r with |r| at most about half of ln2, computes e^r from a rational form
// built on expPoly(r * r), and scales by 2^k through the exponent field. r is kept as hi - lo so
// that the error of the reduction can be fed back into the final sum.
double QORstrictExpCore(double x) {
    static constexpr double oThreshold = fromBits(0x40862E42FEFA39EFull);
    static constexpr double uThreshold = fromBits(0xC0874910D52D3051ull);
    static constexpr double invln2 = fromBits(0x3FF71547652B82FEull);
    static constexpr double ln2HI[2] = {fromBits(0x3FE62E42FEE00000ull), fromBits(0xBFE62E42FEE00000ull)};
    static constexpr double ln2LO[2] = {fromBits(0x3DEA39EF35793C76ull), fromBits(0xBDEA39EF35793C76ull)};
    static constexpr double halF[2] = {0.5, -0.5};

    double hi = 0.0, lo = 0.0;
    int32_t k = 0;
    uint32_t hx = (uint32_t)highWord(x);
    uint32_t xsb = hx >> 31;
    hx &= 0x7fffffffu;
    if (hx >= 0x40862E42u) {
        if (hx >= 0x7ff00000u) {
            if (((hx & 0xfffffu) | lowWord(x)) != 0)
                return add(x, x);
            return xsb == 0 ? x : 0.0;
        }
        if (x > oThreshold)
            return mul(kHuge, kHuge);
        if (x < uThreshold)
            return mul(kTwoM1000, kTwoM1000);
    }
    if (hx > 0x3FD62E42u) {
        // Between 0.5 and 1.5 times ln2 in magnitude k can only be 1 or -1, so the reduction needs
        // no multiplication.
        if (hx < 0x3FF0A2B2u) {
            hi = sub(x, ln2HI[xsb]);
            lo = ln2LO[xsb];
            k = 1 - (int32_t)xsb - (int32_t)xsb;
        } else {
            // Adding a half with the sign of x before truncation picks the nearest integer. For x
            // = 10, 14.43 + 0.5 truncates to 14. ln2HI ends in zero bits, so its product with so
            // small an integer is exact.
            k = (int32_t)add(mul(invln2, x), halF[xsb]);
            double t = (double)k;
            hi = sub(x, mul(t, ln2HI[0]));
            lo = mul(t, ln2LO[0]);
        }
        x = sub(hi, lo);
    } else if (hx < 0x3E300000u) {
        return add(1.0, x);
    }
    double t = mul(x, x);
    double c = sub(x, mul(t, expPoly(t)));
    if (k == 0)
        return sub(1.0, sub(dvd(mul(x, c), sub(c, 2.0)), x));
    double y = sub(1.0, sub(sub(lo, dvd(mul(x, c), sub(2.0, c))), hi));
    uint32_t hy = (uint32_t)highWord(y);
    // Adding k to the exponent field multiplies by 2^k. Near the overflow threshold k is 1024 but
    // y is just under 1, so the field becomes 1022 + 1024 = 2046, still finite.
    if (k >= -1021)
        return withHighWord(y, hy + ((uint32_t)k << 20));
    // The result may be subnormal, so the exponent is kept 1000 too high and one multiplication
    // does the rounding.
    return mul(withHighWord(y, hy + ((uint32_t)(k + 1000) << 20)), kTwoM1000);
}

// ---- Logarithm -------------------------------------------------------------------------

double QORstrictLog(double x) { return QORstrictLogCore(x); }

// Splits x into 2^k * (1 + f) with 1 + f between about sqrt(2)/2 and sqrt(2), and returns k * ln2
// + log(1 + f). ln2 is split in two so that k * ln2Hi is exact; the small parts are summed first.
double QORstrictLogCore(double x) {
    static constexpr double ln2Hi = fromBits(0x3FE62E42FEE00000ull);
    static constexpr double ln2Lo = fromBits(0x3DEA39EF35793C76ull);
    static constexpr double Lg1 = fromBits(0x3FE5555555555593ull);
    static constexpr double Lg2 = fromBits(0x3FD999999997FA04ull);
    static constexpr double Lg3 = fromBits(0x3FD2492494229359ull);
    static constexpr double Lg4 = fromBits(0x3FCC71C51D8E78AFull);
    static constexpr double Lg5 = fromBits(0x3FC7466496CB03DEull);
    static constexpr double Lg6 = fromBits(0x3FC39A09D078C69Full);
    static constexpr double Lg7 = fromBits(0x3FC2F112DF3E5244ull);
    static constexpr double third = fromBits(0x3FD5555555555555ull);

    int32_t hx = highWord(x);
    uint32_t lx = lowWord(x);
    int32_t k = 0;
    // This signed comparison catches zeros, negative values and positive subnormals together. They
    // give -infinity, NaN and a rescaling by 2^54.
    if (hx < 0x00100000) {
        if ((((uint32_t)hx & 0x7fffffffu) | lx) == 0)
            return dvd(-kTwo54, 0.0);
        if (hx < 0)
            return dvd(sub(x, x), 0.0);
        k -= 54;
        x = mul(x, kTwo54);
        hx = highWord(x);
    }
    if (hx >= 0x7ff00000)
        return add(x, x);
    k += (hx >> 20) - 1023;
    hx &= 0x000fffff;
    // i is 0x100000 when the significand is above about sqrt(2); x is then halved and k raised.
    // For x = 3, a significand of 1.5 becomes 0.75 and k goes from 1 to 2.
    int32_t i = (hx + 0x95f64) & 0x100000;
    x = withHighWord(x, (uint32_t)hx | ((uint32_t)i ^ 0x3ff00000u));
    k += i >> 20;
    double f = sub(x, 1.0);
    // True when the fraction field is 0, 0xfffff or 0xffffe, that is, when f is within about 2^-20
    // of zero and a short series is enough.
    if ((0x000fffff & (2 + hx)) < 3) {
        if (f == 0.0) {
            if (k == 0)
                return 0.0;
            double dk = (double)k;
            return add(mul(dk, ln2Hi), mul(dk, ln2Lo));
        }
        double R = mul(mul(f, f), sub(0.5, mul(third, f)));
        if (k == 0)
            return sub(f, R);
        double dk = (double)k;
        return sub(mul(dk, ln2Hi), sub(sub(R, mul(dk, ln2Lo)), f));
    }
    // With s = f / (2 + f), log(1 + f) equals log((1 + s) / (1 - s)), whose series has only odd
    // powers of s. t1 and t2 take alternate terms of the polynomial in s * s.
    double s = dvd(f, add(2.0, f));
    double dk = (double)k;
    double z = mul(s, s);
    double w = mul(z, z);
    double t1 = mul(w, add(Lg2, mul(w, add(Lg4, mul(w, Lg6)))));
    double t2 = mul(z, add(Lg1, mul(w, add(Lg3, mul(w, add(Lg5, mul(w, Lg7)))))));
    double R = add(t2, t1);
    // The combined value is negative as soon as either difference is, so this selects significands
    // from about 1.38 to 1.42. There f * f / 2 is subtracted separately.
    if (((hx - 0x6147a) | (0x6b851 - hx)) > 0) {
        double hfsq = mul(mul(0.5, f), f);
        if (k == 0)
            return sub(f, sub(hfsq, mul(s, add(hfsq, R))));
        return sub(mul(dk, ln2Hi), sub(sub(hfsq, add(mul(s, add(hfsq, R)), mul(dk, ln2Lo))), f));
    }
    if (k == 0)
        return sub(f, mul(s, sub(f, R)));
    return sub(mul(dk, ln2Hi), sub(sub(mul(s, sub(f, R)), mul(dk, ln2Lo)), f));
}

// ---- Power -----------------------------------------------------------------------------

double QORstrictPow(double x, double y) { return QORstrictPowCore(x, y); }

// Special operands are settled first, in an order that matters. Then log2|x| is formed as t1 + t2,
// with t1 having a zero low word, multiplied by y into pH + pL, and raised as 2^(pH + pL).
// Carrying the two parts throughout keeps the error of the logarithm from being magnified by a
// large y.
double QORstrictPowCore(double x, double y) {
    static constexpr double bp[2] = {1.0, 1.5};
    static constexpr double dpH[2] = {0.0, fromBits(0x3FE2B80340000000ull)};
    static constexpr double dpL[2] = {0.0, fromBits(0x3E4CFDEB43CFD006ull)};
    static constexpr double L1 = fromBits(0x3FE3333333333303ull);
    static constexpr double L2 = fromBits(0x3FDB6DB6DB6FABFFull);
    static constexpr double L3 = fromBits(0x3FD55555518F264Dull);
    static constexpr double L4 = fromBits(0x3FD17460A91D4101ull);
    static constexpr double L5 = fromBits(0x3FCD864A93C9DB65ull);
    static constexpr double L6 = fromBits(0x3FCA7E284A454EEFull);
    static constexpr double lg2 = fromBits(0x3FE62E42FEFA39EFull);
    static constexpr double lg2H = fromBits(0x3FE62E4300000000ull);
    static constexpr double lg2L = fromBits(0xBE205C610CA86C39ull);
    static constexpr double ovt = fromBits(0x3C971547652B82FEull);
    static constexpr double cp = fromBits(0x3FEEC709DC3A03FDull);
    static constexpr double cpH = fromBits(0x3FEEC709E0000000ull);
    static constexpr double cpL = fromBits(0xBE3E2FE0145B01F5ull);
    static constexpr double ivln2 = fromBits(0x3FF71547652B82FEull);
    static constexpr double ivln2H = fromBits(0x3FF7154760000000ull);
    static constexpr double ivln2L = fromBits(0x3E54AE0BF85DDF44ull);

    int32_t hx = highWord(x);
    uint32_t lx = lowWord(x);
    int32_t hy = highWord(y);
    uint32_t ly = lowWord(y);
    int32_t ix = hx & 0x7fffffff;
    int32_t iy = hy & 0x7fffffff;

    // Comes before the NaN test, so a zero y gives 1 even for a NaN x.
    if (((uint32_t)iy | ly) == 0)
        return 1.0;
    if (ix > 0x7ff00000 || (ix == 0x7ff00000 && lx != 0) || iy > 0x7ff00000 || (iy == 0x7ff00000 && ly != 0))
        return add(x, y);

    // yisint: 0 y not an integer, 1 an odd integer, 2 an even one (for x < 0 only).
    int32_t yisint = 0;
    if (hx < 0) {
        // From 2^53 upwards a double is an even integer.
        if (iy >= 0x43400000) {
            yisint = 2;
        } else if (iy >= 0x3ff00000) {
            int32_t k = (iy >> 20) - 0x3ff;
            if (k > 20) {
                uint32_t j = ly >> (52 - k);
                if ((j << (52 - k)) == ly)
                    yisint = 2 - (int32_t)(j & 1);
            } else if (ly == 0) {
                // Shifts the fraction out and back to see whether any bit was lost. For y = 3 the
                // high word 0x40080000 has k = 1, j is 0x801, nothing is lost, and the odd j gives
                // 1.
                int32_t j = iy >> (20 - k);
                if ((int32_t)((uint32_t)j << (20 - k)) == iy)
                    yisint = 2 - (j & 1);
            }
        }
    }

    if (ly == 0) {
        if (iy == 0x7ff00000) { // y is +-infinity
            if ((((uint32_t)ix - 0x3ff00000u) | lx) == 0)
                return sub(y, y);
            if (ix >= 0x3ff00000)
                return hy >= 0 ? y : 0.0;
            return hy < 0 ? -y : 0.0;
        }
        if (iy == 0x3ff00000)
            return hy < 0 ? dvd(1.0, x) : x;
        if (hy == 0x40000000)
            return mul(x, x);
        // A negative x, -0 and -infinity included, must not take this path: the square root of -0
        // is -0, while the power is +0.
        if (hy == 0x3fe00000 && hx >= 0)
            return QORstrictSqrt(x);
    }

    double ax = QORstrictFabs(x);
    // For zero, infinity and one the answer is |x| or its reciprocal. Afterwards -1 with a
    // fractional y becomes NaN, and an odd y brings back the minus sign.
    if (lx == 0 && (ix == 0x7ff00000 || ix == 0 || ix == 0x3ff00000)) {
        double z = ax;
        if (hy < 0)
            z = dvd(1.0, z);
        if (hx < 0) {
            if (((ix - 0x3ff00000) | yisint) == 0)
                z = dvd(sub(z, z), sub(z, z));
            else if (yisint == 1)
                z = -z;
        }
        return z;
    }
    if (hx < 0 && yisint == 0)
        return dvd(sub(x, x), sub(x, x));

    double t1, t2;
    if (iy > 0x41e00000) { // |y| > 2^31
        if (iy > 0x43f00000) {
            if (ix <= 0x3fefffff)
                return hy < 0 ? mul(kHuge, kHuge) : mul(kTiny, kTiny);
            if (ix >= 0x3ff00000)
                return hy > 0 ? mul(kHuge, kHuge) : mul(kTiny, kTiny);
        }
        // Below 2^53 y may be an odd integer, and then a negative x gives
        // a negative infinity or zero.
        double sign = (hx < 0 && yisint == 1) ? -1.0 : 1.0;
        // Unless |x| is very close to 1, so large a y overflows or underflows. What passes both
        // tests is within about 2^-20 of 1, so four terms of the logarithm series suffice.
        if (ix < 0x3fefffff)
            return hy < 0 ? mul(mul(sign, kHuge), kHuge) : mul(mul(sign, kTiny), kTiny);
        if (ix > 0x3ff00000)
            return hy > 0 ? mul(mul(sign, kHuge), kHuge) : mul(mul(sign, kTiny), kTiny);
        double t = sub(ax, 1.0);
        double w = mul(mul(t, t), sub(0.5, mul(t, sub(0.3333333333333333, mul(t, 0.25)))));
        double u = mul(ivln2H, t);
        double v = sub(mul(t, ivln2L), mul(w, ivln2));
        t1 = head(add(u, v));
        t2 = sub(v, sub(t1, u));
    } else {
        int32_t n = 0;
        // Scaling by 2^53 makes a subnormal normal; n starts at -53 to make up for it.
        if (ix < 0x00100000) {
            ax = mul(ax, kTwo53);
            n -= 53;
            ix = highWord(ax);
        }
        n += (ix >> 20) - 0x3ff;
        int32_t j = ix & 0x000fffff;
        ix = j | 0x3ff00000;
        int32_t k;
        // Chooses the nearer base, 1 or 1.5, with limits near sqrt(1.5) and sqrt(3). Above the
        // second the significand is halved and n raised, so that base 1 serves again.
        if (j <= 0x3988E) {
            k = 0;
        } else if (j < 0xBB67A) {
            k = 1;
        } else {
            k = 0;
            n += 1;
            ix -= 0x00100000;
        }
        ax = withHighWord(ax, (uint32_t)ix);
        double u = sub(ax, bp[k]);
        double v = dvd(1.0, add(ax, bp[k]));
        double ss = mul(u, v);
        double sH = head(ss);
        // Builds the head of ax + bp[k] straight from the bits. For ax = 1.5 and k = 1, 0x3ff80000
        // becomes 0x3ffc0000, then 0x40040000, then 0x40080000, which is 3. With zero low words in
        // sH and tH their product is exact, and sL recovers the division's error.
        double tH = fromWords((((uint32_t)ix >> 1) | 0x20000000u) + 0x00080000u + ((uint32_t)k << 18), 0);
        double tL = sub(ax, sub(tH, bp[k]));
        double sL = mul(v, sub(sub(u, mul(sH, tH)), mul(sH, tL)));
        double s2 = mul(ss, ss);
        double poly = add(L1, mul(s2, add(L2, mul(s2, add(L3, mul(s2, add(L4, mul(s2, add(L5, mul(s2, L6))))))))));
        double r = mul(mul(s2, s2), poly);
        r = add(r, mul(sL, add(sH, ss)));
        s2 = mul(sH, sH);
        tH = head(add(add(3.0, s2), r));
        tL = sub(r, sub(sub(tH, 3.0), s2));
        u = mul(sH, tH);
        v = add(mul(sL, tH), mul(tL, ss));
        double pH = head(add(u, v));
        double pL = sub(v, sub(pH, u));
        double zH = mul(cpH, pH);
        double zL = add(add(mul(cpL, pH), mul(pL, cp)), dpL[k]);
        double t = (double)n;
        // Adds the logarithm of the base and the exponent n in descending care for size: the
        // rounded head goes to t1, and t2 collects what the head lost by subtracting the terms in
        // reverse order.
        t1 = head(add(add(add(zH, zL), dpH[k]), t));
        t2 = sub(zL, sub(sub(sub(t1, t), dpH[k]), zH));
    }

    double s = (hx < 0 && yisint == 1) ? -1.0 : 1.0;
    // y1 and t1 both have zero low words, so y1 * t1 is exact and the rounding stays in pL.
    double y1 = head(y);
    double pL = add(mul(sub(y, y1), t1), mul(y, t2));
    double pH = mul(y1, t1);
    double z = add(pL, pH);
    int32_t j = highWord(z);
    uint32_t i = lowWord(z);
    if (j >= 0x40900000) { // z >= 1024
        if ((((uint32_t)j - 0x40900000u) | i) != 0)
            return mul(mul(s, kHuge), kHuge);
        // z came out as exactly 1024, possibly by rounding up. Comparing pL with the part of it
        // that z absorbed tells whether the true sum really reaches the overflow limit.
        if (add(pL, ovt) > sub(z, pH))
            return mul(mul(s, kHuge), kHuge);
    } else if ((j & 0x7fffffff) >= 0x4090cc00) { // z <= -1075
        if ((((uint32_t)j - 0xc090cc00u) | i) != 0)
            return mul(mul(s, kTiny), kTiny);
        if (pL <= sub(z, pH))
            return mul(mul(s, kTiny), kTiny);
    }

    int32_t ii = j & 0x7fffffff;
    int32_t k = (ii >> 20) - 0x3ff;
    int32_t n = 0;
    if (ii > 0x3fe00000) { // |z| > 0.5: split off the integer part n
        // Adds a half to z in its own bit pattern, then truncates to get the nearest integer. For
        // z = 2.75, 0x40060000 + 0x40000 is 0x400a0000, t becomes 3 and n becomes 3, leaving
        // -0.25. k is read again because the addition can carry into the exponent.
        n = (int32_t)((uint32_t)j + (0x00100000u >> (k + 1)));
        k = ((n & 0x7fffffff) >> 20) - 0x3ff;
        double t = fromWords((uint32_t)n & ~(0x000fffffu >> k), 0);
        n = (int32_t)((((uint32_t)n & 0x000fffffu) | 0x00100000u) >> (20 - k));
        if (j < 0)
            n = -n;
        pH = sub(pH, t);
    }
    double t = head(add(pL, pH));
    // Multiplies the remaining fraction by ln2 in two parts; w keeps what z lost in rounding for
    // the exponential below, which has the same form as in QORstrictExpCore.
    double u = mul(t, lg2H);
    double v = add(mul(sub(pL, sub(t, pH)), lg2), mul(t, lg2L));
    z = add(u, v);
    double w = sub(v, sub(z, u));
    t = mul(z, z);
    t1 = sub(z, mul(t, expPoly(t)));
    double r = sub(dvd(mul(z, t1), sub(t1, 2.0)), add(w, mul(z, w)));
    z = sub(1.0, sub(r, z));
    int32_t jz = (int32_t)((uint32_t)highWord(z) + ((uint32_t)n << 20));
    // An exponent field of zero or less means a subnormal result, which plain addition to the
    // field cannot express, so QORstrictScalbn does the scaling and rounding.
    if ((jz >> 20) <= 0)
        z = QORstrictScalbn(z, n);
    else
        z = withHighWord(z, (uint32_t)jz);
    return mul(s, z);
}
