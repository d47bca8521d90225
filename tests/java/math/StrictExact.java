// StrictMath floor, ceil, rint, sqrt and IEEEremainder as bit patterns, and
// the % operator on doubles and floats: special values, ties and random
// arguments.
import math.cases.StrictCases;

public class StrictExact {
    static double call(int f, double x) {
        switch (f) {
        case 0:
            return StrictMath.floor(x);
        case 1:
            return StrictMath.ceil(x);
        case 2:
            return StrictMath.rint(x);
        default:
            return StrictMath.sqrt(x);
        }
    }

    public static void main(String[] args) {
        String[] names = { "floor", "ceil", "rint", "sqrt" };
        double[][] sets = { StrictCases.specials(), StrictCases.random(41, -100.0, 100.0, -1074, 60),
                            StrictCases.random(42, 0.0, 1e6, 0, 1024) };
        for (int f = 0; f < names.length; f++) {
            for (int s = 0; s < sets.length; s++) {
                double[] a = sets[s];
                for (int i = 0; i < a.length; i++) {
                    System.out.println(names[f] + " " + StrictCases.hex(a[i]) + " " + StrictCases.hex(call(f, a[i])));
                }
            }
        }
        double[] sp = { 0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 3.0, 5.0, 5.5, -5.5, 7.0, 0.1, 1e-300, 1e300,
                        Double.MIN_VALUE, bits(0x000fffffffffffffL), Double.MAX_VALUE, Double.POSITIVE_INFINITY,
                        Double.NEGATIVE_INFINITY, Double.NaN, 1e22, 3.0e-310 };
        for (int i = 0; i < sp.length; i++) {
            for (int j = 0; j < sp.length; j++) {
                System.out.println("rem " + StrictCases.hex(sp[i]) + " " + StrictCases.hex(sp[j]) + " "
                                   + StrictCases.hex(StrictMath.IEEEremainder(sp[i], sp[j])) + " "
                                   + StrictCases.hex(sp[i] % sp[j]));
            }
        }
        double[] x = StrictCases.random(43, -1e4, 1e4, -1074, 1024);
        double[] y = StrictCases.random(44, -10.0, 10.0, -1074, 1024);
        for (int i = 0; i < x.length; i++) {
            System.out.println("rem " + StrictCases.hex(x[i]) + " " + StrictCases.hex(y[i]) + " "
                               + StrictCases.hex(StrictMath.IEEEremainder(x[i], y[i])) + " "
                               + StrictCases.hex(x[i] % y[i]));
            float fx = (float) x[i];
            float fy = (float) y[i];
            System.out.println("frem " + Integer.toHexString(Float.floatToIntBits(fx % fy)));
        }
        System.out.println(StrictCases.hex(Math.sqrt(2.0)) + " " + StrictCases.hex(Math.floor(-0.5)) + " "
                           + StrictCases.hex(Math.ceil(-0.5)) + " " + StrictCases.hex(Math.rint(2.5)));
    }

    static double bits(long b) {
        return Double.longBitsToDouble(b);
    }
}
