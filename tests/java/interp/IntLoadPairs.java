// Two int loads in a row and what consumes them: every if_icmp condition as
// a forward test and as a loop's backward branch, with locals reached by
// iload_<n> and by iload n, at equal, smaller and greater values and at the
// int limits; iadd stored with istore n and with istore_<n>, kept on the
// stack, and wrapping; pairs consumed by other instructions; an array and
// an int index loaded in a row, read by each one-word array load, null, out
// of bounds and stored to; a long loop whose branches run the method's
// branch charge out, and a counting loop that runs on while another thread
// collects.
public class IntLoadPairs {
    static final int[] VALUES = {Integer.MIN_VALUE, -7, -1, 0, 1, 7, Integer.MAX_VALUE};

    // Locals 0 and 1: the forward tests read them with iload_0 and iload_1.
    static String forwardShort(int a, int b) {
        String s = "";
        if (a == b) s += "eq ";
        if (a != b) s += "ne ";
        if (a < b) s += "lt ";
        if (a >= b) s += "ge ";
        if (a > b) s += "gt ";
        if (a <= b) s += "le ";
        return s;
    }

    // Locals 4 and 5: the same tests read with iload 4 and iload 5, and the
    // mixed forms iload_3 / iload 4.
    static String forwardLong(int p0, int p1, int p2, int p3, int a, int b) {
        String s = "";
        if (a == b) s += "eq ";
        if (a != b) s += "ne ";
        if (a < b) s += "lt ";
        if (a >= b) s += "ge ";
        if (a > b) s += "gt ";
        if (a <= b) s += "le ";
        if (p3 < a) s += "p3<a ";
        if (a < p3) s += "a<p3 ";
        return s;
    }

    // Each condition as the backward branch of a loop, counting its rounds
    // (limit is never the int limit that would make a loop wrap).
    static String backward(int start, int limit) {
        int i, j, r;
        String s = "";
        r = 0;
        for (i = start; i < limit; i++) r++;
        s += "lt" + r;
        r = 0;
        for (i = start; i <= limit; i++) r++;
        s += " le" + r;
        r = 0;
        for (i = start; i > limit; i--) r++;
        s += " gt" + r;
        r = 0;
        for (i = start; i >= limit; i--) r++;
        s += " ge" + r;
        r = 0;
        i = start;
        while (i != limit) {
            i += limit > i ? 1 : -1;
            r++;
        }
        s += " ne" + r;
        r = 0;
        i = start;
        j = start;
        do {
            r++;
            j = r < 3 ? i : i + 1;
        } while (i == j);
        s += " eq" + r;
        return s;
    }

    static final int[][] LOOPS = {
        {-2, 2}, {2, -2}, {0, 0}, {1, 0}, {0, 1},
        {Integer.MIN_VALUE + 1, Integer.MIN_VALUE + 3}, {Integer.MAX_VALUE - 1, Integer.MAX_VALUE - 3},
    };

    // iadd after a pair: stored with istore n (locals 5, 6 and 7), with
    // istore_<n> (locals 2 and 3), and left on the stack for another iadd.
    static String sums(int a, int b) {
        int x = a + b, y = 0, z = 0;
        int w = a + b;
        int far = b + a;
        int kept = (a + b) * 3;
        y = a + b + a;
        z = w + far;
        x += kept;
        return w + " " + far + " " + kept + " " + x + " " + y + " " + z;
    }

    // Pairs consumed by instructions other than if_icmp and iadd.
    static String others(int a, int b, int[] arr) {
        int d = a - b;
        int m = a * b;
        int sh = a << b;
        int idx = arr[a + b];
        int cmp = a < b ? 1 : 0;
        int both = (a & b) | (a ^ b);
        return d + " " + m + " " + sh + " " + idx + " " + cmp + " " + both;
    }

    // An array and an int index loaded in a row, read by every one-word
    // array load; then a null array and indexes out of bounds, which the
    // array load's own handler must raise with the operands in place.
    static String arrays(int i, byte[] b, char[] c, short[] s, int[] n, float[] f, String[] a) {
        int k = i;
        return b[i] + " " + (int) c[k] + " " + s[i] + " " + n[k] + " " + f[i] + " " + a[k];
    }

    static String faulty(int[] n, int i) {
        try {
            int v = n[i];
            return "read " + v;
        } catch (NullPointerException e) {
            return "NullPointerException at " + i;
        } catch (ArrayIndexOutOfBoundsException e) {
            return "ArrayIndexOutOfBoundsException at " + i;
        }
    }

    // Stores after the pair: the array and index stay on the stack for them.
    static int stores(int[] n, int i, int v) {
        n[i] = v;
        n[i + 1] = n[i] + v;
        return n[i + 1];
    }

    // 200,000 backward branches: the branch charge of the method runs out
    // many times on the way.
    static long longLoop(int n) {
        long acc = 0;
        int step = 3;
        for (int i = 0; i < n; i++) {
            int j = i + step;
            if (j > i) acc += j;
        }
        return acc;
    }

    static volatile boolean started;
    static volatile long spinResult;

    public static void main(String[] args) throws Exception {
        for (int i = 0; i < VALUES.length; i++) {
            for (int j = 0; j < VALUES.length; j++) {
                int a = VALUES[i], b = VALUES[j];
                System.out.println(a + " " + b + ": " + forwardShort(a, b) + "| " + forwardLong(0, 1, 2, 3, a, b)
                                   + "| " + sums(a, b));
            }
        }
        for (int k = 0; k < LOOPS.length; k++)
            System.out.println("loops " + LOOPS[k][0] + " " + LOOPS[k][1] + ": " + backward(LOOPS[k][0], LOOPS[k][1]));
        int[] arr = {10, 11, 12, 13, 14, 15, 16, 17};
        for (int a = 0; a < 4; a++)
            for (int b = 0; b < 4; b++)
                System.out.println("others " + a + " " + b + ": " + others(a, b, arr));
        try {
            others(7, 1, arr);
            System.out.println("no exception");
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("index 8 out of bounds");
        }
        byte[] bs = {-128, -1, 0, 127};
        char[] cs = {'a', 0xffff, 0, 'z'};
        short[] ss = {-32768, -1, 0, 32767};
        int[] ns = {Integer.MIN_VALUE, -1, 0, Integer.MAX_VALUE};
        float[] fs = {-0.0f, 1.5f, Float.NaN, Float.MAX_VALUE};
        String[] as = {"w", "x", null, "z"};
        for (int i = 0; i < 4; i++)
            System.out.println("arrays " + i + ": " + arrays(i, bs, cs, ss, ns, fs, as));
        int[][] probes = {null, ns, ns, ns, ns};
        int[] at = {0, -1, 0, 3, 4};
        for (int k = 0; k < probes.length; k++)
            System.out.println(faulty(probes[k], at[k]));
        int[] st = new int[3];
        System.out.println("stores " + stores(st, 1, 21) + " " + st[0] + " " + st[1] + " " + st[2]);
        System.out.println("longLoop " + longLoop(200000));

        // The spinning thread's loop test is a pair of int loads; the main
        // thread collects until it has finished.
        Thread spinner = new Thread() {
            public void run() {
                long acc = 0;
                int n = 300000;
                started = true;
                for (int i = 0; i < n; i++) {
                    int k = i + n;
                    acc += k;
                }
                spinResult = acc;
            }
        };
        spinner.start();
        while (!started)
            Thread.yield();
        int collections = 0;
        while (spinner.isAlive()) {
            Object[] garbage = new Object[1000];
            for (int i = 0; i < garbage.length; i++)
                garbage[i] = new int[4];
            if (++collections % 4 == 0)
                System.gc();
        }
        spinner.join();
        System.out.println("spinner " + spinResult);
    }
}
