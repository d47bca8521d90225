package javax.microedition.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Opens connections by URL: "scheme:target;parameters".  This library
 * carries "file" (a ContentConnection over a local file), "socket"
 * ("//host:port" a StreamConnection, "//:port" a StreamConnectionNotifier),
 * "datagram" ("//host:port" or "//:port", a DatagramConnection) and "http"
 * (an HttpConnection); other schemes give ConnectionNotFoundException.
 * The timeouts flag is accepted; no connection imposes a time-out of its own.
 */
public class Connector {
    public static final int READ = 1;
    public static final int WRITE = 2;
    public static final int READ_WRITE = 3;

    private Connector() {
    }

    public static Connection open(String name) throws IOException {
        return open(name, READ_WRITE, false);
    }

    public static Connection open(String name, int mode) throws IOException {
        return open(name, mode, false);
    }

    public static Connection open(String name, int mode, boolean timeouts) throws IOException {
        if (name == null) {
            throw new IllegalArgumentException("Null URL");
        }
        if (mode != READ && mode != WRITE && mode != READ_WRITE) {
            throw new IllegalArgumentException("Illegal mode");
        }
        int colon = name.indexOf(':');
        if (colon < 1) {
            throw new IllegalArgumentException("no ':' in URL");
        }
        String scheme = name.substring(0, colon).toLowerCase();
        for (int i = 0; i < scheme.length(); i++) {
            char c = scheme.charAt(i);
            if (!((c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) {
                throw new IllegalArgumentException("Invalid protocol name");
            }
        }
        String target = name.substring(colon + 1);
        if (scheme.equals("file")) {
            return new ost.io.FileConnection(target, mode);
        }
        if (scheme.equals("socket")) {
            ost.io.HostPort hp = ost.io.HostPort.parse(target);
            if (hp.host.length() == 0) {
                return ost.io.SocketNotifier.open(hp, mode);
            }
            return ost.io.SocketConnection.open(hp, mode);
        }
        if (scheme.equals("datagram")) {
            return ost.io.UdpConnection.open(target);
        }
        if (scheme.equals("http")) {
            return new ost.io.HttpClientConnection(name, mode);
        }
        throw new ConnectionNotFoundException("The requested protocol does not exist " + name);
    }

    public static DataInputStream openDataInputStream(String name) throws IOException {
        return new DataInputStream(openInputStream(name));
    }

    public static DataOutputStream openDataOutputStream(String name) throws IOException {
        return new DataOutputStream(openOutputStream(name));
    }

    public static InputStream openInputStream(String name) throws IOException {
        Connection c = open(name, READ);
        if (!(c instanceof InputConnection)) {
            c.close();
            throw new IllegalArgumentException("not an input connection");
        }
        try {
            return ((InputConnection) c).openInputStream();
        } finally {
            c.close();
        }
    }

    public static OutputStream openOutputStream(String name) throws IOException {
        Connection c = open(name, WRITE);
        if (!(c instanceof OutputConnection)) {
            c.close();
            throw new IllegalArgumentException("not an output connection");
        }
        try {
            return ((OutputConnection) c).openOutputStream();
        } finally {
            c.close();
        }
    }
}
