package java.lang;

public class NoSuchMethodException extends Exception {
    public NoSuchMethodException() {
        super();
    }

    public NoSuchMethodException(String s) {
        super(s);
    }
}
