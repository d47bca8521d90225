package java.util;

public class ConcurrentModificationException extends RuntimeException {
    private static final long serialVersionUID = -3666751008965953603L;

    public ConcurrentModificationException() {
        super();
    }

    public ConcurrentModificationException(String s) {
        super(s);
    }
}
