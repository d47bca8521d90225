package java.io;

public class FileInputStream extends InputStream {
    static {
        initIDs();
    }

    private FileDescriptor fd;

    public FileInputStream(String name) throws FileNotFoundException {
        this(name != null ? new File(name) : null);
    }

    public FileInputStream(File file) throws FileNotFoundException {
        String name = (file != null) ? file.getPath() : null;
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkRead(name);
        }
        if (name == null) {
            throw new NullPointerException();
        }
        fd = new FileDescriptor();
        open(name);
    }

    public FileInputStream(FileDescriptor fdObj) {
        SecurityManager security = System.getSecurityManager();
        if (fdObj == null) {
            throw new NullPointerException();
        }
        if (security != null) {
            security.checkRead(fdObj);
        }
        fd = fdObj;
    }

    private native void open(String name) throws FileNotFoundException;

    public native int read() throws IOException;

    private native int readBytes(byte[] b, int off, int len) throws IOException;

    public int read(byte[] b) throws IOException {
        return readBytes(b, 0, b.length);
    }

    public int read(byte[] b, int off, int len) throws IOException {
        return readBytes(b, off, len);
    }

    public native long skip(long n) throws IOException;

    public native int available() throws IOException;

    public void close() throws IOException {
        close0();
    }

    public final FileDescriptor getFD() throws IOException {
        if (fd != null) {
            return fd;
        }
        throw new IOException();
    }

    private static native void initIDs();

    private native void close0() throws IOException;

    /* Closes a stream that was dropped while open, except over System.in. */
    protected void finalize() throws IOException {
        if (fd != null && fd != FileDescriptor.in && fd.valid()) {
            close();
        }
    }
}
