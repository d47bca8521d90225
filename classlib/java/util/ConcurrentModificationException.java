package java.util;

public class ConcurrentModificationException extends RuntimeException {
    private static final long serialVersionUID = 8787298213192360610L;

    public ConcurrentModificationException() {
        super();
    }

    public ConcurrentModificationException(String s) {
        super(s);
    }
}
