package ost.net;

import java.net.SocketException;

/* A connection reset by the peer. */
public class ConnectionResetException extends SocketException {
    public ConnectionResetException() {
        super();
    }

    public ConnectionResetException(String msg) {
        super(msg);
    }
}
