package java.net;

public class BindException extends SocketException {
    private static final long serialVersionUID = -3032077677437595779L;

    public BindException() {
        super();
    }

    public BindException(String msg) {
        super(msg);
    }
}
