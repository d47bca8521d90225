// Integer and long arithmetic at the edges: overflow wrap-around, division
// and remainder signs, narrowing and widening conversions, comparisons of
// extreme values, iinc with small and wide increments, and locals beyond
// index 255 (wide loads and stores).
public class IntArith {
    static final int[] INTS = { Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -65536, -129, -128, -1, 0, 1,
                                 127, 128, 255, 32767, 65535, Integer.MAX_VALUE - 1, Integer.MAX_VALUE };
    static final long[] LONGS = { Long.MIN_VALUE, Long.MIN_VALUE + 1, -4294967296L, -2147483649L, -1L, 0L,
                                   1L, 2147483647L, 2147483648L, 4294967295L, Long.MAX_VALUE - 1, Long.MAX_VALUE };

    static String intOps(int a, int b) {
        String s = "add " + (a + b) + " sub " + (a - b) + " mul " + (a * b)
            + " and " + (a & b) + " or " + (a | b) + " xor " + (a ^ b);
        if (b == 0) {
            s += " div/rem by zero";
        } else {
            s += " div " + (a / b) + " rem " + (a % b);
        }
        s += " cmp " + (a < b ? "lt" : a > b ? "gt" : "eq") + (a <= b ? " le" : "") + (a >= b ? " ge" : "")
            + (a != b ? " ne" : "");
        return s;
    }

    static String longOps(long a, long b) {
        String s = "add " + (a + b) + " sub " + (a - b) + " mul " + (a * b)
            + " and " + (a & b) + " or " + (a | b) + " xor " + (a ^ b);
        if (b == 0) {
            s += " div/rem by zero";
        } else {
            s += " div " + (a / b) + " rem " + (a % b);
        }
        s += " cmp " + (a < b ? "lt" : a > b ? "gt" : "eq") + (a <= b ? " le" : "") + (a >= b ? " ge" : "")
            + (a != b ? " ne" : "");
        return s;
    }

    static void unary() {
        for (int i = 0; i < INTS.length; i++) {
            int v = INTS[i];
            System.out.println("int " + v + ": neg " + (-v) + " not " + (~v) + " b " + (byte) v + " s " + (short) v
                + " c " + (int) (char) v + " l " + (long) v + " sign " + (v < 0 ? -1 : v == 0 ? 0 : 1)
                + " eq0 " + (v == 0) + " gt0 " + (v > 0) + " le0 " + (v <= 0));
        }
        for (int i = 0; i < LONGS.length; i++) {
            long v = LONGS[i];
            System.out.println("long " + v + ": neg " + (-v) + " not " + (~v) + " i " + (int) v + " b " + (byte) v
                + " c " + (int) (char) v + " hi " + (int) (v >>> 32) + " hex " + Long.toHexString(v));
        }
    }

    static void increments() {
        int i = 0;
        int[] steps = new int[8];
        i += 1;      steps[0] = i;
        i += 127;    steps[1] = i;
        i -= 128;    steps[2] = i;
        i += 128;    steps[3] = i;   // wide iinc
        i -= 129;    steps[4] = i;
        i += 32767;  steps[5] = i;
        i -= 32768;  steps[6] = i;
        i += 100000; steps[7] = i;   // beyond iinc: iadd
        for (int k = 0; k < steps.length; k++)
            System.out.print(steps[k] + " ");
        System.out.println();
        int m = Integer.MAX_VALUE;
        m++;
        int n = Integer.MIN_VALUE;
        n--;
        long lm = Long.MAX_VALUE;
        lm++;
        long ln = Long.MIN_VALUE;
        ln--;
        System.out.println("wrap " + m + " " + n + " " + lm + " " + ln);
        char c = 65535;
        c++;
        byte b = 127;
        b++;
        short sh = -32768;
        sh--;
        System.out.println("narrow wrap " + (int) c + " " + b + " " + sh);
        char d = 'A';
        d += 2;
        System.out.println("char " + d + " " + (d + 1) + " " + (char) (d + 1));
    }

    // Enough locals that the later ones need wide loads, stores and iinc.
    static long manyLocals(long seed) {
        long a0 = seed, a1 = a0 + 1, a2 = a1 * 3, a3 = a2 - 7, a4 = a3 ^ a0, a5 = a4 + a2, a6 = a5 * 5, a7 = a6 - a1;
        long a8 = a7 + 1, a9 = a8 * 3, a10 = a9 - 7, a11 = a10 ^ a8, a12 = a11 + a10, a13 = a12 * 5, a14 = a13 - a9;
        long a15 = a14 + 1, a16 = a15 * 3, a17 = a16 - 7, a18 = a17 ^ a15, a19 = a18 + a17, a20 = a19 * 5;
        long a21 = a20 - a16, a22 = a21 + 1, a23 = a22 * 3, a24 = a23 - 7, a25 = a24 ^ a22, a26 = a25 + a24;
        long a27 = a26 * 5, a28 = a27 - a23, a29 = a28 + 1, a30 = a29 * 3, a31 = a30 - 7, a32 = a31 ^ a29;
        long a33 = a32 + a31, a34 = a33 * 5, a35 = a34 - a30, a36 = a35 + 1, a37 = a36 * 3, a38 = a37 - 7;
        long a39 = a38 ^ a36, a40 = a39 + a38, a41 = a40 * 5, a42 = a41 - a37, a43 = a42 + 1, a44 = a43 * 3;
        long a45 = a44 - 7, a46 = a45 ^ a43, a47 = a46 + a45, a48 = a47 * 5, a49 = a48 - a44, a50 = a49 + 1;
        long a51 = a50 * 3, a52 = a51 - 7, a53 = a52 ^ a50, a54 = a53 + a52, a55 = a54 * 5, a56 = a55 - a51;
        long a57 = a56 + 1, a58 = a57 * 3, a59 = a58 - 7, a60 = a59 ^ a57, a61 = a60 + a59, a62 = a61 * 5;
        long a63 = a62 - a58, a64 = a63 + 1, a65 = a64 * 3, a66 = a65 - 7, a67 = a66 ^ a64, a68 = a67 + a66;
        long a69 = a68 * 5, a70 = a69 - a65, a71 = a70 + 1, a72 = a71 * 3, a73 = a72 - 7, a74 = a73 ^ a71;
        long a75 = a74 + a73, a76 = a75 * 5, a77 = a76 - a72, a78 = a77 + 1, a79 = a78 * 3, a80 = a79 - 7;
        long a81 = a80 ^ a78, a82 = a81 + a80, a83 = a82 * 5, a84 = a83 - a79, a85 = a84 + 1, a86 = a85 * 3;
        long a87 = a86 - 7, a88 = a87 ^ a85, a89 = a88 + a87, a90 = a89 * 5, a91 = a90 - a86, a92 = a91 + 1;
        long a93 = a92 * 3, a94 = a93 - 7, a95 = a94 ^ a92, a96 = a95 + a94, a97 = a96 * 5, a98 = a97 - a93;
        long a99 = a98 + 1, a100 = a99 * 3, a101 = a100 - 7, a102 = a101 ^ a99, a103 = a102 + a101;
        long a104 = a103 * 5, a105 = a104 - a100, a106 = a105 + 1, a107 = a106 * 3, a108 = a107 - 7;
        long a109 = a108 ^ a106, a110 = a109 + a108, a111 = a110 * 5, a112 = a111 - a107, a113 = a112 + 1;
        long a114 = a113 * 3, a115 = a114 - 7, a116 = a115 ^ a113, a117 = a116 + a115, a118 = a117 * 5;
        long a119 = a118 - a114, a120 = a119 + 1, a121 = a120 * 3, a122 = a121 - 7, a123 = a122 ^ a120;
        long a124 = a123 + a122, a125 = a124 * 5, a126 = a125 - a121, a127 = a126 + 1, a128 = a127 * 3;
        long a129 = a128 - 7, a130 = a129 ^ a127;
        int w = (int) a130;   // local index above 255
        w += 1000;            // wide iinc
        w -= 7;
        double dw = w;        // wide dstore/dload
        float fw = w;
        Object ow = "x";      // wide astore/aload
        return a0 + a64 + a100 + a127 + a128 + a129 + a130 + w + (long) dw + (long) fw + ow.hashCode();
    }

    public static void main(String[] args) {
        for (int i = 0; i < INTS.length; i++)
            for (int j = 0; j < INTS.length; j += 2)
                System.out.println(INTS[i] + " " + INTS[j] + ": " + intOps(INTS[i], INTS[j]));
        for (int i = 0; i < LONGS.length; i++)
            for (int j = 0; j < LONGS.length; j += 3)
                System.out.println(LONGS[i] + "L " + LONGS[j] + "L: " + longOps(LONGS[i], LONGS[j]));
        unary();
        increments();
        System.out.println("many locals " + manyLocals(3) + " " + manyLocals(-123456789));
        // Mixed int and long operands widen before the operation.
        int big = Integer.MAX_VALUE;
        long widened = big + 1L;
        long notWidened = big + 1;
        System.out.println("widen " + widened + " " + notWidened + " " + (big * 2L) + " " + (long) (big * 2));
        System.out.println("abs " + Math.abs(Integer.MIN_VALUE) + " " + Math.abs(Long.MIN_VALUE) + " "
            + Math.abs(-5) + " " + Math.max(-0, 0) + " " + Math.min(Integer.MIN_VALUE, Integer.MAX_VALUE));
    }
}
