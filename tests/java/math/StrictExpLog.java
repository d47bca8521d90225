// StrictMath exp, log and pow as bit patterns: special values, the
// thresholds of overflow and underflow, and random arguments.
import math.cases.StrictCases;

public class StrictExpLog {
    public static void main(String[] args) {
        double[][] sets = { StrictCases.specials(), StrictCases.random(31, -750.0, 750.0, -60, 10),
                            StrictCases.random(32, 0.0, 4.0, -1074, 1024) };
        for (int s = 0; s < sets.length; s++) {
            double[] a = sets[s];
            for (int i = 0; i < a.length; i++) {
                System.out.println("exp " + StrictCases.hex(a[i]) + " " + StrictCases.hex(StrictMath.exp(a[i])));
            }
        }
        for (int s = 0; s < sets.length; s++) {
            double[] a = sets[s];
            for (int i = 0; i < a.length; i++) {
                System.out.println("log " + StrictCases.hex(a[i]) + " " + StrictCases.hex(StrictMath.log(a[i])));
            }
        }
        double[] sp = { 0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, -2.0, 3.0, -3.0, -8.0, 1.0 / 3.0, 4.0, -4.0,
                        1e-300, 1e300, Double.MIN_VALUE, Double.MAX_VALUE, Double.POSITIVE_INFINITY,
                        Double.NEGATIVE_INFINITY, Double.NaN, 9007199254740992.0, -9007199254740991.0,
                        4294967296.0, 1e20, -1e20, 0.9999999999999999, 1.0000000000000002, 1024.0, -1075.0, 10.0 };
        for (int i = 0; i < sp.length; i++) {
            for (int j = 0; j < sp.length; j++) {
                System.out.println("pow " + StrictCases.hex(sp[i]) + " " + StrictCases.hex(sp[j]) + " "
                                   + StrictCases.hex(StrictMath.pow(sp[i], sp[j])));
            }
        }
        double[] x = StrictCases.random(33, 0.0, 10.0, -40, 40);
        double[] y = StrictCases.random(34, -40.0, 40.0, -20, 12);
        for (int i = 0; i < x.length; i++) {
            System.out.println("pow " + StrictCases.hex(x[i]) + " " + StrictCases.hex(y[i]) + " "
                               + StrictCases.hex(StrictMath.pow(x[i], y[i])));
        }
        // Negative bases with integral exponents, and bases near 1 with large exponents.
        java.util.Random r = new java.util.Random(35);
        for (int i = 0; i < 500; i++) {
            double b = -(r.nextDouble() * 20.0);
            double e = (double) (r.nextInt(200) - 100);
            System.out.println("pow " + StrictCases.hex(b) + " " + StrictCases.hex(e) + " "
                               + StrictCases.hex(StrictMath.pow(b, e)));
            double c = 1.0 + (r.nextDouble() - 0.5) * 1e-6;
            double g = (r.nextDouble() - 0.5) * 1e10;
            System.out.println("pow " + StrictCases.hex(c) + " " + StrictCases.hex(g) + " "
                               + StrictCases.hex(StrictMath.pow(c, g)));
        }
    }
}
