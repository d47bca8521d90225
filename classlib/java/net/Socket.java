package java.net;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

public class Socket {
    private boolean created = false;
    private boolean bound = false;
    private boolean connected = false;
    private boolean closed = false;
    private final Object closeLock = new Object();
    private boolean shutIn = false;
    private boolean shutOut = false;

    SocketImpl impl;

    private static SocketImplFactory factory = null;

    public Socket() {
        setImpl();
    }

    protected Socket(SocketImpl impl) throws SocketException {
        this.impl = impl;
        if (impl != null) {
            impl.setSocket(this);
        }
    }

    public Socket(String host, int port) throws UnknownHostException, IOException {
        this(host != null ? new InetSocketAddress(host, port) : new InetSocketAddress(InetAddress.getByName(null),
                port), null);
    }

    public Socket(InetAddress address, int port) throws IOException {
        this(address != null ? new InetSocketAddress(address, port) : null, null);
    }

    public Socket(String host, int port, InetAddress localAddr, int localPort) throws IOException {
        this(host != null ? new InetSocketAddress(host, port) : new InetSocketAddress(InetAddress.getByName(null),
                port), new InetSocketAddress(localAddr, localPort));
    }

    public Socket(InetAddress address, int port, InetAddress localAddr, int localPort) throws IOException {
        this(address != null ? new InetSocketAddress(address, port) : null,
                new InetSocketAddress(localAddr, localPort));
    }

    /** @deprecated Use DatagramSocket instead for UDP transport. */
    public Socket(String host, int port, boolean stream) throws IOException {
        this(host != null ? new InetSocketAddress(host, port) : new InetSocketAddress(InetAddress.getByName(null),
                port), null, stream);
    }

    /** @deprecated Use DatagramSocket instead for UDP transport. */
    public Socket(InetAddress host, int port, boolean stream) throws IOException {
        this(host != null ? new InetSocketAddress(host, port) : null, null, stream);
    }

    private Socket(SocketAddress address, SocketAddress localAddr) throws IOException {
        this(address, localAddr, true);
    }

    private Socket(SocketAddress address, SocketAddress localAddr, boolean stream) throws IOException {
        setImpl();
        if (address == null) {
            throw new NullPointerException();
        }
        try {
            createImpl(stream);
            if (localAddr != null) {
                bind(localAddr);
            }
            connect(address);
        } catch (IOException e) {
            close();
            throw e;
        }
    }

    void createImpl(boolean stream) throws SocketException {
        if (impl == null) {
            setImpl();
        }
        try {
            impl.create(stream);
            created = true;
        } catch (IOException e) {
            throw new SocketException(e.getMessage());
        }
    }

    void setImpl() {
        if (factory != null) {
            impl = factory.createSocketImpl();
        } else {
            impl = new PlainSocketImpl();
        }
        if (impl != null) {
            impl.setSocket(this);
        }
    }

    SocketImpl getImpl() throws SocketException {
        if (!created) {
            createImpl(true);
        }
        return impl;
    }

    public void connect(SocketAddress endpoint) throws IOException {
        connect(endpoint, 0);
    }

    public void connect(SocketAddress endpoint, int timeout) throws IOException {
        if (endpoint == null) {
            throw new IllegalArgumentException("connect: The address can't be null");
        }
        if (timeout < 0) {
            throw new IllegalArgumentException("connect: timeout can't be negative");
        }
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (isConnected()) {
            throw new SocketException("already connected");
        }
        if (!(endpoint instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        InetSocketAddress epoint = (InetSocketAddress) endpoint;
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            if (epoint.isUnresolved()) {
                security.checkConnect(epoint.getHostName(), epoint.getPort());
            } else {
                security.checkConnect(epoint.getAddress().getHostAddress(), epoint.getPort());
            }
        }
        if (!created) {
            createImpl(true);
        }
        if (epoint.isUnresolved()) {
            impl.connect(epoint.getHostName(), epoint.getPort());
        } else {
            impl.connect(epoint, timeout);
        }
        connected = true;
        bound = true;
    }

    public void bind(SocketAddress bindpoint) throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (isBound()) {
            throw new SocketException("Already bound");
        }
        if (bindpoint != null && (!(bindpoint instanceof InetSocketAddress))) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        InetSocketAddress epoint = (InetSocketAddress) bindpoint;
        if (epoint != null && epoint.isUnresolved()) {
            throw new SocketException("Unresolved address");
        }
        if (bindpoint == null) {
            epoint = new InetSocketAddress(0);
        }
        InetAddress addr = epoint.getAddress();
        int port = epoint.getPort();
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkListen(port);
        }
        getImpl().bind(addr, port);
        bound = true;
    }

    final void postAccept() {
        connected = true;
        created = true;
        bound = true;
    }

    void setCreated() {
        created = true;
    }

    void setBound() {
        bound = true;
    }

    void setConnected() {
        connected = true;
    }

    public InetAddress getInetAddress() {
        if (!isConnected()) {
            return null;
        }
        return impl.getInetAddress();
    }

    public InetAddress getLocalAddress() {
        if (!isBound()) {
            return InetAddress.anyLocalAddress();
        }
        InetAddress in = null;
        try {
            in = (InetAddress) getImpl().getOption(SocketOptions.SO_BINDADDR);
            if (in == null || in.isAnyLocalAddress()) {
                in = InetAddress.anyLocalAddress();
            }
        } catch (Exception e) {
            in = InetAddress.anyLocalAddress();
        }
        return in;
    }

    public int getPort() {
        if (!isConnected()) {
            return 0;
        }
        return impl.getPort();
    }

    public int getLocalPort() {
        if (!isBound()) {
            return -1;
        }
        return impl.getLocalPort();
    }

    public SocketAddress getRemoteSocketAddress() {
        if (!isConnected()) {
            return null;
        }
        return new InetSocketAddress(getInetAddress(), getPort());
    }

    public SocketAddress getLocalSocketAddress() {
        if (!isBound()) {
            return null;
        }
        return new InetSocketAddress(getLocalAddress(), getLocalPort());
    }

    public InputStream getInputStream() throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (!isConnected()) {
            throw new SocketException("Socket is not connected");
        }
        if (isInputShutdown()) {
            throw new SocketException("Socket input is shutdown");
        }
        return impl.getInputStream();
    }

    public OutputStream getOutputStream() throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (!isConnected()) {
            throw new SocketException("Socket is not connected");
        }
        if (isOutputShutdown()) {
            throw new SocketException("Socket output is shutdown");
        }
        return impl.getOutputStream();
    }

    private void checkOpen() throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
    }

    public void setTcpNoDelay(boolean on) throws SocketException {
        checkOpen();
        getImpl().setOption(SocketOptions.TCP_NODELAY, SocketOptionValues.flag(on));
    }

    public boolean getTcpNoDelay() throws SocketException {
        checkOpen();
        return SocketOptionValues.isOn(getImpl().getOption(SocketOptions.TCP_NODELAY));
    }

    public void setSoLinger(boolean on, int linger) throws SocketException {
        checkOpen();
        if (!on) {
            getImpl().setOption(SocketOptions.SO_LINGER, Boolean.FALSE);
        } else {
            if (linger < 0) {
                throw new IllegalArgumentException("invalid value for SO_LINGER");
            }
            if (linger > 65535) {
                linger = 65535;
            }
            getImpl().setOption(SocketOptions.SO_LINGER, new Integer(linger));
        }
    }

    public int getSoLinger() throws SocketException {
        checkOpen();
        return SocketOptionValues.intOr(getImpl().getOption(SocketOptions.SO_LINGER), -1);
    }

    public void sendUrgentData(int data) throws IOException {
        if (!getImpl().supportsUrgentData()) {
            throw new SocketException("Urgent data not supported");
        }
        getImpl().sendUrgentData(data);
    }

    public void setOOBInline(boolean on) throws SocketException {
        checkOpen();
        getImpl().setOption(SocketOptions.SO_OOBINLINE, SocketOptionValues.flag(on));
    }

    public boolean getOOBInline() throws SocketException {
        checkOpen();
        return SocketOptionValues.isOn(getImpl().getOption(SocketOptions.SO_OOBINLINE));
    }

    public synchronized void setSoTimeout(int timeout) throws SocketException {
        checkOpen();
        if (timeout < 0) {
            throw new IllegalArgumentException("timeout can't be negative");
        }
        getImpl().setOption(SocketOptions.SO_TIMEOUT, new Integer(timeout));
    }

    public synchronized int getSoTimeout() throws SocketException {
        checkOpen();
        return SocketOptionValues.intOr(getImpl().getOption(SocketOptions.SO_TIMEOUT), 0);
    }

    public synchronized void setSendBufferSize(int size) throws SocketException {
        Integer value = SocketOptionValues.bufferSize(size, "negative send size");
        checkOpen();
        getImpl().setOption(SocketOptions.SO_SNDBUF, value);
    }

    public synchronized int getSendBufferSize() throws SocketException {
        checkOpen();
        return SocketOptionValues.intOr(getImpl().getOption(SocketOptions.SO_SNDBUF), 0);
    }

    public synchronized void setReceiveBufferSize(int size) throws SocketException {
        Integer value = SocketOptionValues.bufferSize(size, "invalid receive size");
        checkOpen();
        getImpl().setOption(SocketOptions.SO_RCVBUF, value);
    }

    public synchronized int getReceiveBufferSize() throws SocketException {
        checkOpen();
        return SocketOptionValues.intOr(getImpl().getOption(SocketOptions.SO_RCVBUF), 0);
    }

    public void setKeepAlive(boolean on) throws SocketException {
        checkOpen();
        getImpl().setOption(SocketOptions.SO_KEEPALIVE, SocketOptionValues.flag(on));
    }

    public boolean getKeepAlive() throws SocketException {
        checkOpen();
        return SocketOptionValues.isOn(getImpl().getOption(SocketOptions.SO_KEEPALIVE));
    }

    public void setTrafficClass(int tc) throws SocketException {
        Integer value = SocketOptionValues.trafficClass(tc);
        checkOpen();
        getImpl().setOption(SocketOptions.IP_TOS, value);
    }

    public int getTrafficClass() throws SocketException {
        return ((Integer) (getImpl().getOption(SocketOptions.IP_TOS))).intValue();
    }

    public void setReuseAddress(boolean on) throws SocketException {
        checkOpen();
        getImpl().setOption(SocketOptions.SO_REUSEADDR, SocketOptionValues.flag(on));
    }

    public boolean getReuseAddress() throws SocketException {
        checkOpen();
        return SocketOptionValues.isOn(getImpl().getOption(SocketOptions.SO_REUSEADDR));
    }

    public synchronized void close() throws IOException {
        synchronized (closeLock) {
            if (isClosed()) {
                return;
            }
            if (created) {
                impl.close();
            }
            closed = true;
        }
    }

    public void shutdownInput() throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (!isConnected()) {
            throw new SocketException("Socket is not connected");
        }
        if (isInputShutdown()) {
            throw new SocketException("Socket input is already shutdown");
        }
        getImpl().shutdownInput();
        shutIn = true;
    }

    public void shutdownOutput() throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (!isConnected()) {
            throw new SocketException("Socket is not connected");
        }
        if (isOutputShutdown()) {
            throw new SocketException("Socket output is already shutdown");
        }
        getImpl().shutdownOutput();
        shutOut = true;
    }

    public String toString() {
        if (isConnected()) {
            return "Socket[addr=" + impl.getInetAddress() + ",port=" + impl.getPort() + ",localport="
                    + impl.getLocalPort() + "]";
        }
        return "Socket[unconnected]";
    }

    public boolean isConnected() {
        return connected;
    }

    public boolean isBound() {
        return bound;
    }

    public boolean isClosed() {
        synchronized (closeLock) {
            return closed;
        }
    }

    public boolean isInputShutdown() {
        return shutIn;
    }

    public boolean isOutputShutdown() {
        return shutOut;
    }

    public static synchronized void setSocketImplFactory(SocketImplFactory fac) throws IOException {
        if (factory != null) {
            throw new SocketException("factory already defined");
        }
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkSetFactory();
        }
        factory = fac;
    }
}
