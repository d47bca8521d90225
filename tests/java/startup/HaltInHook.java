// Runtime.halt inside a shutdown hook ends the process at once with the
// hook's status instead of the one given to System.exit.
public class HaltInHook {
    public static void main(String[] args) {
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook halts with 6");
                System.out.flush();
                Runtime.getRuntime().halt(6);
            }
        });
        System.out.println("exiting with 2");
        System.exit(2);
    }
}
