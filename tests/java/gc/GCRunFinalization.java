//: variants default smallheap
// System.runFinalization runs the finalizers of the objects the collection
// just found unreachable, on the calling thread, even while the finalizer
// thread is busy with another object's finalizer.
public class GCRunFinalization {
    static final Object lock = new Object();
    static int finalized;
    static boolean blockerStarted;
    static boolean releaseBlocker;

    static final class Blocker {
        protected void finalize() throws InterruptedException {
            synchronized (lock) {
                blockerStarted = true;
                lock.notifyAll();
                while (!releaseBlocker)
                    lock.wait();
            }
        }
    }

    static final class Counted {
        protected void finalize() {
            synchronized (lock) {
                finalized++;
            }
        }
    }

    static int countFinalized() {
        synchronized (lock) {
            return finalized;
        }
    }

    static void makeBlocker() {
        new Blocker();
    }

    static void makeCounted(int n) {
        for (int i = 0; i < n; i++)
            new Counted();
    }

    public static void main(String[] args) throws Exception {
        // Occupy the finalizer thread.
        makeBlocker();
        long deadline = System.currentTimeMillis() + 20000;
        synchronized (lock) {
            while (!blockerStarted && System.currentTimeMillis() < deadline) {
                lock.wait(20);
                System.gc();
            }
        }
        System.out.println("finalizer thread busy: " + blockerStarted);
        makeCounted(50);
        System.gc();
        System.runFinalization();
        // qor hands the references a collection found to their queues before
        // runFinalization looks, so one call must finalize all 50. A VM whose
        // reference handling lags behind its runFinalization (the oracle
        // VM under load) gets a few more rounds, so that its run still
        // gives the one answer this test expects.
        if (!"QOR".equals(System.getProperty("java.vm.name"))) {
            for (int i = 0; i < 100 && countFinalized() < 50; i++) {
                Thread.sleep(20);
                System.runFinalization();
            }
        }
        synchronized (lock) {
            System.out.println("finalized after runFinalization: " + finalized);
            releaseBlocker = true;
            lock.notifyAll();
        }
    }
}
