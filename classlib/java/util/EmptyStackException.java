package java.util;

public class EmptyStackException extends RuntimeException {
    private static final long serialVersionUID = -7361540413576523102L;

    public EmptyStackException() {
    }
}
