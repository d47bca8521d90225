package java.io;

public class InputStreamReader extends Reader {
    private static final int BYTE_BUFFER_SIZE = 8192;

    private InputStream in;
    private CharCodec.Decoder decoder;
    private byte[] bytes = new byte[BYTE_BUFFER_SIZE];
    private int byteStart;
    private int byteEnd;
    private boolean eof;
    private char[] chars = new char[BYTE_BUFFER_SIZE];
    private int charStart;
    private int charEnd;

    public InputStreamReader(InputStream in) {
        super(in);
        this.in = in;
        decoder = CharCodec.decoder(CharCodec.defaultName());
    }

    public InputStreamReader(InputStream in, String charsetName)
            throws UnsupportedEncodingException {
        super(in);
        this.in = in;
        decoder = CharCodec.decoder(CharCodec.checkedName(charsetName));
    }

    public String getEncoding() {
        synchronized (lock) {
            return (in == null) ? null : decoder.name();
        }
    }

    private void ensureOpen() throws IOException {
        if (in == null) {
            throw new IOException("Stream closed");
        }
    }

    /* Moves the unconsumed bytes to the front and reads more behind them. */
    private boolean fill() throws IOException {
        if (eof) {
            return false;
        }
        if (byteStart > 0) {
            System.arraycopy(bytes, byteStart, bytes, 0, byteEnd - byteStart);
            byteEnd -= byteStart;
            byteStart = 0;
        }
        int n = in.read(bytes, byteEnd, bytes.length - byteEnd);
        if (n < 0) {
            eof = true;
            return false;
        }
        byteEnd += n;
        return true;
    }

    public int read() throws IOException {
        synchronized (lock) {
            if (in != null && charStart < charEnd) {
                return chars[charStart++];
            }
            char[] cb = new char[1];
            int n = read(cb, 0, 1);
            return (n <= 0) ? -1 : cb[0];
        }
    }

    public int read(char[] cbuf, int off, int len) throws IOException {
        synchronized (lock) {
            ensureOpen();
            if ((off < 0) || (off > cbuf.length) || (len < 0)
                    || ((off + len) > cbuf.length) || ((off + len) < 0)) {
                throw new IndexOutOfBoundsException();
            } else if (len == 0) {
                return 0;
            }
            while (charStart >= charEnd) {
                if (byteStart < byteEnd || eof) {
                    charStart = 0;
                    charEnd = decoder.decode(bytes, byteStart, byteEnd, chars, 0, chars.length,
                            eof);
                    byteStart += decoder.consumed;
                    if (charEnd > 0) {
                        break;
                    }
                    if (eof) {
                        // Nothing more can come out of the bytes left.
                        byteStart = byteEnd;
                        return -1;
                    }
                }
                fill();
            }
            int n = Math.min(len, charEnd - charStart);
            System.arraycopy(chars, charStart, cbuf, off, n);
            charStart += n;
            return n;
        }
    }

    public boolean ready() throws IOException {
        synchronized (lock) {
            ensureOpen();
            return charStart < charEnd || byteStart < byteEnd || in.available() > 0;
        }
    }

    public void close() throws IOException {
        synchronized (lock) {
            if (in == null) {
                return;
            }
            in.close();
            in = null;
            bytes = null;
            chars = null;
        }
    }
}
