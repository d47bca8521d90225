//: own qor's console buffers bytes until shutdown
// Bytes left in the standard output's buffer when main ends normally are
// written out at shutdown.
public class ConsoleFlushAtEnd {
    public static void main(String[] args) {
        System.out.println("start");
        System.out.write('a');
        System.out.write('b');
    }
}
