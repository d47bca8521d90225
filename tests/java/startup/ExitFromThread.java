// System.exit from a thread other than main ends the whole process with its
// status while main is still waiting.
public class ExitFromThread {
    public static void main(String[] args) throws Exception {
        final Object lock = new Object();
        Thread t = new Thread() {
            public void run() {
                System.out.println("worker exits with 5");
                System.exit(5);
            }
        };
        synchronized (lock) {
            t.start();
            lock.wait(60000);
        }
        System.out.println("main woke up: must not print");
    }
}
