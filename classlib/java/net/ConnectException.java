package java.net;

public class ConnectException extends SocketException {
    private static final long serialVersionUID = -6241801120149192437L;

    public ConnectException() {
        super();
    }

    public ConnectException(String msg) {
        super(msg);
    }
}
