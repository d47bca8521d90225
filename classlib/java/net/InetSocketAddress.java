package java.net;

public class InetSocketAddress extends SocketAddress {
    private static final long serialVersionUID = 5076001401234631237L;

    private String hostname;
    private InetAddress addr;
    private int port;

    public InetSocketAddress(int port) {
        this(InetAddress.anyLocalAddress(), port);
    }

    public InetSocketAddress(InetAddress addr, int port) {
        if (port < 0 || port > 0xFFFF) {
            throw new IllegalArgumentException("port out of range:" + port);
        }
        this.port = port;
        this.addr = (addr == null) ? InetAddress.anyLocalAddress() : addr;
    }

    public InetSocketAddress(String hostname, int port) {
        if (port < 0 || port > 0xFFFF) {
            throw new IllegalArgumentException("port out of range:" + port);
        }
        if (hostname == null) {
            throw new IllegalArgumentException("hostname can't be null");
        }
        try {
            addr = InetAddress.getByName(hostname);
        } catch (UnknownHostException e) {
            this.hostname = hostname;
            addr = null;
        }
        this.port = port;
    }

    public final int getPort() {
        return port;
    }

    public final InetAddress getAddress() {
        return addr;
    }

    public final String getHostName() {
        if (hostname != null) {
            return hostname;
        }
        if (addr != null) {
            return addr.getHostName();
        }
        return null;
    }

    public final boolean isUnresolved() {
        return addr == null;
    }

    public String toString() {
        if (isUnresolved()) {
            return hostname + ":" + port;
        }
        return addr.toString() + ":" + port;
    }

    public final boolean equals(Object obj) {
        if (obj == null || !(obj instanceof InetSocketAddress)) {
            return false;
        }
        InetSocketAddress other = (InetSocketAddress) obj;
        boolean same;
        if (addr != null) {
            same = addr.equals(other.addr);
        } else {
            same = other.addr == null && hostname.equals(other.hostname);
        }
        return same && port == other.port;
    }

    public final int hashCode() {
        if (addr != null) {
            return addr.hashCode() + port;
        }
        return hostname.hashCode() + port;
    }
}
