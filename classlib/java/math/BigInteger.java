package java.math;

import java.util.Random;

/**
 * Immutable integers of any size.  The value is a sign (-1, 0, 1) and a
 * magnitude of 32-bit words, least significant first, without high zero
 * words (zero has no words).  Bit operations act on the infinite two's
 * complement form.
 */
public class BigInteger extends Number implements Comparable {
    private static final long serialVersionUID = -8287574255936472291L;

    private static final long M = 0xffffffffL;

    private final int signum;
    private final int[] mag;

    public static final BigInteger ZERO = new BigInteger(0, new int[0]);
    public static final BigInteger ONE = valueOf(1);
    private static final BigInteger TWO = valueOf(2);

    private static final int[] SMALL_PRIMES = {
        3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71,
        73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151,
        157, 163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233,
        239, 241, 251
    };

    // ---- construction -------------------------------------------------------

    private BigInteger(int signum, int[] mag) {
        this.mag = mag;
        this.signum = mag.length == 0 ? 0 : signum;
    }

    private static BigInteger make(int signum, int[] mag) {
        return new BigInteger(signum, trim(mag));
    }

    public BigInteger(byte[] val) {
        if (val.length == 0) {
            throw new NumberFormatException("Zero length BigInteger");
        }
        if (val[0] < 0) {
            int[] w = new int[(val.length + 3) / 4];
            // sign-extend into whole words, then negate
            for (int i = 0; i < w.length; i++) {
                w[i] = -1;
            }
            fillWords(w, val);
            int[] m = negateWords(w);
            this.mag = trim(m);
            this.signum = -1;
        } else {
            int[] w = new int[(val.length + 3) / 4];
            fillWords(w, val);
            this.mag = trim(w);
            this.signum = this.mag.length == 0 ? 0 : 1;
        }
    }

    public BigInteger(int signum, byte[] magnitude) {
        if (signum < -1 || signum > 1) {
            throw new NumberFormatException("Invalid signum value");
        }
        int[] w = new int[(magnitude.length + 3) / 4];
        fillWords(w, magnitude);
        int[] m = trim(w);
        if (m.length != 0 && signum == 0) {
            throw new NumberFormatException("signum-magnitude mismatch");
        }
        this.mag = m;
        this.signum = m.length == 0 ? 0 : signum;
    }

    public BigInteger(String val) {
        this(val, 10);
    }

    public BigInteger(String val, int radix) {
        if (radix < Character.MIN_RADIX || radix > Character.MAX_RADIX) {
            throw new NumberFormatException("Radix out of range");
        }
        int len = val.length();
        int start = 0;
        int sign = 1;
        if (len > 0 && val.charAt(0) == '-') {
            sign = -1;
            start = 1;
        }
        if (start == len) {
            throw new NumberFormatException("Zero length BigInteger");
        }
        int chunk = CHUNK_DIGITS[radix];
        int chunkMul = CHUNK_POWER[radix];
        int[] w = new int[(int) (((long) (len - start) * BITS_PER_DIGIT[radix]) / 32 / 1024) + 2];
        int used = 0;
        int pos = start;
        int first = (len - start) % chunk;
        if (first == 0) {
            first = chunk;
        }
        while (pos < len) {
            int end = pos + first;
            int v = 0;
            int mul = 1;
            for (int i = pos; i < end; i++) {
                int d = Character.digit(val.charAt(i), radix);
                if (d < 0) {
                    throw new NumberFormatException("For input string: \"" + val + "\"");
                }
                v = v * radix + d;
                mul *= radix;
            }
            if (first != chunk) {
                chunkMulOnce(w, used, mul, v);
            } else {
                chunkMulOnce(w, used, chunkMul, v);
            }
            used = w.length;
            pos = end;
            first = chunk;
        }
        this.mag = trim(w);
        this.signum = this.mag.length == 0 ? 0 : sign;
    }

    /* w = w * mul + add over all of w (w is big enough). */
    private static void chunkMulOnce(int[] w, int used, int mul, int add) {
        long carry = add & M;
        long m = mul & M;
        for (int i = 0; i < w.length; i++) {
            long t = (w[i] & M) * m + carry;
            w[i] = (int) t;
            carry = t >>> 32;
        }
    }

    public BigInteger(int numBits, Random rnd) {
        if (numBits < 0) {
            throw new IllegalArgumentException("numBits must be non-negative");
        }
        int[] m = randomMag(numBits, rnd);
        this.mag = m;
        this.signum = m.length == 0 ? 0 : 1;
    }

    public BigInteger(int bitLength, int certainty, Random rnd) {
        BigInteger p = randomPrime(bitLength, certainty, rnd);
        this.mag = p.mag;
        this.signum = p.signum;
    }

    public static BigInteger probablePrime(int bitLength, Random rnd) {
        return randomPrime(bitLength, 100, rnd);
    }

    private static BigInteger randomPrime(int bitLength, int certainty, Random rnd) {
        if (bitLength < 2) {
            throw new ArithmeticException("bitLength < 2");
        }
        if (bitLength == 2) {
            return rnd.nextInt(2) == 0 ? TWO : valueOf(3);
        }
        while (true) {
            int[] m = randomMag(bitLength, rnd);
            int[] w = new int[(bitLength + 31) / 32];
            System.arraycopy(m, 0, w, 0, m.length);
            w[(bitLength - 1) / 32] |= 1 << ((bitLength - 1) % 32);
            w[0] |= 1;
            BigInteger c = make(1, w);
            if (c.isProbablePrime(certainty)) {
                return c;
            }
        }
    }

    private static int[] randomMag(int numBits, Random rnd) {
        if (numBits == 0) {
            return new int[0];
        }
        byte[] b = new byte[(numBits + 7) / 8];
        rnd.nextBytes(b);
        int excess = 8 * b.length - numBits;
        b[0] &= (1 << (8 - excess)) - 1;
        int[] w = new int[(b.length + 3) / 4];
        fillWords(w, b);
        return trim(w);
    }

    public static BigInteger valueOf(long val) {
        if (val == 0) {
            return ZERO;
        }
        int s = 1;
        long a = val;
        if (val < 0) {
            s = -1;
            a = -val;          // Long.MIN_VALUE stays itself, read unsigned below
        }
        int hi = (int) (a >>> 32);
        int[] m = hi == 0 ? new int[] { (int) a } : new int[] { (int) a, hi };
        return new BigInteger(s, m);
    }

    // ---- word helpers -------------------------------------------------------

    /* Big-endian bytes into little-endian words (over the words' existing fill). */
    private static void fillWords(int[] w, byte[] b) {
        int n = b.length;
        for (int i = 0; i < n; i++) {
            int byteIx = n - 1 - i;          // i-th least significant byte
            int word = i >>> 2;
            int shift = (i & 3) * 8;
            w[word] = (w[word] & ~(0xff << shift)) | ((b[byteIx] & 0xff) << shift);
        }
    }

    private static int[] trim(int[] a) {
        int n = a.length;
        while (n > 0 && a[n - 1] == 0) {
            n--;
        }
        if (n == a.length) {
            return a;
        }
        int[] r = new int[n];
        System.arraycopy(a, 0, r, 0, n);
        return r;
    }

    private static int[] negateWords(int[] w) {
        int[] r = new int[w.length];
        long carry = 1;
        for (int i = 0; i < w.length; i++) {
            long t = ((~w[i]) & M) + carry;
            r[i] = (int) t;
            carry = t >>> 32;
        }
        return r;
    }

    private static int compareMag(int[] a, int[] b) {
        if (a.length != b.length) {
            return a.length < b.length ? -1 : 1;
        }
        for (int i = a.length - 1; i >= 0; i--) {
            if (a[i] != b[i]) {
                return (a[i] & M) < (b[i] & M) ? -1 : 1;
            }
        }
        return 0;
    }

    private static int[] addMag(int[] a, int[] b) {
        if (a.length < b.length) {
            int[] t = a;
            a = b;
            b = t;
        }
        int[] r = new int[a.length + 1];
        long carry = 0;
        int i = 0;
        for (; i < b.length; i++) {
            long t = (a[i] & M) + (b[i] & M) + carry;
            r[i] = (int) t;
            carry = t >>> 32;
        }
        for (; i < a.length; i++) {
            long t = (a[i] & M) + carry;
            r[i] = (int) t;
            carry = t >>> 32;
        }
        r[i] = (int) carry;
        return trim(r);
    }

    /* a - b for a >= b. */
    private static int[] subMag(int[] a, int[] b) {
        int[] r = new int[a.length];
        long borrow = 0;
        int i = 0;
        for (; i < b.length; i++) {
            long t = (a[i] & M) - (b[i] & M) - borrow;
            r[i] = (int) t;
            borrow = (t >> 32) & 1;
        }
        for (; i < a.length; i++) {
            long t = (a[i] & M) - borrow;
            r[i] = (int) t;
            borrow = (t >> 32) & 1;
        }
        return trim(r);
    }

    private static int[] mulMag(int[] a, int[] b) {
        if (a.length == 0 || b.length == 0) {
            return new int[0];
        }
        int[] r = new int[a.length + b.length];
        for (int i = 0; i < a.length; i++) {
            long ai = a[i] & M;
            if (ai == 0) {
                continue;
            }
            long carry = 0;
            int k = i;
            for (int j = 0; j < b.length; j++, k++) {
                long t = ai * (b[j] & M) + (r[k] & M) + carry;
                r[k] = (int) t;
                carry = t >>> 32;
            }
            r[k] = (int) carry;
        }
        return trim(r);
    }

    private static int nlz(int x) {
        if (x == 0) {
            return 32;
        }
        int n = 0;
        if ((x & 0xffff0000) == 0) { n += 16; x <<= 16; }
        if ((x & 0xff000000) == 0) { n += 8; x <<= 8; }
        if ((x & 0xf0000000) == 0) { n += 4; x <<= 4; }
        if ((x & 0xc0000000) == 0) { n += 2; x <<= 2; }
        if ((x & 0x80000000) == 0) { n += 1; }
        return n;
    }

    private static int ntz(int x) {
        if (x == 0) {
            return 32;
        }
        int n = 0;
        while ((x & 1) == 0) {
            x >>>= 1;
            n++;
        }
        return n;
    }

    private static int popcount(int x) {
        x = x - ((x >>> 1) & 0x55555555);
        x = (x & 0x33333333) + ((x >>> 2) & 0x33333333);
        x = (x + (x >>> 4)) & 0x0f0f0f0f;
        return (x * 0x01010101) >>> 24;
    }

    /* Unsigned a < b. */
    private static boolean ult(long a, long b) {
        return (a ^ Long.MIN_VALUE) < (b ^ Long.MIN_VALUE);
    }

    /* Divides the unsigned 64-bit n by d (0 < d < 2^32): {quotient, remainder}. */
    private static long udiv(long n, long d) {
        if (n >= 0) {
            return n / d;
        }
        long q = ((n >>> 1) / d) << 1;
        long r = n - q * d;
        while (r < 0 || r >= d) {
            q++;
            r -= d;
        }
        return q;
    }

    /* {quotient, remainder} of magnitudes, b nonzero. */
    private static int[][] divMag(int[] a, int[] b) {
        if (compareMag(a, b) < 0) {
            return new int[][] { new int[0], a };
        }
        if (b.length == 1) {
            long d = b[0] & M;
            int[] q = new int[a.length];
            long rem = 0;
            for (int i = a.length - 1; i >= 0; i--) {
                long num = (rem << 32) | (a[i] & M);
                long qq = udiv(num, d);
                q[i] = (int) qq;
                rem = num - qq * d;
            }
            int[] r = rem == 0 ? new int[0] : new int[] { (int) rem };
            return new int[][] { trim(q), r };
        }
        int n = b.length;
        int m = a.length - n;
        int s = nlz(b[n - 1]);
        int[] vn = new int[n];
        for (int i = n - 1; i > 0; i--) {
            vn[i] = s == 0 ? b[i] : (b[i] << s) | (b[i - 1] >>> (32 - s));
        }
        vn[0] = b[0] << s;
        int[] un = new int[a.length + 1];
        un[a.length] = s == 0 ? 0 : a[a.length - 1] >>> (32 - s);
        for (int i = a.length - 1; i > 0; i--) {
            un[i] = s == 0 ? a[i] : (a[i] << s) | (a[i - 1] >>> (32 - s));
        }
        un[0] = a[0] << s;
        int[] q = new int[m + 1];
        long vTop = vn[n - 1] & M;
        long vNext = vn[n - 2] & M;
        for (int j = m; j >= 0; j--) {
            long num = ((un[j + n] & M) << 32) | (un[j + n - 1] & M);
            long qhat = udiv(num, vTop);
            long rhat = num - qhat * vTop;
            while (qhat > M || ult(((rhat << 32) | (un[j + n - 2] & M)), qhat * vNext)) {
                qhat--;
                rhat += vTop;
                if (rhat > M) {
                    break;
                }
            }
            long k = 0;
            long t;
            for (int i = 0; i < n; i++) {
                long p = qhat * (vn[i] & M);
                t = (un[i + j] & M) - k - (p & M);
                un[i + j] = (int) t;
                k = (p >>> 32) - (t >> 32);
            }
            t = (un[j + n] & M) - k;
            un[j + n] = (int) t;
            if (t < 0) {
                qhat--;
                k = 0;
                for (int i = 0; i < n; i++) {
                    t = (un[i + j] & M) + (vn[i] & M) + k;
                    un[i + j] = (int) t;
                    k = t >>> 32;
                }
                un[j + n] += (int) k;
            }
            q[j] = (int) qhat;
        }
        int[] r = new int[n];
        for (int i = 0; i < n; i++) {
            r[i] = s == 0 ? un[i] : (un[i] >>> s) | (un[i + 1] << (32 - s));
        }
        return new int[][] { trim(q), trim(r) };
    }

    private static int[] shiftLeftMag(int[] a, int n) {
        if (a.length == 0) {
            return a;
        }
        int words = n >>> 5;
        int bits = n & 31;
        int[] r = new int[a.length + words + 1];
        for (int i = 0; i < a.length; i++) {
            r[i + words] |= a[i] << bits;
            if (bits != 0) {
                r[i + words + 1] = a[i] >>> (32 - bits);
            }
        }
        return trim(r);
    }

    private static int[] shiftRightMag(int[] a, int n) {
        int words = n >>> 5;
        int bits = n & 31;
        if (words >= a.length) {
            return new int[0];
        }
        int[] r = new int[a.length - words];
        for (int i = 0; i < r.length; i++) {
            int lo = a[i + words] >>> bits;
            if (bits != 0 && i + words + 1 < a.length) {
                lo |= a[i + words + 1] << (32 - bits);
            }
            r[i] = lo;
        }
        return trim(r);
    }

    /* The low n words of the two's complement form. */
    private int[] twos(int n) {
        int[] w = new int[n];
        System.arraycopy(mag, 0, w, 0, Math.min(n, mag.length));
        return signum < 0 ? negateWords(w) : w;
    }

    private static BigInteger fromTwos(int[] w) {
        if (w.length > 0 && w[w.length - 1] < 0) {
            return make(-1, negateWords(w));
        }
        return make(1, w);
    }

    private int wordsFor(int bit) {
        return Math.max(mag.length, (bit >>> 5) + 1) + 1;
    }

    // ---- arithmetic ---------------------------------------------------------

    public BigInteger add(BigInteger val) {
        if (val.signum == 0) {
            return this;
        }
        if (signum == 0) {
            return val;
        }
        if (signum == val.signum) {
            return new BigInteger(signum, addMag(mag, val.mag));
        }
        int c = compareMag(mag, val.mag);
        if (c == 0) {
            return ZERO;
        }
        return c > 0 ? new BigInteger(signum, subMag(mag, val.mag))
                     : new BigInteger(val.signum, subMag(val.mag, mag));
    }

    public BigInteger subtract(BigInteger val) {
        return add(val.negate());
    }

    public BigInteger multiply(BigInteger val) {
        if (signum == 0 || val.signum == 0) {
            return ZERO;
        }
        return new BigInteger(signum * val.signum, mulMag(mag, val.mag));
    }

    public BigInteger divide(BigInteger val) {
        return divideAndRemainder(val)[0];
    }

    public BigInteger remainder(BigInteger val) {
        return divideAndRemainder(val)[1];
    }

    public BigInteger[] divideAndRemainder(BigInteger val) {
        if (val.signum == 0) {
            throw new ArithmeticException("BigInteger divide by zero");
        }
        int[][] qr = divMag(mag, val.mag);
        return new BigInteger[] {
            new BigInteger(signum * val.signum, qr[0]),
            new BigInteger(signum, qr[1])
        };
    }

    public BigInteger pow(int exponent) {
        if (exponent < 0) {
            throw new ArithmeticException("Negative exponent");
        }
        BigInteger result = ONE;
        BigInteger base = this;
        while (exponent != 0) {
            if ((exponent & 1) != 0) {
                result = result.multiply(base);
            }
            exponent >>>= 1;
            if (exponent != 0) {
                base = base.multiply(base);
            }
        }
        return result;
    }

    public BigInteger gcd(BigInteger val) {
        BigInteger a = abs();
        BigInteger b = val.abs();
        while (b.signum != 0) {
            BigInteger r = new BigInteger(1, divMag(a.mag, b.mag)[1]);
            a = b;
            b = r;
        }
        return a;
    }

    public BigInteger abs() {
        return signum < 0 ? negate() : this;
    }

    public BigInteger negate() {
        return new BigInteger(-signum, mag);
    }

    public int signum() {
        return signum;
    }

    public BigInteger mod(BigInteger m) {
        if (m.signum <= 0) {
            throw new ArithmeticException("BigInteger: modulus not positive");
        }
        BigInteger r = remainder(m);
        return r.signum < 0 ? r.add(m) : r;
    }

    public BigInteger modPow(BigInteger exponent, BigInteger m) {
        if (m.signum <= 0) {
            throw new ArithmeticException("BigInteger: modulus not positive");
        }
        if (exponent.signum < 0) {
            return modInverse(m).modPow(exponent.negate(), m);
        }
        if (m.mag.length == 1 && m.mag[0] == 1) {
            return ZERO;
        }
        int[] mm = m.mag;
        int[] base = mod(m).mag;
        if ((mm[0] & 1) != 0) {
            return make(1, montPow(base, exponent.mag, mm));
        }
        int[] result = new int[] { 1 };
        int bits = exponent.bitLength();
        for (int i = bits - 1; i >= 0; i--) {
            result = divMag(mulMag(result, result), mm)[1];
            if (exponent.testBit(i)) {
                result = divMag(mulMag(result, base), mm)[1];
            }
        }
        return make(1, result);
    }

    /*
     * base^exp mod m for an odd m by Montgomery multiplication (R = 2^(32n))
     * with a fixed window of four bits.
     */
    private static int[] montPow(int[] base, int[] exp, int[] m) {
        int n = m.length;
        // -m^-1 mod 2^32 by Newton's iteration
        int inv = m[0];
        for (int i = 0; i < 5; i++) {
            inv *= 2 - m[0] * inv;
        }
        int minv = -inv;
        int[] oneR = padTo(divMag(shiftLeftMag(new int[] { 1 }, 32 * n), m)[1], n);
        int[][] table = new int[16][];
        table[0] = oneR;
        table[1] = padTo(divMag(shiftLeftMag(base, 32 * n), m)[1], n);
        int[] t = new int[n + 2];
        for (int i = 2; i < 16; i++) {
            table[i] = new int[n];
            montMul(table[i - 1], table[1], m, minv, t, table[i]);
        }
        int[] acc = (int[]) oneR.clone();
        int[] tmp = new int[n];
        int bits = bitLengthMag(exp);
        int top = ((bits + 3) / 4) * 4;
        boolean started = false;
        for (int pos = top - 4; pos >= 0; pos -= 4) {
            int word = pos >>> 5;
            int w = (exp[word] >>> (pos & 31)) & 15;
            if (started) {
                for (int k = 0; k < 4; k++) {
                    montMul(acc, acc, m, minv, t, tmp);
                    int[] x = acc;
                    acc = tmp;
                    tmp = x;
                }
                if (w != 0) {
                    montMul(acc, table[w], m, minv, t, tmp);
                    int[] x = acc;
                    acc = tmp;
                    tmp = x;
                }
            } else if (w != 0) {
                System.arraycopy(table[w], 0, acc, 0, n);
                started = true;
            }
        }
        int[] one = new int[n];
        one[0] = 1;
        montMul(acc, one, m, minv, t, tmp);
        return trim(tmp);
    }

    private static int[] padTo(int[] a, int n) {
        if (a.length == n) {
            return a;
        }
        int[] r = new int[n];
        System.arraycopy(a, 0, r, 0, a.length);
        return r;
    }

    /* out = a * b / R mod m; a, b < m, n words each; t is scratch of n + 2 words. */
    private static void montMul(int[] a, int[] b, int[] m, int minv, int[] t, int[] out) {
        int n = m.length;
        for (int i = 0; i < n + 2; i++) {
            t[i] = 0;
        }
        for (int i = 0; i < n; i++) {
            long bi = b[i] & M;
            long c = 0;
            for (int j = 0; j < n; j++) {
                long s = (t[j] & M) + (a[j] & M) * bi + c;
                t[j] = (int) s;
                c = s >>> 32;
            }
            long s = (t[n] & M) + c;
            t[n] = (int) s;
            t[n + 1] = (int) (s >>> 32);
            long q = (t[0] * minv) & M;
            s = (t[0] & M) + q * (m[0] & M);
            c = s >>> 32;
            for (int j = 1; j < n; j++) {
                s = (t[j] & M) + q * (m[j] & M) + c;
                t[j - 1] = (int) s;
                c = s >>> 32;
            }
            s = (t[n] & M) + c;
            t[n - 1] = (int) s;
            t[n] = t[n + 1] + (int) (s >>> 32);
        }
        // t < 2m: subtract m once when t >= m
        boolean ge = t[n] != 0;
        if (!ge) {
            ge = true;
            for (int j = n - 1; j >= 0; j--) {
                if (t[j] != m[j]) {
                    ge = (t[j] & M) > (m[j] & M);
                    break;
                }
            }
        }
        if (ge) {
            long borrow = 0;
            for (int j = 0; j < n; j++) {
                long d = (t[j] & M) - (m[j] & M) - borrow;
                out[j] = (int) d;
                borrow = (d >> 32) & 1;
            }
        } else {
            System.arraycopy(t, 0, out, 0, n);
        }
    }

    public BigInteger modInverse(BigInteger m) {
        if (m.signum <= 0) {
            throw new ArithmeticException("BigInteger: modulus not positive");
        }
        if (m.equals(ONE)) {
            return ZERO;
        }
        // extended Euclid on (a mod m, m), tracking the coefficient of a
        BigInteger a = mod(m);
        BigInteger b = m;
        BigInteger x0 = ONE;
        BigInteger x1 = ZERO;
        while (b.signum != 0) {
            BigInteger[] qr = a.divideAndRemainder(b);
            BigInteger t = x0.subtract(qr[0].multiply(x1));
            x0 = x1;
            x1 = t;
            a = b;
            b = qr[1];
        }
        if (!a.equals(ONE)) {
            throw new ArithmeticException("BigInteger not invertible.");
        }
        return x0.mod(m);
    }

    // ---- bits ---------------------------------------------------------------

    public BigInteger shiftLeft(int n) {
        if (signum == 0 || n == 0) {
            return this;
        }
        if (n < 0) {
            return shiftRight(-n);
        }
        return new BigInteger(signum, shiftLeftMag(mag, n));
    }

    public BigInteger shiftRight(int n) {
        if (signum == 0 || n == 0) {
            return this;
        }
        if (n < 0) {
            return shiftLeft(-n);
        }
        if (signum > 0) {
            return make(1, shiftRightMag(mag, n));
        }
        // floor division: ~((~x) >> n)
        return not().shiftRight(n).not();
    }

    public BigInteger and(BigInteger val) {
        int n = Math.max(mag.length, val.mag.length) + 1;
        int[] a = twos(n);
        int[] b = val.twos(n);
        for (int i = 0; i < n; i++) {
            a[i] &= b[i];
        }
        return fromTwos(a);
    }

    public BigInteger or(BigInteger val) {
        int n = Math.max(mag.length, val.mag.length) + 1;
        int[] a = twos(n);
        int[] b = val.twos(n);
        for (int i = 0; i < n; i++) {
            a[i] |= b[i];
        }
        return fromTwos(a);
    }

    public BigInteger xor(BigInteger val) {
        int n = Math.max(mag.length, val.mag.length) + 1;
        int[] a = twos(n);
        int[] b = val.twos(n);
        for (int i = 0; i < n; i++) {
            a[i] ^= b[i];
        }
        return fromTwos(a);
    }

    public BigInteger not() {
        // ~x == -x - 1
        return negate().subtract(ONE);
    }

    public BigInteger andNot(BigInteger val) {
        int n = Math.max(mag.length, val.mag.length) + 1;
        int[] a = twos(n);
        int[] b = val.twos(n);
        for (int i = 0; i < n; i++) {
            a[i] &= ~b[i];
        }
        return fromTwos(a);
    }

    public boolean testBit(int n) {
        if (n < 0) {
            throw new ArithmeticException("Negative bit address");
        }
        if (signum >= 0) {
            int word = n >>> 5;
            return word < mag.length && (mag[word] & (1 << (n & 31))) != 0;
        }
        int[] w = twos(wordsFor(n));
        return (w[n >>> 5] & (1 << (n & 31))) != 0;
    }

    private BigInteger changeBit(int n, int op) {
        if (n < 0) {
            throw new ArithmeticException("Negative bit address");
        }
        int[] w = twos(wordsFor(n));
        int bit = 1 << (n & 31);
        if (op == 0) {
            w[n >>> 5] |= bit;
        } else if (op == 1) {
            w[n >>> 5] &= ~bit;
        } else {
            w[n >>> 5] ^= bit;
        }
        return fromTwos(w);
    }

    public BigInteger setBit(int n) {
        return changeBit(n, 0);
    }

    public BigInteger clearBit(int n) {
        return changeBit(n, 1);
    }

    public BigInteger flipBit(int n) {
        return changeBit(n, 2);
    }

    public int getLowestSetBit() {
        if (signum == 0) {
            return -1;
        }
        int i = 0;
        while (mag[i] == 0) {
            i++;
        }
        return i * 32 + ntz(mag[i]);
    }

    private static int bitLengthMag(int[] m) {
        return m.length == 0 ? 0 : m.length * 32 - nlz(m[m.length - 1]);
    }

    public int bitLength() {
        if (signum >= 0) {
            return bitLengthMag(mag);
        }
        // bits of |x| - 1
        return bitLengthMag(subMag(mag, new int[] { 1 }));
    }

    public int bitCount() {
        int[] m = signum >= 0 ? mag : subMag(mag, new int[] { 1 });
        int c = 0;
        for (int i = 0; i < m.length; i++) {
            c += popcount(m[i]);
        }
        return c;
    }

    // ---- primality ----------------------------------------------------------

    public boolean isProbablePrime(int certainty) {
        if (certainty <= 0) {
            return true;
        }
        BigInteger w = abs();
        if (w.mag.length == 0) {
            return false;
        }
        if (w.mag.length == 1 && (w.mag[0] & M) < 256) {
            int v = w.mag[0];
            if (v == 2) {
                return true;
            }
            if (v < 2 || (v & 1) == 0) {
                return false;
            }
            for (int i = 0; i < SMALL_PRIMES.length; i++) {
                if (SMALL_PRIMES[i] == v) {
                    return true;
                }
            }
            return false;
        }
        if ((w.mag[0] & 1) == 0) {
            return false;
        }
        for (int i = 0; i < SMALL_PRIMES.length; i++) {
            if (remSmall(w.mag, SMALL_PRIMES[i]) == 0) {
                return false;
            }
        }
        int rounds = (certainty + 1) / 2;
        if (rounds > 50) {
            rounds = 50;
        }
        return millerRabin(w, rounds);
    }

    private static int remSmall(int[] m, int d) {
        long rem = 0;
        for (int i = m.length - 1; i >= 0; i--) {
            rem = ((rem << 32) | (m[i] & M)) % d;
        }
        return (int) rem;
    }

    /* Miller-Rabin with bases drawn from a generator seeded by the candidate. */
    private static boolean millerRabin(BigInteger n, int rounds) {
        BigInteger nm1 = n.subtract(ONE);
        int s = nm1.getLowestSetBit();
        BigInteger d = nm1.shiftRight(s);
        Random rnd = new Random(n.hashCode() ^ 0x5deece66dL);
        int bits = n.bitLength();
        for (int r = 0; r < rounds; r++) {
            BigInteger a;
            do {
                a = new BigInteger(bits, rnd);
            } while (a.compareTo(ONE) <= 0 || a.compareTo(nm1) >= 0);
            BigInteger x = a.modPow(d, n);
            if (x.equals(ONE) || x.equals(nm1)) {
                continue;
            }
            boolean composite = true;
            for (int i = 1; i < s; i++) {
                x = x.multiply(x).mod(n);
                if (x.equals(nm1)) {
                    composite = false;
                    break;
                }
                if (x.equals(ONE)) {
                    return false;
                }
            }
            if (composite) {
                return false;
            }
        }
        return true;
    }

    // ---- comparison ---------------------------------------------------------

    public int compareTo(BigInteger val) {
        if (signum != val.signum) {
            return signum < val.signum ? -1 : 1;
        }
        int c = compareMag(mag, val.mag);
        return signum >= 0 ? c : -c;
    }

    public int compareTo(Object o) {
        return compareTo((BigInteger) o);
    }

    public boolean equals(Object x) {
        if (x == this) {
            return true;
        }
        if (!(x instanceof BigInteger)) {
            return false;
        }
        BigInteger b = (BigInteger) x;
        return signum == b.signum && compareMag(mag, b.mag) == 0;
    }

    public BigInteger min(BigInteger val) {
        return compareTo(val) <= 0 ? this : val;
    }

    public BigInteger max(BigInteger val) {
        return compareTo(val) >= 0 ? this : val;
    }

    public int hashCode() {
        int h = 0;
        for (int i = mag.length - 1; i >= 0; i--) {
            h = (int) (31 * h + (mag[i] & M));
        }
        return h * signum;
    }

    // ---- conversion ---------------------------------------------------------

    // per radix: digits per chunk that fit an int, radix^chunk, and
    // 1024 * log2(radix) rounded up (for sizing the parse buffer)
    private static final int[] CHUNK_DIGITS = new int[37];
    private static final int[] CHUNK_POWER = new int[37];
    private static final int[] BITS_PER_DIGIT = new int[37];
    static {
        for (int r = 2; r <= 36; r++) {
            int k = 0;
            long p = 1;
            while (p * r <= Integer.MAX_VALUE) {
                p *= r;
                k++;
            }
            CHUNK_DIGITS[r] = k;
            CHUNK_POWER[r] = (int) p;
            int b = 0;
            while ((1 << b) < r) {
                b++;
            }
            BITS_PER_DIGIT[r] = b * 1024;
        }
    }

    public String toString(int radix) {
        if (signum == 0) {
            return "0";
        }
        if (radix < Character.MIN_RADIX || radix > Character.MAX_RADIX) {
            radix = 10;
        }
        int chunk = CHUNK_DIGITS[radix];
        long d = CHUNK_POWER[radix] & M;
        int[] q = (int[]) mag.clone();
        int qlen = q.length;
        // chunks of digits, least significant first
        int[] parts = new int[qlen * 32 / chunk + 2];
        int np = 0;
        while (qlen > 0) {
            long rem = 0;
            for (int i = qlen - 1; i >= 0; i--) {
                long num = (rem << 32) | (q[i] & M);
                long qq = udiv(num, d);
                q[i] = (int) qq;
                rem = num - qq * d;
            }
            parts[np++] = (int) rem;
            while (qlen > 0 && q[qlen - 1] == 0) {
                qlen--;
            }
        }
        StringBuffer sb = new StringBuffer(np * chunk + 1);
        if (signum < 0) {
            sb.append('-');
        }
        sb.append(Integer.toString(parts[np - 1], radix));
        for (int i = np - 2; i >= 0; i--) {
            String s = Integer.toString(parts[i], radix);
            for (int z = s.length(); z < chunk; z++) {
                sb.append('0');
            }
            sb.append(s);
        }
        return sb.toString();
    }

    public String toString() {
        return toString(10);
    }

    public byte[] toByteArray() {
        int n = bitLength() / 8 + 1;
        int[] w = twos((n + 3) / 4);
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[n - 1 - i] = (byte) (w[i >>> 2] >>> ((i & 3) * 8));
        }
        return b;
    }

    public int intValue() {
        if (mag.length == 0) {
            return 0;
        }
        return signum < 0 ? -mag[0] : mag[0];
    }

    public long longValue() {
        long v = 0;
        if (mag.length > 0) {
            v = mag[0] & M;
        }
        if (mag.length > 1) {
            v |= ((long) mag[1]) << 32;
        }
        return signum < 0 ? -v : v;
    }

    /*
     * The top 'keep' bits of the magnitude, rounded half to even on the rest,
     * as a float or double of the given layout.
     */
    private double toBinary(int keep, int maxExp) {
        int n = bitLengthMag(mag);
        if (n < 64) {
            return 0;       // callers convert small values through long
        }
        int shift = n - 64;
        int[] top = shiftRightMag(mag, shift);
        long t = (top[0] & M) | ((long) top[1] << 32);
        boolean sticky = false;
        int words = shift >>> 5;
        for (int i = 0; i < words && !sticky; i++) {
            sticky = mag[i] != 0;
        }
        if (!sticky && (shift & 31) != 0) {
            sticky = (mag[words] & ((1 << (shift & 31)) - 1)) != 0;
        }
        int drop = 64 - keep;
        long mant = t >>> drop;
        long rest = t & ((1L << drop) - 1);
        long half = 1L << (drop - 1);
        if (rest > half || (rest == half && (sticky || (mant & 1) != 0))) {
            mant++;
        }
        int exp = n - 1;
        if (mant == (1L << keep)) {
            mant >>>= 1;
            exp++;
        }
        if (exp > maxExp) {
            return signum < 0 ? Double.NEGATIVE_INFINITY : Double.POSITIVE_INFINITY;
        }
        // mant holds 'keep' bits with the leading one; exact in a double
        double v = (double) mant;
        int e = exp - (keep - 1);
        while (e > 0) {
            int step = e > 512 ? 512 : e;
            v *= twoPow(step);
            e -= step;
        }
        return signum < 0 ? -v : v;
    }

    private static double twoPow(int e) {
        return Double.longBitsToDouble(((long) (e + 1023)) << 52);
    }

    public float floatValue() {
        if (bitLengthMag(mag) < 64) {
            return (float) longValue();
        }
        double d = toBinary(24, 127);
        if (Double.isInfinite(d)) {
            return signum < 0 ? Float.NEGATIVE_INFINITY : Float.POSITIVE_INFINITY;
        }
        return (float) d;
    }

    public double doubleValue() {
        if (bitLengthMag(mag) < 64) {
            return (double) longValue();
        }
        return toBinary(53, 1023);
    }
}
