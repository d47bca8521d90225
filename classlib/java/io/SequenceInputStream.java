package java.io;

import java.util.Enumeration;
import java.util.Vector;

public class SequenceInputStream extends InputStream {
    private Enumeration e;
    private InputStream in;

    public SequenceInputStream(Enumeration e) {
        this.e = e;
        nextStream();
    }

    public SequenceInputStream(InputStream s1, InputStream s2) {
        Vector v = new Vector(2);
        v.addElement(s1);
        v.addElement(s2);
        e = v.elements();
        nextStream();
    }

    private void nextStream() {
        if (e.hasMoreElements()) {
            in = (InputStream) e.nextElement();
            if (in == null) {
                throw new NullPointerException();
            }
        } else {
            in = null;
        }
    }

    private void closeCurrent() throws IOException {
        InputStream s = in;
        nextStream();
        s.close();
    }

    public int available() throws IOException {
        if (in == null) {
            return 0;
        }
        return in.available();
    }

    public int read() throws IOException {
        while (in != null) {
            int c = in.read();
            if (c != -1) {
                return c;
            }
            closeCurrent();
        }
        return -1;
    }

    public int read(byte[] b, int off, int len) throws IOException {
        if (in == null) {
            return -1;
        } else if (b == null) {
            throw new NullPointerException();
        } else if (off < 0 || len < 0 || len > b.length - off) {
            throw new IndexOutOfBoundsException();
        } else if (len == 0) {
            return 0;
        }
        while (in != null) {
            int n = in.read(b, off, len);
            if (n > 0) {
                return n;
            }
            closeCurrent();
        }
        return -1;
    }

    public void close() throws IOException {
        while (in != null) {
            closeCurrent();
        }
    }
}
