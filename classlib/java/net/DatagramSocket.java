package java.net;

import java.io.IOException;

public class DatagramSocket {
    private boolean created = false;
    private boolean bound = false;
    private boolean closed = false;
    private final Object closeLock = new Object();

    DatagramSocketImpl impl;

    static final int ST_NOT_CONNECTED = 0;
    static final int ST_CONNECTED = 1;

    int connectState = ST_NOT_CONNECTED;
    InetAddress connectedAddress = null;
    int connectedPort = -1;

    private static DatagramSocketImplFactory factory;

    public DatagramSocket() throws SocketException {
        createImpl();
        try {
            bind(new InetSocketAddress(0));
        } catch (SocketException e) {
            close();
            throw e;
        }
    }

    protected DatagramSocket(DatagramSocketImpl impl) {
        if (impl == null) {
            throw new NullPointerException();
        }
        this.impl = impl;
    }

    public DatagramSocket(SocketAddress bindaddr) throws SocketException {
        createImpl();
        if (bindaddr != null) {
            try {
                bind(bindaddr);
            } finally {
                if (!isBound()) {
                    close();
                }
            }
        }
    }

    public DatagramSocket(int port) throws SocketException {
        this(port, null);
    }

    public DatagramSocket(int port, InetAddress laddr) throws SocketException {
        this(new InetSocketAddress(laddr, port));
    }

    void createImpl() throws SocketException {
        if (impl == null) {
            if (factory != null) {
                impl = factory.createDatagramSocketImpl();
            } else {
                impl = new PlainDatagramSocketImpl();
            }
        }
        impl.create();
        created = true;
    }

    DatagramSocketImpl getImpl() throws SocketException {
        if (!created) {
            createImpl();
        }
        return impl;
    }

    public synchronized void bind(SocketAddress addr) throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (isBound()) {
            throw new SocketException("already bound");
        }
        if (addr == null) {
            addr = new InetSocketAddress(0);
        }
        if (!(addr instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type!");
        }
        InetSocketAddress epoint = (InetSocketAddress) addr;
        if (epoint.isUnresolved()) {
            throw new SocketException("Unresolved address");
        }
        SecurityManager sec = System.getSecurityManager();
        if (sec != null) {
            sec.checkListen(epoint.getPort());
        }
        try {
            getImpl().bind(epoint.getPort(), epoint.getAddress());
        } catch (SocketException e) {
            getImpl().close();
            throw e;
        }
        bound = true;
    }

    private void connectInternal(InetAddress address, int port) throws SocketException {
        if (port < 0 || port > 0xFFFF) {
            throw new IllegalArgumentException("connect: " + port);
        }
        if (address == null) {
            throw new IllegalArgumentException("connect: null address");
        }
        if (isClosed()) {
            return;
        }
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            if (address.isMulticastAddress()) {
                security.checkMulticast(address);
            } else {
                security.checkConnect(address.getHostAddress(), port);
                security.checkAccept(address.getHostAddress(), port);
            }
        }
        if (!isBound()) {
            bind(new InetSocketAddress(0));
        }
        getImpl().connect(address, port);
        connectState = ST_CONNECTED;
        connectedAddress = address;
        connectedPort = port;
    }

    public void connect(InetAddress address, int port) {
        try {
            connectInternal(address, port);
        } catch (SocketException se) {
            throw new Error("connect failed", se);
        }
    }

    public void connect(SocketAddress addr) throws SocketException {
        if (addr == null) {
            throw new IllegalArgumentException("Address can't be null");
        }
        if (!(addr instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        InetSocketAddress epoint = (InetSocketAddress) addr;
        if (epoint.isUnresolved()) {
            throw new SocketException("Unresolved address");
        }
        connectInternal(epoint.getAddress(), epoint.getPort());
    }

    public void disconnect() {
        synchronized (this) {
            if (isClosed()) {
                return;
            }
            if (connectState == ST_CONNECTED) {
                impl.disconnect();
            }
            connectedAddress = null;
            connectedPort = -1;
            connectState = ST_NOT_CONNECTED;
        }
    }

    public boolean isBound() {
        return bound;
    }

    public boolean isConnected() {
        return connectState != ST_NOT_CONNECTED;
    }

    public InetAddress getInetAddress() {
        return connectedAddress;
    }

    public int getPort() {
        return connectedPort;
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

    public void send(DatagramPacket p) throws IOException {
        synchronized (p) {
            if (isClosed()) {
                throw new SocketException("Socket is closed");
            }
            InetAddress packetAddress = p.getAddress();
            if (connectState == ST_NOT_CONNECTED) {
                if (packetAddress == null) {
                    throw new IllegalArgumentException("Address not set");
                }
                SecurityManager security = System.getSecurityManager();
                if (security != null) {
                    if (packetAddress.isMulticastAddress()) {
                        security.checkMulticast(packetAddress);
                    } else {
                        security.checkConnect(packetAddress.getHostAddress(), p.getPort());
                    }
                }
            } else {
                if (packetAddress == null) {
                    p.setAddress(connectedAddress);
                    p.setPort(connectedPort);
                } else if (!packetAddress.equals(connectedAddress) || p.getPort() != connectedPort) {
                    throw new IllegalArgumentException("connected address and packet address differ");
                }
            }
            if (!isBound()) {
                bind(new InetSocketAddress(0));
            }
            getImpl().send(p);
        }
    }

    public synchronized void receive(DatagramPacket p) throws IOException {
        synchronized (p) {
            if (!isBound()) {
                bind(new InetSocketAddress(0));
            }
            if (isClosed()) {
                throw new SocketException("Socket is closed");
            }
            DatagramSocketImpl i = getImpl();
            // A socket without a connection may only hear the senders the security manager allows.
            SecurityManager security = System.getSecurityManager();
            if (connectState == ST_NOT_CONNECTED && security != null) {
                while (true) {
                    InetAddress peekAd = new Inet4Address();
                    int peekPort = i.peek(peekAd);
                    try {
                        security.checkAccept(peekAd.getHostAddress(), peekPort);
                        break;
                    } catch (SecurityException se) {
                        DatagramPacket tmp = new DatagramPacket(new byte[1], 1);
                        i.receive(tmp);
                    }
                }
            }
            try {
                i.receive(p);
            } catch (IOException e) {
                if (isClosed()) {
                    throw new SocketException("Socket closed");
                }
                throw e;
            }
        }
    }

    public InetAddress getLocalAddress() {
        if (isClosed()) {
            return null;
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

    public int getLocalPort() {
        if (isClosed()) {
            return -1;
        }
        try {
            return getImpl().getLocalPort();
        } catch (Exception e) {
            return 0;
        }
    }

    private void checkOpen() throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
    }

    public synchronized void setSoTimeout(int timeout) throws SocketException {
        checkOpen();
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

    public synchronized void setReuseAddress(boolean on) throws SocketException {
        checkOpen();
        getImpl().setOption(SocketOptions.SO_REUSEADDR, SocketOptionValues.flag(on));
    }

    public synchronized boolean getReuseAddress() throws SocketException {
        checkOpen();
        return SocketOptionValues.isOn(getImpl().getOption(SocketOptions.SO_REUSEADDR));
    }

    public synchronized void setBroadcast(boolean on) throws SocketException {
        checkOpen();
        getImpl().setOption(SocketOptions.SO_BROADCAST, SocketOptionValues.flag(on));
    }

    public synchronized boolean getBroadcast() throws SocketException {
        checkOpen();
        return SocketOptionValues.isOn(getImpl().getOption(SocketOptions.SO_BROADCAST));
    }

    public synchronized void setTrafficClass(int tc) throws SocketException {
        Integer value = SocketOptionValues.trafficClass(tc);
        checkOpen();
        getImpl().setOption(SocketOptions.IP_TOS, value);
    }

    public synchronized int getTrafficClass() throws SocketException {
        checkOpen();
        return ((Integer) getImpl().getOption(SocketOptions.IP_TOS)).intValue();
    }

    public void close() {
        synchronized (closeLock) {
            if (isClosed()) {
                return;
            }
            impl.close();
            closed = true;
        }
    }

    public boolean isClosed() {
        synchronized (closeLock) {
            return closed;
        }
    }

    public static synchronized void setDatagramSocketImplFactory(DatagramSocketImplFactory fac) throws IOException {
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
