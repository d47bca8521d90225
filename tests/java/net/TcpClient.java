//: peer tcp_server.py
//: args @PORT@
// A TCP client against a Python server: many connections, large transfers
// checked by SHA-256, half-close, read and accept time-outs, a close from
// another thread while blocked, a refused connection and a resetting peer.
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.ConnectException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketException;
import java.net.SocketTimeoutException;
import java.security.MessageDigest;

public class TcpClient {
    static int port;

    static Socket open(String command) throws IOException {
        Socket s = new Socket("127.0.0.1", port);
        s.getOutputStream().write((command + "\n").getBytes());
        return s;
    }

    static byte[] readAll(InputStream in) throws IOException {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        byte[] buf = new byte[5000];
        int n;
        while ((n = in.read(buf, 0, buf.length)) != -1) {
            out.write(buf, 0, n);
        }
        return out.toByteArray();
    }

    static String hex(byte[] digest) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < digest.length; i++) {
            sb.append(Integer.toHexString((digest[i] >> 4) & 15)).append(Integer.toHexString(digest[i] & 15));
        }
        return sb.toString();
    }

    public static void main(String[] args) throws Exception {
        port = Integer.parseInt(args[0]);

        // Many connections, each echoing one line through a half-close.
        int good = 0;
        for (int i = 0; i < 60; i++) {
            Socket s = open("ECHO");
            s.getOutputStream().write(("line " + i).getBytes());
            s.shutdownOutput();
            if (new String(readAll(s.getInputStream())).equals("line " + i)) {
                good++;
            }
            s.close();
        }
        System.out.println("echo connections good: " + good);

        // Receiving: the server's pattern, read in uneven pieces.
        int[] sizes = {0, 1, 2048, 65537, 1000000};
        for (int k = 0; k < sizes.length; k++) {
            Socket s = open("SEND " + sizes[k]);
            byte[] got = readAll(s.getInputStream());
            boolean same = got.length == sizes[k];
            for (int i = 0; same && i < got.length; i++) {
                same = got[i] == (byte) ((i * 7) % 251);
            }
            System.out.println("received " + sizes[k] + ": " + (same ? "ok" : "FAILED " + got.length));
            s.close();
        }

        // Sending: the server's count and hash must match ours.
        int[] sends = {5000, 2000000};
        for (int k = 0; k < sends.length; k++) {
            byte[] data = new byte[sends[k]];
            for (int i = 0; i < data.length; i++) {
                data[i] = (byte) (i * 31 + (i >> 8));
            }
            Socket s = open("SINK");
            OutputStream out = s.getOutputStream();
            for (int off = 0; off < data.length; off += 70000) {
                out.write(data, off, Math.min(70000, data.length - off));
            }
            s.shutdownOutput();
            String answer = new String(readAll(s.getInputStream())).trim();
            String mine = data.length + " " + hex(MessageDigest.getInstance("SHA-256").digest(data));
            System.out.println("sent " + sends[k] + ": " + (answer.equals(mine) ? "ok" : "FAILED " + answer));
            s.close();
        }

        // A read time-out, and the socket still works after it.
        Socket silent = open("SILENT");
        silent.setSoTimeout(300);
        try {
            silent.getInputStream().read();
            System.out.println("read returned");
        } catch (SocketTimeoutException e) {
            System.out.println("read time-out: " + e.getClass().getName());
        }
        System.out.println("still connected: " + silent.isConnected() + " " + !silent.isClosed());

        // Closing from another thread wakes a blocked read.
        silent.setSoTimeout(0);
        final Socket victim = silent;
        Thread closer = new Thread() {
            public void run() {
                try {
                    Thread.sleep(300);
                    victim.close();
                } catch (Exception e) {
                    System.out.println("closer: " + e);
                }
            }
        };
        closer.start();
        try {
            int r = victim.getInputStream().read();
            System.out.println("blocked read returned " + r);
        } catch (SocketException e) {
            System.out.println("blocked read ended: " + e.getClass().getName());
        }
        closer.join();

        // Reading from and writing to a peer that reset the connection.
        Socket reset = open("RESET");
        InputStream rin = reset.getInputStream();
        byte[] bye = new byte[3];
        int n = 0;
        while (n < 3) {
            int r = rin.read(bye, n, 3 - n);
            if (r < 0) {
                break;
            }
            n += r;
        }
        System.out.println("before reset: " + new String(bye, 0, n));
        Thread.sleep(200);
        try {
            OutputStream rout = reset.getOutputStream();
            for (int i = 0; i < 20; i++) {
                rout.write(new byte[10000]);
            }
            System.out.println("writes to a reset peer succeeded");
        } catch (IOException e) {
            System.out.println("write to a reset peer: IOException " + (e instanceof SocketException));
        }
        reset.close();

        // Accept with a time-out, then an accept woken by a close.
        final ServerSocket server = new ServerSocket(0, 5, InetAddress.getByName("127.0.0.1"));
        server.setSoTimeout(300);
        try {
            server.accept();
            System.out.println("accepted");
        } catch (SocketTimeoutException e) {
            System.out.println("accept time-out: " + e.getClass().getName());
        }
        server.setSoTimeout(0);
        Thread serverCloser = new Thread() {
            public void run() {
                try {
                    Thread.sleep(300);
                    server.close();
                } catch (Exception e) {
                    System.out.println("closer: " + e);
                }
            }
        };
        serverCloser.start();
        try {
            server.accept();
            System.out.println("accepted");
        } catch (SocketException e) {
            System.out.println("blocked accept ended: " + e.getClass().getName() + " closed " + server.isClosed());
        }
        serverCloser.join();

        // Nothing listens on a port just freed: the connection is refused.
        ServerSocket probe = new ServerSocket(0, 1, InetAddress.getByName("127.0.0.1"));
        int freePort = probe.getLocalPort();
        probe.close();
        try {
            new Socket("127.0.0.1", freePort);
            System.out.println("connected to a closed port");
        } catch (ConnectException e) {
            System.out.println("refused: " + e.getClass().getName());
        }
        try {
            Socket s = new Socket();
            s.connect(new InetSocketAddress("127.0.0.1", freePort), 2000);
            System.out.println("connected to a closed port");
        } catch (ConnectException e) {
            System.out.println("refused with a time-out: " + e.getClass().getName());
        }

        // Options on a connected socket.
        Socket opt = open("ECHO");
        opt.setTcpNoDelay(true);
        opt.setKeepAlive(true);
        opt.setSoLinger(true, 5);
        System.out.println("options: nodelay " + opt.getTcpNoDelay() + " keepalive " + opt.getKeepAlive()
                + " linger " + opt.getSoLinger() + " timeout " + opt.getSoTimeout());
        opt.setSoLinger(false, 0);
        System.out.println("linger off: " + opt.getSoLinger() + " local "
                + opt.getLocalAddress().getHostAddress() + " remote " + opt.getInetAddress().getHostAddress()
                + " port matches " + (opt.getPort() == port));
        opt.close();
        try {
            opt.getInputStream();
        } catch (SocketException e) {
            System.out.println("closed socket: " + e.getMessage());
        }

        new Socket("127.0.0.1", port).getOutputStream().write("QUIT\n".getBytes());
    }
}
