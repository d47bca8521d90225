public class Callee {
    public static String present() { return "present"; }
    public static String missing() { return "missing"; }
}
