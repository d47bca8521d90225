// At the end of main the VM waits for every thread that is not a daemon,
// but not for daemon threads, which may still be blocked when it ends.
public class WaitForUserThreads {
    static volatile boolean mainDone;

    public static void main(String[] args) {
        Thread daemon = new Thread() {
            public void run() {
                synchronized (this) {
                    try {
                        wait();
                    } catch (InterruptedException e) {
                        System.out.println("daemon interrupted");
                    }
                }
                System.out.println("daemon ended: must not print");
            }
        };
        daemon.setDaemon(true);
        daemon.start();
        for (int i = 1; i <= 3; i++) {
            final int k = i;
            new Thread() {
                public void run() {
                    try {
                        while (!mainDone) {
                            Thread.sleep(10);
                        }
                        Thread.sleep(100 * k);
                    } catch (InterruptedException e) {
                        System.out.println("interrupted");
                    }
                    synchronized (WaitForUserThreads.class) {
                        System.out.println("user thread " + k + " ends after main");
                    }
                }
            }.start();
        }
        synchronized (WaitForUserThreads.class) {
            System.out.println("main ends");
        }
        mainDone = true;
    }
}
