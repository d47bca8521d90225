// Runtime.halt ends the process with its status without running the
// shutdown hooks.
public class HaltStatus {
    public static void main(String[] args) {
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook ran: must not print");
            }
        });
        System.out.println("halting with 9");
        System.out.flush();
        Runtime.getRuntime().halt(9);
        System.out.println("after halt: must not print");
    }
}
