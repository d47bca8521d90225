//: peer tcp_client.py
//: args @PORT@
// A TCP echo server driven by a Python client: many connections, transfers
// of up to 3 MB, a half-close, and a client that resets its connection.
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.util.Vector;

public class EchoServer {
    static int connections;
    static long echoed;
    static int resets;

    static synchronized void record(long bytes, boolean reset) {
        connections++;
        echoed += bytes;
        if (reset) {
            resets++;
        }
    }

    public static void main(String[] args) throws Exception {
        final ServerSocket server = new ServerSocket(0, 50, InetAddress.getByName("127.0.0.1"));
        Socket control = new Socket("127.0.0.1", Integer.parseInt(args[0]));
        OutputStream controlOut = control.getOutputStream();
        controlOut.write((server.getLocalPort() + "\n").getBytes());
        controlOut.flush();
        final Vector handlers = new Vector();
        Thread acceptor = new Thread() {
            public void run() {
                try {
                    while (true) {
                        final Socket s = server.accept();
                        Thread h = new Thread() {
                            public void run() {
                                serve(s);
                            }
                        };
                        handlers.addElement(h);
                        h.start();
                    }
                } catch (IOException e) {
                    // The server socket was closed: no more connections.
                }
            }
        };
        acceptor.start();
        BufferedReader reports = new BufferedReader(new InputStreamReader(control.getInputStream()));
        String line;
        while ((line = reports.readLine()) != null && !line.equals("DONE")) {
            System.out.println(line);
        }
        server.close();
        acceptor.join();
        for (int i = 0; i < handlers.size(); i++) {
            ((Thread) handlers.elementAt(i)).join();
        }
        String summary = "server: " + connections + " connections, " + echoed + " bytes echoed, " + resets
                + " reset";
        System.out.println(summary);
        controlOut.write((summary + "\n").getBytes());
        control.close();
    }

    static void serve(Socket s) {
        long total = 0;
        boolean reset = false;
        try {
            InputStream in = s.getInputStream();
            OutputStream out = s.getOutputStream();
            byte[] buf = new byte[8192];
            int n;
            while ((n = in.read(buf)) > 0) {
                out.write(buf, 0, n);
                total += n;
            }
            // The client half-closed: end our side too.
            s.shutdownOutput();
        } catch (IOException e) {
            reset = true;
            // Writing to the reset connection must fail with an exception too.
            try {
                OutputStream out = s.getOutputStream();
                for (int i = 0; i < 10; i++) {
                    out.write(new byte[4096]);
                }
                reset = false;
            } catch (IOException again) {
                // Expected.
            }
        } finally {
            try {
                s.close();
            } catch (IOException e) {
                // Closing once more changes nothing.
            }
        }
        record(total, reset);
    }
}
