package java.io;

public class OutputStreamWriter extends Writer {
    private static final int BYTE_BUFFER_SIZE = 8192;

    private OutputStream out;
    private CharCodec.Encoder encoder;
    private byte[] bytes = new byte[BYTE_BUFFER_SIZE];
    private int byteCount;
    /* A high surrogate whose low half has not been written yet, or 0. */
    private char pendingHigh;

    public OutputStreamWriter(OutputStream out, String charsetName)
            throws UnsupportedEncodingException {
        super(out);
        if (charsetName == null) {
            throw new NullPointerException("charsetName");
        }
        this.out = out;
        encoder = CharCodec.encoder(CharCodec.checkedName(charsetName));
    }

    public OutputStreamWriter(OutputStream out) {
        super(out);
        this.out = out;
        encoder = CharCodec.encoder(CharCodec.defaultName());
    }

    public String getEncoding() {
        synchronized (lock) {
            return (out == null) ? null : encoder.name();
        }
    }

    private void ensureOpen() throws IOException {
        if (out == null) {
            throw new IOException("Stream closed");
        }
    }

    private void flushBytes() throws IOException {
        if (byteCount > 0) {
            out.write(bytes, 0, byteCount);
            byteCount = 0;
        }
    }

    /* Encodes cbuf[off..end) into the byte buffer, writing it out when full. */
    private void encode(char[] cbuf, int off, int end, boolean endOfInput) throws IOException {
        while (off < end) {
            if (bytes.length - byteCount < 4) {
                flushBytes();
            }
            int n = encoder.encode(cbuf, off, end, bytes, byteCount, bytes.length, endOfInput);
            byteCount += n;
            int used = encoder.consumed;
            if (used == 0) {
                if (n == 0 && end - off == 1) {
                    // A lone high surrogate at the end: keep it for the next write.
                    pendingHigh = cbuf[off];
                    return;
                }
                flushBytes();
            }
            off += used;
        }
    }

    void flushBuffer() throws IOException {
        synchronized (lock) {
            ensureOpen();
            flushBytes();
        }
    }

    public void write(int c) throws IOException {
        char[] cb = new char[1];
        cb[0] = (char) c;
        write(cb, 0, 1);
    }

    public void write(char[] cbuf, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if ((off < 0) || (off > cbuf.length) || (len < 0)
                    || ((off + len) > cbuf.length) || ((off + len) < 0)) {
                throw new IndexOutOfBoundsException();
            } else if (len == 0) {
                return;
            }
            if (pendingHigh != 0) {
                char[] pair = new char[2];
                pair[0] = pendingHigh;
                pair[1] = cbuf[off];
                pendingHigh = 0;
                encode(pair, 0, 2, true);
                off++;
                len--;
            }
            encode(cbuf, off, off + len, false);
        }
    }

    public void write(String str, int off, int len) throws IOException {
        if (len < 0) {
            throw new IndexOutOfBoundsException();
        }
        char[] cbuf = new char[len];
        str.getChars(off, off + len, cbuf, 0);
        write(cbuf, 0, len);
    }

    public void flush() throws IOException {
        synchronized (lock) {
            ensureOpen();
            flushBytes();
            out.flush();
        }
    }

    public void close() throws IOException {
        synchronized (lock) {
            if (out == null) {
                return;
            }
            try {
                if (pendingHigh != 0) {
                    char[] one = new char[1];
                    one[0] = pendingHigh;
                    pendingHigh = 0;
                    encode(one, 0, 1, true);
                }
                flushBytes();
            } finally {
                out.close();
                out = null;
                bytes = null;
            }
        }
    }
}
