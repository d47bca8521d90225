package java.net;

import java.util.Hashtable;

public class InetAddress implements java.io.Serializable {
    private static final long serialVersionUID = 3286316764910316507L;

    static final int IPv4 = 1;
    static final int IPv6 = 2;

    /* Read and written by name by the natives: set when IPv6 answers are preferred. */
    static boolean preferIPv6Address = false;

    String hostName;
    /* The IPv4 address in host order, first octet in the top byte. */
    int address;
    /* IPv4 or IPv6. */
    int family;

    static final InetAddressImpl impl;

    /* Resolved names, kept for the life of the process. */
    private static final Hashtable addressCache = new Hashtable();

    static {
        init();
        impl = InetAddressImplFactory.create();
    }

    InetAddress() {
    }

    public boolean isMulticastAddress() {
        return false;
    }

    public boolean isAnyLocalAddress() {
        return false;
    }

    public boolean isLoopbackAddress() {
        return false;
    }

    public boolean isLinkLocalAddress() {
        return false;
    }

    public boolean isSiteLocalAddress() {
        return false;
    }

    public boolean isMCGlobal() {
        return false;
    }

    public boolean isMCNodeLocal() {
        return false;
    }

    public boolean isMCLinkLocal() {
        return false;
    }

    public boolean isMCSiteLocal() {
        return false;
    }

    public boolean isMCOrgLocal() {
        return false;
    }

    public String getHostName() {
        return getHostName(true);
    }

    String getHostName(boolean check) {
        if (hostName == null) {
            hostName = getHostFromNameService(this, check);
        }
        return hostName;
    }

    public String getCanonicalHostName() {
        return getHostFromNameService(this, true);
    }

    /* The name of an address, or its literal form when it has none or may not be looked up. */
    private static String getHostFromNameService(InetAddress addr, boolean check) {
        String host;
        try {
            host = impl.getHostByAddr(addr.getAddress());
            if (check) {
                SecurityManager sec = System.getSecurityManager();
                if (sec != null) {
                    sec.checkConnect(host, -1);
                }
            }
            // The name must lead back to the address, or it is not trusted.
            InetAddress[] arr = getAllByName0(host, check);
            boolean ok = false;
            for (int i = 0; arr != null && i < arr.length; i++) {
                if (addr.equals(arr[i])) {
                    ok = true;
                    break;
                }
            }
            if (!ok) {
                host = addr.getHostAddress();
            }
        } catch (SecurityException e) {
            host = addr.getHostAddress();
        } catch (UnknownHostException e) {
            host = addr.getHostAddress();
        }
        return host;
    }

    public byte[] getAddress() {
        return null;
    }

    public String getHostAddress() {
        return null;
    }

    public int hashCode() {
        return -1;
    }

    public boolean equals(Object obj) {
        return false;
    }

    public String toString() {
        return ((hostName != null) ? hostName : "") + "/" + getHostAddress();
    }

    /* The four octets of a dotted-decimal IPv4 literal, or null. */
    static byte[] textToNumericFormat(String src) {
        if (src.length() == 0) {
            return null;
        }
        byte[] res = new byte[4];
        int part = 0;
        int value = -1;
        for (int i = 0; i < src.length(); i++) {
            char c = src.charAt(i);
            if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
                if (value > 255) {
                    return null;
                }
            } else if (c == '.') {
                if (value < 0 || part >= 3) {
                    return null;
                }
                res[part++] = (byte) value;
                value = -1;
            } else {
                return null;
            }
        }
        if (value < 0 || part != 3) {
            return null;
        }
        res[3] = (byte) value;
        return res;
    }

    public static InetAddress getByAddress(String host, byte[] addr)
            throws UnknownHostException {
        if (host != null && host.length() > 0 && host.charAt(0) == '[') {
            if (host.charAt(host.length() - 1) == ']') {
                host = host.substring(1, host.length() - 1);
            }
        }
        if (addr != null) {
            if (addr.length == 4) {
                return new Inet4Address(host, addr);
            } else if (addr.length == 16) {
                return new Inet6Address(host, addr);
            }
        }
        throw new UnknownHostException("addr is of illegal length");
    }

    public static InetAddress getByAddress(byte[] addr) throws UnknownHostException {
        return getByAddress(null, addr);
    }

    public static InetAddress getByName(String host) throws UnknownHostException {
        return getAllByName(host)[0];
    }

    public static InetAddress[] getAllByName(String host) throws UnknownHostException {
        if (host == null || host.length() == 0) {
            InetAddress[] ret = new InetAddress[1];
            ret[0] = impl.loopbackAddress();
            return ret;
        }
        byte[] addr = textToNumericFormat(host);
        if (addr != null) {
            InetAddress[] ret = new InetAddress[1];
            ret[0] = new Inet4Address(null, addr);
            return ret;
        }
        return getAllByName0(host, true);
    }

    private static InetAddress[] getAllByName0(String host, boolean check)
            throws UnknownHostException {
        if (check) {
            SecurityManager security = System.getSecurityManager();
            if (security != null) {
                security.checkConnect(host, -1);
            }
        }
        String key = URL.lower(host);
        InetAddress[] cached = (InetAddress[]) addressCache.get(key);
        if (cached == null) {
            byte[][] byteAddrs = impl.lookupAllHostAddr(host);
            if (byteAddrs == null || byteAddrs.length == 0) {
                throw new UnknownHostException(host);
            }
            cached = new InetAddress[byteAddrs.length];
            for (int i = 0; i < byteAddrs.length; i++) {
                byte[] a = byteAddrs[i];
                if (a.length == 4) {
                    cached[i] = new Inet4Address(host, a);
                } else {
                    cached[i] = new Inet6Address(host, a);
                }
            }
            addressCache.put(key, cached);
        }
        InetAddress[] copy = new InetAddress[cached.length];
        System.arraycopy(cached, 0, copy, 0, cached.length);
        return copy;
    }

    public static InetAddress getLocalHost() throws UnknownHostException {
        SecurityManager security = System.getSecurityManager();
        String local = impl.getLocalHostName();
        if (security != null) {
            try {
                security.checkConnect(local, -1);
            } catch (SecurityException e) {
                return impl.loopbackAddress();
            }
        }
        if (local.equals("localhost")) {
            return impl.loopbackAddress();
        }
        try {
            return getAllByName0(local, false)[0];
        } catch (UnknownHostException e) {
            throw new UnknownHostException(local + ": " + e.getMessage());
        }
    }

    static InetAddress anyLocalAddress() {
        return impl.anyLocalAddress();
    }

    private static native void init();
}
