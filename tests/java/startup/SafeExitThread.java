//: options -XsafeExit
// With the launcher's safe exit, System.exit from a thread other than main
// still ends the process with its status.
public class SafeExitThread {
    public static void main(String[] args) throws Exception {
        Thread t = new Thread() {
            public void run() {
                System.out.println("worker exits with 6");
                System.exit(6);
            }
        };
        t.start();
        t.join();
        Thread.sleep(60000);
        System.out.println("main after the worker: must not print");
    }
}
