// Division and remainder of int and long at the extremes (MIN_VALUE by -1,
// by zero), and float-to-integer, narrowing and widening conversions at and
// beyond their limits (casts between integer types truncate and
// sign-extend).
public class IntDivision {
    static void divisions() {
        int[] a = {Integer.MIN_VALUE, -7, -1, 0, 1, 7, Integer.MAX_VALUE};
        int[] b = {Integer.MIN_VALUE, -7, -2, -1, 1, 2, 7, Integer.MAX_VALUE, 0};
        for (int i = 0; i < a.length; i++)
            for (int j = 0; j < b.length; j++) {
                try {
                    System.out.println("idiv " + a[i] + " " + b[j] + " = " + (a[i] / b[j]) + " rem " + (a[i] % b[j]));
                } catch (ArithmeticException e) {
                    System.out.println("idiv " + a[i] + " " + b[j] + " " + e.getClass().getName());
                }
            }
        long[] la = {Long.MIN_VALUE, -7L, -1L, 0L, 1L, 7L, Long.MAX_VALUE};
        long[] lb = {Long.MIN_VALUE, -7L, -1L, 1L, 7L, 0x100000000L, Long.MAX_VALUE, 0L};
        for (int i = 0; i < la.length; i++)
            for (int j = 0; j < lb.length; j++) {
                try {
                    System.out.println("ldiv " + la[i] + " " + lb[j] + " = " + (la[i] / lb[j]) + " rem " + (la[i] % lb[j]));
                } catch (ArithmeticException e) {
                    System.out.println("ldiv " + la[i] + " " + lb[j] + " " + e.getClass().getName());
                }
            }
        System.out.println("neg " + (-Integer.MIN_VALUE) + " " + (-Long.MIN_VALUE));
        System.out.println("mul " + (Integer.MAX_VALUE * 3) + " " + (Long.MAX_VALUE * 3L) + " " + (Integer.MIN_VALUE * -1));
    }

    // A float by its bits, independent of how floats are printed.

    static String fb(float f) {
        return Integer.toHexString(Float.floatToIntBits(f));
    }

    static void conversions() {
        float[] fv = {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY, 1e30f, -1e30f, 2147483647f, 2147483648f,
                      -2147483648f, -2147483904f, 9.2233720e18f, -9.2233720e18f, 1.5f, -1.5f, 0.99f, -0.99f, -0.0f, 3e38f, 1e-40f};
        for (int i = 0; i < fv.length; i++) {
            float f = fv[i];
            System.out.println("f " + fb(f) + " -> " + (int) f + " " + (long) f + " " + (double) f + " " + (short) f + " " + (byte) f + " " + (int) (char) f);
        }
        double[] dv = {Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, 1e300, -1e300, 2147483647.9, 2147483648.0,
                       -2147483648.9, -2147483649.0, 9.223372036854775807e18, -9.223372036854775808e18, 1e19, -1e19,
                       2.5, -2.5, -0.0, 1e-320, 3.4028235677973366e38, 1e39};
        for (int i = 0; i < dv.length; i++) {
            double d = dv[i];
            System.out.println("d " + d + " -> " + (int) d + " " + (long) d + " " + fb((float) d));
        }
        long[] lv = {Long.MAX_VALUE, Long.MIN_VALUE, 0x20000001L, 9007199254740993L, -1L, 0xffffffffL};
        for (int i = 0; i < lv.length; i++) {
            long l = lv[i];
            System.out.println("l " + l + " -> " + (int) l + " " + fb((float) l) + " " + (double) l + " " + (short) l + " " + (char) (l & 0x7f));
        }
        int[] iv = {Integer.MAX_VALUE, Integer.MIN_VALUE, 0x1ffffff, 65535, 65536, 128, -129, 32768, -32769,
                    0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x12345678, -1};
        for (int i = 0; i < iv.length; i++) {
            int x = iv[i];
            System.out.println("i " + x + " -> " + (byte) x + " " + (short) x + " " + (int) (char) x + " " + fb((float) x) + " " + (long) x + " " + (double) x);
        }
    }

    public static void main(String[] args) {
        divisions();
        conversions();
    }
}
