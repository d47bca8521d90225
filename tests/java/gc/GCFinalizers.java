// Objects of a class with a finalizer are registered once each: every one
// that becomes unreachable is finalized exactly once; objects of a subclass
// and objects still reachable are handled as well.
public class GCFinalizers {
    static final int N = 200;
    static final Object lock = new Object();
    static int[] runs = new int[2 * N];
    static int total;

    static class Finalizable {
        final int id;
        Finalizable(int id) {
            this.id = id;
        }
        protected void finalize() {
            synchronized (lock) {
                runs[id]++;
                total++;
            }
        }
    }

    static final class Sub extends Finalizable {
        final int[] data = new int[4];
        Sub(int id) {
            super(id);
        }
    }

    static int total() {
        synchronized (lock) {
            return total;
        }
    }

    public static void main(String[] args) throws Exception {
        Finalizable[] keep = new Finalizable[10];
        for (int i = 0; i < N; i++) {
            Finalizable f = (i % 2 == 0) ? new Finalizable(i) : new Sub(i);
            if (i < keep.length)
                keep[i] = f;
        }
        // Finalizers run on their own thread: wait for them, generously, as
        // a collection under a stress setting is slow.
        long deadline = System.currentTimeMillis() + 240000;
        int expected = N - keep.length;
        while (total() < expected && System.currentTimeMillis() < deadline) {
            Object[] junk = new Object[100];
            for (int j = 0; j < junk.length; j++)
                junk[j] = new int[8];
            System.gc();
            System.runFinalization();
            Thread.sleep(20);
        }
        // Once more: nothing may be finalized twice.
        System.gc();
        System.runFinalization();
        Thread.sleep(100);
        int once = 0, twice = 0, keptRun = 0;
        synchronized (lock) {
            for (int i = 0; i < N; i++) {
                if (i < keep.length) {
                    if (runs[i] != 0)
                        keptRun++;
                } else if (runs[i] == 1) {
                    once++;
                } else if (runs[i] > 1) {
                    twice++;
                }
            }
        }
        System.out.println("finalized once: " + once);
        System.out.println("finalized more than once: " + twice);
        System.out.println("reachable ones finalized: " + keptRun);
        System.out.println("kept: " + keep[9].id);
    }
}
