package java.util;

public class TooManyListenersException extends Exception {
    private static final long serialVersionUID = -7073531100511784090L;

    public TooManyListenersException() {
        super();
    }

    public TooManyListenersException(String s) {
        super(s);
    }
}
