package java.net;

public class MalformedURLException extends java.io.IOException {
    private static final long serialVersionUID = -4506654751518640775L;

    public MalformedURLException() {
        super();
    }

    public MalformedURLException(String msg) {
        super(msg);
    }
}
