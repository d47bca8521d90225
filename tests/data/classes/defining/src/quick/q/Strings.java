package q;

// String and class constants of a second class of the class path.
public class Strings {
    public static String literal() { return "qor-literal"; }
    public static String accented() { return "\u00e9t\u00e9 \u4e2d"; }
    public static Class wide() { return Wide.class; }
}
