package ost.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.UnknownHostException;
import javax.microedition.io.Datagram;

/**
 * A Datagram of UdpConnection: a buffer with an offset, a length, an
 * address "datagram://host:port" and one read/write pointer counted from the
 * offset.  Reads stop at the length; each write stores at the pointer and
 * sets the length to the pointer, so reset() followed by writes gives a
 * datagram of exactly what was written.
 */
public final class UdpDatagram implements Datagram {
    private byte[] buf;
    private int offset;
    private int length;
    private int pointer;
    private String address;
    private InetAddress inet;
    private int port;
    private final DataInputStream in;
    private final DataOutputStream out;

    UdpDatagram(byte[] buf, int length) {
        this.buf = buf;
        this.length = length;
        in = new DataInputStream(new Reader());
        out = new DataOutputStream(new Writer());
    }

    /* "datagram://host:port": IllegalArgumentException when malformed, IOException when unknown. */
    void setTarget(String addr) throws IOException {
        if (addr == null || !addr.startsWith("datagram:")) {
            throw new IllegalArgumentException("Malformed datagram address: " + addr);
        }
        HostPort hp = HostPort.parse(addr.substring(9));
        if (hp.host.length() == 0 || hp.port == 0) {
            throw new IllegalArgumentException("Malformed datagram address: " + addr);
        }
        InetAddress a;
        try {
            a = InetAddress.getByName(hp.host);
        } catch (UnknownHostException e) {
            throw new IOException("unknown host: " + hp.host);
        }
        inet = a;
        port = hp.port;
        address = addr;
    }

    synchronized void setSender(InetAddress a, int p) {
        inet = a;
        port = p;
        address = "datagram://" + a.getHostAddress() + ":" + p;
    }

    synchronized InetAddress inetAddress() {
        return inet;
    }

    synchronized int port() {
        return port;
    }

    synchronized void received(int n) {
        length = n;
    }

    public synchronized String getAddress() {
        return address;
    }

    public synchronized byte[] getData() {
        return buf;
    }

    public synchronized int getLength() {
        return length;
    }

    public synchronized int getOffset() {
        return offset;
    }

    public synchronized void setAddress(String addr) throws IOException {
        setTarget(addr);
    }

    public void setAddress(Datagram reference) {
        if (reference == this) {
            return;
        }
        String addr = reference.getAddress();
        if (addr == null) {
            throw new IllegalArgumentException("the reference datagram has no address");
        }
        if (reference instanceof UdpDatagram) {
            UdpDatagram r = (UdpDatagram) reference;
            InetAddress a = r.inetAddress();
            int p = r.port();
            synchronized (this) {
                inet = a;
                port = p;
                address = addr;
            }
            return;
        }
        try {
            setAddress(addr);
        } catch (IOException e) {
            throw new IllegalArgumentException("Invalid datagram address: " + addr);
        }
    }

    public synchronized void setLength(int len) {
        if (len < 0 || len > buf.length - offset) {
            throw new IllegalArgumentException("Invalid length: " + len);
        }
        length = len;
    }

    public synchronized void setData(byte[] buffer, int off, int len) {
        if (buffer == null) {
            throw new IllegalArgumentException("no buffer");
        }
        if (off < 0 || len < 0 || off > buffer.length || len > buffer.length - off) {
            throw new IllegalArgumentException("Invalid offset or length");
        }
        buf = buffer;
        offset = off;
        length = len;
        pointer = 0;
    }

    public synchronized void reset() {
        offset = 0;
        length = 0;
        pointer = 0;
    }

    /* The DataInput side reads from the pointer up to the length. */
    private final class Reader extends InputStream {
        public int read() throws IOException {
            synchronized (UdpDatagram.this) {
                if (pointer >= length) {
                    return -1;
                }
                return buf[offset + pointer++] & 0xff;
            }
        }

        public int read(byte[] b, int off, int len) throws IOException {
            if (off < 0 || len < 0 || len > b.length - off) {
                throw new IndexOutOfBoundsException();
            }
            synchronized (UdpDatagram.this) {
                if (len == 0) {
                    return 0;
                }
                int n = length - pointer;
                if (n <= 0) {
                    return -1;
                }
                if (n > len) {
                    n = len;
                }
                System.arraycopy(buf, offset + pointer, b, off, n);
                pointer += n;
                return n;
            }
        }

        public long skip(long n) {
            synchronized (UdpDatagram.this) {
                long left = length - pointer;
                long k = n < 0 ? 0 : (n < left ? n : left);
                pointer += (int) k;
                return k;
            }
        }

        public int available() {
            synchronized (UdpDatagram.this) {
                return length > pointer ? length - pointer : 0;
            }
        }
    }

    /* The DataOutput side writes at the pointer, within the buffer. */
    private final class Writer extends OutputStream {
        public void write(int b) throws IOException {
            synchronized (UdpDatagram.this) {
                if (offset + pointer >= buf.length) {
                    throw new IOException("datagram buffer is full");
                }
                buf[offset + pointer++] = (byte) b;
                length = pointer;
            }
        }

        public void write(byte[] b, int off, int len) throws IOException {
            if (off < 0 || len < 0 || len > b.length - off) {
                throw new IndexOutOfBoundsException();
            }
            synchronized (UdpDatagram.this) {
                if (len > buf.length - offset - pointer) {
                    throw new IOException("datagram buffer is full");
                }
                System.arraycopy(b, off, buf, offset + pointer, len);
                pointer += len;
                length = pointer;
            }
        }
    }

    public void readFully(byte[] b) throws IOException {
        in.readFully(b);
    }

    public void readFully(byte[] b, int off, int len) throws IOException {
        in.readFully(b, off, len);
    }

    public int skipBytes(int n) throws IOException {
        return in.skipBytes(n);
    }

    public boolean readBoolean() throws IOException {
        return in.readBoolean();
    }

    public byte readByte() throws IOException {
        return in.readByte();
    }

    public int readUnsignedByte() throws IOException {
        return in.readUnsignedByte();
    }

    public short readShort() throws IOException {
        return in.readShort();
    }

    public int readUnsignedShort() throws IOException {
        return in.readUnsignedShort();
    }

    public char readChar() throws IOException {
        return in.readChar();
    }

    public int readInt() throws IOException {
        return in.readInt();
    }

    public long readLong() throws IOException {
        return in.readLong();
    }

    public float readFloat() throws IOException {
        return in.readFloat();
    }

    public double readDouble() throws IOException {
        return in.readDouble();
    }

    /* Bytes up to "\n", "\r" or "\r\n" as ISO-8859-1; null at the end of the data. */
    public synchronized String readLine() throws IOException {
        if (pointer >= length) {
            return null;
        }
        StringBuffer sb = new StringBuffer();
        while (pointer < length) {
            int c = buf[offset + pointer++] & 0xff;
            if (c == '\n') {
                break;
            }
            if (c == '\r') {
                if (pointer < length && buf[offset + pointer] == '\n') {
                    pointer++;
                }
                break;
            }
            sb.append((char) c);
        }
        return sb.toString();
    }

    public String readUTF() throws IOException {
        return DataInputStream.readUTF(this);
    }

    public void write(int b) throws IOException {
        out.write(b);
    }

    public void write(byte[] b) throws IOException {
        out.write(b, 0, b.length);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        out.write(b, off, len);
    }

    public void writeBoolean(boolean v) throws IOException {
        out.writeBoolean(v);
    }

    public void writeByte(int v) throws IOException {
        out.writeByte(v);
    }

    public void writeShort(int v) throws IOException {
        out.writeShort(v);
    }

    public void writeChar(int v) throws IOException {
        out.writeChar(v);
    }

    public void writeInt(int v) throws IOException {
        out.writeInt(v);
    }

    public void writeLong(long v) throws IOException {
        out.writeLong(v);
    }

    public void writeFloat(float v) throws IOException {
        out.writeFloat(v);
    }

    public void writeDouble(double v) throws IOException {
        out.writeDouble(v);
    }

    public void writeBytes(String s) throws IOException {
        out.writeBytes(s);
    }

    public void writeChars(String s) throws IOException {
        out.writeChars(s);
    }

    public void writeUTF(String s) throws IOException {
        out.writeUTF(s);
    }
}
