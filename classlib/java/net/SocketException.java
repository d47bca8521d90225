package java.net;

public class SocketException extends java.io.IOException {
    private static final long serialVersionUID = 6885989717585262789L;

    public SocketException() {
        super();
    }

    public SocketException(String msg) {
        super(msg);
    }
}
