package java.util;

public class NoSuchElementException extends RuntimeException {
    private static final long serialVersionUID = 8300348913154720492L;

    public NoSuchElementException() {
        super();
    }

    public NoSuchElementException(String s) {
        super(s);
    }
}
