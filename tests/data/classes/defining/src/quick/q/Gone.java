package q;

// Removed from the class path after compiling: its class literal and its
// instances cannot be resolved.
public class Gone {
    public static int value() {
        return 1;
    }
}
