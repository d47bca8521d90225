// A notification must not be lost when its target is interrupted at the
// same moment: two threads wait, the main thread notifies once and
// interrupts the first waiter in the same locked region. Either the first
// waiter returns normally with its interrupt pending, or it throws
// InterruptedException and the notification passes to the other waiter; in
// both cases the permit is taken.
public class MonitorRaces {
    static final Object O = new Object();
    static final Object DONE = new Object();
    static int permits;
    static int waiting;
    static int taken;
    static int interrupts;
    static boolean stop;

    static class Waiter extends Thread {
        public void run() {
            synchronized (O) {
                while (true) {
                    waiting++;
                    try {
                        while (permits == 0 && !stop)
                            O.wait();
                    } catch (InterruptedException e) {
                        waiting--;
                        interrupts++;
                        continue;
                    }
                    waiting--;
                    if (stop)
                        return;
                    permits--;
                    synchronized (DONE) {
                        taken++;
                        DONE.notifyAll();
                    }
                }
            }
        }
    }

    public static void main(String[] args) throws InterruptedException {
        Waiter w1 = new Waiter();
        Waiter w2 = new Waiter();
        w1.start();
        w2.start();
        final int rounds = 300;
        int lost = 0;
        for (int round = 0; round < rounds; round++) {
            while (true) {
                synchronized (O) {
                    if (waiting == 2)
                        break;
                }
                Thread.yield();
            }
            synchronized (O) {
                permits = 1;
                O.notify();
                w1.interrupt();
            }
            long deadline = System.currentTimeMillis() + 20000;
            synchronized (DONE) {
                while (taken <= round && System.currentTimeMillis() < deadline)
                    DONE.wait(100);
                if (taken <= round) {
                    lost++;
                    synchronized (O) {
                        O.notifyAll();       // recover so the test can go on
                    }
                    while (taken <= round)
                        DONE.wait();
                }
            }
        }
        synchronized (O) {
            stop = true;
            O.notifyAll();
        }
        w1.interrupt();
        w1.join();
        w2.join();
        System.out.println("rounds " + rounds + " taken " + taken + " lost " + lost + " permits left " + permits);
    }
}
