package cp;

// Lives in lib.jar, which app.jar's manifest names in its Class-Path.
public class LibUtil {
    static int uses;

    public static String greet(String who) {
        uses++;
        return "LibUtil greets the " + who + " (" + uses + ")";
    }
}
