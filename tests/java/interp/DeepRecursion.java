// Deep recursion that crosses many stack chunks, with arguments of every
// width; then unbounded recursion until StackOverflowError, caught by the
// program, which checks that the finally blocks of every abandoned frame
// ran, that a synchronized method's monitor was released on the way, and
// that the thread can recurse deeply again afterwards.
public class DeepRecursion {
    static int depth;
    static int finallies;
    static int syncDepth;
    static final Object LOCK = new Object();

    // Arguments of every kind, checked on the way back, so that arguments
    // copied into a new chunk are seen intact.
    static long sum(int n, long l, double d, Object o, float f, byte b, char c) {
        if (n == 0)
            return l + (long) d + (o == null ? 0 : 1) + (long) f + b + c;
        long below = sum(n - 1, l + 1, d + 0.5, n % 2 == 0 ? null : LOCK, f + 1f, (byte) (b + 1), (char) (c + 1));
        long check = n + l + (long) (d * 2) + (o == null ? 0 : 1) + (long) f + b + c;
        return below + check;
    }

    // A frame with many locals and a deep operand stack.
    static int wide(int n) {
        int a = n, b = n + 1, c = n + 2, d = n + 3, e = n + 4, f = n + 5, g = n + 6, h = n + 7;
        int i = n * 2, j = n * 3, k = n * 4, m = n * 5, p = n * 6, q = n * 7, r = n * 8, s = n * 9;
        if (n == 0)
            return 0;
        return (a + (b + (c + (d + (e + (f + (g + (h + wide(n - 1))))))))) - (i + j + k + m + p + q + r + s)
            + 38 * n;
    }

    static void forever() {
        depth++;
        try {
            forever();
        } finally {
            finallies++;
        }
    }

    static void foreverLong(long a, long b, long c, double x) {
        depth++;
        foreverLong(a + 1, b + 2, c + 3, x * 2);
    }

    static synchronized void foreverSync() {
        syncDepth++;
        foreverSync();
    }

    static void foreverInBlock() {
        synchronized (LOCK) {
            foreverInBlock();
        }
    }

    static int countDown(int n) {
        return n == 0 ? 0 : 1 + countDown(n - 1);
    }

    public static void main(String[] args) {
        int[] depths = { 0, 1, 10, 100, 1000, 2000 };
        for (int i = 0; i < depths.length; i++)
            System.out.println("sum " + depths[i] + " = " + sum(depths[i], 7L, 0.25, null, 2f, (byte) 120, 'A'));
        for (int i = 0; i < depths.length; i++)
            System.out.println("wide " + depths[i] + " = " + wide(depths[i]));
        for (int round = 0; round < 3; round++) {
            depth = 0;
            finallies = 0;
            try {
                forever();
                System.out.println("forever returned");
            } catch (StackOverflowError e) {
                System.out.println("round " + round + ": StackOverflowError caught, deep " + (depth > 500)
                    + ", every finally ran " + (finallies == depth));
            }
            System.out.println("after round " + round + ": " + countDown(1500));
        }
        depth = 0;
        try {
            foreverLong(1, 2, 3, 1.0);
        } catch (StackOverflowError e) {
            System.out.println("long arguments: StackOverflowError caught, deep " + (depth > 500));
        }
        try {
            foreverSync();
        } catch (StackOverflowError e) {
            System.out.println("synchronized: StackOverflowError caught, deep " + (syncDepth > 500)
                + ", class lock held " + Thread.holdsLock(DeepRecursion.class));
        }
        try {
            foreverInBlock();
        } catch (StackOverflowError e) {
            System.out.println("synchronized block: StackOverflowError caught, lock held " + Thread.holdsLock(LOCK));
        }
        // The monitors are free for another thread too.
        Thread t = new Thread() {
            public void run() {
                synchronized (LOCK) {
                    synchronized (DeepRecursion.class) {
                        System.out.println("other thread took both locks");
                    }
                }
            }
        };
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            System.out.println("interrupted");
        }
        System.out.println("end " + countDown(2000));
    }
}
