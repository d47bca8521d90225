// Standard input with nothing behind it: reads report the end at once.
import java.io.BufferedReader;
import java.io.InputStreamReader;

public class StdinEmpty {
    public static void main(String[] args) throws Exception {
        System.out.println("available: " + System.in.available());
        System.out.println("read: " + System.in.read());
        byte[] b = new byte[10];
        System.out.println("read(b): " + System.in.read(b));
        System.out.println("read(b, 0, 0): " + System.in.read(b, 0, 0));
        BufferedReader r = new BufferedReader(new InputStreamReader(System.in));
        System.out.println("readLine: " + r.readLine());
    }
}
