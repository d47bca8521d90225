// System.exit runs the shutdown hooks before the process ends with its
// status; output the hook prints without a newline is written out too.
public class ShutdownHooksOnExit {
    public static void main(String[] args) {
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook runs on " + getName().equals(Thread.currentThread().getName()));
                System.out.print("hook done");
            }
        });
        System.out.println("exiting with 3");
        System.exit(3);
    }
}
