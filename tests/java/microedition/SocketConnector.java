//: peer socket_peer.py
//: args @PORT@
// Connector's socket scheme against a Python peer on loopback: a client
// StreamConnection echoing data, streams that outlive their connection, the
// stream helpers of Connector, access modes, a notifier accepting clients
// the peer dials, closing a notifier, a refused connection and bad names.
//: own OpenJDK 17 has no javax.microedition.io, so the expected output is checked by hand against the API documentation
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.MessageDigest;
import javax.microedition.io.Connection;
import javax.microedition.io.Connector;
import javax.microedition.io.StreamConnection;
import javax.microedition.io.StreamConnectionNotifier;

public class SocketConnector {
    static String peer;

    static String name(Throwable t) {
        return t.getClass().getName();
    }

    static StreamConnection command(String line) throws IOException {
        StreamConnection c = (StreamConnection) Connector.open(peer);
        OutputStream out = c.openOutputStream();
        out.write((line + "\n").getBytes());
        out.flush();
        return c;
    }

    static String readLine(InputStream in) throws IOException {
        StringBuffer sb = new StringBuffer();
        int c;
        while ((c = in.read()) >= 0 && c != '\n') {
            sb.append((char) c);
        }
        return sb.toString();
    }

    /* Sends line, answers the peer's one-line reply. */
    static String ask(String line) throws IOException {
        StreamConnection c = command(line);
        InputStream in = c.openInputStream();
        String reply = readLine(in);
        c.close();
        in.close();
        return reply;
    }

    static byte[] pattern(int n) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) (i * 31 + 7);
        }
        return b;
    }

    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(Integer.toHexString((b[i] & 0xff) | 0x100).substring(1));
        }
        return sb.toString();
    }

    static void echo() throws Exception {
        Connection c = Connector.open(peer);
        System.out.println("client is StreamConnection " + (c instanceof StreamConnection) + ", notifier "
            + (c instanceof StreamConnectionNotifier));
        StreamConnection sc = (StreamConnection) c;
        final OutputStream out = sc.openOutputStream();
        InputStream in = sc.openInputStream();
        try {
            sc.openInputStream();
            System.out.println("second input stream opened");
        } catch (IOException e) {
            System.out.println("second input stream " + name(e));
        }
        try {
            sc.openDataOutputStream();
            System.out.println("second output stream opened");
        } catch (IOException e) {
            System.out.println("second output stream " + name(e));
        }
        // The streams work on after the connection is closed.
        sc.close();
        sc.close();
        try {
            sc.openInputStream();
        } catch (IOException e) {
            System.out.println("stream of closed connection " + name(e));
        }
        final byte[] data = pattern(300000);
        Thread writer = new Thread() {
            public void run() {
                try {
                    out.write("ECHO\n".getBytes());
                    for (int off = 0; off < data.length; off += 7000) {
                        out.write(data, off, Math.min(7000, data.length - off));
                    }
                    out.close();
                } catch (IOException e) {
                    System.out.println("writer " + e);
                }
            }
        };
        writer.start();
        ByteArrayOutputStream got = new ByteArrayOutputStream();
        byte[] buf = new byte[4096];
        int n;
        while ((n = in.read(buf)) > 0) {
            got.write(buf, 0, n);
        }
        writer.join();
        byte[] back = got.toByteArray();
        MessageDigest md = MessageDigest.getInstance("SHA-256");
        System.out.println("echoed " + back.length + " bytes, same " + MessageDigest.isEqual(md.digest(back),
            md.digest(data)));
        try {
            out.write(1);
            System.out.println("write after close worked");
        } catch (IOException e) {
            System.out.println("write to closed stream " + name(e));
        }
        in.close();
        try {
            in.read();
            System.out.println("read after close worked");
        } catch (IOException e) {
            System.out.println("read of closed stream " + name(e));
        }
    }

    static void helpers() throws Exception {
        int greeter = Integer.parseInt(ask("GREETPORT"));
        DataInputStream din = Connector.openDataInputStream("socket://127.0.0.1:" + greeter);
        System.out.println("greeter sent " + Integer.toHexString(din.readInt()) + " " + din.readUTF() + " then "
            + din.read());
        din.close();
        InputStream raw = Connector.openInputStream("socket://localhost:" + greeter);
        byte[] head = new byte[4];
        new DataInputStream(raw).readFully(head);
        System.out.println("greeter head " + hex(head));
        raw.close();

        // openDataOutputStream: the peer hashes what arrives before the end of the stream.
        DataOutputStream dout = Connector.openDataOutputStream(peer);
        dout.write("SINK\n".getBytes());
        dout.writeInt(42);
        dout.writeUTF("sunk");
        dout.writeLong(-1L);
        dout.close();
        ByteArrayOutputStream expect = new ByteArrayOutputStream();
        DataOutputStream e = new DataOutputStream(expect);
        e.writeInt(42);
        e.writeUTF("sunk");
        e.writeLong(-1L);
        byte[] sent = expect.toByteArray();
        String last = ask("LAST");
        String want = sent.length + " " + hex(MessageDigest.getInstance("SHA-256").digest(sent));
        System.out.println("sink got " + last.substring(0, last.indexOf(' ')) + " bytes, as sent "
            + last.equals(want));
    }

    static void modes() throws Exception {
        StreamConnection r = (StreamConnection) Connector.open(peer, Connector.READ);
        try {
            r.openOutputStream();
            System.out.println("READ gave an output stream");
        } catch (IOException e) {
            System.out.println("READ output " + name(e));
        }
        r.close();
        StreamConnection w = (StreamConnection) Connector.open(peer, Connector.WRITE, true);
        try {
            w.openDataInputStream();
            System.out.println("WRITE gave an input stream");
        } catch (IOException e) {
            System.out.println("WRITE input " + name(e));
        }
        OutputStream out = w.openOutputStream();
        out.write("ECHO\n".getBytes());
        out.close();
        w.close();
    }

    static void notifier() throws Exception {
        int port = Integer.parseInt(ask("FREEPORT"));
        Connection c = Connector.open("socket://:" + port);
        System.out.println("server is notifier " + (c instanceof StreamConnectionNotifier) + ", StreamConnection "
            + (c instanceof StreamConnection));
        StreamConnectionNotifier n = (StreamConnectionNotifier) c;
        StreamConnection control = command("DIAL " + port + " 3");
        for (int i = 0; i < 3; i++) {
            StreamConnection client = n.acceptAndOpen();
            InputStream in = client.openInputStream();
            OutputStream out = client.openOutputStream();
            String line = readLine(in);
            System.out.println("accepted, got " + line);
            out.write((line.toUpperCase() + "\n").getBytes());
            out.close();
            in.close();
            client.close();
        }
        InputStream result = control.openInputStream();
        System.out.println("peer says " + readLine(result));
        result.close();
        control.close();
        n.close();
        try {
            n.acceptAndOpen();
            System.out.println("closed notifier accepted");
        } catch (IOException e) {
            System.out.println("accept on closed notifier " + name(e));
        }

        // A close from another thread ends a blocked acceptAndOpen.
        final StreamConnectionNotifier m = (StreamConnectionNotifier) Connector.open("socket://:"
            + ask("FREEPORT"));
        final String[] outcome = new String[1];
        Thread t = new Thread() {
            public void run() {
                try {
                    m.acceptAndOpen();
                    outcome[0] = "accepted";
                } catch (IOException e) {
                    outcome[0] = name(e);
                }
            }
        };
        t.start();
        Thread.sleep(200);
        m.close();
        t.join();
        System.out.println("blocked accept after close " + outcome[0]);
    }

    static void failures() throws Exception {
        try {
            Connector.open("socket://127.0.0.1:" + ask("FREEPORT"));
            System.out.println("refused port connected");
        } catch (IOException e) {
            System.out.println("refused " + name(e));
        }
        String[] bad = { "socket://127.0.0.1", "socket://127.0.0.1:", "socket://127.0.0.1:http",
            "socket://127.0.0.1:65536", "socket://127.0.0.1:-1", "socket:127.0.0.1:80", "socket://127.0.0.1:0",
            "socket://127.0.0.1:80/path", "socket://[::1:80", "sock et://x:1" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Connector.open(bad[i]);
                System.out.println("bad " + bad[i] + " opened");
            } catch (Exception e) {
                System.out.println("bad " + bad[i] + " " + name(e));
            }
        }
        try {
            Connector.open("sockets://127.0.0.1:80");
        } catch (IOException e) {
            System.out.println("unknown scheme " + name(e));
        }
    }

    public static void main(String[] args) throws Exception {
        peer = "socket://127.0.0.1:" + args[0];
        echo();
        helpers();
        modes();
        notifier();
        failures();
        StreamConnection quit = command("QUIT");
        quit.close();
    }
}
