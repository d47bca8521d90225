// Threads started from Java hand values over through wait and notify: a
// bounded buffer with several producers and consumers, notifyAll waking every
// waiter, timed waits that run out, and the monitor errors.
public class BufferHandoff {
    static class Buffer {
        private final int[] items = new int[3];
        private int count, head, tail;

        synchronized void put(int v) throws InterruptedException {
            while (count == items.length) {
                wait();
            }
            items[tail] = v;
            tail = (tail + 1) % items.length;
            count++;
            notifyAll();
        }

        synchronized int take() throws InterruptedException {
            while (count == 0) {
                wait();
            }
            int v = items[head];
            head = (head + 1) % items.length;
            count--;
            notifyAll();
            return v;
        }
    }

    static long sum;
    static int taken;

    public static void main(String[] args) throws Exception {
        final Buffer buf = new Buffer();
        Thread[] producers = new Thread[3];
        Thread[] consumers = new Thread[2];
        for (int p = 0; p < producers.length; p++) {
            final int base = p * 1000;
            producers[p] = new Thread() {
                public void run() {
                    try {
                        for (int i = 1; i <= 500; i++) {
                            buf.put(base + i);
                        }
                    } catch (InterruptedException e) {
                        System.out.println("producer interrupted");
                    }
                }
            };
        }
        for (int c = 0; c < consumers.length; c++) {
            consumers[c] = new Thread() {
                public void run() {
                    try {
                        while (true) {
                            int v = buf.take();
                            if (v < 0) {
                                return;
                            }
                            synchronized (BufferHandoff.class) {
                                sum += v;
                                taken++;
                            }
                        }
                    } catch (InterruptedException e) {
                        System.out.println("consumer interrupted");
                    }
                }
            };
        }
        for (int i = 0; i < consumers.length; i++) {
            consumers[i].start();
        }
        for (int i = 0; i < producers.length; i++) {
            producers[i].start();
        }
        for (int i = 0; i < producers.length; i++) {
            producers[i].join();
        }
        for (int i = 0; i < consumers.length; i++) {
            buf.put(-1);
        }
        for (int i = 0; i < consumers.length; i++) {
            consumers[i].join();
        }
        System.out.println("taken " + taken + ", sum " + sum);

        final Object gate = new Object();
        final int[] waiting = { 0 };
        final int[] woken = { 0 };
        Thread[] waiters = new Thread[4];
        for (int i = 0; i < waiters.length; i++) {
            waiters[i] = new Thread() {
                public void run() {
                    synchronized (gate) {
                        waiting[0]++;
                        gate.notifyAll();
                        try {
                            while (woken[0] == 0) {
                                gate.wait();
                            }
                        } catch (InterruptedException e) {
                            System.out.println("waiter interrupted");
                        }
                        woken[0]++;
                    }
                }
            };
            waiters[i].start();
        }
        synchronized (gate) {
            while (waiting[0] < waiters.length) {
                gate.wait();
            }
            woken[0] = 1;
            gate.notifyAll();
        }
        for (int i = 0; i < waiters.length; i++) {
            waiters[i].join();
        }
        System.out.println("notifyAll woke " + (woken[0] - 1) + " waiters");

        Object lonely = new Object();
        long t0 = System.currentTimeMillis();
        synchronized (lonely) {
            lonely.wait(200);
        }
        long waited = System.currentTimeMillis() - t0;
        System.out.println("timed wait ran out: " + (waited >= 150));
        try {
            lonely.wait();
            System.out.println("wait without the monitor returned");
        } catch (IllegalMonitorStateException e) {
            System.out.println("wait without the monitor: IllegalMonitorStateException");
        }
        try {
            lonely.notify();
            System.out.println("notify without the monitor returned");
        } catch (IllegalMonitorStateException e) {
            System.out.println("notify without the monitor: IllegalMonitorStateException");
        }
        try {
            synchronized (lonely) {
                lonely.wait(-1);
            }
            System.out.println("negative timeout accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("negative timeout: IllegalArgumentException");
        }
        synchronized (lonely) {
            synchronized (lonely) {
                lonely.wait(1);
                lonely.notifyAll();
            }
            System.out.println("nested monitor kept after wait: " + Thread.holdsLock(lonely));
        }
        System.out.println("monitor released: " + Thread.holdsLock(lonely));
    }
}
