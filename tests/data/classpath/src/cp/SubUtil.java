package cp;

// Lives in sub/extra.jar, the second entry of multi.jar's Class-Path.
public class SubUtil {
    public static String where() {
        return "SubUtil from sub/extra.jar";
    }
}
