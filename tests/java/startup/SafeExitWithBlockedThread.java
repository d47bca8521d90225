//: options -XsafeExit
// System.exit on the main thread under the launcher's safe exit ends the
// program although a non-daemon thread is blocked for ever: the hooks run,
// the status comes back from the launcher, and nothing waits for the thread.
public class SafeExitWithBlockedThread {
    public static void main(String[] args) throws Exception {
        final Object never = new Object();
        final Object ready = new Object();
        final boolean[] blocked = { false };
        Thread t = new Thread("blocked") {
            public void run() {
                synchronized (never) {
                    synchronized (ready) {
                        blocked[0] = true;
                        ready.notifyAll();
                    }
                    try {
                        never.wait();
                    } catch (InterruptedException e) {
                        System.out.println("interrupted");
                    }
                }
            }
        };
        t.start();
        synchronized (ready) {
            while (!blocked[0]) {
                ready.wait();
            }
        }
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook runs");
            }
        });
        System.out.println("exit 5 with a blocked thread");
        System.exit(5);
    }
}
