package java.net;

import java.io.FileDescriptor;
import java.io.IOException;

/* The UDP socket of the class library over the system's IPv4 sockets. */
class PlainDatagramSocketImpl extends DatagramSocketImpl {
    /* Read and written by name by the natives. */
    private int timeout = 0;
    private int trafficClass = 0;
    private boolean connected = false;
    private InetAddress connectedAddress = null;
    private int connectedPort = -1;
    private int multicastInterface = 0;
    private boolean loopbackMode = true;
    private int ttl = -1;

    static {
        init();
    }

    protected synchronized void create() throws SocketException {
        fd = new FileDescriptor();
        datagramSocketCreate();
    }

    protected synchronized native void bind(int lport, InetAddress laddr) throws SocketException;

    protected native void send(DatagramPacket p) throws IOException;

    protected void connect(InetAddress address, int port) throws SocketException {
        connect0(address, port);
        connectedAddress = address;
        connectedPort = port;
        connected = true;
    }

    protected void disconnect() {
        disconnect0();
        connected = false;
        connectedAddress = null;
        connectedPort = -1;
    }

    protected synchronized native int peek(InetAddress i) throws IOException;

    protected synchronized native int peekData(DatagramPacket p) throws IOException;

    protected synchronized native void receive(DatagramPacket p) throws IOException;

    protected native void setTimeToLive(int ttl) throws IOException;

    protected native int getTimeToLive() throws IOException;

    protected void setTTL(byte ttl) throws IOException {
        setTimeToLive(ttl & 0xff);
    }

    protected byte getTTL() throws IOException {
        return (byte) getTimeToLive();
    }

    protected void join(InetAddress inetaddr) throws IOException {
        join(inetaddr, null);
    }

    protected void leave(InetAddress inetaddr) throws IOException {
        leave(inetaddr, null);
    }

    protected void joinGroup(SocketAddress mcastaddr, NetworkInterface netIf) throws IOException {
        if (mcastaddr == null || !(mcastaddr instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        join(((InetSocketAddress) mcastaddr).getAddress(), netIf);
    }

    protected void leaveGroup(SocketAddress mcastaddr, NetworkInterface netIf) throws IOException {
        if (mcastaddr == null || !(mcastaddr instanceof InetSocketAddress)) {
            throw new IllegalArgumentException("Unsupported address type");
        }
        leave(((InetSocketAddress) mcastaddr).getAddress(), netIf);
    }

    private native void join(InetAddress inetaddr, NetworkInterface netIf) throws IOException;

    private native void leave(InetAddress inetaddr, NetworkInterface netIf) throws IOException;

    protected void close() {
        if (fd != null) {
            datagramSocketClose();
            fd = null;
        }
    }

    protected void finalize() {
        close();
    }

    public void setOption(int optID, Object o) throws SocketException {
        if (fd == null) {
            throw new SocketException("Socket Closed");
        }
        switch (optID) {
        case SO_TIMEOUT:
            if (o == null || !(o instanceof Integer)) {
                throw new SocketException("bad argument for SO_TIMEOUT");
            }
            int tmp = ((Integer) o).intValue();
            if (tmp < 0) {
                throw new IllegalArgumentException("timeout < 0");
            }
            timeout = tmp;
            return;
        case IP_TOS:
            if (o == null || !(o instanceof Integer)) {
                throw new SocketException("bad argument for IP_TOS");
            }
            trafficClass = ((Integer) o).intValue();
            break;
        case SO_REUSEADDR:
        case SO_BROADCAST:
        case IP_MULTICAST_LOOP:
            if (o == null || !(o instanceof Boolean)) {
                throw new SocketException("bad argument for option " + optID);
            }
            break;
        case SO_BINDADDR:
            throw new SocketException("Cannot re-bind Socket");
        case SO_RCVBUF:
        case SO_SNDBUF:
            if (o == null || !(o instanceof Integer) || ((Integer) o).intValue() < 0) {
                throw new SocketException("bad argument for SO_SNDBUF or SO_RCVBUF");
            }
            break;
        case IP_MULTICAST_IF:
            if (o == null || !(o instanceof InetAddress)) {
                throw new SocketException("bad argument for IP_MULTICAST_IF");
            }
            break;
        case IP_MULTICAST_IF2:
            if (o == null || !(o instanceof NetworkInterface)) {
                throw new SocketException("bad argument for IP_MULTICAST_IF2");
            }
            break;
        default:
            throw new SocketException("invalid option: " + optID);
        }
        socketSetOption(optID, o);
    }

    public Object getOption(int optID) throws SocketException {
        if (fd == null) {
            throw new SocketException("Socket Closed");
        }
        switch (optID) {
        case SO_TIMEOUT:
            return new Integer(timeout);
        case IP_TOS:
            Object result = socketGetOption(optID);
            if (result instanceof Integer && ((Integer) result).intValue() == -1) {
                return new Integer(trafficClass);
            }
            return result;
        case SO_BINDADDR:
        case IP_MULTICAST_IF:
        case IP_MULTICAST_IF2:
        case SO_RCVBUF:
        case SO_SNDBUF:
        case IP_MULTICAST_LOOP:
        case SO_REUSEADDR:
        case SO_BROADCAST:
            return socketGetOption(optID);
        default:
            throw new SocketException("invalid option: " + optID);
        }
    }

    boolean isClosed() {
        return fd == null;
    }

    private native void datagramSocketCreate() throws SocketException;

    private native void datagramSocketClose();

    private native void connect0(InetAddress address, int port) throws SocketException;

    private native void disconnect0();

    private native void socketSetOption(int opt, Object val) throws SocketException;

    private native Object socketGetOption(int opt) throws SocketException;

    private static native void init();
}
