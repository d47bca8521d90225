// wait, notify and notifyAll: a strict hand-off between two threads, a
// bounded buffer with several producers and consumers, waiters released one
// at a time and all at once, waiting with the lock held recursively, timed
// waits, interrupts of waiting, sleeping and joining threads, and the
// IllegalMonitorStateException and IllegalArgumentException cases.
public class MonitorWait {
    static final Object PING = new Object();
    static int turn;
    static long pingSum;

    static class Buffer {
        private final int[] items = new int[3];
        private int count, head, tail;

        synchronized void put(int v) throws InterruptedException {
            while (count == items.length)
                wait();
            items[tail] = v;
            tail = (tail + 1) % items.length;
            count++;
            notifyAll();
        }

        synchronized int take() throws InterruptedException {
            while (count == 0)
                wait();
            int v = items[head];
            head = (head + 1) % items.length;
            count--;
            notifyAll();
            return v;
        }
    }

    static class Gate {
        int permits;
        int passed;
        int waiting;

        synchronized void pass() throws InterruptedException {
            waiting++;
            notifyAll();
            while (permits == 0)
                wait();
            permits--;
            waiting--;
            passed++;
            notifyAll();
        }

        synchronized void awaitWaiting(int n) throws InterruptedException {
            while (waiting < n)
                wait();
        }

        synchronized void awaitPassed(int n) throws InterruptedException {
            while (passed < n)
                wait();
        }
    }

    static void handOff() throws InterruptedException {
        final int n = 1000;
        Thread other = new Thread() {
            public void run() {
                try {
                    for (int i = 0; i < n; i++) {
                        synchronized (PING) {
                            while (turn != 1)
                                PING.wait();
                            pingSum += i;
                            turn = 0;
                            PING.notify();
                        }
                    }
                } catch (InterruptedException e) {
                    System.out.println("hand-off interrupted");
                }
            }
        };
        other.start();
        for (int i = 0; i < n; i++) {
            synchronized (PING) {
                while (turn != 0)
                    PING.wait();
                pingSum -= 2 * i;
                turn = 1;
                PING.notify();
            }
        }
        other.join();
        System.out.println("hand-off sum " + pingSum + " turn " + turn);
    }

    static void buffer() throws InterruptedException {
        final Buffer b = new Buffer();
        final long[] taken = new long[3];
        Thread[] producers = new Thread[3];
        Thread[] consumers = new Thread[3];
        for (int p = 0; p < 3; p++) {
            final int base = p * 100000;
            producers[p] = new Thread() {
                public void run() {
                    try {
                        for (int i = 1; i <= 500; i++)
                            b.put(base + i);
                    } catch (InterruptedException e) {
                        System.out.println("producer interrupted");
                    }
                }
            };
        }
        for (int c = 0; c < 3; c++) {
            final int id = c;
            consumers[c] = new Thread() {
                public void run() {
                    try {
                        for (int i = 0; i < 500; i++)
                            taken[id] += b.take();
                    } catch (InterruptedException e) {
                        System.out.println("consumer interrupted");
                    }
                }
            };
        }
        for (int i = 0; i < 3; i++) {
            consumers[i].start();
            producers[i].start();
        }
        for (int i = 0; i < 3; i++) {
            producers[i].join();
            consumers[i].join();
        }
        System.out.println("buffer total " + (taken[0] + taken[1] + taken[2]));
    }

    static void gate() throws InterruptedException {
        final Gate g = new Gate();
        Thread[] ts = new Thread[4];
        for (int i = 0; i < ts.length; i++) {
            ts[i] = new Thread() {
                public void run() {
                    try {
                        g.pass();
                    } catch (InterruptedException e) {
                        System.out.println("gate interrupted");
                    }
                }
            };
            ts[i].start();
        }
        g.awaitWaiting(4);
        synchronized (g) {
            g.permits = 1;
            g.notify();
        }
        g.awaitPassed(1);
        synchronized (g) {
            System.out.println("gate after one permit: passed " + g.passed + " waiting " + g.waiting);
            g.permits = 2;
            g.notifyAll();
        }
        g.awaitPassed(3);
        synchronized (g) {
            System.out.println("gate after two more: passed " + g.passed + " waiting " + g.waiting);
            g.permits = 1;
            g.notifyAll();
        }
        for (int i = 0; i < ts.length; i++)
            ts[i].join();
        System.out.println("gate at the end: passed " + g.passed + " waiting " + g.waiting + " permits " + g.permits);
    }

    // wait releases every level of a recursively held lock and takes them
    // all back.
    static void recursiveWait() throws InterruptedException {
        final Object o = new Object();
        final boolean[] entered = new boolean[1];
        synchronized (o) {
            synchronized (o) {
                synchronized (o) {
                    Thread t = new Thread() {
                        public void run() {
                            synchronized (o) {
                                entered[0] = true;
                                o.notifyAll();
                            }
                        }
                    };
                    t.start();
                    while (!entered[0])
                        o.wait();
                    System.out.println("recursive wait: other thread entered, held " + Thread.holdsLock(o));
                    t.join();
                }
                System.out.println("two levels left, held " + Thread.holdsLock(o));
            }
            System.out.println("one level left, held " + Thread.holdsLock(o));
        }
        System.out.println("released, held " + Thread.holdsLock(o));
    }

    static void timedWaits() throws InterruptedException {
        Object o = new Object();
        synchronized (o) {
            long start = System.currentTimeMillis();
            o.wait(100);
            long elapsed = System.currentTimeMillis() - start;
            System.out.println("timed wait returned, waited long enough " + (elapsed >= 50) + ", held "
                + Thread.holdsLock(o));
            start = System.currentTimeMillis();
            o.wait(30, 500000);
            elapsed = System.currentTimeMillis() - start;
            System.out.println("timed wait with nanos returned, waited " + (elapsed >= 15));
            synchronized (o) {
                o.wait(1);
                System.out.println("timed wait nested, held " + Thread.holdsLock(o));
            }
        }
        // A timed wait that is notified before its time-out.
        final Object p = new Object();
        final boolean[] done = new boolean[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (p) {
                    done[0] = true;
                    p.notifyAll();
                }
            }
        };
        synchronized (p) {
            t.start();
            while (!done[0])
                p.wait(60000);
        }
        t.join();
        System.out.println("notified timed wait done " + done[0]);
        long start = System.currentTimeMillis();
        Thread.sleep(50);
        System.out.println("sleep long enough " + (System.currentTimeMillis() - start >= 25));
    }

    static void interrupts() throws InterruptedException {
        // Interrupted while waiting.
        final Object o = new Object();
        final boolean[] ready = new boolean[1];
        final String[] result = new String[3];
        Thread waiter = new Thread() {
            public void run() {
                synchronized (o) {
                    ready[0] = true;
                    try {
                        while (true)
                            o.wait();
                    } catch (InterruptedException e) {
                        result[0] = "waiter: " + e.getClass().getName() + ", flag " + isInterrupted() + ", held "
                            + Thread.holdsLock(o);
                    }
                }
            }
        };
        waiter.start();
        while (true) {
            synchronized (o) {
                if (ready[0])
                    break;
            }
            Thread.yield();
        }
        synchronized (o) {
            waiter.interrupt();      // the waiter is in wait(): it released o
        }
        waiter.join();
        System.out.println(result[0]);

        // Interrupted before waiting: the wait throws at once.
        Thread.currentThread().interrupt();
        System.out.println("flag set " + Thread.currentThread().isInterrupted());
        try {
            synchronized (o) {
                o.wait();
            }
            System.out.println("wait returned");
        } catch (InterruptedException e) {
            System.out.println("pending interrupt: " + e.getClass().getName() + ", flag "
                + Thread.currentThread().isInterrupted());
        }
        // Timed wait interrupted.
        Thread.currentThread().interrupt();
        try {
            synchronized (o) {
                o.wait(60000);
            }
            System.out.println("timed wait returned");
        } catch (InterruptedException e) {
            System.out.println("pending interrupt, timed: " + e.getClass().getName());
        }
        // Sleep interrupted.
        Thread.currentThread().interrupt();
        try {
            Thread.sleep(60000);
            System.out.println("sleep returned");
        } catch (InterruptedException e) {
            System.out.println("pending interrupt, sleep: " + e.getClass().getName() + ", flag "
                + Thread.currentThread().isInterrupted());
        }
        // interrupted() reads and clears, isInterrupted() only reads.
        Thread.currentThread().interrupt();
        boolean a = Thread.currentThread().isInterrupted();
        boolean b = Thread.interrupted();
        boolean c = Thread.interrupted();
        System.out.println("flag reads " + a + " " + b + " " + c);
        // A sleeping thread interrupted by another.
        final Object sleeping = new Object();
        final boolean[] asleep = new boolean[1];
        Thread sleeper = new Thread() {
            public void run() {
                synchronized (sleeping) {
                    asleep[0] = true;
                    sleeping.notifyAll();
                }
                try {
                    while (true)
                        Thread.sleep(60000);
                } catch (InterruptedException e) {
                    result[1] = "sleeper: " + e.getClass().getName();
                }
            }
        };
        sleeper.start();
        synchronized (sleeping) {
            while (!asleep[0])
                sleeping.wait();
        }
        sleeper.interrupt();
        sleeper.join();
        System.out.println(result[1]);
        // A joining thread interrupted.
        final Thread forever = new Thread() {
            public void run() {
                synchronized (sleeping) {
                    try {
                        sleeping.wait();
                    } catch (InterruptedException e) {
                        result[2] = "forever ended by interrupt";
                    }
                }
            }
        };
        forever.start();
        Thread.currentThread().interrupt();
        try {
            forever.join();
            System.out.println("join returned");
        } catch (InterruptedException e) {
            System.out.println("join: " + e.getClass().getName());
        }
        forever.interrupt();
        forever.join();
        System.out.println(result[2]);
    }

    static void illegal() throws InterruptedException {
        final Object o = new Object();
        String[] what = { "notify", "notifyAll", "wait", "timed wait" };
        for (int k = 0; k < what.length; k++) {
            try {
                switch (k) {
                case 0: o.notify(); break;
                case 1: o.notifyAll(); break;
                case 2: o.wait(); break;
                default: o.wait(5); break;
                }
                System.out.println(what[k] + " without the lock returned");
            } catch (IllegalMonitorStateException e) {
                System.out.println(what[k] + " without the lock: " + e.getClass().getName());
            }
        }
        // After the lock was taken and released (and perhaps inflated).
        synchronized (o) {
            o.notify();
        }
        try {
            o.notifyAll();
            System.out.println("notifyAll after unlock returned");
        } catch (IllegalMonitorStateException e) {
            System.out.println("notifyAll after unlock: " + e.getClass().getName());
        }
        // Held by another thread.
        final Object held = new Object();
        final boolean[] state = new boolean[2];
        Thread holder = new Thread() {
            public void run() {
                synchronized (held) {
                    synchronized (state) {
                        state[0] = true;
                        state.notifyAll();
                        while (!state[1]) {
                            try {
                                state.wait();
                            } catch (InterruptedException e) {
                                return;
                            }
                        }
                    }
                }
            }
        };
        holder.start();
        synchronized (state) {
            while (!state[0])
                state.wait();
        }
        for (int k = 0; k < what.length; k++) {
            try {
                switch (k) {
                case 0: held.notify(); break;
                case 1: held.notifyAll(); break;
                case 2: held.wait(); break;
                default: held.wait(5); break;
                }
                System.out.println(what[k] + " of a lock held elsewhere returned");
            } catch (IllegalMonitorStateException e) {
                System.out.println(what[k] + " of a lock held elsewhere: " + e.getClass().getName());
            }
        }
        synchronized (state) {
            state[1] = true;
            state.notifyAll();
        }
        holder.join();
        // Bad time-outs.
        synchronized (o) {
            long[] timeouts = { -1, Long.MIN_VALUE };
            for (int k = 0; k < timeouts.length; k++) {
                try {
                    o.wait(timeouts[k]);
                    System.out.println("wait(" + timeouts[k] + ") returned");
                } catch (IllegalArgumentException e) {
                    System.out.println("wait(" + timeouts[k] + "): " + e.getClass().getName());
                }
            }
            int[] nanos = { -1, 1000000 };
            for (int k = 0; k < nanos.length; k++) {
                try {
                    o.wait(1, nanos[k]);
                    System.out.println("wait(1, " + nanos[k] + ") returned");
                } catch (IllegalArgumentException e) {
                    System.out.println("wait(1, " + nanos[k] + "): " + e.getClass().getName());
                }
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        handOff();
        buffer();
        gate();
        recursiveWait();
        timedWaits();
        interrupts();
        illegal();
    }
}
