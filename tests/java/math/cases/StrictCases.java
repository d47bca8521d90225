package math.cases;

import java.util.Random;

/*
 * Arguments for the strict maths tables: special values, boundaries of the
 * algorithms' cases, and random arguments drawn three ways (arbitrary bit
 * patterns, uniform over a range, and random magnitudes), all from a fixed
 * seed so that every run sees the same list. Results print as bit patterns;
 * every NaN prints as NaN.
 */
public final class StrictCases {
    public static final int RANDOM = 1000;

    private StrictCases() {
    }

    public static double bits(long b) {
        return Double.longBitsToDouble(b);
    }

    public static String hex(double d) {
        if (d != d) {
            return "NaN";
        }
        String s = Long.toHexString(Double.doubleToRawLongBits(d));
        while (s.length() < 16) {
            s = "0" + s;
        }
        return s;
    }

    // The neighbours of d (one unit in the last place either side) and d.
    private static void around(double[] out, int at, double d) {
        long b = Double.doubleToRawLongBits(d);
        out[at] = bits(b - 1);
        out[at + 1] = d;
        out[at + 2] = bits(b + 1);
    }

    private static final double[] SPECIAL = {
        0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 3.0, -3.0, 10.0, -10.0,
        Double.MIN_VALUE, -Double.MIN_VALUE, bits(0x000fffffffffffffL), bits(0x800fffffffffffffL),
        bits(0x0010000000000000L), bits(0x8010000000000000L), bits(0x0000000100000000L),
        Double.MAX_VALUE, -Double.MAX_VALUE, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY,
        Double.NaN, bits(0x7ff0000000000001L), bits(0xfff8000000000000L),
        1e-300, -1e-300, 1e-30, -1e-30, 1e-20, 1e-10, 1e-5, 0.1, 0.25, 0.75, 1.5, 2.5, 3.5, -1.5, -2.5,
        0.49999999999999994, -0.49999999999999994, 4503599627370496.0, 4503599627370497.0,
        -4503599627370496.0, 9007199254740991.0, 9007199254740992.0, 1e15 + 0.5, -1e15 - 0.5,
        1e22, -1e22, 1e300, -1e300, 1e100, 1e200, 123456789.0, 1048576.5, 1073741824.25,
        709.782712893384, 709.7827128933841, -745.1332191019411, -745.1332191019412, 710.0, -746.0,
        0.34657359027997264, 1.0397207708399179, 3.725290298461914e-9, 0.6931471805599453, 2.718281828459045,
        0.4375, 0.6875, 1.1875, 2.4375, 0.975, 0.9999999999999999, 1.0000000000000002, -0.9999999999999999,
        -1.0000000000000002, 0.3, 0.78125, 0.6744, 7.450580596923828e-9, 1.4901161193847656e-8,
        Math.PI, -Math.PI, Math.E, 1.0 / 3.0,
    };

    /* Special values, then points around pi/4, 3pi/4 and n*pi/2 (n = 1 .. 40) and a few huge multiples. */
    public static double[] specials() {
        double[] out = new double[SPECIAL.length + 3 * (4 + 2 * 40 + 8)];
        System.arraycopy(SPECIAL, 0, out, 0, SPECIAL.length);
        int at = SPECIAL.length;
        double[] marks = { bits(0x3FE921FB54442D18L), -bits(0x3FE921FB54442D18L),
                           bits(0x4002D97C7F3321D2L), -bits(0x4002D97C7F3321D2L) };
        for (int i = 0; i < marks.length; i++, at += 3) {
            around(out, at, marks[i]);
        }
        for (int n = 1; n <= 40; n++) {
            around(out, at, n * (Math.PI / 2));
            at += 3;
            around(out, at, -n * (Math.PI / 2));
            at += 3;
        }
        double[] large = { 823549.6603087559 * 2, 1.0e6 * Math.PI, 6.0e9, 1.0e18 * Math.PI,
                           Math.PI * 1048576.0 * 0.5, bits(0x7FE8000000000000L), 5.3e-308 * 3, 12345678.9 };
        for (int i = 0; i < large.length; i++, at += 3) {
            around(out, at, large[i]);
        }
        return out;
    }

    /*
     * RANDOM arguments: a third arbitrary bit patterns, a third uniform in
     * [lo, hi), a third of random sign and a magnitude 2^e with e uniform in
     * [emin, emax).
     */
    public static double[] random(long seed, double lo, double hi, int emin, int emax) {
        Random r = new Random(seed);
        double[] out = new double[RANDOM];
        for (int i = 0; i < RANDOM; i++) {
            switch (i % 3) {
            case 0:
                out[i] = bits(r.nextLong());
                break;
            case 1:
                out[i] = lo + (hi - lo) * r.nextDouble();
                break;
            default:
                double m = (1.0 + r.nextDouble()) * pow2(emin + r.nextInt(emax - emin));
                out[i] = r.nextBoolean() ? m : -m;
                break;
            }
        }
        return out;
    }

    // 2^e exactly, for e within the normal and subnormal range.
    public static double pow2(int e) {
        if (e < -1022) {
            return bits(1L << (e + 1074));
        }
        return bits((long) (e + 1023) << 52);
    }
}
