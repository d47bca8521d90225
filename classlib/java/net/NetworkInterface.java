package java.net;

import java.util.Enumeration;
import java.util.NoSuchElementException;
import java.util.Vector;

public final class NetworkInterface {
    /* Read and written by name by the natives. */
    private String name;
    private String displayName;
    private int index;
    private InetAddress[] addrs;

    static {
        init();
    }

    NetworkInterface() {
    }

    NetworkInterface(String name, int index, InetAddress[] addrs) {
        this.name = name;
        this.index = index;
        this.addrs = addrs;
    }

    public String getName() {
        return name;
    }

    public Enumeration getInetAddresses() {
        final Vector v = new Vector();
        SecurityManager sec = System.getSecurityManager();
        for (int i = 0; addrs != null && i < addrs.length; i++) {
            try {
                if (sec != null) {
                    sec.checkConnect(addrs[i].getHostAddress(), -1);
                }
                v.addElement(addrs[i]);
            } catch (SecurityException e) {
                // Left out: the caller may not see this address.
            }
        }
        return v.elements();
    }

    int getIndex() {
        return index;
    }

    public String getDisplayName() {
        return displayName;
    }

    public static NetworkInterface getByName(String name) throws SocketException {
        if (name == null) {
            throw new NullPointerException("name cannot be null");
        }
        return getByName0(name);
    }

    public static NetworkInterface getByInetAddress(InetAddress addr) throws SocketException {
        if (addr == null) {
            throw new NullPointerException("address cannot be null");
        }
        return getByInetAddress0(addr);
    }

    public static Enumeration getNetworkInterfaces() throws SocketException {
        final NetworkInterface[] netifs = getAll();
        if (netifs == null) {
            return null;
        }
        return new Enumeration() {
            private int i = 0;

            public Object nextElement() {
                if (netifs != null && i < netifs.length) {
                    return netifs[i++];
                }
                throw new NoSuchElementException();
            }

            public boolean hasMoreElements() {
                return netifs != null && i < netifs.length;
            }
        };
    }

    public boolean equals(Object obj) {
        if (obj == null || !(obj instanceof NetworkInterface)) {
            return false;
        }
        NetworkInterface other = (NetworkInterface) obj;
        if (name != null ? !name.equals(other.name) : other.name != null) {
            return false;
        }
        int n = addrs == null ? 0 : addrs.length;
        int m = other.addrs == null ? 0 : other.addrs.length;
        if (n != m) {
            return false;
        }
        for (int i = 0; i < n; i++) {
            boolean found = false;
            for (int j = 0; j < m; j++) {
                if (addrs[i].equals(other.addrs[j])) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

    public int hashCode() {
        int count = 0;
        for (int i = 0; addrs != null && i < addrs.length; i++) {
            count += addrs[i].hashCode();
        }
        return count;
    }

    public String toString() {
        String result = "name:" + (name == null ? "null" : name);
        if (displayName != null) {
            result += " (" + displayName + ")";
        }
        result += " index: " + index + " addresses:\n";
        for (Enumeration e = getInetAddresses(); e.hasMoreElements();) {
            result += e.nextElement() + ";\n";
        }
        return result;
    }

    private static native NetworkInterface[] getAll() throws SocketException;

    private static native NetworkInterface getByName0(String name) throws SocketException;

    static native NetworkInterface getByIndex(int index) throws SocketException;

    private static native NetworkInterface getByInetAddress0(InetAddress addr) throws SocketException;

    private static native void init();
}
