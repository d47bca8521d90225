//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// An Error without a message leaving main: status 1 and its description.
public class UncaughtError {
    public static void main(String[] args) {
        System.out.println("throwing");
        throw new InternalError();
    }
}
