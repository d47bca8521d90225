package app;

public class App {
    public static void main(String[] args) {
        System.out.println("App from the jar, " + args.length + " args");
    }
}
