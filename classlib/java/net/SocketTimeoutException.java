package java.net;

public class SocketTimeoutException extends java.io.InterruptedIOException {
    private static final long serialVersionUID = -5776731118267898285L;

    public SocketTimeoutException() {
        super();
    }

    public SocketTimeoutException(String msg) {
        super(msg);
    }
}
