// The standard error stream: lines, text without a line end, bytes and
// characters, while standard output carries its own lines.
public class ConsoleErrStream {
    public static void main(String[] args) {
        System.out.println("to standard output");
        System.err.println("to the error stream");
        System.err.print("error text without line end");
        System.err.println();
        System.err.print(3.25f);
        System.err.print(',');
        System.err.println(Long.MIN_VALUE);
        byte[] b = "error bytes\n".getBytes();
        System.err.write(b, 0, b.length);
        System.out.println("output again");
        System.err.print("the last error text has no line end");
    }
}
