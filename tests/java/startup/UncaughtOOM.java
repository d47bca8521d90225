//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// An OutOfMemoryError that leaves main ends the program like any uncaught
// exception: status 1, its description on standard error, and what was
// printed before stays.
public class UncaughtOOM {
    static long[] hold;

    public static void main(String[] args) {
        System.out.println("asking for 16 GB");
        hold = new long[Integer.MAX_VALUE];
        System.out.println("not reached");
    }
}
