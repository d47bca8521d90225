package java.net;

public class PortUnreachableException extends SocketException {
    private static final long serialVersionUID = 8379439342579992729L;

    public PortUnreachableException() {
        super();
    }

    public PortUnreachableException(String msg) {
        super(msg);
    }
}
