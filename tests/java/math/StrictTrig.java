// StrictMath sin, cos and tan as bit patterns: special values, the
// boundaries of the reduction's cases, huge arguments and random ones.
import math.cases.StrictCases;

public class StrictTrig {
    static double call(int f, double x) {
        switch (f) {
        case 0:
            return StrictMath.sin(x);
        case 1:
            return StrictMath.cos(x);
        default:
            return StrictMath.tan(x);
        }
    }

    public static void main(String[] args) {
        String[] names = { "sin", "cos", "tan" };
        double[][] sets = { StrictCases.specials(), StrictCases.random(11, -10.0, 10.0, -40, 90),
                            StrictCases.random(12, -1e6, 1e6, 90, 1024) };
        for (int f = 0; f < names.length; f++) {
            for (int s = 0; s < sets.length; s++) {
                double[] a = sets[s];
                for (int i = 0; i < a.length; i++) {
                    System.out.println(names[f] + " " + StrictCases.hex(a[i]) + " " + StrictCases.hex(call(f, a[i])));
                }
            }
        }
    }
}
