// StrictMath asin, acos, atan and atan2 as bit patterns: special values,
// the boundaries of the approximations' intervals and random arguments.
import math.cases.StrictCases;

public class StrictInverse {
    static double call(int f, double x) {
        switch (f) {
        case 0:
            return StrictMath.asin(x);
        case 1:
            return StrictMath.acos(x);
        default:
            return StrictMath.atan(x);
        }
    }

    public static void main(String[] args) {
        String[] names = { "asin", "acos", "atan" };
        double[][] sets = { StrictCases.specials(), StrictCases.random(21, -1.0, 1.0, -60, 1),
                            StrictCases.random(22, -3.0, 3.0, -30, 80) };
        for (int f = 0; f < names.length; f++) {
            for (int s = 0; s < sets.length; s++) {
                double[] a = sets[s];
                for (int i = 0; i < a.length; i++) {
                    System.out.println(names[f] + " " + StrictCases.hex(a[i]) + " " + StrictCases.hex(call(f, a[i])));
                }
            }
        }
        double[] sp = { 0.0, -0.0, 1.0, -1.0, 0.5, -2.0, 1e-300, -1e300, Double.MIN_VALUE, Double.MAX_VALUE,
                        Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN, 3.0, 1e20, -1e-20 };
        for (int i = 0; i < sp.length; i++) {
            for (int j = 0; j < sp.length; j++) {
                System.out.println("atan2 " + StrictCases.hex(sp[i]) + " " + StrictCases.hex(sp[j]) + " "
                                   + StrictCases.hex(StrictMath.atan2(sp[i], sp[j])));
            }
        }
        double[] y = StrictCases.random(23, -5.0, 5.0, -70, 70);
        double[] x = StrictCases.random(24, -5.0, 5.0, -70, 70);
        for (int i = 0; i < y.length; i++) {
            System.out.println("atan2 " + StrictCases.hex(y[i]) + " " + StrictCases.hex(x[i]) + " "
                               + StrictCases.hex(StrictMath.atan2(y[i], x[i])));
        }
    }
}
