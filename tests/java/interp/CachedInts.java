// Int values between an int load or constant and the instruction that
// consumes them: every int arithmetic instruction with both operands loaded
// just before it, with its first operand from the stack, and with constants
// of each push form, at the int limits, division by zero and MIN_VALUE / -1
// included; one-operand instructions and long shifts by a loaded count; iinc
// between a load and its use; if<cond> forward and as a loop's backward
// branch; array loads by a loaded index and stores of a loaded value, each
// element type, null and out of bounds, with the loop going on after each
// exception; an array reference loaded just before its length, an element
// at a computed index, an iinc or a row of a two-dimensional array, null
// and out of bounds; an int field stored from a loaded int, through null;
// float and string constants after an int load, and three and four loads in
// a row, as arguments.
public class CachedInts {
    static final int[] V = {Integer.MIN_VALUE, -33, -1, 0, 1, 31, 32, Integer.MAX_VALUE};
    static final String[] OPS = {"+", "-", "*", "&", "|", "^", "<<", ">>", ">>>", "/", "%"};
    static int s;  // the first operand, read by getstatic onto the stack

    // Both operands loaded.
    static int both(int k, int a, int b) {
        switch (k) {
        case 0: return a + b;
        case 1: return a - b;
        case 2: return a * b;
        case 3: return a & b;
        case 4: return a | b;
        case 5: return a ^ b;
        case 6: return a << b;
        case 7: return a >> b;
        case 8: return a >>> b;
        case 9: return a / b;
        default: return a % b;
        }
    }

    // The first operand on the stack, the second loaded.
    static int stacked(int k, int b) {
        switch (k) {
        case 0: return s + b;
        case 1: return s - b;
        case 2: return s * b;
        case 3: return s & b;
        case 4: return s | b;
        case 5: return s ^ b;
        case 6: return s << b;
        case 7: return s >> b;
        case 8: return s >>> b;
        case 9: return s / b;
        default: return s % b;
        }
    }

    // Three operands: b op c computed with a below them, then a op that.
    static int nested(int k, int a, int b, int c) {
        switch (k) {
        case 0: return a + (b + c);
        case 1: return a - (b - c);
        case 2: return a * (b * c);
        case 9: return a / (b / c);
        default: return a % (b % c);
        }
    }

    static String call(int k, int a, int b) {
        try {
            return String.valueOf(both(k, a, b));
        } catch (ArithmeticException e) {
            return "AE";
        }
    }

    static String callStacked(int k, int a, int b) {
        s = a;
        try {
            return String.valueOf(stacked(k, b));
        } catch (ArithmeticException e) {
            return "AE";
        }
    }

    // Constants of each push form after a load, and before one.
    static String constants(int a) {
        int r1 = a + -1, r2 = a * 5, r3 = a - 100, r4 = a ^ 30000, r5 = a + 123456789;
        int r6 = 3 - a, r7 = 1000 * a, r8 = 0 - a, r9 = a / 7, r10 = a % -7;
        return r1 + " " + r2 + " " + r3 + " " + r4 + " " + r5 + " " + r6 + " " + r7 + " " + r8 + " " + r9 + " " + r10;
    }

    static String unary(int a, long l) {
        return -a + " " + (byte) a + " " + (int) (char) a + " " + (short) a + " " + (long) a * 3 + " "
            + (l << a) + " " + (l >> a) + " " + (l >>> a) + " " + (l << 3) + " " + (l >>> 40);
    }

    // iinc between the load of b and its use, in both cached forms.
    static String increments(int a, int b) {
        int x = a + b++;
        int y = b--;
        int z = a - b-- + b;
        return x + " " + y + " " + z + " " + b;
    }

    static String tests(int v) {
        String r = "";
        if (v == 0) r += "eq ";
        if (v != 0) r += "ne ";
        if (v < 0) r += "lt ";
        if (v >= 0) r += "ge ";
        if (v > 0) r += "gt ";
        if (v <= 0) r += "le ";
        return r;
    }

    // if<cond> as the backward branch: the rounds until v crosses zero.
    static String rounds(int v) {
        int n = 0, m = v;
        while (m > 0) { m >>= 1; n++; }
        int k = 0;
        m = v;
        while (m < 0) { m /= 2; k++; }
        int z = 0;
        m = v & 7;
        do { z++; m--; } while (m != 0 && m >= -1);
        return n + " " + k + " " + z;
    }

    // Array element access by a loaded index, and stores of loaded values.
    static String readAll(int i, int[] n, byte[] b, char[] c, short[] h, boolean[] z, String[] a) {
        try {
            return n[i] + " " + b[i] + " " + (int) c[i] + " " + h[i] + " " + z[i] + " " + a[i];
        } catch (NullPointerException e) {
            return "NPE";
        } catch (ArrayIndexOutOfBoundsException e) {
            return "AIOOBE";
        }
    }

    static String storeAll(int i, int v, int[] n, byte[] b, char[] c, short[] h, boolean[] z) {
        String r = "";
        try { n[i] = v; r += "n"; } catch (RuntimeException e) { r += e.getClass().getName().substring(10, 13); }
        try { b[i] = 7; r += "b"; } catch (RuntimeException e) { r += e.getClass().getName().substring(10, 13); }
        try { c[i] = 'x'; r += "c"; } catch (RuntimeException e) { r += e.getClass().getName().substring(10, 13); }
        try { h[i] = 1000; r += "h"; } catch (RuntimeException e) { r += e.getClass().getName().substring(10, 13); }
        try { z[i] = true; r += "z"; } catch (RuntimeException e) { r += e.getClass().getName().substring(10, 13); }
        try { n[3] = v; r += "3"; } catch (RuntimeException e) { r += e.getClass().getName().substring(10, 13); }
        return r;
    }

    // n, m and b are locals 1 to 3 (aload_<n>), w local 4 (aload 4).
    static String arrayRefs(int i, int[] n, int[][] m, byte[] b, int[] w) {
        String r;
        try {
            int len = n.length;
            int x = n[i + 1] + n[i - 1];
            n[i - 1] = len;
            int k = i;
            n[k++] = x;
            b[k] = 9;
            b[k--] += 2;
            int y = m[i][k];
            int sum = 0;
            for (int j = 0; j < w.length; j++)
                sum += w[j] - n[j];
            r = len + " " + x + " " + n[i - 1] + " " + n[i] + " " + k + " " + b[k + 1] + " " + y + " " + m[k].length
                + " " + sum;
        } catch (NullPointerException e) {
            r = "NPE";
        } catch (ArrayIndexOutOfBoundsException e) {
            r = "AIOOBE";
        }
        return r;
    }

    int f;

    static String fields(CachedInts o, int a) {
        try {
            o.f = a;
            o.f = o.f + 5;
            return "f " + o.f;
        } catch (NullPointerException e) {
            return "NPE";
        }
    }

    static String show(int a, float f) { return a + "/" + f; }
    static String show(int a, String t) { return a + "/" + t; }
    static String show(int a, int b, int c) { return a + "/" + b + "/" + c; }
    static long sum4(int a, int b, int c, int d) { return (long) a * 1000 + b * 100 + c * 10 + d; }

    public static void main(String[] args) {
        for (int k = 0; k < OPS.length; k++) {
            StringBuffer line = new StringBuffer(OPS[k]);
            for (int i = 0; i < V.length; i++) {
                for (int j = 0; j < V.length; j++)
                    line.append(' ').append(call(k, V[i], V[j])).append(',').append(callStacked(k, V[i], V[j]));
                System.out.println(line);
                line.setLength(0);
                line.append(OPS[k]);
            }
        }
        int[] nk = {0, 1, 2, 9, 10};
        for (int q = 0; q < nk.length; q++) {
            String r = "nested " + OPS[nk[q]];
            for (int i = 0; i < V.length; i++) {
                try {
                    r += " " + nested(nk[q], V[i], V[(i + 3) % V.length], V[(i + 5) % V.length]);
                } catch (ArithmeticException e) {
                    r += " AE";
                }
            }
            System.out.println(r);
        }
        long[] ls = {Long.MIN_VALUE, -5, 1, 0x123456789abcdefL};
        for (int i = 0; i < V.length; i++) {
            System.out.println("const " + V[i] + ": " + constants(V[i]));
            System.out.println("unary " + V[i] + ": " + unary(V[i], ls[i % ls.length]) + " | " + tests(V[i]) + "| "
                               + rounds(V[i]) + " | " + increments(V[i], V[(i + 1) % V.length]));
        }
        int[] n = {Integer.MIN_VALUE, -1, 0, Integer.MAX_VALUE};
        byte[] b = {-128, -1, 0, 127};
        char[] c = {'a', 0xffff, 0, 'z'};
        short[] h = {-32768, -1, 0, 32767};
        boolean[] z = {true, false, true, false};
        String[] a = {"w", null, "y", "z"};
        int[] idx = {0, 1, 2, 3, 4, -1, Integer.MIN_VALUE, Integer.MAX_VALUE};
        for (int i = 0; i < idx.length; i++) {
            System.out.println("read " + idx[i] + ": " + readAll(idx[i], n, b, c, h, z, a) + " | "
                               + readAll(idx[i], null, b, c, h, z, a));
            System.out.println("store " + idx[i] + ": " + storeAll(idx[i], 40 + i, n, b, c, h, z) + " "
                               + storeAll(idx[i], i, n, null, c, h, z) + " " + storeAll(idx[i], i, null, b, c, h, null));
        }
        System.out.println("after stores: " + readAll(0, n, b, c, h, z, a) + " | " + readAll(3, n, b, c, h, z, a));
        int[][] m = {{1, 2, 3, 4}, {5, 6}, {7, 8, 9}, null};
        int[] w = {100, 200, 300, 400};
        int[] at2 = {1, 2, 0, 3, Integer.MIN_VALUE};
        for (int q = 0; q < at2.length; q++) {
            int[] fresh = {10, 20, 30, 40};
            System.out.println("refs " + at2[q] + ": " + arrayRefs(at2[q], fresh, m, new byte[4], w) + " | "
                               + arrayRefs(at2[q], null, m, new byte[4], w) + " | "
                               + arrayRefs(at2[q], new int[] {1, 2, 3, 4}, null, new byte[4], w) + " | "
                               + arrayRefs(at2[q], new int[] {1, 2, 3, 4}, m, null, w) + " | "
                               + arrayRefs(at2[q], new int[] {1, 2, 3, 4}, m, new byte[4], null));
        }
        System.out.println(fields(new CachedInts(), 37) + " " + fields(null, 37));
        for (int i = 0; i < 3; i++)
            System.out.println(show(V[i], 1.5f) + " " + show(V[i], 2.0E10f) + " " + show(V[i], "str") + " "
                               + show(V[i], V[i + 1], 5) + " " + show(i, i + 1, i + 2) + " " + sum4(i, 4, i, 2));
    }
}
