package java.net;

public class UnknownHostException extends java.io.IOException {
    private static final long serialVersionUID = -8783994330557502613L;

    public UnknownHostException() {
        super();
    }

    public UnknownHostException(String msg) {
        super(msg);
    }
}
