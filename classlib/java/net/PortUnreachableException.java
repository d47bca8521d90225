package java.net;

public class PortUnreachableException extends SocketException {
    private static final long serialVersionUID = 8462541992376507323L;

    public PortUnreachableException() {
        super();
    }

    public PortUnreachableException(String msg) {
        super(msg);
    }
}
