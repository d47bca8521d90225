public class Callee {
    public static String present() { return "present"; }
}
