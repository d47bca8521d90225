// System.exit(n) ends the process with status n at once: a finally block
// of the exiting method does not run, and output printed before is kept.
public class ExitStatus {
    public static void main(String[] args) {
        System.out.println("before exit");
        try {
            System.exit(7);
        } finally {
            System.out.println("finally after exit: must not print");
        }
        System.out.println("after exit: must not print");
    }
}
