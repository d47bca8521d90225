package ost.io;

import java.io.IOException;
import java.net.ServerSocket;
import java.net.Socket;
import javax.microedition.io.StreamConnection;
import javax.microedition.io.StreamConnectionNotifier;

/**
 * "socket://:port": a listening TCP socket whose acceptAndOpen gives one
 * StreamConnection per client.  Closing the notifier stops accepting (a
 * blocked acceptAndOpen fails) and leaves accepted connections open.
 */
public final class SocketNotifier implements StreamConnectionNotifier {
    private final ServerSocket server;
    private final int mode;
    private volatile boolean closed;

    private SocketNotifier(ServerSocket server, int mode) {
        this.server = server;
        this.mode = mode;
    }

    public static SocketNotifier open(HostPort target, int mode) throws IOException {
        return new SocketNotifier(new ServerSocket(target.port), mode);
    }

    public StreamConnection acceptAndOpen() throws IOException {
        if (closed) {
            throw new IOException("notifier is closed");
        }
        Socket s;
        try {
            s = server.accept();
        } catch (IOException e) {
            if (closed) {
                throw new IOException("notifier is closed");
            }
            throw e;
        }
        return new SocketConnection(s, mode);
    }

    public void close() throws IOException {
        closed = true;
        server.close();
    }
}
