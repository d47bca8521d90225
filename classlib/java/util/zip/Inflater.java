package java.util.zip;

public class Inflater {
    static {
        initIDs();
    }

    /* The native stream record, 0 once ended. */
    private long strm;
    /* The input not yet consumed: buf[off .. off+len). */
    private byte[] buf = new byte[0];
    private int off;
    private int len;
    private boolean finished;
    private boolean needDict;

    public Inflater(boolean nowrap) {
        strm = init(nowrap);
    }

    public Inflater() {
        this(false);
    }

    private void ensureOpen() {
        if (strm == 0) {
            throw new NullPointerException("Inflater has been closed");
        }
    }

    private static void checkRange(byte[] b, int off, int len) {
        if (b == null) {
            throw new NullPointerException();
        }
        if (off < 0 || len < 0 || off > b.length - len) {
            throw new ArrayIndexOutOfBoundsException();
        }
    }

    public synchronized void setInput(byte[] b, int off, int len) {
        checkRange(b, off, len);
        this.buf = b;
        this.off = off;
        this.len = len;
    }

    public void setInput(byte[] b) {
        setInput(b, 0, b.length);
    }

    public synchronized void setDictionary(byte[] b, int off, int len) {
        ensureOpen();
        checkRange(b, off, len);
        setDictionary(strm, b, off, len);
        needDict = false;
    }

    public void setDictionary(byte[] b) {
        setDictionary(b, 0, b.length);
    }

    public synchronized int getRemaining() {
        return len;
    }

    public synchronized boolean needsInput() {
        return len <= 0;
    }

    public synchronized boolean needsDictionary() {
        return needDict;
    }

    public synchronized boolean finished() {
        return finished;
    }

    public synchronized int inflate(byte[] b, int off, int len) throws DataFormatException {
        ensureOpen();
        checkRange(b, off, len);
        return inflateBytes(b, off, len);
    }

    public int inflate(byte[] b) throws DataFormatException {
        return inflate(b, 0, b.length);
    }

    public synchronized int getAdler() {
        ensureOpen();
        return getAdler(strm);
    }

    public synchronized int getTotalIn() {
        ensureOpen();
        return getTotalIn(strm);
    }

    public synchronized int getTotalOut() {
        ensureOpen();
        return getTotalOut(strm);
    }

    public synchronized void reset() {
        ensureOpen();
        reset(strm);
        buf = new byte[0];
        finished = false;
        needDict = false;
        off = 0;
        len = 0;
    }

    public synchronized void end() {
        if (strm != 0) {
            long s = strm;
            strm = 0;
            end(s);
            buf = null;
        }
    }

    /* Frees the native stream of an inflater dropped without end(). */
    protected void finalize() {
        end();
    }

    private static native void initIDs();

    private static native long init(boolean nowrap);

    private static native void setDictionary(long strm, byte[] b, int off, int len);

    private native int inflateBytes(byte[] b, int off, int len) throws DataFormatException;

    private static native int getAdler(long strm);

    private static native int getTotalIn(long strm);

    private static native int getTotalOut(long strm);

    private static native void reset(long strm);

    private static native void end(long strm);
}
