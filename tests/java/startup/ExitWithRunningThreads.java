// System.exit ends the process although other threads, daemons or not, are
// still blocked or busy.
public class ExitWithRunningThreads {
    public static void main(String[] args) throws Exception {
        final Object never = new Object();
        Thread blocked = new Thread() {
            public void run() {
                synchronized (never) {
                    try {
                        never.wait();
                    } catch (InterruptedException e) {
                        System.out.println("interrupted");
                    }
                }
            }
        };
        blocked.start();
        final boolean[] spinning = { false };
        Thread busy = new Thread() {
            public void run() {
                long n = 0;
                while (true) {
                    n++;
                    if (n == 1000) {
                        synchronized (spinning) {
                            spinning[0] = true;
                            spinning.notifyAll();
                        }
                    }
                }
            }
        };
        busy.start();
        synchronized (spinning) {
            while (!spinning[0]) {
                spinning.wait();
            }
        }
        System.out.println("exit with a blocked and a busy thread");
        System.exit(12);
    }
}
