// The loads that follow a store of a local of their kind (astore n then
// aload n, lstore n then lload n, dstore n then dload n, for locals from 4
// up so that the one-operand forms are used): the local just written and
// another one, null and non-null references, the long and double limits and
// bit patterns, a caught exception stored and loaded at once, and a loop
// whose store and load pair runs the method's branch charge out.
public class PredictedLoads {
    static final long[] LONGS = {Long.MIN_VALUE, Long.MIN_VALUE + 1, Integer.MIN_VALUE - 1L, -1L, 0L, 1L,
                                 0x00000000ffffffffL, 0xffffffff00000000L, Long.MAX_VALUE};
    static final double[] DOUBLES = {Double.NEGATIVE_INFINITY, -Double.MAX_VALUE, -0.0, 0.0, Double.MIN_VALUE,
                                     1.0 / 3, Double.MAX_VALUE, Double.POSITIVE_INFINITY, Double.NaN};

    // astore 4 followed by aload 4 and by aload 5.
    static String refs(int p0, int p1, int p2, int p3, Object a, Object b) {
        Object c = a;
        Object d = c;
        Object e = b;
        Object f = a;
        return d + " " + e + " " + (f == a) + " " + (c == d);
    }

    // lstore 4 and 6 (two words each) followed by lload of the same local
    // and of the other one; the high and low words must both arrive.
    static String longs(int p0, int p1, int p2, int p3, long a, long b) {
        long c = a;
        long d = c;
        long e = b;
        long f = c;
        return Long.toHexString(d) + " " + Long.toHexString(e) + " " + (d - e) + " " + (f ^ a);
    }

    // dstore followed by dload: the bits of every value come through.
    static String doubles(int p0, int p1, int p2, int p3, double a, double b) {
        double c = a;
        double d = c;
        double e = b;
        return Long.toHexString(Double.doubleToRawLongBits(d)) + " " + Long.toHexString(Double.doubleToRawLongBits(e))
               + " " + (d + e);
    }

    // A caught exception is stored (astore) and loaded at once.
    static String caught(int p0, int p1, int p2, int p3, Object[] a, int i) {
        try {
            return "got " + a[i];
        } catch (ArrayIndexOutOfBoundsException e) {
            Object x = e;
            return "out " + (x == e) + " " + (e.getClass().getName());
        } catch (NullPointerException e) {
            Object x = e;
            return "null " + (x == e);
        }
    }

    // A long counting loop of lstore/lload and astore/aload pairs: far more
    // branches than the method's branch charge.
    static String loop(int p0, int p1, int p2, int p3, int n) {
        long acc = 1;
        Object cur = "a";
        Object other = "b";
        for (int k = 0; k < n; k++) {
            long t = acc * 31 + k;
            acc = t ^ (t >>> 7);
            Object swap = cur;
            cur = other;
            other = swap;
        }
        return Long.toHexString(acc) + " " + cur + " " + other;
    }

    public static void main(String[] args) {
        Object[] objs = {null, "s", new int[0].getClass().getName(), new Integer(-1)};
        for (int i = 0; i < objs.length; i++) {
            System.out.println(refs(0, 0, 0, 0, objs[i], objs[objs.length - 1 - i]));
        }
        for (int i = 0; i < LONGS.length; i++) {
            System.out.println(longs(0, 0, 0, 0, LONGS[i], LONGS[LONGS.length - 1 - i]));
        }
        for (int i = 0; i < DOUBLES.length; i++) {
            System.out.println(doubles(0, 0, 0, 0, DOUBLES[i], DOUBLES[DOUBLES.length - 1 - i]));
        }
        Object[] arr = {"x", "y"};
        int[] indexes = {-1, 0, 1, 2};
        for (int k = 0; k < indexes.length; k++) {
            System.out.println(caught(0, 0, 0, 0, arr, indexes[k]) + " | " + caught(0, 0, 0, 0, null, indexes[k]));
        }
        System.out.println(loop(0, 0, 0, 0, 0));
        System.out.println(loop(0, 0, 0, 0, 1));
        System.out.println(loop(0, 0, 0, 0, 300001));
    }
}
