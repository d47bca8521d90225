//: stdin stdin/lines.txt
// Standard input with text behind it: single bytes, a partial array read,
// then lines through a reader (an empty line, a carriage return, a last line
// without a line end), and the end reported after the data, every time.
import java.io.BufferedReader;
import java.io.InputStreamReader;

public class StdinLines {
    public static void main(String[] args) throws Exception {
        System.out.println("read: " + (char) System.in.read() + (char) System.in.read());
        byte[] b = new byte[4];
        int n = System.in.read(b, 1, 3);
        System.out.println("read(b, 1, 3): " + n + " [" + new String(b, 1, n, "ISO-8859-1") + "]");
        BufferedReader r = new BufferedReader(new InputStreamReader(System.in, "ISO-8859-1"));
        String line;
        int count = 0;
        while ((line = r.readLine()) != null) {
            count++;
            System.out.println(count + " (" + line.length() + "): [" + line + "]");
        }
        System.out.println("lines: " + count);
        System.out.println("readLine at the end: " + r.readLine());
        System.out.println("read at the end: " + System.in.read());
        System.out.println("read(b) at the end: " + System.in.read(b));
    }
}
