// Floating-point to integer conversions saturate and map NaN to 0;
// comparisons with NaN are false; -0.0 equals 0.0.
public class FloatConversions {
    public static void main(String[] args) {
        double[] d = { 0.0, -0.0, 1.5, -1.5, 2147483647.0, 2147483648.0, -2147483649.0,
                       1e19, -1e19, Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY };
        for (int i = 0; i < d.length; i++) {
            double v = d[i];
            System.out.println(i + ": int " + (int) v + " long " + (long) v
                + " float-int " + (int) (float) v
                + " lt " + (v < 1.0) + " gt " + (v > 1.0) + " eq0 " + (v == 0.0));
        }
        float nan = Float.NaN;
        System.out.println((nan == nan) + " " + (nan != nan) + " " + (nan < 0f) + " " + (nan >= 0f));
        System.out.println((1.0 / 0.0 > 0) + " " + (1.0 / -0.0 < 0) + " " + (0.0 == -0.0));
        System.out.println((int) (5.0 % 3.0) + " " + (int) (-5.0 % 3.0) + " " + (int) (5.5f % -2f * 10));
    }
}
