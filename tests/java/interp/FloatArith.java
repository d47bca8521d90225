// Float and double arithmetic at the edges: NaN, signed zeros, infinities,
// the smallest and largest values, comparisons with both NaN conventions,
// conversions in every direction, and the remainder operators.
// Results are printed as bit patterns so that rounding shows exactly.
public class FloatArith {
    static final double[] D = { 0.0, -0.0, 1.0, -1.0, 0.5, 3.0, -2.5, 1e308, -1e308, Double.MAX_VALUE,
                                Double.MIN_VALUE, 2.2250738585072014E-308, Double.NaN,
                                Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY };
    static final float[] F = { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.0f, -2.5f, 1e38f, -1e38f, Float.MAX_VALUE,
                               Float.MIN_VALUE, 1.17549435E-38f, Float.NaN,
                               Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY };

    static String bits(double d) {
        return Long.toHexString(Double.doubleToLongBits(d));
    }

    static String bits(float f) {
        return Integer.toHexString(Float.floatToIntBits(f));
    }

    static String cmp(double a, double b) {
        return (a < b ? "<" : "") + (a <= b ? "<=" : "") + (a > b ? ">" : "") + (a >= b ? ">=" : "")
            + (a == b ? "==" : "") + (a != b ? "!=" : "") + (!(a < b) ? " !<" : "") + (!(a > b) ? " !>" : "");
    }

    static String cmp(float a, float b) {
        return (a < b ? "<" : "") + (a <= b ? "<=" : "") + (a > b ? ">" : "") + (a >= b ? ">=" : "")
            + (a == b ? "==" : "") + (a != b ? "!=" : "") + (!(a < b) ? " !<" : "") + (!(a > b) ? " !>" : "");
    }

    public static void main(String[] args) {
        for (int i = 0; i < D.length; i++) {
            for (int j = 0; j < D.length; j++) {
                double a = D[i], b = D[j];
                System.out.println("d " + i + "," + j + ": " + bits(a + b) + " " + bits(a - b) + " " + bits(a * b)
                    + " " + bits(a / b) + " " + bits(a % b) + " " + cmp(a, b));
            }
        }
        for (int i = 0; i < F.length; i++) {
            for (int j = 0; j < F.length; j++) {
                float a = F[i], b = F[j];
                System.out.println("f " + i + "," + j + ": " + bits(a + b) + " " + bits(a - b) + " " + bits(a * b)
                    + " " + bits(a / b) + " " + bits(a % b) + " " + cmp(a, b));
            }
        }
        for (int i = 0; i < D.length; i++) {
            double d = D[i];
            System.out.println("conv d " + i + ": neg " + bits(-d) + " i " + (int) d + " l " + (long) d
                + " f " + bits((float) d) + " back " + bits((double) (float) d));
        }
        for (int i = 0; i < F.length; i++) {
            float f = F[i];
            System.out.println("conv f " + i + ": neg " + bits(-f) + " i " + (int) f + " l " + (long) f
                + " d " + bits((double) f));
        }
        int[] ints = { 0, 1, -1, 16777216, 16777217, 16777219, -16777217, Integer.MAX_VALUE, Integer.MIN_VALUE };
        for (int i = 0; i < ints.length; i++)
            System.out.println("from int " + ints[i] + ": f " + bits((float) ints[i]) + " d " + bits((double) ints[i]));
        long[] longs = { 0L, 9007199254740993L, -9007199254740993L, 4611686018427387904L + 1, Long.MAX_VALUE,
                         Long.MIN_VALUE, 16777217L, 2147483648L };
        for (int i = 0; i < longs.length; i++)
            System.out.println("from long " + longs[i] + ": f " + bits((float) longs[i]) + " d "
                + bits((double) longs[i]));
        // Saturating conversions just inside and outside the integer ranges.
        double[] edges = { 2147483647.4, 2147483647.5, 2147483648.0, -2147483648.9, -2147483649.0,
                           9.223372036854775E18, 9.223372036854776E18, -9.223372036854776E18, -9.3e18, 0.9999, -0.9999 };
        for (int i = 0; i < edges.length; i++)
            System.out.println("edge " + i + ": i " + (int) edges[i] + " l " + (long) edges[i] + " fi "
                + (int) (float) edges[i] + " fl " + (long) (float) edges[i]);
        // Remainders: the result has the sign of the dividend.
        double[][] rem = { { 5.5, 2.0 }, { -5.5, 2.0 }, { 5.5, -2.0 }, { -5.5, -2.0 }, { 1.0, 0.0 }, { 0.0, 1.0 },
                           { -0.0, 1.0 }, { Double.POSITIVE_INFINITY, 1.0 }, { 1.0, Double.POSITIVE_INFINITY },
                           { Double.NaN, 1.0 }, { 1e300, 3.0 }, { Double.MIN_VALUE, 1.0 }, { 1.0, Double.MIN_VALUE },
                           { 7.0, 7.0 }, { -7.0, 3.5 }, { 0.3, 0.1 } };
        for (int i = 0; i < rem.length; i++) {
            double a = rem[i][0], b = rem[i][1];
            System.out.println("drem " + i + ": " + bits(a % b) + " frem " + bits((float) a % (float) b));
        }
        // Float arithmetic rounds to float at every step.
        float x = 16777216f;
        float y = x + 1f;
        float z = (x + 1f) + 1f;
        System.out.println("float steps " + bits(y) + " " + bits(z) + " " + bits(0.1f + 0.2f) + " " + bits(0.1 + 0.2)
            + " " + bits(1f / 3f) + " " + bits(1.0 / 3.0));
        // Gradual underflow and overflow.
        System.out.println("underflow " + bits(Double.MIN_VALUE / 2) + " " + bits(Float.MIN_VALUE / 2f) + " "
            + bits(2.2250738585072014E-308 / 4) + " " + bits(Double.MAX_VALUE * 2) + " " + bits(Float.MAX_VALUE * 2f)
            + " " + bits(-Double.MAX_VALUE * 2));
        System.out.println("zero signs " + bits(0.0 * -1.0) + " " + bits(-0.0 + 0.0) + " " + bits(-0.0 - 0.0) + " "
            + bits(1.0 / Double.NEGATIVE_INFINITY) + " " + (1 / -0.0f) + " " + (1 / 0.0f));
        System.out.println("nan " + (Double.NaN == Double.NaN) + " " + Double.isNaN(0.0 / 0.0) + " "
            + Double.isNaN(Double.POSITIVE_INFINITY - Double.POSITIVE_INFINITY) + " "
            + Float.isNaN(Float.POSITIVE_INFINITY * 0f) + " " + Math.max(-0.0, 0.0) + " " + Math.min(-0.0, 0.0));
    }
}
