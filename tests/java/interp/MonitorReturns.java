// Results of synchronized methods of every return type, returned while
// other threads contend for the same lock (so the release takes the slow
// path) and while allocation makes collections run: each result must reach
// the caller intact, and the lock counts must come out exact.
public class MonitorReturns {
    static final int THREADS = 4;
    static final int ROUNDS = 1500;

    long counter;

    synchronized Object makeObject(int i) {
        counter++;
        return new int[] { i, i * 2, i * 3 };
    }

    synchronized String makeString(int i) {
        counter++;
        return i % 2 == 0 ? "even" : "odd";
    }

    synchronized long makeLong(long i) {
        counter++;
        return i * 0x100000001L;
    }

    synchronized double makeDouble(int i) {
        counter++;
        return i + 0.25;
    }

    synchronized float makeFloat(int i) {
        counter++;
        return i * 0.5f;
    }

    synchronized int makeInt(int i) {
        counter++;
        return -i;
    }

    synchronized boolean makeBoolean(int i) {
        counter++;
        return (i & 1) == 1;
    }

    synchronized char makeChar(int i) {
        counter++;
        return (char) ('a' + i % 26);
    }

    static synchronized Object staticObject(int i) {
        return new Integer(i);
    }

    public static void main(String[] args) throws InterruptedException {
        final MonitorReturns m = new MonitorReturns();
        final int[] bad = new int[THREADS];
        Thread[] ts = new Thread[THREADS];
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            ts[t] = new Thread() {
                public void run() {
                    for (int i = 0; i < ROUNDS; i++) {
                        int[] a = (int[]) m.makeObject(i);
                        if (a[0] != i || a[1] != 2 * i || a[2] != 3 * i)
                            bad[id]++;
                        if (!m.makeString(i).equals(i % 2 == 0 ? "even" : "odd"))
                            bad[id]++;
                        if (m.makeLong(i) != i * 0x100000001L)
                            bad[id]++;
                        if (m.makeDouble(i) != i + 0.25)
                            bad[id]++;
                        if (m.makeFloat(i) != i * 0.5f)
                            bad[id]++;
                        if (m.makeInt(i) != -i)
                            bad[id]++;
                        if (m.makeBoolean(i) != ((i & 1) == 1))
                            bad[id]++;
                        if (m.makeChar(i) != (char) ('a' + i % 26))
                            bad[id]++;
                        if (((Integer) staticObject(i)).intValue() != i)
                            bad[id]++;
                        if ((i & 15) == 0) {
                            Object[] junk = new Object[200];
                            for (int k = 0; k < junk.length; k++)
                                junk[k] = new long[8];
                        }
                    }
                }
            };
        }
        for (int t = 0; t < THREADS; t++)
            ts[t].start();
        for (int t = 0; t < THREADS; t++)
            ts[t].join();
        int totalBad = 0;
        for (int t = 0; t < THREADS; t++)
            totalBad += bad[t];
        System.out.println("bad results " + totalBad);
        System.out.println("calls " + m.counter + " expected " + (8L * THREADS * ROUNDS));
        System.out.println("held " + Thread.holdsLock(m) + " " + Thread.holdsLock(MonitorReturns.class));
    }
}
