package java.net;

public class NoRouteToHostException extends SocketException {
    private static final long serialVersionUID = -3942948172110288735L;

    public NoRouteToHostException() {
        super();
    }

    public NoRouteToHostException(String msg) {
        super(msg);
    }
}
