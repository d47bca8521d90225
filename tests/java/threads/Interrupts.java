// Thread.interrupt: a sleeping, a waiting and a joining thread get
// InterruptedException with the flag cleared; a flag set before sleep or
// wait ends them at once; interrupted() reads and clears the flag;
// isInterrupted() only reads it.
public class Interrupts {
    static final Object lock = new Object();
    static volatile boolean ready;

    static void awaitState(Thread t) throws InterruptedException {
        while (!ready) {
            Thread.sleep(5);
        }
        Thread.sleep(100);
    }

    public static void main(String[] args) throws Exception {
        final String[] result = new String[1];
        Thread sleeper = new Thread("sleeper") {
            public void run() {
                ready = true;
                try {
                    Thread.sleep(60000);
                    result[0] = "slept to the end";
                } catch (InterruptedException e) {
                    result[0] = "sleep interrupted, flag " + isInterrupted();
                }
            }
        };
        ready = false;
        sleeper.start();
        awaitState(sleeper);
        sleeper.interrupt();
        sleeper.join();
        System.out.println(result[0]);

        Thread waiter = new Thread("waiter") {
            public void run() {
                synchronized (lock) {
                    ready = true;
                    try {
                        lock.wait();
                        result[0] = "woken by notify";
                    } catch (InterruptedException e) {
                        result[0] = "wait interrupted, flag " + isInterrupted() + ", holds the lock "
                            + Thread.holdsLock(lock);
                    }
                }
            }
        };
        ready = false;
        waiter.start();
        awaitState(waiter);
        synchronized (lock) {
            waiter.interrupt();
            Thread.sleep(50);
            System.out.println("waiter still blocked while main holds the lock: " + waiter.isAlive());
        }
        waiter.join();
        System.out.println(result[0]);

        final Thread mainThread = Thread.currentThread();
        Thread joiner = new Thread("joiner") {
            public void run() {
                ready = true;
                try {
                    mainThread.join();
                    result[0] = "join returned";
                } catch (InterruptedException e) {
                    result[0] = "join interrupted";
                }
            }
        };
        ready = false;
        joiner.start();
        awaitState(joiner);
        joiner.interrupt();
        joiner.join();
        System.out.println(result[0]);

        Thread.currentThread().interrupt();
        System.out.println("isInterrupted: " + Thread.currentThread().isInterrupted()
                           + ", again " + Thread.currentThread().isInterrupted());
        long t0 = System.currentTimeMillis();
        try {
            Thread.sleep(30000);
            System.out.println("slept despite the flag");
        } catch (InterruptedException e) {
            System.out.println("sleep with the flag set ends at once: "
                               + (System.currentTimeMillis() - t0 < 10000) + ", flag now "
                               + Thread.interrupted());
        }
        Thread.currentThread().interrupt();
        try {
            synchronized (lock) {
                lock.wait(30000);
            }
            System.out.println("waited despite the flag");
        } catch (InterruptedException e) {
            System.out.println("wait with the flag set ends at once");
        }
        Thread.currentThread().interrupt();
        System.out.println("interrupted(): " + Thread.interrupted() + ", then " + Thread.interrupted());

        Thread busy = new Thread("busy") {
            public void run() {
                ready = true;
                while (!isInterrupted()) {
                    Thread.yield();
                }
                result[0] = "busy thread saw its flag; interrupted() " + Thread.interrupted()
                    + ", then " + isInterrupted();
            }
        };
        ready = false;
        busy.start();
        awaitState(busy);
        busy.interrupt();
        busy.join();
        System.out.println(result[0]);

        Thread notStarted = new Thread("idle");
        notStarted.interrupt();
        System.out.println("interrupting a thread that never ran: alive " + notStarted.isAlive());
        Thread done = new Thread("done");
        done.start();
        done.join();
        done.interrupt();
        System.out.println("interrupting an ended thread: alive " + done.isAlive());
    }
}
