package java.lang;

/*
 * A small unsigned big integer for exact decimal conversions of floats
 * and doubles. Immutable; 32-bit limbs, least significant first.
 */
final class FDBigInt {
    private final int[] mag;
    private final int len;

    private FDBigInt(int[] mag, int len) {
        while (len > 0 && mag[len - 1] == 0) {
            len--;
        }
        this.mag = mag;
        this.len = len;
    }

    static FDBigInt valueOf(long v) {
        int[] m = { (int) v, (int) (v >>> 32) };
        return new FDBigInt(m, 2);
    }

    boolean isZero() {
        return len == 0;
    }

    int bitLength() {
        if (len == 0) {
            return 0;
        }
        int top = mag[len - 1];
        int bits = 32;
        while ((top & 0x80000000) == 0) {
            top <<= 1;
            bits--;
        }
        return (len - 1) * 32 + bits;
    }

    FDBigInt shiftLeft(int n) {
        if (len == 0 || n == 0) {
            return this;
        }
        int words = n >>> 5;
        int bits = n & 31;
        int[] r = new int[len + words + 1];
        for (int i = 0; i < len; i++) {
            long v = (mag[i] & 0xffffffffL) << bits;
            r[i + words] |= (int) v;
            r[i + words + 1] |= (int) (v >>> 32);
        }
        return new FDBigInt(r, r.length);
    }

    FDBigInt shiftRight1() {
        int[] r = new int[len];
        for (int i = 0; i < len; i++) {
            int hi = (i + 1 < len) ? mag[i + 1] : 0;
            r[i] = (mag[i] >>> 1) | (hi << 31);
        }
        return new FDBigInt(r, len);
    }

    FDBigInt mulSmall(int m) {
        long mm = m & 0xffffffffL;
        int[] r = new int[len + 1];
        long carry = 0;
        for (int i = 0; i < len; i++) {
            long v = (mag[i] & 0xffffffffL) * mm + carry;
            r[i] = (int) v;
            carry = v >>> 32;
        }
        r[len] = (int) carry;
        return new FDBigInt(r, len + 1);
    }

    FDBigInt mulPow10(int k) {
        FDBigInt r = this;
        while (k >= 9) {
            r = r.mulSmall(1000000000);
            k -= 9;
        }
        int p = 1;
        while (k-- > 0) {
            p *= 10;
        }
        return (p == 1) ? r : r.mulSmall(p);
    }

    /* this * 10 + digit */
    FDBigInt mulAddSmall(int m, int add) {
        long mm = m & 0xffffffffL;
        int[] r = new int[len + 1];
        long carry = add & 0xffffffffL;
        for (int i = 0; i < len; i++) {
            long v = (mag[i] & 0xffffffffL) * mm + carry;
            r[i] = (int) v;
            carry = v >>> 32;
        }
        r[len] = (int) carry;
        return new FDBigInt(r, len + 1);
    }

    FDBigInt add(FDBigInt o) {
        int n = Math.max(len, o.len) + 1;
        int[] r = new int[n];
        long carry = 0;
        for (int i = 0; i < n; i++) {
            long a = (i < len) ? (mag[i] & 0xffffffffL) : 0;
            long b = (i < o.len) ? (o.mag[i] & 0xffffffffL) : 0;
            long v = a + b + carry;
            r[i] = (int) v;
            carry = v >>> 32;
        }
        return new FDBigInt(r, n);
    }

    /* this - o, where this >= o */
    FDBigInt sub(FDBigInt o) {
        int[] r = new int[len];
        long borrow = 0;
        for (int i = 0; i < len; i++) {
            long a = mag[i] & 0xffffffffL;
            long b = (i < o.len) ? (o.mag[i] & 0xffffffffL) : 0;
            long v = a - b - borrow;
            r[i] = (int) v;
            borrow = (v < 0) ? 1 : 0;
        }
        return new FDBigInt(r, len);
    }

    int compareTo(FDBigInt o) {
        if (len != o.len) {
            return (len < o.len) ? -1 : 1;
        }
        for (int i = len - 1; i >= 0; i--) {
            int a = mag[i];
            int b = o.mag[i];
            if (a != b) {
                return ((a ^ 0x80000000) < (b ^ 0x80000000)) ? -1 : 1;
            }
        }
        return 0;
    }
}
