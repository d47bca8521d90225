package java.net;

import java.io.IOException;

public class MulticastSocket extends DatagramSocket {
    private final Object ttlLock = new Object();
    private final Object infLock = new Object();

    public MulticastSocket() throws IOException {
        this(new InetSocketAddress(0));
    }

    public MulticastSocket(int port) throws IOException {
        this(new InetSocketAddress(port));
    }

    public MulticastSocket(SocketAddress bindaddr) throws IOException {
        super((SocketAddress) null);
        setReuseAddress(true);
        if (bindaddr != null) {
            bind(bindaddr);
        }
    }

    public void setTTL(byte ttl) throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        getImpl().setTTL(ttl);
    }

    public void setTimeToLive(int ttl) throws IOException {
        if (ttl < 0 || ttl > 255) {
            throw new IllegalArgumentException("ttl out of range");
        }
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        getImpl().setTimeToLive(ttl);
    }

    public byte getTTL() throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        return getImpl().getTTL();
    }

    public int getTimeToLive() throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        return getImpl().getTimeToLive();
    }

    private void checkGroup(InetAddress mcastaddr) throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        if (mcastaddr == null || !mcastaddr.isMulticastAddress()) {
            throw new SocketException("Not a multicast address");
        }
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkMulticast(mcastaddr);
        }
    }

    public void joinGroup(InetAddress mcastaddr) throws IOException {
        checkGroup(mcastaddr);
        getImpl().join(mcastaddr);
    }

    public void leaveGroup(InetAddress mcastaddr) throws IOException {
        checkGroup(mcastaddr);
        getImpl().leave(mcastaddr);
    }

    public void joinGroup(SocketAddress mcastaddr, NetworkInterface netIf) throws IOException {
        if (mcastaddr == null || !(mcastaddr instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        checkGroup(((InetSocketAddress) mcastaddr).getAddress());
        getImpl().joinGroup(mcastaddr, netIf);
    }

    public void leaveGroup(SocketAddress mcastaddr, NetworkInterface netIf) throws IOException {
        if (mcastaddr == null || !(mcastaddr instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        checkGroup(((InetSocketAddress) mcastaddr).getAddress());
        getImpl().leaveGroup(mcastaddr, netIf);
    }

    public void setInterface(InetAddress inf) throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        synchronized (infLock) {
            getImpl().setOption(SocketOptions.IP_MULTICAST_IF, inf);
        }
    }

    public InetAddress getInterface() throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        synchronized (infLock) {
            return (InetAddress) getImpl().getOption(SocketOptions.IP_MULTICAST_IF);
        }
    }

    public void setNetworkInterface(NetworkInterface netIf) throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        synchronized (infLock) {
            getImpl().setOption(SocketOptions.IP_MULTICAST_IF2, netIf);
        }
    }

    public NetworkInterface getNetworkInterface() throws SocketException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        return (NetworkInterface) getImpl().getOption(SocketOptions.IP_MULTICAST_IF2);
    }

    public void setLoopbackMode(boolean disable) throws SocketException {
        getImpl().setOption(SocketOptions.IP_MULTICAST_LOOP, disable ? Boolean.TRUE : Boolean.FALSE);
    }

    public boolean getLoopbackMode() throws SocketException {
        return ((Boolean) getImpl().getOption(SocketOptions.IP_MULTICAST_LOOP)).booleanValue();
    }

    public void send(DatagramPacket p, byte ttl) throws IOException {
        if (isClosed()) {
            throw new SocketException("Socket is closed");
        }
        synchronized (ttlLock) {
            int old = getTimeToLive();
            try {
                setTimeToLive(ttl & 0xff);
                send(p);
            } finally {
                setTimeToLive(old);
            }
        }
    }
}
