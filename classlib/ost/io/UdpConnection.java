package ost.io;

import java.io.IOException;
import java.net.DatagramPacket;
import java.net.DatagramSocket;
import javax.microedition.io.Datagram;
import javax.microedition.io.DatagramConnection;

/**
 * A DatagramConnection over one UDP socket.  "datagram://host:port" sends
 * from an ephemeral port and its new datagrams carry that address;
 * "datagram://:port" listens on port and its new datagrams have no address
 * until one is set (a received datagram carries its sender's).
 */
public final class UdpConnection implements DatagramConnection {
    // The largest UDP payload over IPv4 (65535 less the IP and UDP headers).
    static final int MAX_LENGTH = 65507;
    // The payload that fits one Ethernet frame unfragmented (1500 less 28).
    static final int NOMINAL_LENGTH = 1472;

    private final DatagramSocket socket;
    private final String peer;
    private volatile boolean closed;

    private UdpConnection(DatagramSocket socket, String peer) {
        this.socket = socket;
        this.peer = peer;
    }

    /** Opens the connection of "datagram:" + target. */
    public static UdpConnection open(String target) throws IOException {
        HostPort hp = HostPort.parse(target);
        if (hp.host.length() == 0) {
            return new UdpConnection(new DatagramSocket(hp.port), null);
        }
        String peer = "datagram:" + target;
        // Checks the name and resolves the host before a socket is taken.
        new UdpDatagram(new byte[0], 0).setTarget(peer);
        return new UdpConnection(new DatagramSocket(), peer);
    }

    private void ensureOpen() throws IOException {
        if (closed) {
            throw new IOException("connection is closed");
        }
    }

    public int getMaximumLength() throws IOException {
        ensureOpen();
        return MAX_LENGTH;
    }

    public int getNominalLength() throws IOException {
        ensureOpen();
        return NOMINAL_LENGTH;
    }

    private static UdpDatagram of(Datagram d) {
        if (!(d instanceof UdpDatagram)) {
            throw new IllegalArgumentException("not a datagram of this connection");
        }
        return (UdpDatagram) d;
    }

    public void send(Datagram dgram) throws IOException {
        ensureOpen();
        UdpDatagram d = of(dgram);
        DatagramPacket p;
        synchronized (d) {
            if (d.inetAddress() == null) {
                throw new IOException("datagram has no address");
            }
            p = new DatagramPacket(d.getData(), d.getOffset(), d.getLength(), d.inetAddress(), d.port());
        }
        try {
            socket.send(p);
        } catch (IOException e) {
            ensureOpen();
            throw e;
        }
    }

    public void receive(Datagram dgram) throws IOException {
        ensureOpen();
        UdpDatagram d = of(dgram);
        byte[] buf;
        int off;
        synchronized (d) {
            buf = d.getData();
            off = d.getOffset();
        }
        DatagramPacket p = new DatagramPacket(buf, off, buf.length - off);
        try {
            socket.receive(p);
        } catch (IOException e) {
            ensureOpen();
            throw e;
        }
        synchronized (d) {
            d.received(p.getLength());
            d.setSender(p.getAddress(), p.getPort());
        }
    }

    public Datagram newDatagram(int size) throws IOException {
        return newDatagram(size, peer);
    }

    public Datagram newDatagram(int size, String addr) throws IOException {
        ensureOpen();
        if (size < 0 || size > MAX_LENGTH) {
            throw new IllegalArgumentException("Invalid datagram size: " + size);
        }
        return make(new byte[size], size, addr);
    }

    public Datagram newDatagram(byte[] buf, int size) throws IOException {
        return newDatagram(buf, size, peer);
    }

    public Datagram newDatagram(byte[] buf, int size, String addr) throws IOException {
        ensureOpen();
        if (buf == null) {
            throw new IllegalArgumentException("no buffer");
        }
        if (size < 0 || size > buf.length || size > MAX_LENGTH) {
            throw new IllegalArgumentException("Invalid datagram size: " + size);
        }
        return make(buf, size, addr);
    }

    private static Datagram make(byte[] buf, int size, String addr) throws IOException {
        UdpDatagram d = new UdpDatagram(buf, size);
        if (addr != null) {
            d.setTarget(addr);
        }
        return d;
    }

    public void close() throws IOException {
        closed = true;
        socket.close();
    }
}
