//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// An exception leaving main ends the program with status 1 after the
// launcher has described it: its class, message and frames, down to the
// VM's own runMain (frames carry no line numbers); what was printed before
// stays.
public class UncaughtException {
    static void fail(int depth) {
        if (depth == 0) {
            throw new IllegalStateException("boom");
        }
        fail(depth - 1);
    }

    public static void main(String[] args) {
        System.out.println("before");
        fail(2);
    }
}
