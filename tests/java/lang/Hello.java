// The first program: one line on standard output, exit status 0.
public class Hello {
    public static void main(String[] args) {
        System.out.println("Hello, world");
    }
}
