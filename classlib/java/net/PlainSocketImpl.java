package java.net;

import java.io.FileDescriptor;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/*
 * The TCP socket of the class library over the system's IPv4 sockets. A
 * thread inside a read, write or accept holds a use of the descriptor; a
 * close while uses are held redirects the descriptor to a socket that is
 * already at end of stream (waking the blocked threads) and the last use
 * closes it.
 */
class PlainSocketImpl extends SocketImpl {
    /* Read and written by name by the natives. */
    int timeout;
    private int trafficClass;
    private boolean shut_rd = false;
    private boolean shut_wr = false;
    private SocketInputStream socketInputStream = null;
    private SocketOutputStream socketOutputStream = null;
    private int fdUseCount = 0;
    private final Object fdLock = new Object();
    private boolean closePending = false;

    static final int SHUT_RD = 0;
    static final int SHUT_WR = 1;

    static {
        initProto();
    }

    PlainSocketImpl() {
    }

    protected synchronized void create(boolean stream) throws IOException {
        fd = new FileDescriptor();
        socketCreate(stream);
        if (socket != null) {
            socket.setCreated();
        }
        if (serverSocket != null) {
            serverSocket.setCreated();
        }
    }

    protected void connect(String host, int port) throws IOException {
        IOException pending = null;
        try {
            InetAddress address = InetAddress.getByName(host);
            try {
                connectToAddress(address, port, timeout);
                return;
            } catch (IOException e) {
                pending = e;
            }
        } catch (UnknownHostException e) {
            pending = e;
        }
        close();
        throw pending;
    }

    protected void connect(InetAddress address, int port) throws IOException {
        this.port = port;
        this.address = address;
        try {
            connectToAddress(address, port, timeout);
        } catch (IOException e) {
            close();
            throw e;
        }
    }

    protected void connect(SocketAddress address, int timeout) throws IOException {
        if (address == null || !(address instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("unsupported address type");
        }
        InetSocketAddress addr = (InetSocketAddress) address;
        if (addr.isUnresolved()) {
            throw new UnknownHostException(addr.getHostName());
        }
        this.port = addr.getPort();
        this.address = addr.getAddress();
        try {
            connectToAddress(this.address, port, timeout);
        } catch (IOException e) {
            close();
            throw e;
        }
    }

    private void connectToAddress(InetAddress address, int port, int timeout) throws IOException {
        if (address.isAnyLocalAddress()) {
            address = InetAddress.getLocalHost();
        }
        acquireFD();
        try {
            socketConnect(address, port, timeout);
            if (socket != null) {
                socket.setBound();
                socket.setConnected();
            }
        } finally {
            releaseFD();
        }
    }

    public void setOption(int opt, Object val) throws SocketException {
        if (isClosedOrPending()) {
            throw new SocketException("Socket Closed");
        }
        boolean on = true;
        switch (opt) {
        case SO_LINGER:
            if (val == null || (!(val instanceof Integer) && !(val instanceof Boolean))) {
                throw new SocketException("Bad parameter for option");
            }
            if (val instanceof Boolean) {
                on = false;
            }
            break;
        case SO_TIMEOUT:
            if (val == null || !(val instanceof Integer)) {
                throw new SocketException("Bad parameter for SO_TIMEOUT");
            }
            int tmp = ((Integer) val).intValue();
            if (tmp < 0) {
                throw new IllegalArgumentException("timeout < 0");
            }
            timeout = tmp;
            break;
        case IP_TOS:
            if (val == null || !(val instanceof Integer)) {
                throw new SocketException("bad argument for IP_TOS");
            }
            trafficClass = ((Integer) val).intValue();
            break;
        case SO_BINDADDR:
            throw new SocketException("Cannot re-bind socket");
        case TCP_NODELAY:
        case SO_OOBINLINE:
        case SO_KEEPALIVE:
        case SO_REUSEADDR:
            if (val == null || !(val instanceof Boolean)) {
                throw new SocketException("bad parameter for " + opt);
            }
            on = ((Boolean) val).booleanValue();
            break;
        case SO_SNDBUF:
        case SO_RCVBUF:
            if (val == null || !(val instanceof Integer) || !(((Integer) val).intValue() > 0)) {
                throw new SocketException("bad parameter for SO_SNDBUF or SO_RCVBUF");
            }
            break;
        default:
            throw new SocketException("unrecognized TCP option: " + opt);
        }
        socketSetOption(opt, on, val);
    }

    public Object getOption(int opt) throws SocketException {
        if (isClosedOrPending()) {
            throw new SocketException("Socket Closed");
        }
        if (opt == SO_TIMEOUT) {
            return new Integer(timeout);
        }
        int ret;
        switch (opt) {
        case TCP_NODELAY:
        case SO_OOBINLINE:
        case SO_KEEPALIVE:
        case SO_REUSEADDR:
            ret = socketGetOption(opt, null);
            return (ret == -1) ? Boolean.FALSE : Boolean.TRUE;
        case SO_LINGER:
            ret = socketGetOption(opt, null);
            return (ret == -1) ? (Object) Boolean.FALSE : (Object) new Integer(ret);
        case SO_BINDADDR:
            InetAddressContainer in = new InetAddressContainer();
            socketGetOption(opt, in);
            return in.addr;
        case SO_SNDBUF:
        case SO_RCVBUF:
            return new Integer(socketGetOption(opt, null));
        case IP_TOS:
            ret = socketGetOption(opt, null);
            if (ret == -1) {
                return new Integer(trafficClass);
            }
            return new Integer(ret);
        default:
            return null;
        }
    }

    protected synchronized void bind(InetAddress address, int lport) throws IOException {
        socketBind(address, lport);
        if (socket != null) {
            socket.setBound();
        }
        if (serverSocket != null) {
            serverSocket.setBound();
        }
    }

    protected synchronized void listen(int count) throws IOException {
        socketListen(count);
    }

    protected void accept(SocketImpl s) throws IOException {
        if (!(s instanceof PlainSocketImpl)) {
            throw new SocketException("unsupported socket implementation");
        }
        if (s.fd == null) {
            s.fd = new FileDescriptor();
        }
        acquireFD();
        try {
            socketAccept(s);
        } finally {
            releaseFD();
        }
    }

    protected synchronized InputStream getInputStream() throws IOException {
        if (isClosedOrPending()) {
            throw new IOException("Socket Closed");
        }
        if (shut_rd) {
            throw new IOException("Socket input is shutdown");
        }
        if (socketInputStream == null) {
            socketInputStream = new SocketInputStream(this);
        }
        return socketInputStream;
    }

    protected synchronized OutputStream getOutputStream() throws IOException {
        if (isClosedOrPending()) {
            throw new IOException("Socket Closed");
        }
        if (shut_wr) {
            throw new IOException("Socket output is shutdown");
        }
        if (socketOutputStream == null) {
            socketOutputStream = new SocketOutputStream(this);
        }
        return socketOutputStream;
    }

    protected synchronized int available() throws IOException {
        if (isClosedOrPending()) {
            throw new IOException("Stream closed.");
        }
        if (shut_rd) {
            return 0;
        }
        return socketAvailable();
    }

    protected void close() throws IOException {
        synchronized (fdLock) {
            if (fd != null) {
                if (fdUseCount == 0) {
                    if (closePending) {
                        return;
                    }
                    closePending = true;
                    socketClose0(false);
                    fd = null;
                    return;
                }
                // Threads are inside the descriptor: wake them now, close at the last release.
                if (!closePending) {
                    closePending = true;
                    fdUseCount--;
                    socketClose0(true);
                }
            }
        }
    }

    void reset() throws IOException {
        if (fd != null) {
            socketClose0(false);
        }
        fd = null;
        super.reset();
    }

    protected void shutdownInput() throws IOException {
        if (fd != null) {
            socketShutdown(SHUT_RD);
            if (socketInputStream != null) {
                socketInputStream.setEOF(true);
            }
            shut_rd = true;
        }
    }

    protected void shutdownOutput() throws IOException {
        if (fd != null) {
            socketShutdown(SHUT_WR);
            shut_wr = true;
        }
    }

    protected boolean supportsUrgentData() {
        return true;
    }

    protected void sendUrgentData(int data) throws IOException {
        if (fd == null) {
            throw new IOException("Socket Closed");
        }
        socketSendUrgentData(data);
    }

    protected void finalize() throws IOException {
        close();
    }

    /* A use of the descriptor by a thread about to block on it. */
    FileDescriptor acquireFD() {
        synchronized (fdLock) {
            fdUseCount++;
            return fd;
        }
    }

    /* Ends a use; the last one after a deferred close closes the descriptor. */
    void releaseFD() {
        synchronized (fdLock) {
            fdUseCount--;
            if (fdUseCount == -1) {
                if (fd != null) {
                    try {
                        socketClose0(false);
                    } catch (IOException e) {
                        // The descriptor is gone either way.
                    } finally {
                        fd = null;
                    }
                }
            }
        }
    }

    public boolean isConnectionReset() {
        return false;
    }

    /* Whether the socket is closed or being closed. */
    boolean isClosedOrPending() {
        synchronized (fdLock) {
            return closePending || fd == null;
        }
    }

    int getTimeout() {
        return timeout;
    }

    private native void socketCreate(boolean isServer) throws IOException;

    private native void socketConnect(InetAddress address, int port, int timeout) throws IOException;

    private native void socketBind(InetAddress address, int port) throws IOException;

    private native void socketListen(int count) throws IOException;

    private native void socketAccept(SocketImpl s) throws IOException;

    private native int socketAvailable() throws IOException;

    private native void socketClose0(boolean useDeferredClose) throws IOException;

    private native void socketShutdown(int howto) throws IOException;

    private static native void initProto();

    private native void socketSetOption(int cmd, boolean on, Object value) throws SocketException;

    private native int socketGetOption(int opt, Object iaContainerObj) throws SocketException;

    private native void socketSendUrgentData(int data) throws IOException;
}
