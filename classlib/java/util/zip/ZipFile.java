package java.util.zip;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.util.Enumeration;
import java.util.NoSuchElementException;

public class ZipFile implements ZipConstants {
    static {
        initIDs();
    }

    public static final int OPEN_READ = 0x1;
    public static final int OPEN_DELETE = 0x4;

    /* The native zip file record, 0 once closed. */
    private long jzfile;
    private String name;
    private int total;

    public ZipFile(String name) throws IOException {
        this(new File(name), OPEN_READ);
    }

    public ZipFile(File file, int mode) throws IOException {
        if (((mode & OPEN_READ) == 0) || ((mode & ~(OPEN_READ | OPEN_DELETE)) != 0)) {
            throw new IllegalArgumentException("Illegal mode: 0x" + Integer.toHexString(mode));
        }
        String name = file.getPath();
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkRead(name);
            if ((mode & OPEN_DELETE) != 0) {
                sm.checkDelete(name);
            }
        }
        jzfile = open(name, mode, file.lastModified());
        this.name = name;
        this.total = getTotal(jzfile);
        if ((mode & OPEN_DELETE) != 0) {
            // The open archive stays readable after its name is removed.
            file.delete();
        }
    }

    public ZipFile(File file) throws ZipException, IOException {
        this(file, OPEN_READ);
    }

    private void ensureOpen() throws IOException {
        if (jzfile == 0) {
            throw new IllegalStateException("zip file closed");
        }
    }

    public ZipEntry getEntry(String name) {
        if (name == null) {
            throw new NullPointerException("name");
        }
        long jzentry = 0;
        synchronized (this) {
            if (jzfile == 0) {
                throw new IllegalStateException("zip file closed");
            }
            jzentry = getEntry(jzfile, name);
            if (jzentry == 0) {
                return null;
            }
            ZipEntry ze = new ZipEntry(jzentry);
            freeEntry(jzfile, jzentry);
            return ze;
        }
    }

    public InputStream getInputStream(ZipEntry entry) throws IOException {
        return getInputStream(entry.name);
    }

    private InputStream getInputStream(String name) throws IOException {
        if (name == null) {
            throw new NullPointerException("name");
        }
        ZipFileInputStream in;
        synchronized (this) {
            ensureOpen();
            long jzentry = getEntry(jzfile, name);
            if (jzentry == 0) {
                return null;
            }
            in = new ZipFileInputStream(jzentry);
        }
        switch (getMethod(in.jzentry)) {
        case ZipEntry.STORED:
            return in;
        case ZipEntry.DEFLATED:
            final ZipFileInputStream zfin = in;
            return new InflaterInputStream(in, new Inflater(true)) {
                private boolean isClosed = false;
                /* One extra byte for the end of the raw data, which the inflater may need. */
                private boolean eof;

                public void close() throws IOException {
                    if (!isClosed) {
                        inf.end();
                        this.in.close();
                        isClosed = true;
                    }
                }

                protected void fill() throws IOException {
                    if (eof) {
                        throw new java.io.EOFException("Unexpected end of ZLIB input stream");
                    }
                    len = this.in.read(buf, 0, buf.length);
                    if (len == -1) {
                        buf[0] = 0;
                        len = 1;
                        eof = true;
                    }
                    inf.setInput(buf, 0, len);
                }

                public int available() throws IOException {
                    if (isClosed) {
                        return 0;
                    }
                    long avail = zfin.size() - inf.getTotalOut();
                    return avail > (long) Integer.MAX_VALUE ? Integer.MAX_VALUE : (int) avail;
                }
            };
        default:
            in.close();
            throw new ZipException("invalid compression method");
        }
    }

    public String getName() {
        return name;
    }

    public Enumeration entries() {
        ensureOpenOrFail();
        return new Enumeration() {
            private int i = 0;

            public boolean hasMoreElements() {
                synchronized (ZipFile.this) {
                    ensureOpenOrFail();
                    return i < total;
                }
            }

            public Object nextElement() {
                synchronized (ZipFile.this) {
                    ensureOpenOrFail();
                    if (i >= total) {
                        throw new NoSuchElementException();
                    }
                    long jzentry = getNextEntry(jzfile, i++);
                    if (jzentry == 0) {
                        String message = getZipMessage(jzfile);
                        throw new InternalError("jzentry == 0,\n jzfile = " + jzfile
                                + ",\n total = " + total + ",\n name = " + name
                                + ",\n i = " + i + ",\n message = " + message);
                    }
                    ZipEntry ze = new ZipEntry(jzentry);
                    freeEntry(jzfile, jzentry);
                    return ze;
                }
            }
        };
    }

    private void ensureOpenOrFail() {
        if (jzfile == 0) {
            throw new IllegalStateException("zip file closed");
        }
    }

    public int size() {
        ensureOpenOrFail();
        return total;
    }

    public void close() throws IOException {
        synchronized (this) {
            if (jzfile != 0) {
                long zf = this.jzfile;
                jzfile = 0;
                close(zf);
            }
        }
    }

    /* Closes an archive dropped while open. */
    protected void finalize() throws IOException {
        close();
    }

    /* The stored bytes of one entry, read through the native reader. */
    private class ZipFileInputStream extends InputStream {
        long jzentry;
        private int pos;
        private int rem;
        private final int size;

        ZipFileInputStream(long jzentry) {
            pos = 0;
            rem = getCSize(jzentry);
            size = getSize(jzentry);
            this.jzentry = jzentry;
        }

        public int read(byte[] b, int off, int len) throws IOException {
            if (b == null) {
                throw new NullPointerException();
            }
            if (off < 0 || len < 0 || off > b.length - len) {
                throw new IndexOutOfBoundsException();
            }
            synchronized (ZipFile.this) {
                if (rem == 0) {
                    return -1;
                }
                if (len <= 0) {
                    return 0;
                }
                if (jzentry == 0) {
                    throw new IOException("Stream closed");
                }
                ensureOpen();
                if (len > rem) {
                    len = rem;
                }
                len = ZipFile.read(jzfile, jzentry, pos, b, off, len);
                if (len > 0) {
                    pos += len;
                    rem -= len;
                }
            }
            if (rem == 0) {
                close();
            }
            return len;
        }

        public int read() throws IOException {
            byte[] b = new byte[1];
            if (read(b, 0, 1) == 1) {
                return b[0] & 0xff;
            }
            return -1;
        }

        public long skip(long n) {
            if (n > rem) {
                n = rem;
            }
            if (n < 0) {
                n = 0;
            }
            pos += n;
            rem -= n;
            if (rem == 0) {
                close();
            }
            return n;
        }

        public int available() {
            return rem;
        }

        public int size() {
            return size;
        }

        public void close() {
            synchronized (ZipFile.this) {
                rem = 0;
                if (jzentry != 0 && jzfile != 0) {
                    freeEntry(jzfile, jzentry);
                }
                jzentry = 0;
            }
        }
    }

    private static native void initIDs();

    private static native long open(String name, int mode, long lastModified)
            throws IOException;

    private static native int getTotal(long jzfile);

    private static native long getEntry(long jzfile, String name);

    private static native long getNextEntry(long jzfile, int i);

    private static native void freeEntry(long jzfile, long jzentry);

    private static native int getMethod(long jzentry);

    private static native int getCSize(long jzentry);

    private static native int getSize(long jzentry);

    /* Trusts its range and handles: callers check them. */
    private static native int read(long jzfile, long jzentry, int pos, byte[] b, int off,
            int len);

    private static native void close(long jzfile);

    private static native String getZipMessage(long jzfile);
}
