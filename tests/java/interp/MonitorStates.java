// Monitors through their state changes: identity hashes taken while an
// object is unlocked, fast-locked at several depths, inflated by contention
// or by wait, and after collections (which may deflate idle monitors); a
// recursively held lock converted by contention keeps its depth; threads
// waiting while collections run are all woken; interrupts aimed at a
// waiting thread, or at one blocked entering a monitor, are never lost;
// many short threads lock, wait and exit.
public class MonitorStates {
    static final int WAITERS = 5;

    static void hashes() throws InterruptedException {
        Object[] objs = new Object[6];
        int[] before = new int[objs.length];
        for (int i = 0; i < objs.length; i++)
            objs[i] = new Object();
        // 0: hash first, then locked; 1: hash taken inside one level;
        // 2: inside three levels; 3: inside a wait (inflated); 4: contended;
        // 5: never locked.
        before[0] = objs[0].hashCode();
        synchronized (objs[0]) {
            System.out.println("hash 0 inside " + (objs[0].hashCode() == before[0]));
        }
        synchronized (objs[1]) {
            before[1] = objs[1].hashCode();
        }
        synchronized (objs[2]) {
            synchronized (objs[2]) {
                synchronized (objs[2]) {
                    before[2] = objs[2].hashCode();
                }
                System.out.println("hash 2 at depth two " + (objs[2].hashCode() == before[2]));
            }
        }
        synchronized (objs[3]) {
            objs[3].wait(1);
            before[3] = objs[3].hashCode();
        }
        final Object contended = objs[4];
        final int[] got = new int[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (contended) {
                    got[0] = contended.hashCode();
                }
            }
        };
        synchronized (contended) {
            t.start();
            Thread.sleep(20);            // let the other thread block on it
            before[4] = contended.hashCode();
        }
        t.join();
        System.out.println("hash 4 seen by both " + (got[0] == before[4]));
        before[5] = objs[5].hashCode();
        for (int round = 0; round < 3; round++) {
            System.gc();
            String line = "hashes after collection " + round + ":";
            for (int i = 0; i < objs.length; i++)
                line += " " + (objs[i].hashCode() == before[i]);
            System.out.println(line);
            for (int i = 0; i < objs.length; i++) {
                synchronized (objs[i]) {
                    if (objs[i].hashCode() != before[i])
                        System.out.println("hash " + i + " changed while locked");
                }
            }
        }
        // Distinct objects keep distinct identities, whatever their hashes.
        System.out.println("identity " + (objs[0] != objs[1]) + " " + objs[3].equals(objs[3]));
    }

    // Another thread blocks on a lock that this thread holds five levels
    // deep; it must not get in until the last level is released.
    static void recursionKept() throws InterruptedException {
        final Object o = new Object();
        final boolean[] entered = new boolean[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (o) {
                    entered[0] = true;
                }
            }
        };
        String line = "depths:";
        synchronized (o) {
            synchronized (o) {
                synchronized (o) {
                    synchronized (o) {
                        synchronized (o) {
                            t.start();
                            Thread.sleep(30);
                            line += " 5 " + Thread.holdsLock(o) + " " + entered[0];
                        }
                        line += " 4 " + Thread.holdsLock(o) + " " + entered[0];
                    }
                    line += " 3 " + Thread.holdsLock(o) + " " + entered[0];
                    o.notifyAll();           // owner may notify at any depth
                }
                line += " 2 " + Thread.holdsLock(o) + " " + entered[0];
            }
            Thread.sleep(10);
            line += " 1 " + Thread.holdsLock(o) + " " + entered[0];
        }
        t.join();
        System.out.println(line + " released " + !Thread.holdsLock(o) + " other entered " + entered[0]);
    }

    // Waiting threads survive collections and are all woken.
    static void waitAcrossCollections() throws InterruptedException {
        final Object[] locks = new Object[WAITERS];
        final boolean[] go = new boolean[WAITERS];
        final int[] woke = new int[1];
        final int[] waiting = new int[1];
        Thread[] ts = new Thread[WAITERS];
        for (int i = 0; i < WAITERS; i++) {
            locks[i] = new Object();
            final int id = i;
            ts[i] = new Thread() {
                public void run() {
                    synchronized (locks[id]) {
                        synchronized (woke) {
                            waiting[0]++;
                            woke.notifyAll();
                        }
                        try {
                            while (!go[id])
                                locks[id].wait();
                        } catch (InterruptedException e) {
                            System.out.println("waiter interrupted");
                        }
                    }
                    synchronized (woke) {
                        woke[0]++;
                    }
                }
            };
            ts[i].start();
        }
        synchronized (woke) {
            while (waiting[0] < WAITERS)
                woke.wait();
        }
        for (int round = 0; round < 4; round++) {
            Object[] garbage = new Object[2000];
            for (int i = 0; i < garbage.length; i++)
                garbage[i] = new int[16];
            System.gc();
        }
        for (int i = 0; i < WAITERS; i++) {
            synchronized (locks[i]) {
                go[i] = true;
                locks[i].notify();
            }
        }
        for (int i = 0; i < WAITERS; i++)
            ts[i].join();
        System.out.println("woke after collections " + woke[0]);
    }

    // Each interrupt ends one wait of the target, however it lands: while
    // the target waits, or while it is between two waits.
    static void interruptsNotLost() throws InterruptedException {
        final Object o = new Object();
        final int[] counts = new int[2];           // [0] interrupts seen, [1] asked to stop
        final int rounds = 200;
        Thread target = new Thread() {
            public void run() {
                synchronized (o) {
                    while (counts[1] == 0) {
                        try {
                            o.wait();
                        } catch (InterruptedException e) {
                            counts[0]++;
                            o.notifyAll();
                        }
                    }
                }
            }
        };
        target.start();
        for (int i = 0; i < rounds; i++) {
            target.interrupt();
            synchronized (o) {
                while (counts[0] <= i)
                    o.wait();
            }
        }
        synchronized (o) {
            counts[1] = 1;
            o.notifyAll();
        }
        target.join();
        System.out.println("interrupts seen " + counts[0] + " of " + rounds);
    }

    // Many short-lived threads lock shared objects, wait briefly and exit.
    static void churn() throws InterruptedException {
        final Object a = new Object();
        final Object b = new Object();
        final int[] total = new int[2];
        for (int batch = 0; batch < 10; batch++) {
            Thread[] ts = new Thread[12];
            for (int i = 0; i < ts.length; i++) {
                final int id = i;
                ts[i] = new Thread() {
                    public void run() {
                        Object mine = new Object();
                        synchronized (mine) {
                            try {
                                mine.wait(1);
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                        for (int k = 0; k < 50; k++) {
                            synchronized ((id & 1) == 0 ? a : b) {
                                synchronized (total) {
                                    total[0]++;
                                }
                            }
                        }
                        synchronized (this) {
                            total[1] += 0;
                        }
                    }
                };
            }
            for (int i = 0; i < ts.length; i++)
                ts[i].start();
            for (int i = 0; i < ts.length; i++)
                ts[i].join();
        }
        System.out.println("churn total " + total[0] + " held " + Thread.holdsLock(a) + Thread.holdsLock(b));
    }

    // An interrupt aimed at a thread blocked entering a monitor does not
    // break the lock: the thread enters once the lock is free, finds its
    // interrupt pending, and its next wait throws at once.
    static void interruptWhileBlocked() throws InterruptedException {
        final Object o = new Object();
        final String[] seen = new String[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (o) {
                    String s = "entered, interrupt pending " + isInterrupted();
                    try {
                        o.wait();
                        s += ", wait returned";
                    } catch (InterruptedException e) {
                        s += ", wait threw, pending " + isInterrupted();
                    }
                    seen[0] = s;
                }
            }
        };
        synchronized (o) {
            t.start();
            Thread.sleep(20);       // most likely blocked on o by now
            t.interrupt();
            Thread.sleep(10);
        }
        t.join();
        System.out.println("blocked thread " + seen[0]);
    }

    public static void main(String[] args) throws InterruptedException {
        hashes();
        recursionKept();
        waitAcrossCollections();
        interruptsNotLost();
        churn();
        interruptWhileBlocked();
    }
}
