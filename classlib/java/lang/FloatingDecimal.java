package java.lang;

/*
 * Exact conversions between binary floating point and decimal text.
 * toJavaFormatString gives the shortest digits that read back as the
 * same value; parseDouble and parseFloat round correctly (half even).
 */
final class FloatingDecimal {
    private FloatingDecimal() {
    }

    // ---- Binary to decimal ----

    static String toJavaFormatString(double d) {
        if (d != d) {
            return "NaN";
        }
        if (d == Double.POSITIVE_INFINITY) {
            return "Infinity";
        }
        if (d == Double.NEGATIVE_INFINITY) {
            return "-Infinity";
        }
        long bits = Double.doubleToRawLongBits(d);
        boolean negative = bits < 0;
        if (d == 0) {
            return negative ? "-0.0" : "0.0";
        }
        int be = (int) ((bits >>> 52) & 0x7ff);
        long f = bits & 0x000fffffffffffffL;
        int e;
        boolean boundary;
        if (be == 0) {
            e = -1074;
            boundary = false;
        } else {
            f |= 1L << 52;
            e = be - 1075;
            boundary = (f == (1L << 52)) && be > 1;
        }
        return format(negative, f, e, boundary, false);
    }

    static String toJavaFormatString(float v) {
        if (v != v) {
            return "NaN";
        }
        if (v == Float.POSITIVE_INFINITY) {
            return "Infinity";
        }
        if (v == Float.NEGATIVE_INFINITY) {
            return "-Infinity";
        }
        int bits = Float.floatToRawIntBits(v);
        boolean negative = bits < 0;
        if (v == 0) {
            return negative ? "-0.0" : "0.0";
        }
        int be = (bits >>> 23) & 0xff;
        long f = bits & 0x007fffff;
        int e;
        boolean boundary;
        if (be == 0) {
            e = -149;
            boundary = false;
        } else {
            f |= 1L << 23;
            e = be - 150;
            boundary = (f == (1L << 23)) && be > 1;
        }
        return format(negative, f, e, boundary, true);
    }

    /*
     * The value f * 2^e has neighbours half an ulp away on each side (the
     * lower one closer when f is a power of two above the smallest
     * exponent); the shortest digit string inside that interval is made.
     */
    private static String format(boolean negative, long f, int e, boolean boundary,
                                 boolean isFloat) {
        boolean even = (f & 1) == 0;
        FDBigInt r;
        FDBigInt s;
        FDBigInt mPlus;
        FDBigInt mMinus;
        if (e >= 0) {
            FDBigInt be = FDBigInt.valueOf(1).shiftLeft(e);
            if (!boundary) {
                r = FDBigInt.valueOf(f).shiftLeft(e + 1);
                s = FDBigInt.valueOf(2);
                mPlus = be;
                mMinus = be;
            } else {
                r = FDBigInt.valueOf(f).shiftLeft(e + 2);
                s = FDBigInt.valueOf(4);
                mPlus = be.shiftLeft(1);
                mMinus = be;
            }
        } else {
            if (!boundary) {
                r = FDBigInt.valueOf(f).shiftLeft(1);
                s = FDBigInt.valueOf(1).shiftLeft(1 - e);
                mPlus = FDBigInt.valueOf(1);
                mMinus = mPlus;
            } else {
                r = FDBigInt.valueOf(f).shiftLeft(2);
                s = FDBigInt.valueOf(1).shiftLeft(2 - e);
                mPlus = FDBigInt.valueOf(2);
                mMinus = FDBigInt.valueOf(1);
            }
        }
        // Estimate k with value < 10^k, then correct it.
        int bitlen = 64 - numberOfLeadingZeros(f);
        int k = (((e + bitlen - 1) * 78913) >> 18) + 1;
        if (k >= 0) {
            s = s.mulPow10(k);
        } else {
            r = r.mulPow10(-k);
            mPlus = mPlus.mulPow10(-k);
            mMinus = mMinus.mulPow10(-k);
        }
        for (;;) {
            int c = r.add(mPlus).compareTo(s);
            if (even ? c >= 0 : c > 0) {
                s = s.mulSmall(10);
                k++;
            } else {
                break;
            }
        }
        for (;;) {
            int c = r.add(mPlus).mulSmall(10).compareTo(s);
            if (even ? c < 0 : c <= 0) {
                r = r.mulSmall(10);
                mPlus = mPlus.mulSmall(10);
                mMinus = mMinus.mulSmall(10);
                k--;
            } else {
                break;
            }
        }
        FDBigInt r0 = r;
        FDBigInt s0 = s;
        char[] digits = new char[20];
        int n = 0;
        for (;;) {
            r = r.mulSmall(10);
            mPlus = mPlus.mulSmall(10);
            mMinus = mMinus.mulSmall(10);
            int digit = 0;
            while (r.compareTo(s) >= 0) {
                r = r.sub(s);
                digit++;
            }
            int c1 = r.compareTo(mMinus);
            int c2 = r.add(mPlus).compareTo(s);
            boolean low = even ? c1 <= 0 : c1 < 0;
            boolean high = even ? c2 >= 0 : c2 > 0;
            if (!low && !high) {
                digits[n++] = (char) ('0' + digit);
                continue;
            }
            if (low && high) {
                if (r.shiftLeft(1).compareTo(s) >= 0) {
                    digit++;
                }
            } else if (high) {
                digit++;
            }
            digits[n++] = (char) ('0' + digit);
            break;
        }
        if (n == 1 && digits[0] <= '9') {
            // One digit: the two-digit decimal nearest the exact value, when
            // it reads back the same, says more (4.9E-324, not 5.0E-324).
            FDBigInt t = r0.mulSmall(100);
            int two = 0;
            while (t.compareTo(s0) >= 0 && two < 100) {
                t = t.sub(s0);
                two++;
            }
            int c = t.shiftLeft(1).compareTo(s0);
            if (c > 0 || (c == 0 && (two & 1) != 0)) {
                two++;
            }
            if (two >= 10 && two < 100 && two % 10 != 0) {
                char[] d2 = { (char) ('0' + two / 10), (char) ('0' + two % 10) };
                String text = layout(false, d2, 2, k);
                if (sameValue(text, f, e, isFloat)) {
                    return layout(negative, d2, 2, k);
                }
            }
        }
        return layout(negative, digits, n, k);
    }

    /* Whether text reads back as f * 2^e (f of a double or a float). */
    private static boolean sameValue(String text, long f, int e, boolean isFloat) {
        if (!isFloat) {
            double d = parseDouble(text);
            long bits = Double.doubleToRawLongBits(d);
            int be = (int) ((bits >>> 52) & 0x7ff);
            long m = bits & 0x000fffffffffffffL;
            return (be == 0) ? (e == -1074 && m == f) : (m | (1L << 52)) == f && be - 1075 == e;
        }
        float v = parseFloat(text);
        int bits = Float.floatToRawIntBits(v);
        int be = (bits >>> 23) & 0xff;
        long m = bits & 0x007fffff;
        return (be == 0) ? (e == -149 && m == f) : (m | (1L << 23)) == f && be - 150 == e;
    }

    private static int numberOfLeadingZeros(long v) {
        int n = 0;
        while (n < 64 && (v & 0x8000000000000000L) == 0) {
            v <<= 1;
            n++;
        }
        return n;
    }

    /* digits represent 0.d1d2... * 10^k */
    private static String layout(boolean negative, char[] digits, int n, int k) {
        StringBuffer sb = new StringBuffer(n + 8);
        if (negative) {
            sb.append('-');
        }
        if (k > -3 && k <= 7) {
            if (k <= 0) {
                sb.append("0.");
                for (int i = k; i < 0; i++) {
                    sb.append('0');
                }
                sb.append(digits, 0, n);
            } else {
                for (int i = 0; i < k; i++) {
                    sb.append((i < n) ? digits[i] : '0');
                }
                sb.append('.');
                if (n > k) {
                    sb.append(digits, k, n - k);
                } else {
                    sb.append('0');
                }
            }
        } else {
            sb.append(digits[0]).append('.');
            if (n > 1) {
                sb.append(digits, 1, n - 1);
            } else {
                sb.append('0');
            }
            sb.append('E').append(k - 1);
        }
        return sb.toString();
    }

    // ---- Decimal to binary ----

    static double parseDouble(String s) throws NumberFormatException {
        long bits = parse(s, 52, -1022, 1023, 11);
        return Double.longBitsToDouble(bits);
    }

    static float parseFloat(String s) throws NumberFormatException {
        long bits = parse(s, 23, -126, 127, 8);
        return Float.intBitsToFloat((int) bits);
    }

    /* Decimal exponents beyond this make every nonzero value overflow. */
    private static final int MAX_DECIMAL_EXPONENT = 400;

    private static long parse(String in, int fracBits, int minExp, int maxExp, int expBits)
            throws NumberFormatException {
        String s = in.trim();
        int len = s.length();
        int i = 0;
        boolean negative = false;
        if (i < len && (s.charAt(i) == '+' || s.charAt(i) == '-')) {
            negative = s.charAt(i) == '-';
            i++;
        }
        long signBit = negative ? (1L << (fracBits + expBits)) : 0;
        long infBits = ((1L << expBits) - 1) << fracBits;
        if (s.startsWith("NaN", i) && i + 3 == len) {
            return infBits | (1L << (fracBits - 1));
        }
        if (s.startsWith("Infinity", i) && i + 8 == len) {
            return signBit | infBits;
        }
        FDBigInt mant = FDBigInt.valueOf(0);
        int digits = 0;
        int dropped = 0;
        int fractionDigits = 0;
        boolean sawDigit = false;
        boolean sawPoint = false;
        boolean nonzeroDropped = false;
        for (; i < len; i++) {
            char c = s.charAt(i);
            if (c >= '0' && c <= '9') {
                sawDigit = true;
                if (sawPoint) {
                    fractionDigits++;
                }
                if (digits < 800) {
                    if (digits > 0 || c != '0') {
                        mant = mant.mulAddSmall(10, c - '0');
                        digits++;
                    }
                } else {
                    // further digits only decide the rounding direction
                    dropped++;
                    if (c != '0') {
                        nonzeroDropped = true;
                    }
                }
            } else if (c == '.' && !sawPoint) {
                sawPoint = true;
            } else {
                break;
            }
        }
        if (!sawDigit) {
            throw new NumberFormatException("For input string: \"" + in + "\"");
        }
        long exp = 0;
        if (i < len && (s.charAt(i) == 'e' || s.charAt(i) == 'E')) {
            i++;
            boolean expNeg = false;
            if (i < len && (s.charAt(i) == '+' || s.charAt(i) == '-')) {
                expNeg = s.charAt(i) == '-';
                i++;
            }
            int start = i;
            while (i < len && s.charAt(i) >= '0' && s.charAt(i) <= '9') {
                if (exp < 100000) {
                    exp = exp * 10 + (s.charAt(i) - '0');
                }
                i++;
            }
            if (i == start) {
                throw new NumberFormatException("For input string: \"" + in + "\"");
            }
            if (expNeg) {
                exp = -exp;
            }
        }
        if (i < len && (s.charAt(i) == 'f' || s.charAt(i) == 'F' || s.charAt(i) == 'd'
                        || s.charAt(i) == 'D')) {
            i++;
        }
        if (i != len) {
            throw new NumberFormatException("For input string: \"" + in + "\"");
        }
        if (mant.isZero()) {
            return signBit;
        }
        // value = mant * 10^dexp (plus a sticky bit for dropped digits)
        long dexp = exp - fractionDigits + dropped;
        if (dexp + digits > MAX_DECIMAL_EXPONENT) {
            return signBit | infBits;
        }
        if (dexp + digits < -MAX_DECIMAL_EXPONENT - 20) {
            return signBit;
        }
        FDBigInt num;
        FDBigInt den;
        if (dexp >= 0) {
            num = mant.mulPow10((int) dexp);
            den = FDBigInt.valueOf(1);
        } else {
            num = mant;
            den = FDBigInt.valueOf(1).mulPow10((int) -dexp);
        }
        return signBit | toBits(num, den, nonzeroDropped, fracBits, minExp, maxExp, expBits);
    }

    /* The correctly rounded bits of num / den (both positive). */
    private static long toBits(FDBigInt num, FDBigInt den, boolean sticky, int fracBits,
                               int minExp, int maxExp, int expBits) {
        // Scale so that the quotient has 62 or 63 bits.
        int shift = 62 - (num.bitLength() - den.bitLength());
        if (shift > 0) {
            num = num.shiftLeft(shift);
        } else if (shift < 0) {
            den = den.shiftLeft(-shift);
        }
        long q = 0;
        FDBigInt d = den.shiftLeft(62);
        for (int b = 62; b >= 0; b--) {
            q <<= 1;
            if (num.compareTo(d) >= 0) {
                num = num.sub(d);
                q |= 1;
            }
            d = d.shiftRight1();
        }
        if (!num.isZero()) {
            sticky = true;
        }
        // value = q * 2^-shift
        int p = 63 - numberOfLeadingZeros(q);
        int ue = p - shift;
        if (ue > maxExp) {
            return ((1L << expBits) - 1) << fracBits;
        }
        int keep = (ue >= minExp) ? fracBits + 1 : fracBits + 1 - (minExp - ue);
        if (keep < 0) {
            return 0;
        }
        int drop = p + 1 - keep;
        long m;
        boolean roundUp;
        if (drop <= 0) {
            m = q << -drop;
            roundUp = false;
        } else if (drop > 63) {
            m = 0;
            roundUp = false;
        } else {
            m = q >>> drop;
            long rem = q & ((1L << drop) - 1);
            long half = 1L << (drop - 1);
            roundUp = rem > half || (rem == half && (sticky || (m & 1) != 0));
        }
        if (roundUp) {
            m++;
        }
        if (ue >= minExp) {
            if (m == (1L << (fracBits + 1))) {
                m >>>= 1;
                ue++;
                if (ue > maxExp) {
                    return ((1L << expBits) - 1) << fracBits;
                }
            }
            long biased = ue - minExp + 1;
            return (biased << fracBits) | (m & ((1L << fracBits) - 1));
        }
        // Subnormal; rounding up to 2^fracBits gives the smallest normal.
        return m;
    }
}
