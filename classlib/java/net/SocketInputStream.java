package java.net;

import java.io.FileDescriptor;
import java.io.IOException;
import java.io.InputStream;

/* The input stream of a TCP socket. */
class SocketInputStream extends InputStream {
    static {
        init();
    }

    private boolean eof;
    private PlainSocketImpl impl;
    private byte[] temp;
    private boolean closing = false;

    SocketInputStream(PlainSocketImpl impl) throws IOException {
        this.impl = impl;
    }

    private native int socketRead0(FileDescriptor fd, byte[] b, int off, int len, int timeout) throws IOException;

    public int read(byte[] b) throws IOException {
        return read(b, 0, b.length);
    }

    public int read(byte[] b, int off, int length) throws IOException {
        if (eof) {
            return -1;
        }
        if (impl.isConnectionReset()) {
            throw new SocketException("Connection reset");
        }
        if (b == null) {
            throw new NullPointerException();
        }
        if (length <= 0 || off < 0 || length > b.length - off) {
            if (length == 0 && off >= 0 && off <= b.length) {
                return 0;
            }
            throw new ArrayIndexOutOfBoundsException();
        }
        FileDescriptor fd = impl.acquireFD();
        int n;
        try {
            n = socketRead0(fd, b, off, length, impl.getTimeout());
        } catch (IOException e) {
            if (impl.isClosedOrPending()) {
                throw new SocketException("Socket closed");
            }
            throw e;
        } finally {
            impl.releaseFD();
        }
        if (impl.isClosedOrPending()) {
            throw new SocketException("Socket closed");
        }
        if (n > 0) {
            return n;
        }
        eof = true;
        return -1;
    }

    public int read() throws IOException {
        if (eof) {
            return -1;
        }
        if (temp == null) {
            temp = new byte[1];
        }
        int n = read(temp, 0, 1);
        if (n <= 0) {
            return -1;
        }
        return temp[0] & 0xff;
    }

    public long skip(long numbytes) throws IOException {
        if (numbytes <= 0) {
            return 0;
        }
        long n = numbytes;
        int buflen = (int) Math.min(1024, n);
        byte[] data = new byte[buflen];
        while (n > 0) {
            int r = read(data, 0, (int) Math.min((long) buflen, n));
            if (r < 0) {
                break;
            }
            n -= r;
        }
        return numbytes - n;
    }

    public int available() throws IOException {
        return impl.available();
    }

    public void close() throws IOException {
        if (closing) {
            return;
        }
        closing = true;
        Socket socket = impl.getSocket();
        if (socket != null) {
            if (!socket.isClosed()) {
                socket.close();
            }
        } else {
            impl.close();
        }
        closing = false;
    }

    void setEOF(boolean eof) {
        this.eof = eof;
    }

    protected void finalize() {
    }

    private static native void init();
}
