// The standard streams: text with and without line ends, bytes, output larger
// than any buffer, a stream of our own on descriptor 1 after a flush, the
// error stream, redirection with System.setOut and the error flag.
import java.io.ByteArrayOutputStream;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;

public class ConsoleStreams {
    public static void main(String[] args) throws Exception {
        System.out.print("no line end, ");
        System.out.print(42);
        System.out.print(' ');
        System.out.print(true);
        System.out.println();
        System.out.println("char array: " + new String(new char[] { 'a', 'b', 'c' }));
        System.out.println(new char[] { 'x', 'y' });
        System.out.println((Object) null);
        System.out.println(1.5);
        System.out.println(-7L);
        byte[] bytes = "bytes through write\n".getBytes();
        System.out.write(bytes, 0, bytes.length);
        System.out.write('w');
        System.out.write('\n');

        StringBuffer big = new StringBuffer();
        for (int i = 0; i < 2000; i++) {
            big.append(i % 10);
        }
        for (int i = 0; i < 20; i++) {
            System.out.println(big);
        }
        System.out.print("flushed, then raw: ");
        System.out.flush();
        FileOutputStream raw = new FileOutputStream(FileDescriptor.out);
        raw.write("raw bytes on descriptor 1\n".getBytes());

        PrintStream saved = System.out;
        ByteArrayOutputStream captured = new ByteArrayOutputStream();
        System.setOut(new PrintStream(captured, true));
        System.out.println("captured line");
        System.out.print("captured tail");
        System.setOut(saved);
        System.out.println("captured " + captured.size() + " bytes: [" + captured.toString() + "]");
        System.out.println("checkError: " + System.out.checkError());
        System.out.print("last text without a line end");
    }
}
