package java.net;

import java.io.FileDescriptor;
import java.io.IOException;
import java.io.OutputStream;

/* The output stream of a TCP socket. */
class SocketOutputStream extends OutputStream {
    static {
        init();
    }

    private PlainSocketImpl impl;
    private byte[] temp = new byte[1];
    private boolean closing = false;

    SocketOutputStream(PlainSocketImpl impl) throws IOException {
        this.impl = impl;
    }

    private native void socketWrite0(FileDescriptor fd, byte[] b, int off, int len) throws IOException;

    private void socketWrite(byte[] b, int off, int len) throws IOException {
        if (b == null) {
            throw new NullPointerException();
        }
        if (len <= 0 || off < 0 || len > b.length - off) {
            if (len == 0 && off >= 0 && off <= b.length) {
                return;
            }
            throw new ArrayIndexOutOfBoundsException();
        }
        FileDescriptor fd = impl.acquireFD();
        try {
            socketWrite0(fd, b, off, len);
        } catch (SocketException se) {
            if (impl.isClosedOrPending()) {
                throw new SocketException("Socket closed");
            }
            throw se;
        } finally {
            impl.releaseFD();
        }
    }

    public void write(int b) throws IOException {
        temp[0] = (byte) b;
        socketWrite(temp, 0, 1);
    }

    public void write(byte[] b) throws IOException {
        socketWrite(b, 0, b.length);
    }

    public void write(byte[] b, int off, int len) throws IOException {
        socketWrite(b, off, len);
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

    protected void finalize() {
    }

    private static native void init();
}
