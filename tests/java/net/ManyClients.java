// A server and 16 client threads in one process: each client sends a fixed
// number of numbered messages over its own connection and checks every
// answer; the server answers each message with its sum of bytes. Nothing may
// be lost, and the whole exchange must end within an overall time-out.
import java.io.BufferedOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;

public class ManyClients {
    static final int CLIENTS = 16;
    static final int MESSAGES = 200;
    static int answered;
    static int served;
    static String failure;

    static synchronized void fail(String text) {
        if (failure == null) {
            failure = text;
        }
    }

    static synchronized void count(boolean client) {
        if (client) {
            answered++;
        } else {
            served++;
        }
    }

    static int sum(byte[] b) {
        int s = 0;
        for (int i = 0; i < b.length; i++) {
            s += b[i] & 0xff;
        }
        return s;
    }

    public static void main(String[] args) throws Exception {
        final ServerSocket server = new ServerSocket(0, CLIENTS, InetAddress.getByName("127.0.0.1"));
        final int port = server.getLocalPort();
        Thread[] workers = new Thread[CLIENTS * 2];
        for (int i = 0; i < CLIENTS; i++) {
            workers[i] = new Thread() {
                public void run() {
                    try {
                        Socket s = server.accept();
                        s.setTcpNoDelay(true);
                        DataInputStream in = new DataInputStream(s.getInputStream());
                        DataOutputStream out = new DataOutputStream(new BufferedOutputStream(s.getOutputStream()));
                        try {
                            while (true) {
                                int n = in.readInt();
                                byte[] b = new byte[n];
                                in.readFully(b);
                                out.writeInt(sum(b));
                                out.flush();
                                count(false);
                            }
                        } catch (EOFException e) {
                            s.close();
                        }
                    } catch (IOException e) {
                        fail("server: " + e);
                    }
                }
            };
        }
        for (int i = 0; i < CLIENTS; i++) {
            final int id = i;
            workers[CLIENTS + i] = new Thread() {
                public void run() {
                    try {
                        Socket s = new Socket("127.0.0.1", port);
                        s.setSoTimeout(60000);
                        s.setTcpNoDelay(true);
                        DataInputStream in = new DataInputStream(s.getInputStream());
                        DataOutputStream out = new DataOutputStream(new BufferedOutputStream(s.getOutputStream()));
                        for (int m = 0; m < MESSAGES; m++) {
                            byte[] b = new byte[1 + (id * 37 + m * 11) % 3000];
                            for (int k = 0; k < b.length; k++) {
                                b[k] = (byte) (id + m + k);
                            }
                            out.writeInt(b.length);
                            out.write(b);
                            out.flush();
                            if (in.readInt() != sum(b)) {
                                fail("client " + id + ": wrong answer to message " + m);
                                return;
                            }
                            count(true);
                        }
                        s.shutdownOutput();
                        if (in.read() != -1) {
                            fail("client " + id + ": data after the last answer");
                        }
                        s.close();
                    } catch (IOException e) {
                        fail("client " + id + ": " + e);
                    }
                }
            };
        }
        for (int i = 0; i < workers.length; i++) {
            workers[i].start();
        }
        long deadline = System.currentTimeMillis() + 120000;
        for (int i = 0; i < workers.length; i++) {
            long left = deadline - System.currentTimeMillis();
            if (left > 0) {
                workers[i].join(left);
            }
            if (workers[i].isAlive()) {
                System.out.println("not done within the time-out");
                System.exit(1);
            }
        }
        server.close();
        System.out.println("answered " + answered + ", served " + served + ", failure " + failure);
    }
}
