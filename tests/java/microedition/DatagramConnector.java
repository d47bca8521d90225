//: peer datagram_peer.py
//: args @PORT@
// Connector's datagram scheme against a Python peer on loopback: a client
// and a server connection, datagrams both ways, the Datagram's DataInput and
// DataOutput with its pointer, offset, length and address rules, truncation
// on receive, closed connections and bad names.
//: own OpenJDK 17 has no javax.microedition.io, so the expected output is checked by hand against the API documentation
import java.io.EOFException;
import java.io.IOException;
import javax.microedition.io.Connection;
import javax.microedition.io.Connector;
import javax.microedition.io.Datagram;
import javax.microedition.io.DatagramConnection;

public class DatagramConnector {
    static String peer;

    static String name(Throwable t) {
        return t.getClass().getName();
    }

    static String text(Datagram d) {
        return new String(d.getData(), d.getOffset(), d.getLength());
    }

    static Datagram command(DatagramConnection c, String cmd) throws IOException {
        byte[] b = cmd.getBytes();
        c.send(c.newDatagram(b, b.length));
        Datagram r = c.newDatagram(c.getMaximumLength());
        c.receive(r);
        return r;
    }

    interface Case {
        void run() throws Exception;
    }

    static void expect(String what, Case c) {
        try {
            c.run();
            System.out.println(what + ": no exception");
        } catch (Exception e) {
            System.out.println(what + ": " + name(e));
        }
    }

    public static void main(String[] args) throws Exception {
        peer = "datagram://127.0.0.1:" + args[0];
        Connection conn = Connector.open(peer);
        System.out.println("is DatagramConnection " + (conn instanceof DatagramConnection));
        final DatagramConnection c = (DatagramConnection) conn;
        System.out.println("maximum " + c.getMaximumLength() + " nominal " + c.getNominalLength());

        // Writing: reset, then each write moves the pointer and sets the length.
        Datagram d = c.newDatagram(100);
        System.out.println("new: length " + d.getLength() + " offset " + d.getOffset() + " buffer "
            + d.getData().length + " address is the connection's " + peer.equals(d.getAddress()));
        d.reset();
        System.out.println("reset: length " + d.getLength());
        d.write("ECHO:".getBytes());
        d.writeInt(-7);
        d.writeUTF("h\u00e9llo");
        d.writeBoolean(true);
        d.writeDouble(1.5);
        d.writeShort(0x8001);
        d.writeChar('Z');
        d.writeLong(Long.MIN_VALUE);
        d.writeFloat(-0.25f);
        d.writeByte(200);
        System.out.println("written: length " + d.getLength());
        c.send(d);

        Datagram r = c.newDatagram(c.getMaximumLength());
        c.receive(r);
        System.out.println("received " + r.getLength() + " from the peer " + peer.equals(r.getAddress()));
        System.out.println("read " + r.readInt() + " " + r.readUTF().equals("h\u00e9llo") + " " + r.readBoolean() + " " + r.readDouble()
            + " " + r.readUnsignedShort() + " " + r.readChar() + " " + r.readLong() + " " + r.readFloat() + " "
            + r.readByte());
        try {
            r.readByte();
            System.out.println("read past the length");
        } catch (EOFException e) {
            System.out.println("past the length " + name(e));
        }

        // Receiving leaves the pointer where it was; reset moves it back.
        byte[] echo = "ECHO:ABCDEFGHIJ".getBytes();
        Datagram p = c.newDatagram(20);
        c.send(c.newDatagram(echo, echo.length));
        c.receive(p);
        byte[] four = new byte[4];
        p.readFully(four);
        System.out.println("first four " + new String(four));
        c.send(c.newDatagram(echo, echo.length));
        c.receive(p);
        p.readFully(four);
        System.out.println("received again, pointer kept: " + new String(four) + ", skip " + p.skipBytes(10));
        p.reset();
        byte[] lines = "ECHO:one\r\ntwo\rthree\n\nfour".getBytes();
        c.send(c.newDatagram(lines, lines.length, peer));
        c.receive(p);
        String line;
        StringBuffer seen = new StringBuffer();
        while ((line = p.readLine()) != null) {
            seen.append('[').append(line).append(']');
        }
        System.out.println("lines " + seen);

        // A datagram longer than the buffer less the offset is cut.
        Datagram small = c.newDatagram(4);
        c.send(c.newDatagram(echo, echo.length));
        c.receive(small);
        System.out.println("truncated to " + small.getLength() + ": " + text(small));

        // Offsets: send from and receive into the middle of a buffer.
        byte[] buf = new byte[20];
        Datagram mid = c.newDatagram(buf, 20);
        mid.setData(buf, 5, 10);
        mid.write("ECHO:xyz".getBytes());
        System.out.println("offset 5: length " + mid.getLength() + " bytes before " + buf[4] + " at " + (char) buf[5]);
        c.send(mid);
        byte[] into = new byte[8];
        Datagram in = c.newDatagram(into, 8);
        in.setData(into, 3, 2);
        c.receive(in);
        System.out.println("received at offset " + in.getOffset() + ": length " + in.getLength() + " "
            + new String(into, 3, in.getLength()));
        in.setLength(5);
        System.out.println("setLength 5 " + in.getLength());

        // The bounds of the buffer.
        final Datagram b = c.newDatagram(10);
        expect("setLength -1", new Case() { public void run() { b.setLength(-1); } });
        expect("setLength 11", new Case() { public void run() { b.setLength(11); } });
        expect("setLength 6 at offset 5", new Case() {
            public void run() {
                b.setData(b.getData(), 5, 0);
                b.setLength(6);
            }
        });
        expect("setData 8+3 of 10", new Case() { public void run() { b.setData(new byte[10], 8, 3); } });
        expect("setData -1", new Case() { public void run() { b.setData(new byte[10], -1, 2); } });
        expect("setData 10+0 of 10", new Case() { public void run() { b.setData(new byte[10], 10, 0); } });
        expect("write past the buffer", new Case() {
            public void run() throws IOException {
                b.setData(new byte[3], 0, 0);
                b.writeInt(1);
            }
        });
        System.out.println("after the failed write: length " + b.getLength());
        expect("newDatagram -1", new Case() { public void run() throws IOException { c.newDatagram(-1); } });
        expect("newDatagram maximum + 1", new Case() {
            public void run() throws IOException {
                c.newDatagram(c.getMaximumLength() + 1);
            }
        });
        expect("newDatagram size beyond buffer", new Case() {
            public void run() throws IOException {
                c.newDatagram(new byte[4], 5);
            }
        });
        expect("newDatagram address without port", new Case() {
            public void run() throws IOException {
                c.newDatagram(4, "datagram://127.0.0.1");
            }
        });
        expect("newDatagram socket address", new Case() {
            public void run() throws IOException {
                c.newDatagram(4, "socket://127.0.0.1:9");
            }
        });
        expect("setAddress without host", new Case() {
            public void run() throws IOException {
                b.setAddress("datagram://:9");
            }
        });

        // A server connection: new datagrams have no address; a received one has its sender's.
        int port = Integer.parseInt(text(command(c, "FREEPORT")));
        final DatagramConnection srv = (DatagramConnection) Connector.open("datagram://:" + port);
        final Datagram sd = srv.newDatagram(100);
        System.out.println("server datagram address " + sd.getAddress());
        expect("send without address", new Case() { public void run() throws IOException { srv.send(sd); } });
        System.out.println("peer: " + text(command(c, "SENDTO " + port)));
        srv.receive(sd);
        System.out.println("server got " + text(sd) + " from 127.0.0.1 "
            + sd.getAddress().startsWith("datagram://127.0.0.1:"));
        Datagram reply = srv.newDatagram(50);
        reply.setAddress(sd);
        System.out.println("reply address copied " + reply.getAddress().equals(sd.getAddress()));
        reply.reset();
        reply.writeBytes("reply");
        srv.send(reply);
        System.out.println("peer: " + text(command(c, "ASK")));
        Datagram toPeer = srv.newDatagram(100, peer);
        toPeer.reset();
        toPeer.writeBytes("ECHO:from server");
        srv.send(toPeer);
        Datagram back = srv.newDatagram(100);
        srv.receive(back);
        System.out.println("server got " + text(back) + " from the peer " + peer.equals(back.getAddress()));

        // Closed connections.
        c.close();
        expect("send on closed", new Case() { public void run() throws IOException { c.send(b); } });
        expect("receive on closed", new Case() { public void run() throws IOException { c.receive(b); } });
        expect("newDatagram on closed", new Case() { public void run() throws IOException { c.newDatagram(1); } });
        expect("maximum on closed", new Case() { public void run() throws IOException { c.getMaximumLength(); } });
        final String[] outcome = new String[1];
        Thread t = new Thread() {
            public void run() {
                try {
                    srv.receive(srv.newDatagram(10));
                    outcome[0] = "received";
                } catch (IOException e) {
                    outcome[0] = name(e);
                }
            }
        };
        t.start();
        Thread.sleep(200);
        srv.close();
        t.join();
        System.out.println("blocked receive after close " + outcome[0]);

        String[] bad = { "datagram://127.0.0.1", "datagram:127.0.0.1:9", "datagram://:x", "datagram://127.0.0.1:99999",
            "datagram://127.0.0.1:9;x=y" };
        for (int i = 0; i < bad.length; i++) {
            try {
                Connector.open(bad[i]);
                System.out.println("bad " + bad[i] + " opened");
            } catch (Exception e) {
                System.out.println("bad " + bad[i] + " " + name(e));
            }
        }
        DatagramConnection q = (DatagramConnection) Connector.open(peer, Connector.WRITE);
        byte[] quit = "QUIT".getBytes();
        q.send(q.newDatagram(quit, quit.length));
        q.close();
    }
}
