//: own stderr qor's console buffers the error stream until shutdown
// Bytes left in the error stream's buffer when main ends are written out at
// shutdown.
public class ConsoleErrFlush {
    public static void main(String[] args) {
        System.out.println("start");
        System.err.write('e');
        System.err.write('r');
    }
}
