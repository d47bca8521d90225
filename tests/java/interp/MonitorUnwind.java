// Monitors released when an exception leaves a synchronized method or
// block: static and instance methods, nested and recursive locking of one
// object, exceptions the VM raises and ones the program throws, caught in
// the same method or several frames up. After each case the current thread
// must no longer hold the lock and another thread must be able to take it.
public class MonitorUnwind {
    static final Object A = new Object();
    static final Object B = new Object();
    static int counter;

    synchronized void instanceThrows(int k) {
        counter++;
        if (k == 0)
            throw new IllegalStateException("instance");
        int[] a = new int[k];
        a[k] = 1;                                   // VM exception
    }

    static synchronized void staticThrows() {
        counter++;
        throw new UnsupportedOperationException("static");
    }

    static void blockThrows(Object lock, int depth) {
        synchronized (lock) {
            if (depth == 0) {
                Object o = null;
                o.toString();
            }
            blockThrows(lock, depth - 1);           // recursive locking
        }
    }

    static void nestedBlocks() {
        synchronized (A) {
            synchronized (B) {
                synchronized (A) {
                    throw new ArithmeticException("nested");
                }
            }
        }
    }

    synchronized int caughtInside() {
        try {
            synchronized (this) {
                throw new RuntimeException("inside");
            }
        } catch (RuntimeException e) {
            return Thread.holdsLock(this) ? 1 : 0;  // still held by the method
        }
    }

    static synchronized void recursiveSync(int n) {
        if (n == 0)
            throw new RuntimeException("bottom");
        recursiveSync(n - 1);
    }

    // Returns normally after the exception was caught inside the block.
    static int blockCatches() {
        int r = 0;
        synchronized (A) {
            try {
                throw new RuntimeException("x");
            } catch (RuntimeException e) {
                r = Thread.holdsLock(A) ? 10 : 20;
            }
        }
        return r + (Thread.holdsLock(A) ? 1 : 2);
    }

    static boolean otherThreadCanLock(final Object lock) throws InterruptedException {
        final boolean[] got = new boolean[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (lock) {
                    got[0] = true;
                }
            }
        };
        t.start();
        t.join();
        return got[0];
    }

    static void report(String what, Object lock) throws InterruptedException {
        System.out.println(what + ": held " + Thread.holdsLock(lock) + ", other thread locks it "
            + otherThreadCanLock(lock));
    }

    public static void main(String[] args) throws Exception {
        MonitorUnwind s = new MonitorUnwind();
        for (int k = 0; k < 2; k++) {
            try {
                s.instanceThrows(k);
            } catch (RuntimeException e) {
                System.out.println("instance " + k + ": " + e.getClass().getName());
            }
            report("after instance " + k, s);
        }
        try {
            staticThrows();
        } catch (UnsupportedOperationException e) {
            System.out.println("static: " + e.getMessage());
        }
        report("after static", MonitorUnwind.class);
        for (int depth = 0; depth < 4; depth++) {
            try {
                blockThrows(B, depth);
            } catch (NullPointerException e) {
                System.out.println("block depth " + depth + ": " + e.getClass().getName());
            }
            report("after block depth " + depth, B);
        }
        try {
            nestedBlocks();
        } catch (ArithmeticException e) {
            System.out.println("nested: " + e.getMessage());
        }
        report("after nested, A", A);
        report("after nested, B", B);
        System.out.println("caught inside: " + s.caughtInside());
        report("after caught inside", s);
        try {
            recursiveSync(50);
        } catch (RuntimeException e) {
            System.out.println("recursive: " + e.getMessage());
        }
        report("after recursive", MonitorUnwind.class);
        System.out.println("block catches: " + blockCatches());
        report("after block catches", A);
        // The same paths many times, with another thread competing.
        final int[] other = new int[1];
        Thread competitor = new Thread() {
            public void run() {
                for (int i = 0; i < 2000; i++) {
                    synchronized (A) {
                        other[0]++;
                    }
                }
            }
        };
        competitor.start();
        int thrown = 0;
        for (int i = 0; i < 2000; i++) {
            try {
                synchronized (A) {
                    counter++;
                    if (i % 3 == 0)
                        throw new RuntimeException();
                }
            } catch (RuntimeException e) {
                thrown++;
            }
        }
        competitor.join();
        System.out.println("competition: thrown " + thrown + " other " + other[0] + " held " + Thread.holdsLock(A));
        report("at the end", A);
    }
}
