package ost.io;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import javax.microedition.io.Connector;
import javax.microedition.io.StreamConnection;

/**
 * What the socket and http connections share: the access mode, at most one
 * input and one output stream, and the rule that the streams stay usable
 * after the connection is closed, the resource being released when the
 * connection and every stream opened from it are closed.
 */
public abstract class StreamConnectionBase implements StreamConnection {
    protected final int mode;
    private boolean closed;
    private boolean released;
    private boolean inOpened;
    private boolean outOpened;
    private int liveStreams;

    protected StreamConnectionBase(int mode) {
        this.mode = mode;
    }

    /** The stream the input stream reads; called once. */
    protected abstract InputStream rawInput() throws IOException;

    /** The stream the output stream writes; called once. */
    protected abstract OutputStream rawOutput() throws IOException;

    /** The output stream was closed by its user. */
    protected void outputClosed(OutputStream raw) throws IOException {
    }

    /** Writing is still allowed (the http connection refuses it once the request is sent). */
    protected void checkWrite() throws IOException {
    }

    /** The connection and all its streams are closed: free what they used. */
    protected abstract void release() throws IOException;

    protected final synchronized boolean isClosed() {
        return closed;
    }

    protected final synchronized void ensureOpen() throws IOException {
        if (closed) {
            throw new IOException("connection is closed");
        }
    }

    public InputStream openInputStream() throws IOException {
        synchronized (this) {
            ensureOpen();
            if ((mode & Connector.READ) == 0) {
                throw new IOException("connection not open for reading");
            }
            if (inOpened) {
                throw new IOException("input stream already opened");
            }
            inOpened = true;
        }
        InputStream raw;
        try {
            raw = rawInput();
        } catch (IOException e) {
            synchronized (this) {
                inOpened = false;
            }
            throw e;
        }
        synchronized (this) {
            liveStreams++;
        }
        return new In(raw);
    }

    public DataInputStream openDataInputStream() throws IOException {
        return new DataInputStream(openInputStream());
    }

    public OutputStream openOutputStream() throws IOException {
        synchronized (this) {
            ensureOpen();
            if ((mode & Connector.WRITE) == 0) {
                throw new IOException("connection not open for writing");
            }
            if (outOpened) {
                throw new IOException("output stream already opened");
            }
            outOpened = true;
        }
        OutputStream raw;
        try {
            raw = rawOutput();
        } catch (IOException e) {
            synchronized (this) {
                outOpened = false;
            }
            throw e;
        }
        synchronized (this) {
            liveStreams++;
        }
        return new Out(raw);
    }

    public DataOutputStream openDataOutputStream() throws IOException {
        return new DataOutputStream(openOutputStream());
    }

    public void close() throws IOException {
        boolean last;
        synchronized (this) {
            if (closed) {
                return;
            }
            closed = true;
            last = liveStreams == 0 && !released;
            released |= last;
        }
        if (last) {
            release();
        }
    }

    private void streamClosed() throws IOException {
        boolean last;
        synchronized (this) {
            liveStreams--;
            last = closed && liveStreams == 0 && !released;
            released |= last;
        }
        if (last) {
            release();
        }
    }

    /* The input stream handed out: it leaves the underlying stream open when closed. */
    private final class In extends InputStream {
        private final InputStream raw;
        private boolean done;

        In(InputStream raw) {
            this.raw = raw;
        }

        private void check() throws IOException {
            if (done) {
                throw new IOException("stream is closed");
            }
        }

        public int read() throws IOException {
            check();
            return raw.read();
        }

        public int read(byte[] b, int off, int len) throws IOException {
            check();
            return raw.read(b, off, len);
        }

        public long skip(long n) throws IOException {
            check();
            return raw.skip(n);
        }

        public int available() throws IOException {
            check();
            return raw.available();
        }

        public void close() throws IOException {
            synchronized (this) {
                if (done) {
                    return;
                }
                done = true;
            }
            streamClosed();
        }
    }

    /* The output stream handed out; closing it tells the connection. */
    private final class Out extends OutputStream {
        private final OutputStream raw;
        private boolean done;

        Out(OutputStream raw) {
            this.raw = raw;
        }

        private void check() throws IOException {
            if (done) {
                throw new IOException("stream is closed");
            }
            checkWrite();
        }

        public void write(int b) throws IOException {
            check();
            raw.write(b);
        }

        public void write(byte[] b, int off, int len) throws IOException {
            check();
            raw.write(b, off, len);
        }

        public void flush() throws IOException {
            if (done) {
                throw new IOException("stream is closed");
            }
            raw.flush();
        }

        public void close() throws IOException {
            synchronized (this) {
                if (done) {
                    return;
                }
                done = true;
            }
            try {
                outputClosed(raw);
            } finally {
                streamClosed();
            }
        }
    }
}
