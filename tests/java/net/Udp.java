//: peer udp_peer.py
//: args @PORT@
// UDP with a Python peer: send and receive both ways, a datagram cut to the
// buffer, connect and disconnect, a receive time-out, a close that wakes a
// blocked receive, and the packet's range checks.
import java.net.DatagramPacket;
import java.net.DatagramSocket;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.SocketException;
import java.net.SocketTimeoutException;

public class Udp {
    static DatagramSocket socket;
    static InetAddress loopback;
    static int peerPort;

    static void send(String text) throws Exception {
        byte[] b = text.getBytes();
        socket.send(new DatagramPacket(b, b.length, loopback, peerPort));
    }

    static String receive(int size) throws Exception {
        DatagramPacket p = new DatagramPacket(new byte[size], size);
        socket.receive(p);
        return new String(p.getData(), p.getOffset(), p.getLength()) + " (from peer "
                + (p.getPort() == peerPort && p.getAddress().equals(loopback)) + ")";
    }

    public static void main(String[] args) throws Exception {
        loopback = InetAddress.getByName("127.0.0.1");
        peerPort = Integer.parseInt(args[0]);
        socket = new DatagramSocket(0, loopback);
        socket.setSoTimeout(10000);
        System.out.println("bound: " + socket.isBound() + ", port chosen " + (socket.getLocalPort() > 0)
                + ", address " + socket.getLocalAddress().getHostAddress());

        send("ECHO:hello datagram");
        System.out.println("echo: " + receive(100));

        // A 300-byte datagram into a 100-byte buffer at offset 10: cut to the buffer.
        send("BIG 300");
        byte[] buf = new byte[120];
        DatagramPacket cut = new DatagramPacket(buf, 10, 100);
        socket.receive(cut);
        boolean pattern = true;
        for (int i = 0; i < 100; i++) {
            pattern &= buf[10 + i] == (byte) i;
        }
        System.out.println("cut: length " + cut.getLength() + ", offset " + cut.getOffset() + ", bytes ok "
                + pattern + ", untouched " + (buf[9] == 0 && buf[110] == 0));

        // A large datagram arrives whole.
        send("BIG 60000");
        DatagramPacket big = new DatagramPacket(new byte[65536], 65536);
        socket.receive(big);
        System.out.println("big: " + big.getLength() + " last byte " + (big.getData()[59999] & 0xff));

        // Two datagrams keep their order and their boundaries.
        send("TWO");
        System.out.println("two: " + receive(50) + ", " + receive(50));

        // Connected: send without an address; datagrams from other senders are not received.
        socket.connect(new InetSocketAddress(loopback, peerPort));
        System.out.println("connected: " + socket.isConnected() + " to port ok " + (socket.getPort() == peerPort));
        byte[] b = "ECHO:connected".getBytes();
        socket.send(new DatagramPacket(b, b.length));
        System.out.println("connected echo: " + receive(100));
        send("SENDTO " + socket.getLocalPort());
        System.out.println("after SENDTO: " + receive(100));
        socket.setSoTimeout(300);
        try {
            System.out.println("unexpected: " + receive(100));
        } catch (SocketTimeoutException e) {
            System.out.println("other sender filtered: " + e.getClass().getName());
        }
        try {
            socket.send(new DatagramPacket(b, b.length, loopback, peerPort + 1));
        } catch (IllegalArgumentException e) {
            System.out.println("send elsewhere while connected: " + e.getClass().getName());
        }
        socket.disconnect();
        System.out.println("disconnected: " + socket.isConnected() + " port " + socket.getPort());

        // The receive time-out.
        try {
            receive(10);
        } catch (SocketTimeoutException e) {
            System.out.println("time-out: " + e.getClass().getName());
        }

        // Packet ranges are checked when set.
        int[][] bad = {{-1, 5}, {0, 11}, {5, 6}, {2, -1}};
        for (int i = 0; i < bad.length; i++) {
            try {
                new DatagramPacket(new byte[10], bad[i][0], bad[i][1]);
                System.out.println("accepted " + bad[i][0] + "," + bad[i][1]);
            } catch (IllegalArgumentException e) {
                System.out.println("refused " + bad[i][0] + "," + bad[i][1]);
            }
        }

        // A receive blocked without a time-out is ended by a close from another thread.
        socket.setSoTimeout(0);
        Thread closer = new Thread() {
            public void run() {
                try {
                    Thread.sleep(300);
                } catch (InterruptedException e) {
                    // Close at once then.
                }
                socket.close();
            }
        };
        closer.start();
        try {
            receive(10);
            System.out.println("received after close");
        } catch (SocketException e) {
            System.out.println("blocked receive ended: " + e.getClass().getName() + ", closed " + socket.isClosed());
        }
        closer.join();

        DatagramSocket last = new DatagramSocket();
        byte[] quit = "QUIT".getBytes();
        last.send(new DatagramPacket(quit, quit.length, loopback, peerPort));
        last.close();
    }
}
