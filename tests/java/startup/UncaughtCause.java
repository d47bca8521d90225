//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// The description of an uncaught exception with a cause prints the cause's
// frames after "Caused by:", the frames it shares with the enclosing trace
// folded into "... n more".
public class UncaughtCause {
    static void inner() {
        throw new IllegalArgumentException("inner");
    }

    static void outer() {
        try {
            inner();
        } catch (IllegalArgumentException e) {
            throw new RuntimeException("outer", e);
        }
    }

    public static void main(String[] args) {
        outer();
    }
}
