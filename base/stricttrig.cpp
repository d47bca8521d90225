// stricttrig.cpp: the strict maths library's trigonometric half: reduction
// by multiples of pi/2 (with the exact multi-word reduction for large
// arguments), the kernels on [-pi/4, pi/4], sin, cos and tan, and atan,
// atan2, asin and acos. Conventions as in strictmath.cpp.
#include "base/strictmath.h"

#include "base/strictmath-internal.h"

// kTwoOverPi and kNPio2HighWords, computed from pi by stricttables.py.
#include "base/stricttables.inc"

// ---- Constants ---------------------------------------------------------------------

// pi/2 in consecutive 24-bit pieces.
static constexpr double kPIo2[8] = {
    fromBits(0x3FF921FB40000000ull), fromBits(0x3E74442D00000000ull), fromBits(0x3CF8469880000000ull),
    fromBits(0x3B78CC5160000000ull), fromBits(0x39F01B8380000000ull), fromBits(0x387A252040000000ull),
    fromBits(0x36E3822280000000ull), fromBits(0x3569F31D00000000ull),
};
// The index is prec, and the entry is the highest index of the first set of product terms.
// QORstrictRemPio2 passes 2, so the kernel starts with q[0] to q[4].
static constexpr int32_t kInitJk[4] = {2, 3, 4, 6};

// 2/pi, then pi/2 split three times: each kPio2_k is a short piece with trailing zero bits, and
// kPio2_kt is the rest of pi/2 after the pieces so far. The short pieces keep n * kPio2_k exact
// for the n of medium arguments (up to about 2^19).
static constexpr double kInvPio2 = fromBits(0x3FE45F306DC9C883ull);
static constexpr double kPio2_1 = fromBits(0x3FF921FB54400000ull);
static constexpr double kPio2_1t = fromBits(0x3DD0B4611A626331ull);
static constexpr double kPio2_2 = fromBits(0x3DD0B4611A600000ull);
static constexpr double kPio2_2t = fromBits(0x3BA3198A2E037073ull);
static constexpr double kPio2_3 = fromBits(0x3BA3198A2E000000ull);
static constexpr double kPio2_3t = fromBits(0x397B839A252049C1ull);
static constexpr double kTwo24 = fromBits(0x4170000000000000ull);
static constexpr double kTwon24 = fromBits(0x3E70000000000000ull);

// Each Hi/Lo pair is a constant to double precision plus the part that rounding cut off. Adding
// the Lo half into a small intermediate value keeps the error of the constant out of the result.
static constexpr double kPio2Hi = fromBits(0x3FF921FB54442D18ull);
static constexpr double kPio2Lo = fromBits(0x3C91A62633145C07ull);
static constexpr double kPio4 = fromBits(0x3FE921FB54442D18ull);
static constexpr double kPio4Lo = fromBits(0x3C81A62633145C07ull);
static constexpr double kPi = fromBits(0x400921FB54442D18ull);
static constexpr double kPiLo = fromBits(0x3CA1A62633145C07ull);
static constexpr double kThreePiO4 = fromBits(0x4002D97C7F3321D2ull);

static inline int32_t exponentField(double x) { return (int32_t)(((uint32_t)highWord(x) >> 20) & 0x7ff); }

// ---- Reduction -----------------------------------------------------------------------

int32_t QORstrictKernelRemPio2(const double* x, double y[2], int32_t e0, int32_t nx, int32_t prec,
                               const int32_t* ipio2) {
    int32_t iq[20];
    double f[20], fq[20], q[20];
    const int32_t jk = kInitJk[prec];
    const int32_t jp = jk;
    const int32_t jx = nx - 1;
    // Digits of 2/pi before index jv contribute whole multiples of 8 to the product, which n mod 8
    // ignores, so they are skipped.
    int32_t jv = (e0 - 3) / 24;
    if (jv < 0)
        jv = 0;
    // q0 is the binary exponent of q[0]. With e0 = 50, jv is 47 / 24 = 1 and q0 is 50 - 48 = 2.
    // The choice of jv keeps q0 at 2 or less.
    int32_t q0 = e0 - 24 * (jv + 1);

    // f[] holds the digits of 2/pi that the product needs.
    for (int32_t i = 0, j = jv - jx; i <= jx + jk; i++, j++)
        f[i] = j < 0 ? 0.0 : (double)ipio2[j];
    // Each q[i] sums products of 24-bit integers, each below 2^48. With the three or fewer pieces
    // that QORstrictRemPio2 passes, the sum fits in 53 bits and is exact.
    for (int32_t i = 0; i <= jk; i++) {
        double fw = 0.0;
        for (int32_t j = 0; j <= jx; j++)
            fw = add(fw, mul(x[j], f[jx + i - j]));
        q[i] = fw;
    }
    int32_t jz = jk;
    int32_t n, ih;
    double z;
    // Each pass redoes the split from q[], because terms added at the low end can carry into all
    // the higher chunks.
    for (;;) {
        // Distill q[] into 24-bit chunks, least significant first.
        z = q[jz];
        int32_t i = 0;
        // The low 24 bits of z stay in iq[i] and the rest is carried into the next term: z = 5 *
        // 2^24 + 7 stores 7 and carries 5. Afterwards iq[jz - 1] is the most significant chunk,
        // and z holds what lies above it.
        for (int32_t j = jz; j > 0; i++, j--) {
            double fw = (double)(int32_t)mul(kTwon24, z);
            iq[i] = (int32_t)sub(z, mul(kTwo24, fw));
            z = add(q[j - 1], fw);
        }
        z = QORstrictScalbn(z, q0);
        // Multiples of 8 go first, so that the conversion to int32_t cannot overflow for a large
        // product.
        z = sub(z, mul(8.0, QORstrictFloor(mul(z, 0.125))));
        n = (int32_t)z;
        z = sub(z, (double)n);
        ih = 0;
        // With q0 > 0 the top q0 bits of the highest chunk still belong to the integer part, so
        // they move into n. The bit below them is the one-half bit and becomes ih. With q0 < 0 the
        // leading fraction bits are in z itself, which ih = 2 records.
        if (q0 > 0) {
            i = iq[jz - 1] >> (24 - q0);
            n += i;
            iq[jz - 1] -= i << (24 - q0);
            ih = iq[jz - 1] >> (23 - q0);
        } else if (q0 == 0) {
            ih = iq[jz - 1] >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }
        if (ih > 0) { // the fraction is at least one half
            // Rounding n up makes it the nearest integer. The fraction f becomes 1 - f here, and
            // the sign is put back when y is written.
            n += 1;
            int32_t carry = 0;
            // Subtracts the chunks from one, starting at the least significant: zeros stay, the
            // first nonzero chunk is taken from 2^24, and the later ones from 2^24 - 1. Chunks 0,
            // 5, 9 become 0, 0xfffffb, 0xfffff6.
            for (i = 0; i < jz; i++) {
                int32_t j = iq[i];
                if (carry == 0) {
                    if (j != 0) {
                        carry = 1;
                        iq[i] = 0x1000000 - j;
                    }
                } else {
                    iq[i] = 0xffffff - j;
                }
            }
            // The complement also set the q0 integer bits of the top chunk, which were moved to n
            // before, so they are cleared again. No other positive q0 occurs.
            if (q0 == 1)
                iq[jz - 1] &= 0x7fffff;
            else if (q0 == 2)
                iq[jz - 1] &= 0x3fffff;
            if (ih == 2) {
                // z takes part in the same subtraction. If a chunk below was nonzero, it borrowed
                // one unit of the last place of z, which is 2^q0.
                z = sub(1.0, z);
                if (carry != 0)
                    z = sub(z, QORstrictScalbn(1.0, q0));
            }
        }
        if (z != 0.0)
            break;
        // z = 0 means that the leading bits cancelled and precision may be short. On the first
        // pass jz equals jk, the loop below is empty and more terms are computed. On later passes
        // a nonzero chunk at jk or above is enough to stop.
        int32_t j = 0;
        for (i = jz - 1; i >= jk; i--)
            j |= iq[i];
        if (j != 0)
            break;
        // More digits are needed.
        int32_t k = 1;
        // One extra term, plus one for each zero chunk at the top: if iq[3] is 0 and iq[2] is not,
        // k is 2 and q[5] and q[6] are added.
        while (iq[jk - k] == 0)
            k++;
        for (i = jz + 1; i <= jz + k; i++) {
            f[jx + i] = (double)ipio2[jv + i];
            double fw = 0.0;
            for (j = 0; j <= jx; j++)
                fw = add(fw, mul(x[j], f[jx + i - j]));
            q[i] = fw;
        }
        jz += k;
    }

    // Chop off zero terms, or split the last one.
    if (z == 0.0) {
        // The top is now a chunk instead of z, so each step down lowers the exponent q0 by 24. The
        // scan relies on a nonzero chunk being there.
        jz -= 1;
        q0 -= 24;
        while (iq[jz] == 0) {
            jz--;
            q0 -= 24;
        }
    } else {
        // Undoes the scaling, which makes z an integer again, so that it can join iq[] as the top
        // chunk, or as two chunks when it needs more than 24 bits.
        z = QORstrictScalbn(z, -q0);
        if (z >= kTwo24) {
            double fw = (double)(int32_t)mul(kTwon24, z);
            iq[jz] = (int32_t)sub(z, mul(kTwo24, fw));
            jz += 1;
            q0 += 24;
            iq[jz] = (int32_t)fw;
        } else {
            iq[jz] = (int32_t)z;
        }
    }

    // From here on q[] is reused for the fraction: q[jz] is the largest part, and each lower index
    // weighs 2^-24 times as much.
    double fw = QORstrictScalbn(1.0, q0);
    for (int32_t i = jz; i >= 0; i--) {
        q[i] = mul(fw, (double)iq[i]);
        fw = mul(fw, kTwon24);
    }
    // Multiplies the fraction by pi/2 as a convolution. fq[0] receives the largest product and
    // fq[jz] the smallest.
    for (int32_t i = jz; i >= 0; i--) {
        fw = 0.0;
        for (int32_t k = 0; k <= jp && k <= jz - i; k++)
            fw = add(fw, mul(kPIo2[k], q[i + k]));
        fq[jz - i] = fw;
    }
    // Summing from the smallest term upwards limits the rounding error. The second sum restarts
    // from fq[0] - y[0] and so collects what the first one rounded away.
    fw = 0.0;
    for (int32_t i = jz; i >= 0; i--)
        fw = add(fw, fq[i]);
    y[0] = ih == 0 ? fw : -fw;
    fw = sub(fq[0], fw);
    for (int32_t i = 1; i <= jz; i++)
        fw = add(fw, fq[i]);
    y[1] = ih == 0 ? fw : -fw;
    return n & 7;
}

// Chooses the cheapest reduction that is accurate enough for the size of x. In each finite case
// y[0] is the rounded remainder and y[1] the part lost in that rounding, so callers must pass both
// on. A negative x can give a negative n; n & 3 still selects the right quadrant, since -1 & 3 is
// 3.
int32_t QORstrictRemPio2(double x, double y[2]) {
    int32_t hx = highWord(x);
    int32_t ix = hx & 0x7fffffff;
    // The comparison uses the high word alone, so values slightly above pi/4 that share its high
    // word pass too, and the kernels must accept them.
    if (ix <= 0x3fe921fb) { // |x| <= pi/4
        y[0] = x;
        y[1] = 0.0;
        return 0;
    }
    if (ix < 0x4002d97c) { // |x| < 3pi/4
        if (hx > 0) {
            // Exact, because x and kPio2_1 are within a factor of two of each other. Rounding
            // enters with the tail, and y[1] recovers it.
            double z = sub(x, kPio2_1);
            if (ix != 0x3ff921fb) {
                y[0] = sub(z, kPio2_1t);
                y[1] = sub(sub(z, y[0]), kPio2_1t);
            } else { // near pi/2: 33 more bits of pi/2
                z = sub(z, kPio2_2);
                y[0] = sub(z, kPio2_2t);
                y[1] = sub(sub(z, y[0]), kPio2_2t);
            }
            return 1;
        }
        double z = add(x, kPio2_1);
        if (ix != 0x3ff921fb) {
            y[0] = add(z, kPio2_1t);
            y[1] = add(sub(z, y[0]), kPio2_1t);
        } else {
            z = add(z, kPio2_2);
            y[0] = add(z, kPio2_2t);
            y[1] = add(sub(z, y[0]), kPio2_2t);
        }
        return -1;
    }
    if (ix <= 0x413921fb) { // |x| <= 2^19 * pi/2: medium size
        double t = QORstrictFabs(x);
        // Adding 0.5 and truncating rounds to the nearest multiple. For x = 10, 6.366 + 0.5 gives
        // n = 6 and the remainder 10 - 9.42478 = 0.57522.
        int32_t n = (int32_t)add(mul(t, kInvPio2), 0.5);
        double fn = (double)n;
        double r = sub(t, mul(fn, kPio2_1));
        double w = mul(fn, kPio2_1t);
        // n is at least 1 here, so the index is valid. The table check spares small n the exponent
        // comparison when the high word of x differs from the entry.
        if (n < 32 && ix != kNPio2HighWords[n - 1]) {
            y[0] = sub(r, w);
        } else {
            int32_t j = ix >> 20;
            y[0] = sub(r, w);
            // The drop in exponent from x to y[0] counts the leading bits that cancelled. The more
            // are lost, the more bits of pi/2 are needed.
            int32_t i = j - exponentField(y[0]);
            if (i > 16) { // a second iteration, good to 118 bits
                t = r;
                w = mul(fn, kPio2_2);
                r = sub(t, w);
                // (t - r) - w is the rounding error of the subtraction that gave r. Folding it
                // into w keeps r - w accurate.
                w = sub(mul(fn, kPio2_2t), sub(sub(t, r), w));
                y[0] = sub(r, w);
                i = j - exponentField(y[0]);
                if (i > 49) { // a third, good to 151 bits
                    t = r;
                    w = mul(fn, kPio2_3);
                    r = sub(t, w);
                    w = sub(mul(fn, kPio2_3t), sub(sub(t, r), w));
                    y[0] = sub(r, w);
                }
            }
        }
        y[1] = sub(sub(r, y[0]), w);
        // The work was done on |x|. The reduction is odd, so both parts and n change sign
        // together.
        if (hx < 0) {
            y[0] = -y[0];
            y[1] = -y[1];
            return -n;
        }
        return n;
    }
    if (ix >= 0x7ff00000) { // infinity or NaN
        y[0] = y[1] = sub(x, x);
        return 0;
    }
    // Large |x|: cut it into three 24-bit pieces and reduce exactly.
    int32_t e0 = (ix >> 20) - 1046;
    // Replaces the exponent so that z lies in [2^23, 2^24) and |x| = z * 2^e0. For x = 2^30, e0 is
    // 7 and z is 2^23.
    double z = fromWords((uint32_t)ix - ((uint32_t)e0 << 20), lowWord(x));
    double tx[3];
    // The 53 significant bits are cut into 24, 24 and 5, without rounding.
    for (int32_t i = 0; i < 2; i++) {
        tx[i] = (double)(int32_t)z;
        z = mul(sub(z, tx[i]), kTwo24);
    }
    tx[2] = z;
    int32_t nx = 3;
    // Fewer pieces mean less work in the kernel. The loop ends at tx[0] at the latest, which is at
    // least 2^23.
    while (tx[nx - 1] == 0.0)
        nx--;
    int32_t n = QORstrictKernelRemPio2(tx, y, e0, nx, 2, kTwoOverPi);
    if (hx < 0) {
        y[0] = -y[0];
        y[1] = -y[1];
        return -n;
    }
    return n;
}

// ---- Kernels ---------------------------------------------------------------------------

double QORstrictKernelSin(double x, double y, int32_t iy) {
    static constexpr double S1 = fromBits(0xBFC5555555555549ull);
    static constexpr double S2 = fromBits(0x3F8111111110F8A6ull);
    static constexpr double S3 = fromBits(0xBF2A01A019C161D5ull);
    static constexpr double S4 = fromBits(0x3EC71DE357B1FE7Dull);
    static constexpr double S5 = fromBits(0xBE5AE5E68A2B9CEBull);
    static constexpr double S6 = fromBits(0x3DE5D93A5ACFD57Cull);
    int32_t ix = highWord(x) & 0x7fffffff;
    // Below 2^-27 the cubic term is too small to change the rounded result.
    if (ix < 0x3e400000 && (int32_t)x == 0)
        return x;
    double z = mul(x, x);
    double v = mul(z, x);
    double r = add(S2, mul(z, add(S3, mul(z, add(S4, mul(z, add(S5, mul(z, S6))))))));
    if (iy == 0)
        return add(x, mul(v, add(S1, mul(z, r))));
    // The polynomial for x plus y * (1 - z/2), the first-order effect of the tail. The small terms
    // are combined first and x comes last, so that the final subtraction does most of the
    // rounding.
    return sub(x, sub(sub(mul(z, sub(mul(0.5, y), mul(v, r))), y), mul(v, S1)));
}

// Computes 1 - z/2 + z*r - x*y with z = x * x, where x*y is the first-order effect of the tail.
// The care lies in subtracting z/2 from 1 without losing its low bits.
double QORstrictKernelCos(double x, double y) {
    static constexpr double C1 = fromBits(0x3FA555555555554Cull);
    static constexpr double C2 = fromBits(0xBF56C16C16C15177ull);
    static constexpr double C3 = fromBits(0x3EFA01A019CB1590ull);
    static constexpr double C4 = fromBits(0xBE927E4F809C52ADull);
    static constexpr double C5 = fromBits(0x3E21EE9EBDB4B1C4ull);
    static constexpr double C6 = fromBits(0xBDA8FAE9BE8838D4ull);
    int32_t ix = highWord(x) & 0x7fffffff;
    if (ix < 0x3e400000 && (int32_t)x == 0)
        return 1.0;
    double z = mul(x, x);
    double r = mul(z, add(C1, mul(z, add(C2, mul(z, add(C3, mul(z, add(C4, mul(z, add(C5, mul(z, C6)))))))))));
    if (ix < 0x3FD33333)
        return sub(1.0, sub(mul(0.5, z), sub(mul(z, r), mul(x, y))));
    // From about 0.3 upwards, qx, near |x|/4 and with few bits, is taken from both 1 and z/2, so 1
    // - qx is exact. For x = 0.5, qx is 0.125, hz is 0 and a is 0.875.
    double qx = ix > 0x3fe90000 ? 0.28125 : fromWords((uint32_t)ix - 0x00200000u, 0);
    double hz = sub(mul(0.5, z), qx);
    double a = sub(1.0, qx);
    return sub(a, sub(hz, sub(mul(z, r), mul(x, y))));
}

// Evaluates an odd polynomial for tan, after folding arguments near pi/4 to small ones. With k =
// -1 it gives -1/tan from the same sum, which QORstrictTan needs in odd quadrants.
double QORstrictKernelTan(double x, double y, int32_t k) {
    static constexpr double T[13] = {
        fromBits(0x3FD5555555555563ull), fromBits(0x3FC111111110FE7Aull), fromBits(0x3FABA1BA1BB341FEull),
        fromBits(0x3F9664F48406D637ull), fromBits(0x3F8226E3E96E8493ull), fromBits(0x3F6D6D22C9560328ull),
        fromBits(0x3F57DBC8FEE08315ull), fromBits(0x3F4344D8F2F26501ull), fromBits(0x3F3026F71A8D1068ull),
        fromBits(0x3F147E88A03792A6ull), fromBits(0x3F12B80F32F0A7E9ull), fromBits(0xBEF375CBDB605373ull),
        fromBits(0x3EFB2A7074BF7AD4ull),
    };
    int32_t hx = highWord(x);
    int32_t ix = hx & 0x7fffffff;
    if (ix < 0x3e300000 && (int32_t)x == 0) { // |x| < 2^-28
        // All three parts are zero just for x = +-0 with k = -1, where the result is positive
        // infinity.
        if (((uint32_t)ix | lowWord(x) | (uint32_t)(k + 1)) == 0)
            return dvd(1.0, QORstrictFabs(x));
        if (k == 1)
            return x;
        // -1/(x + y): the tail y still counts in the result's last bit.
        double w = add(x, y);
        double z = head(w);
        // z + v equals x + y. With t close to -1/w, s + t*v is the remaining error 1 + t*(x + y),
        // and adding a times that error corrects t.
        double v = sub(y, sub(z, x));
        double a = dvd(-1.0, w);
        double t = head(a);
        double s = add(1.0, mul(t, z));
        return add(t, mul(a, add(s, mul(t, v))));
    }
    bool big = ix >= 0x3FE59428; // |x| >= 0.6744: use tan(pi/4 - x)
    if (big) {
        if (hx < 0) {
            x = -x;
            y = -y;
        }
        // With u = pi/4 - |x| the polynomial sees an argument of about 0.11 at most. The tail y is
        // absorbed here, so it is zero afterwards.
        double z = sub(kPio4, x);
        double w = sub(kPio4Lo, y);
        x = add(z, w);
        y = 0.0;
    }
    double z = mul(x, x);
    double w = mul(z, z);
    // Odd and even coefficients form two separate chains in w = x^4. T[0], the largest, is added
    // later with its own product to keep its rounding error small.
    double r = add(T[1], mul(w, add(T[3], mul(w, add(T[5], mul(w, add(T[7], mul(w, add(T[9], mul(w, T[11]))))))))));
    double v = mul(z, add(T[2], mul(w, add(T[4], mul(w, add(T[6], mul(w, add(T[8], mul(w, add(T[10], mul(w, T[12])))))))))));
    double s = mul(z, x);
    r = add(y, mul(z, add(mul(s, add(r, v)), y)));
    r = add(r, mul(T[0], s));
    w = add(x, r);
    if (big) {
        v = (double)k;
        double sign = hx < 0 ? -1.0 : 1.0;
        // With w = tan(u) this is k - 2*k*w / (w + k): (1 - w) / (1 + w) for k = 1 and its
        // negative reciprocal for k = -1. At |x| = pi/4, w is about 0 and the size is 1.
        return mul(sign, sub(v, mul(2.0, sub(x, sub(dvd(mul(w, w), add(w, v)), r)))));
    }
    if (k == 1)
        return w;
    // -1/w, computed so that the head and tail of w both count.
    z = head(w);
    v = sub(r, sub(z, x));
    double a = dvd(-1.0, w);
    double t = head(a);
    s = add(1.0, mul(t, z));
    return add(t, mul(a, add(s, mul(t, v))));
}

// ---- sin, cos, tan ---------------------------------------------------------------------

double QORstrictSin(double x) {
    int32_t ix = highWord(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb)
        return QORstrictKernelSin(x, 0.0, 0);
    if (ix >= 0x7ff00000)
        return sub(x, x);
    double y[2];
    int32_t n = QORstrictRemPio2(x, y);
    // Adding n quarter turns cycles through sin, cos, -sin, -cos. For x = 10, n = 6 selects case
    // 2, and -sin(0.57522) is about -0.544.
    switch (n & 3) {
    case 0:
        return QORstrictKernelSin(y[0], y[1], 1);
    case 1:
        return QORstrictKernelCos(y[0], y[1]);
    case 2:
        return -QORstrictKernelSin(y[0], y[1], 1);
    default:
        return -QORstrictKernelCos(y[0], y[1]);
    }
}

double QORstrictCos(double x) {
    int32_t ix = highWord(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb)
        return QORstrictKernelCos(x, 0.0);
    if (ix >= 0x7ff00000)
        return sub(x, x);
    double y[2];
    int32_t n = QORstrictRemPio2(x, y);
    // The cycle is cos, -sin, -cos, sin. For x = 3, n = 2 and the remainder -0.14159 give
    // -cos(0.14159), about -0.98999.
    switch (n & 3) {
    case 0:
        return QORstrictKernelCos(y[0], y[1]);
    case 1:
        return -QORstrictKernelSin(y[0], y[1], 1);
    case 2:
        return -QORstrictKernelCos(y[0], y[1]);
    default:
        return QORstrictKernelSin(y[0], y[1], 1);
    }
}

double QORstrictTan(double x) {
    int32_t ix = highWord(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb)
        return QORstrictKernelTan(x, 0.0, 1);
    if (ix >= 0x7ff00000)
        return sub(x, x);
    double y[2];
    int32_t n = QORstrictRemPio2(x, y);
    // tan repeats every pi, so the parity of n decides: even gives k = 1, odd gives k = -1.
    return QORstrictKernelTan(y[0], y[1], 1 - ((n & 1) << 1));
}

// ---- Arc tangent -----------------------------------------------------------------------

double QORstrictAtan(double x) {
    // atan of 0.5, 1, 1.5 and infinity, each as a rounded value and its tail, indexed by id.
    static constexpr double atanhi[4] = {fromBits(0x3FDDAC670561BB4Full), fromBits(0x3FE921FB54442D18ull),
                                         fromBits(0x3FEF730BD281F69Bull), fromBits(0x3FF921FB54442D18ull)};
    static constexpr double atanlo[4] = {fromBits(0x3C7A2B7F222F65E2ull), fromBits(0x3C81A62633145C07ull),
                                         fromBits(0x3C7007887AF0CBBDull), fromBits(0x3C91A62633145C07ull)};
    static constexpr double aT[11] = {
        fromBits(0x3FD555555555550Dull), fromBits(0xBFC999999998EBC4ull), fromBits(0x3FC24924920083FFull),
        fromBits(0xBFBC71C6FE231671ull), fromBits(0x3FB745CDC54C206Eull), fromBits(0xBFB3B0F2AF749A6Dull),
        fromBits(0x3FB10D66A0D03D51ull), fromBits(0xBFADDE2D52DEFD9Aull), fromBits(0x3FA97B4B24760DEBull),
        fromBits(0xBFA2B4442C6A6C2Full), fromBits(0x3F90AD3AE322DA11ull),
    };
    int32_t hx = highWord(x);
    int32_t ix = hx & 0x7fffffff;
    int32_t id;
    if (ix >= 0x44100000) { // |x| >= 2^66
        if (ix > 0x7ff00000 || (ix == 0x7ff00000 && lowWord(x) != 0))
            return add(x, x);
        return hx > 0 ? fromBits(0x3FF921FB54442D18ull) : fromBits(0xBFF921FB54442D18ull);
    }
    if (ix < 0x3fdc0000) { // |x| < 0.4375
        if (ix < 0x3e200000)
            return x;
        id = -1;
    } else {
        x = QORstrictFabs(x);
        // Uses atan(x) = atan(c) + atan((x - c) / (1 + c*x)) with c = 0.5, 1 or 1.5, and -1/x for
        // larger values; the borders are 0.6875, 1.1875 and 2.4375. For x = 2, the argument is 0.5
        // / 4 = 0.125, and 0.98279 + 0.12435 = 1.10715.
        if (ix < 0x3ff30000) {
            if (ix < 0x3fe60000) {
                id = 0;
                x = dvd(sub(mul(2.0, x), 1.0), add(2.0, x));
            } else {
                id = 1;
                x = dvd(sub(x, 1.0), add(x, 1.0));
            }
        } else if (ix < 0x40038000) {
            id = 2;
            x = dvd(sub(x, 1.5), add(1.0, mul(1.5, x)));
        } else {
            id = 3;
            x = dvd(-1.0, x);
        }
    }
    double z = mul(x, x);
    double w = mul(z, z);
    double s1 = mul(z, add(aT[0], mul(w, add(aT[2], mul(w, add(aT[4], mul(w, add(aT[6], mul(w, add(aT[8], mul(w, aT[10])))))))))));
    double s2 = mul(w, add(aT[1], mul(w, add(aT[3], mul(w, add(aT[5], mul(w, add(aT[7], mul(w, aT[9])))))))));
    if (id < 0)
        return sub(x, mul(x, add(s1, s2)));
    // Small terms are combined before the large atanhi. The sign comes from hx, because x was
    // replaced by its absolute value.
    z = sub(atanhi[id], sub(sub(mul(x, add(s1, s2)), atanlo[id]), x));
    return hx < 0 ? -z : z;
}

double QORstrictAtan2(double y, double x) { return QORstrictAtan2Core(y, x); }

// Settles NaN, zeros and infinities before dividing, so that 0/0 and infinity/infinity do not
// arise, then takes atan(|y/x|) and moves it to the quadrant given by the signs.
double QORstrictAtan2Core(double y, double x) {
    int32_t hx = highWord(x);
    uint32_t lx = lowWord(x);
    int32_t hy = highWord(y);
    uint32_t ly = lowWord(y);
    int32_t ix = hx & 0x7fffffff;
    int32_t iy = hy & 0x7fffffff;
    if (QORstrictIsNaN(x) || QORstrictIsNaN(y))
        return add(x, y);
    if (hx == 0x3ff00000 && lx == 0)
        return QORstrictAtan(y);
    // Bit 0 is the sign of y and bit 1 the sign of x, both read from the bits so that negative
    // zeros count as negative.
    int32_t m = (int32_t)((((uint32_t)hy >> 31) & 1) | (((uint32_t)hx >> 30) & 2));
    if (((uint32_t)iy | ly) == 0) { // y = +-0
        switch (m) {
        case 0:
        case 1:
            return y;
        case 2:
            return kPi;
        default:
            return -kPi;
        }
    }
    if (((uint32_t)ix | lx) == 0) // x = +-0
        return hy < 0 ? -kPio2Hi : kPio2Hi;
    if (ix == 0x7ff00000) { // x = +-infinity
        if (iy == 0x7ff00000) {
            switch (m) {
            case 0:
                return kPio4;
            case 1:
                return -kPio4;
            case 2:
                return kThreePiO4;
            default:
                return -kThreePiO4;
            }
        }
        switch (m) {
        case 0:
            return 0.0;
        case 1:
            return -0.0;
        case 2:
            return kPi;
        default:
            return -kPi;
        }
    }
    if (iy == 0x7ff00000) // y = +-infinity
        return hy < 0 ? -kPio2Hi : kPio2Hi;
    // The difference of the binary exponents, about log2(|y/x|). Beyond 60 the angle is pi/2 to
    // double precision. Below -60 it vanishes next to pi, so zero serves for negative x; for
    // positive x the tiny quotient is itself the answer and must be computed.
    int32_t k = (iy - ix) >> 20;
    double z;
    if (k > 60)
        z = kPio2Hi;
    else if (hx < 0 && k < -60)
        z = 0.0;
    else
        z = QORstrictAtan(QORstrictFabs(dvd(y, x)));
    switch (m) {
    case 0:
        return z;
    case 1:
        return fromBits(bitsOf(z) ^ 0x8000000000000000ull);
    case 2:
        // kPiLo is joined to the smaller z before pi is applied. atan2(1, -1) has z = pi/4 and
        // gives 3pi/4.
        return sub(kPi, sub(z, kPiLo));
    default:
        return sub(sub(z, kPiLo), kPi);
    }
}

// ---- Arc sine and arc cosine -----------------------------------------------------------

// P(t) / Q(t) of the rational approximation that asin and acos share.
static double asinP(double t) {
    static constexpr double pS0 = fromBits(0x3FC5555555555555ull);
    static constexpr double pS1 = fromBits(0xBFD4D61203EB6F7Dull);
    static constexpr double pS2 = fromBits(0x3FC9C1550E884455ull);
    static constexpr double pS3 = fromBits(0xBFA48228B5688F3Bull);
    static constexpr double pS4 = fromBits(0x3F49EFE07501B288ull);
    static constexpr double pS5 = fromBits(0x3F023DE10DFDF709ull);
    return mul(t, add(pS0, mul(t, add(pS1, mul(t, add(pS2, mul(t, add(pS3, mul(t, add(pS4, mul(t, pS5)))))))))));
}
// The constant term 1 and the factor t in asinP make the ratio start as t/6, so x + x * P/Q
// follows asin for small x, with t = x * x.
static double asinQ(double t) {
    static constexpr double qS1 = fromBits(0xC0033A271C8A2D4Bull);
    static constexpr double qS2 = fromBits(0x40002AE59C598AC8ull);
    static constexpr double qS3 = fromBits(0xBFE6066C1B8D0159ull);
    static constexpr double qS4 = fromBits(0x3FB3B8C5B12E9282ull);
    return add(1.0, mul(t, add(qS1, mul(t, add(qS2, mul(t, add(qS3, mul(t, qS4))))))));
}

double QORstrictAsin(double x) { return QORstrictAsinCore(x); }

double QORstrictAsinCore(double x) {
    int32_t hx = highWord(x);
    int32_t ix = hx & 0x7fffffff;
    if (ix >= 0x3ff00000) {
        if ((((uint32_t)ix - 0x3ff00000u) | lowWord(x)) == 0)
            return add(mul(x, kPio2Hi), mul(x, kPio2Lo));
        // 0/0 gives a NaN for |x| > 1 and for a NaN argument.
        return dvd(sub(x, x), sub(x, x));
    }
    if (ix < 0x3fe00000) { // |x| < 0.5
        if (ix < 0x3e400000)
            return x;
        double t = mul(x, x);
        double w = dvd(asinP(t), asinQ(t));
        return add(x, mul(x, w));
    }
    // Uses asin(|x|) = pi/2 - 2*asin(sqrt((1 - |x|) / 2)), which keeps t at 0.25 or less. For x =
    // 0.5, t = 0.25 and s = 0.5, giving pi/2 - pi/3 = pi/6.
    double w = sub(1.0, QORstrictFabs(x));
    double t = mul(w, 0.5);
    double p = asinP(t);
    double q = asinQ(t);
    double s = QORstrictSqrt(t);
    if (ix >= 0x3FEF3333) { // |x| >= 0.975
        w = dvd(p, q);
        t = sub(kPio2Hi, sub(mul(2.0, add(s, mul(s, w))), kPio2Lo));
    } else {
        w = head(s);
        // (t - w*w) / (s + w) is sqrt(t) - w, so w + c stands for the root more precisely than s
        // does. Splitting pi/2 into two halves of pi/4 lets 2*w be subtracted from a value of
        // similar size.
        double c = dvd(sub(t, mul(w, w)), add(s, w));
        double r = dvd(p, q);
        p = sub(mul(mul(2.0, s), r), sub(kPio2Lo, mul(2.0, c)));
        q = sub(kPio4, mul(2.0, w));
        t = sub(kPio4, sub(p, q));
    }
    return hx > 0 ? t : -t;
}

double QORstrictAcos(double x) { return QORstrictAcosCore(x); }

double QORstrictAcosCore(double x) {
    int32_t hx = highWord(x);
    int32_t ix = hx & 0x7fffffff;
    if (ix >= 0x3ff00000) {
        if ((((uint32_t)ix - 0x3ff00000u) | lowWord(x)) == 0)
            return hx > 0 ? 0.0 : kPi;
        return dvd(sub(x, x), sub(x, x));
    }
    if (ix < 0x3fe00000) { // |x| < 0.5
        // Up to about 2^-57, x is too small to change the rounded pi/2.
        if (ix <= 0x3c600000)
            return kPio2Hi;
        double z = mul(x, x);
        double r = dvd(asinP(z), asinQ(z));
        return sub(kPio2Hi, sub(x, sub(kPio2Lo, mul(x, r))));
    }
    if (hx < 0) { // x < -0.5
        // acos(x) = pi - 2*asin(sqrt((1 + x) / 2)): x = -0.5 gives z = 0.25, s = 0.5 and pi - pi/3
        // = 2pi/3. Since pi dominates the result, the root needs no correction term here.
        double z = mul(add(1.0, x), 0.5);
        double s = QORstrictSqrt(z);
        double r = dvd(asinP(z), asinQ(z));
        double w = sub(mul(r, s), kPio2Lo);
        return sub(kPi, mul(2.0, add(s, w)));
    }
    double z = mul(sub(1.0, x), 0.5); // x > 0.5
    double s = QORstrictSqrt(z);
    double df = head(s);
    // The result shrinks to zero as x nears 1, and no large constant hides the rounding error of
    // the root, so c restores what df leaves out.
    double c = dvd(sub(z, mul(df, df)), add(s, df));
    double r = dvd(asinP(z), asinQ(z));
    double w = add(mul(r, s), c);
    return mul(2.0, add(df, w));
}
