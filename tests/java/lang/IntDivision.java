// Integer and long division and remainder at the edges, including
// MIN_VALUE / -1 and division by zero.
public class IntDivision {
    public static void main(String[] args) {
        int[] v = { Integer.MIN_VALUE, -7, -1, 0, 1, 7, Integer.MAX_VALUE };
        for (int i = 0; i < v.length; i++)
            for (int j = 0; j < v.length; j++) {
                try {
                    System.out.println(v[i] + " / " + v[j] + " = " + (v[i] / v[j]) + " r " + (v[i] % v[j]));
                } catch (ArithmeticException e) {
                    System.out.println(v[i] + " / " + v[j] + " throws " + e.getClass().getName());
                }
            }
        long[] w = { Long.MIN_VALUE, -7L, -1L, 0L, 1L, 7L, Long.MAX_VALUE };
        for (int i = 0; i < w.length; i++)
            for (int j = 0; j < w.length; j++) {
                try {
                    System.out.println(w[i] + " / " + w[j] + " = " + (w[i] / w[j]) + " r " + (w[i] % w[j]));
                } catch (ArithmeticException e) {
                    System.out.println(w[i] + " / " + w[j] + " throws " + e.getClass().getName());
                }
            }
    }
}
