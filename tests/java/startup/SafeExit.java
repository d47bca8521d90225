//: options -XsafeExit
// With the launcher's safe exit, System.exit on the main thread returns its
// status through the launcher; hooks still run first.
public class SafeExit {
    public static void main(String[] args) {
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook");
            }
        });
        System.out.println("exit 4");
        System.exit(4);
        System.out.println("after exit: must not print");
    }
}
