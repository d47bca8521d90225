// Object.wait, notify and interrupt: ownership errors, an interrupt that
// arrives before or during a wait, time-outs, recursive locks released for
// the whole wait and restored afterwards, and monitors released by
// exceptions leaving synchronized code.
public class WaitNotify {
    static final Object lock = new Object();
    static volatile int stage;

    static void expectIMSE(String what, Runnable r) {
        try {
            r.run();
            System.out.println(what + ": no exception");
        } catch (IllegalMonitorStateException e) {
            System.out.println(what + ": " + e.getClass().getName());
        }
    }

    static synchronized void staticSyncThrows() {
        throw new IllegalStateException("inside");
    }

    synchronized void syncThrows(int depth) {
        if (depth == 0)
            throw new ArithmeticException();
        syncThrows(depth - 1);
    }

    public static void main(String[] args) throws Exception {
        final Object o = new Object();
        expectIMSE("wait unowned", new Runnable() { public void run() { try { o.wait(); } catch (InterruptedException e) { System.out.println("bad"); } } });
        expectIMSE("wait(10) unowned", new Runnable() { public void run() { try { o.wait(10); } catch (InterruptedException e) { System.out.println("bad"); } } });
        expectIMSE("notify unowned", new Runnable() { public void run() { o.notify(); } });
        expectIMSE("notifyAll unowned", new Runnable() { public void run() { o.notifyAll(); } });
        // After a lock was held and released, the object is unowned again.
        synchronized (o) { o.notify(); }
        expectIMSE("notify after release", new Runnable() { public void run() { o.notify(); } });
        synchronized (o) { try { o.wait(1); } catch (InterruptedException e) { System.out.println("bad"); } }
        expectIMSE("notify after inflated release", new Runnable() { public void run() { o.notifyAll(); } });

        // A lock held by another thread is not ours to notify.
        final Object held = new Object();
        Thread holder = new Thread() {
            public void run() {
                synchronized (held) {
                    stage = 1;
                    while (stage != 2) Thread.yield();
                }
            }
        };
        holder.start();
        while (stage != 1) Thread.yield();
        expectIMSE("notify of another's lock", new Runnable() { public void run() { held.notify(); } });
        expectIMSE("wait on another's lock", new Runnable() { public void run() { try { held.wait(); } catch (InterruptedException e) { System.out.println("bad"); } } });
        System.out.println("holdsLock other " + Thread.holdsLock(held));
        stage = 2;
        holder.join();

        // wait with a negative time-out.
        synchronized (o) {
            try {
                o.wait(-1);
                System.out.println("wait(-1) returned");
            } catch (IllegalArgumentException e) {
                System.out.println("wait(-1): " + e.getClass().getName());
            }
        }

        // Interrupt before the wait: it throws at once and clears the mark.
        Thread.currentThread().interrupt();
        synchronized (o) {
            try {
                o.wait();
                System.out.println("pre-interrupted wait returned");
            } catch (InterruptedException e) {
                System.out.println("pre-interrupted wait: " + e.getClass().getName() + " interrupted=" + Thread.currentThread().isInterrupted() + " holds=" + Thread.holdsLock(o));
            }
        }
        Thread.currentThread().interrupt();
        System.out.println("interrupted() " + Thread.interrupted() + " " + Thread.interrupted());
        Thread.currentThread().interrupt();
        try {
            Thread.sleep(1000);
            System.out.println("pre-interrupted sleep returned");
        } catch (InterruptedException e) {
            System.out.println("pre-interrupted sleep: " + e.getClass().getName() + " " + Thread.currentThread().isInterrupted());
        }

        // A timed wait ends by itself, still owning the lock at every level.
        synchronized (o) {
            synchronized (o) {
                long t0 = System.currentTimeMillis();
                o.wait(50);
                long dt = System.currentTimeMillis() - t0;
                System.out.println("timed wait done " + (dt >= 40) + " holds=" + Thread.holdsLock(o));
            }
            System.out.println("after inner " + Thread.holdsLock(o));
        }
        System.out.println("after outer " + Thread.holdsLock(o));

        // A waiter holding the lock three times releases all of them: another
        // thread enters, notifies, and the waiter gets its three levels back.
        final Object deep = new Object();
        stage = 0;
        Thread waiter = new Thread() {
            public void run() {
                synchronized (deep) {
                    synchronized (deep) {
                        synchronized (deep) {
                            stage = 1;
                            try {
                                while (stage != 3) deep.wait();
                            } catch (InterruptedException e) {
                                System.out.println("waiter interrupted");
                            }
                            System.out.println("waiter woke, holds=" + Thread.holdsLock(deep));
                        }
                        System.out.println("waiter level 2 holds=" + Thread.holdsLock(deep));
                    }
                    System.out.println("waiter level 1 holds=" + Thread.holdsLock(deep));
                }
                System.out.println("waiter released holds=" + Thread.holdsLock(deep));
            }
        };
        waiter.start();
        while (stage != 1) Thread.yield();
        synchronized (deep) {
            System.out.println("main entered while waiter waits");
            stage = 3;
            deep.notifyAll();
        }
        waiter.join();

        // An interrupt during a wait: InterruptedException after the lock is
        // taken back.
        final Object w2 = new Object();
        stage = 0;
        Thread sleeper = new Thread() {
            public void run() {
                synchronized (w2) {
                    stage = 1;
                    try {
                        w2.wait();
                        System.out.println("sleeper returned");
                    } catch (InterruptedException e) {
                        System.out.println("sleeper: " + e.getClass().getName() + " holds=" + Thread.holdsLock(w2) + " interrupted=" + isInterrupted());
                    }
                }
            }
        };
        sleeper.start();
        while (stage != 1) Thread.yield();
        synchronized (w2) {
            sleeper.interrupt();
            Thread.sleep(20);
            System.out.println("main still holds w2 " + Thread.holdsLock(w2));
        }
        sleeper.join();

        // Exceptions leaving synchronized methods and blocks release them.
        try {
            staticSyncThrows();
        } catch (IllegalStateException e) {
            System.out.println("static sync threw; class locked=" + Thread.holdsLock(WaitNotify.class));
        }
        WaitNotify wn = new WaitNotify();
        try {
            wn.syncThrows(5);
        } catch (ArithmeticException e) {
            System.out.println("recursive sync threw; locked=" + Thread.holdsLock(wn));
        }
        try {
            synchronized (wn) {
                synchronized (o) {
                    Object n = null;
                    n.hashCode();
                }
            }
        } catch (NullPointerException e) {
            System.out.println("blocks threw; locked=" + Thread.holdsLock(wn) + " " + Thread.holdsLock(o));
        }
        final WaitNotify shared = wn;
        Thread t = new Thread() {
            public void run() {
                synchronized (shared) {
                    System.out.println("other thread entered");
                }
            }
        };
        t.start();
        t.join();
    }
}
