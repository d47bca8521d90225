// Threads contending for monitors: several threads increment counters
// under a shared lock, under nested locks taken in a fixed order, through
// synchronized methods and recursively; the totals must come out exact.
public class MonitorContention {
    static final int THREADS = 6;
    static final int ROUNDS = 3000;

    static final Object LOCK = new Object();
    static final Object OUTER = new Object();
    static final Object INNER = new Object();
    static long shared;
    static long nestedA;
    static long nestedB;
    static int staticCounter;

    int instanceCounter;
    long unsafeLooking;

    synchronized void bump() {
        instanceCounter++;
    }

    synchronized void bumpRecursive(int n) {
        if (n > 0) {
            unsafeLooking++;
            bumpRecursive(n - 1);
        }
    }

    static synchronized void bumpStatic() {
        staticCounter++;
    }

    public static void main(String[] args) throws Exception {
        final MonitorContention c = new MonitorContention();
        final Object[] locks = new Object[4];
        final int[] perLock = new int[4];
        for (int i = 0; i < locks.length; i++)
            locks[i] = new Object();
        Thread[] ts = new Thread[THREADS];
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            ts[t] = new Thread() {
                public void run() {
                    for (int i = 0; i < ROUNDS; i++) {
                        synchronized (LOCK) {
                            long v = shared;
                            if ((i & 63) == 0)
                                Thread.yield();      // hold the lock across a yield
                            shared = v + 1;
                        }
                        synchronized (OUTER) {
                            nestedA++;
                            synchronized (INNER) {
                                nestedB += 2;
                            }
                        }
                        c.bump();
                        if ((i & 7) == 0)
                            c.bumpRecursive(3);
                        bumpStatic();
                        Object l = locks[(i + id) & 3];
                        synchronized (l) {
                            perLock[(i + id) & 3]++;
                        }
                    }
                }
            };
        }
        for (int t = 0; t < THREADS; t++)
            ts[t].start();
        for (int t = 0; t < THREADS; t++)
            ts[t].join();
        long total = THREADS * (long) ROUNDS;
        System.out.println("shared " + shared + " expected " + total);
        System.out.println("nested " + nestedA + " " + nestedB);
        System.out.println("instance " + c.instanceCounter + " recursive " + c.unsafeLooking);
        System.out.println("static " + staticCounter);
        int sum = 0;
        for (int i = 0; i < perLock.length; i++)
            sum += perLock[i];
        System.out.println("per lock " + perLock[0] + " " + perLock[1] + " " + perLock[2] + " " + perLock[3] + " sum "
            + sum);
        System.out.println("none held " + !Thread.holdsLock(LOCK) + " " + !Thread.holdsLock(c)
            + " " + !Thread.holdsLock(MonitorContention.class));
        // The objects still behave as ordinary objects after contention.
        int h = LOCK.hashCode();
        synchronized (LOCK) {
            System.out.println("hash kept " + (h == LOCK.hashCode()) + " held " + Thread.holdsLock(LOCK));
        }
        System.out.println("hash kept after unlock " + (h == LOCK.hashCode()));
    }
}
