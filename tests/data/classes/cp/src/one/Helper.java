public class Helper {
    static String name() { return "helper from one"; }
}
