package ost.io;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.ConnectException;
import java.net.Socket;
import java.net.UnknownHostException;
import javax.microedition.io.ConnectionNotFoundException;

/**
 * A StreamConnection over one TCP socket: "socket://host:port" as a client,
 * or a connection accepted by SocketNotifier.  Closing the output stream
 * ends the sending direction; the socket closes when the connection and
 * both streams are closed.
 */
public final class SocketConnection extends StreamConnectionBase {
    private final Socket socket;

    SocketConnection(Socket socket, int mode) {
        super(mode);
        this.socket = socket;
    }

    /** Connects to the target of "socket://host:port". */
    public static SocketConnection open(HostPort target, int mode) throws IOException {
        if (target.port == 0) {
            throw new IllegalArgumentException("Malformed address: port 0 is not a peer");
        }
        Socket s;
        try {
            s = new Socket(target.host, target.port);
        } catch (UnknownHostException e) {
            throw new ConnectionNotFoundException("unknown host: " + target.host);
        } catch (ConnectException e) {
            throw new ConnectionNotFoundException("connection refused: " + target.host + ":" + target.port);
        }
        return new SocketConnection(s, mode);
    }

    protected InputStream rawInput() throws IOException {
        return socket.getInputStream();
    }

    protected OutputStream rawOutput() throws IOException {
        return socket.getOutputStream();
    }

    protected void outputClosed(OutputStream raw) throws IOException {
        raw.flush();
        if (!socket.isClosed() && !socket.isOutputShutdown()) {
            socket.shutdownOutput();
        }
    }

    protected void release() throws IOException {
        socket.close();
    }
}
