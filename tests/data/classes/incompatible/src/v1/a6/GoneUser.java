package a6;

// Names a6.Gone, which the class path of the run does not have, in a catch
// clause: its class is needed only when an exception is matched against it.
public class GoneUser {
    static int catchGone(int k) {
        try {
            if (k == 0)
                throw new IllegalStateException();
            return 1;
        } catch (Gone g) {
            return 2;
        } catch (IllegalStateException e) {
            return 3;
        }
    }

    // The unresolvable catch class replaces the exception: the caller's
    // handler for the original class does not see it.
    public static String throughGone() {
        try {
            return "result " + catchGone(0);
        } catch (IllegalStateException e) {
            return "IllegalStateException reached the caller";
        }
    }

}
