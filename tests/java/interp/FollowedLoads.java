// An int load (iload n, so locals from 4 up) right after the instructions
// that run it inline when it follows them: iinc, iload n, bastore, iastore
// and aload_1 to aload_3. Each pair is run at the int limits (iinc wrapping
// both ways, the largest and smallest increments), with the loaded local
// being the one just written and another one; the array stores with a null
// array and indexes out of bounds, where the store throws and the load after
// it must not run; long counting loops that run the method's branch charge
// out; and a counting loop that runs on while another thread collects.
public class FollowedLoads {
    static final int[] VALUES = {Integer.MIN_VALUE, Integer.MIN_VALUE + 1, -129, -1, 0, 1, 127, Integer.MAX_VALUE - 1,
                                 Integer.MAX_VALUE};

    // iinc of local 4 by the largest and smallest one-byte increments, each
    // read back at once by iload 4, then iload 5 after iinc 4.
    static String incThenLoad(int p0, int p1, int p2, int p3, int a, int b) {
        a += 127;
        int c = a;
        a -= 128;
        int d = a;
        a += 1;
        int e = b;
        return c + " " + d + " " + e + " " + a;
    }

    // iload 4 followed by iload 5 and by iload 4 again, consumed by
    // subtraction (the operand order shows) and by a shift.
    static String loadThenLoad(int p0, int p1, int p2, int p3, int a, int b) {
        int d = a - b;
        int e = b - a;
        int f = a << b;
        int g = a - a;
        return d + " " + e + " " + f + " " + g;
    }

    // Each store is followed by iload 5 (the index); the store of a null
    // array or out of bounds throws before the load runs.
    static String storeThenLoad(byte[] bs, int[] is, int p2, int p3, int v, int i) {
        String s = "";
        try {
            bs[i] = (byte) v;
            int j = i;
            s += "b" + j + "=" + bs[j];
        } catch (NullPointerException e) {
            s += "bnull";
        } catch (ArrayIndexOutOfBoundsException e) {
            s += "bout" + i;
        }
        try {
            is[i] = v;
            int j = i;
            s += " i" + j + "=" + is[j];
        } catch (NullPointerException e) {
            s += " inull";
        } catch (ArrayIndexOutOfBoundsException e) {
            s += " iout" + i;
        }
        return s;
    }

    // aload_1, aload_2 and aload_3 each followed by iload 4 (an index), read
    // by iaload, baload and aaload, in bounds, out of bounds and through null.
    static String refThenLoad(int p0, int[] a, byte[] b, Object[] c, int i) {
        String s = "";
        try {
            s += a[i];
        } catch (NullPointerException e) {
            s += "anull";
        } catch (ArrayIndexOutOfBoundsException e) {
            s += "aout";
        }
        try {
            s += " " + b[i];
        } catch (NullPointerException e) {
            s += " bnull";
        } catch (ArrayIndexOutOfBoundsException e) {
            s += " bout";
        }
        try {
            s += " " + c[i];
        } catch (NullPointerException e) {
            s += " cnull";
        } catch (ArrayIndexOutOfBoundsException e) {
            s += " cout";
        }
        return s;
    }

    // A sieve: bastore then iload, iinc then iload, iload then iload, and the
    // loop conditions; long enough that its branches run the charge out.
    static long sieve(int p0, int p1, int p2, boolean[] composite, int limit) {
        long acc = 0;
        int count = 0;
        for (int k = 0; k <= limit; k++) {
            composite[k] = false;
        }
        for (int p = 2; p <= limit; p++) {
            if (!composite[p]) {
                count++;
                acc += p;
                for (int m = p + p; m <= limit; m += p) {
                    composite[m] = true;
                }
            }
        }
        return acc * 31 + count;
    }

    // iastore then iload, and a descending iinc, over a whole array.
    static long fill(int p0, int p1, int p2, int[] a, int n) {
        long acc = 0;
        int k = 0;
        for (int i = n - 1; i >= 0; i--) {
            a[i] = i * 7;
            k += i;
        }
        for (int j = 0; j < n; j++) {
            acc = acc * 3 + a[j];
        }
        return acc + k;
    }

    static volatile boolean stop;

    public static void main(String[] args) throws Exception {
        for (int x = 0; x < VALUES.length; x++) {
            StringBuffer line = new StringBuffer();
            line.append(incThenLoad(0, 0, 0, 0, VALUES[x], VALUES[(x + 3) % VALUES.length])).append(" | ");
            for (int y = 0; y < VALUES.length; y += 4) {
                line.append(loadThenLoad(0, 0, 0, 0, VALUES[x], VALUES[y])).append(" ; ");
            }
            System.out.println(line);
        }

        byte[] bs = new byte[4];
        int[] is = new int[4];
        int[] indexes = {Integer.MIN_VALUE, -1, 0, 3, 4, Integer.MAX_VALUE};
        for (int k = 0; k < indexes.length; k++) {
            System.out.println(storeThenLoad(bs, is, 0, 0, 300 + k, indexes[k]) + " | "
                               + storeThenLoad(null, null, 0, 0, k, indexes[k]) + " | "
                               + storeThenLoad(bs, null, 0, 0, -k, indexes[k]));
        }

        int[] ia = {10, 20, 30};
        byte[] ba = {-1, -2, -3};
        Object[] oa = {"x", null, "z"};
        for (int i = -1; i <= 3; i++) {
            System.out.println(refThenLoad(0, ia, ba, oa, i) + " | " + refThenLoad(0, null, null, null, i));
        }

        boolean[] composite = new boolean[200001];
        System.out.println("sieve " + sieve(0, 0, 0, composite, 200000) + " " + sieve(0, 0, 0, composite, 1) + " "
                           + sieve(0, 0, 0, composite, 2));
        int[] big = new int[300000];
        System.out.println("fill " + fill(0, 0, 0, big, big.length) + " " + fill(0, 0, 0, big, 0));

        // The sieve again while another thread allocates and collects.
        stop = false;
        Thread collector = new Thread() {
            public void run() {
                int collections = 0;
                while (!stop && collections < 100) {
                    Object[] garbage = new Object[1000];
                    for (int i = 0; i < garbage.length; i++)
                        garbage[i] = new int[4];
                    if (++collections % 4 == 0)
                        System.gc();
                }
            }
        };
        collector.start();
        long total = 0;
        for (int r = 0; r < 5; r++) {
            total += sieve(0, 0, 0, composite, 100000 - r);
        }
        stop = true;
        collector.join();
        System.out.println("during collections " + total);
    }
}
