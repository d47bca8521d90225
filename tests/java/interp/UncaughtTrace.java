//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// An exception that leaves main: the VM describes it on standard error with
// its message, its frames and its causes, and the process exits with
// status 1. An exception that ends another thread first is reported for
// that thread while main goes on.
public class UncaughtTrace {
    static class Failure extends RuntimeException {
        Failure(String m, Throwable cause) {
            super(m, cause);
        }
    }

    static void lowest(int[] a) {
        a[a.length] = 1;
    }

    static void middle() {
        try {
            lowest(new int[2]);
        } catch (ArrayIndexOutOfBoundsException e) {
            throw new RuntimeException("middle failed", e);
        }
    }

    static void top() {
        try {
            middle();
        } catch (RuntimeException e) {
            throw new Failure("top failed", e);
        }
    }

    public static void main(String[] args) throws Exception {
        Thread t = new Thread("worker") {
            public void run() {
                Object o = null;
                o.hashCode();
            }
        };
        t.start();
        t.join();
        System.out.println("main goes on after the worker");
        top();
        System.out.println("not reached");
    }
}
