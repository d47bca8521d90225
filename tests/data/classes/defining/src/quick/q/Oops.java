package q;

// An exception class of the class path, thrown and caught by its classes.
public class Oops extends RuntimeException {
    final int code;

    public Oops(int code) {
        super("oops");
        this.code = code;
    }
}
