package java.net;

public final class Inet6Address extends InetAddress {
    private static final long serialVersionUID = 6880410070516793377L;

    static final int INADDRSZ = 16;

    /* The sixteen address bytes, read and written by name by the natives. */
    byte[] ipaddress;

    static {
        init();
    }

    Inet6Address() {
        super();
        hostName = null;
        ipaddress = new byte[INADDRSZ];
        family = IPv6;
    }

    Inet6Address(String hostName, byte[] addr) {
        this.hostName = hostName;
        if (addr != null && addr.length == INADDRSZ) {
            family = IPv6;
            ipaddress = (byte[]) addr.clone();
        } else {
            family = IPv6;
            ipaddress = new byte[INADDRSZ];
        }
    }

    public boolean isMulticastAddress() {
        return ((ipaddress[0] & 0xff) == 0xff);
    }

    public boolean isAnyLocalAddress() {
        for (int i = 0; i < INADDRSZ; i++) {
            if (ipaddress[i] != 0) {
                return false;
            }
        }
        return true;
    }

    public boolean isLoopbackAddress() {
        for (int i = 0; i < 15; i++) {
            if (ipaddress[i] != 0) {
                return false;
            }
        }
        return ipaddress[15] == 1;
    }

    public boolean isIPv4CompatibleAddress() {
        for (int i = 0; i < 12; i++) {
            if (ipaddress[i] != 0) {
                return false;
            }
        }
        return true;
    }

    public boolean isLinkLocalAddress() {
        return ((ipaddress[0] & 0xff) == 0xfe && (ipaddress[1] & 0xc0) == 0x80);
    }

    public boolean isSiteLocalAddress() {
        return ((ipaddress[0] & 0xff) == 0xfe && (ipaddress[1] & 0xc0) == 0xc0);
    }

    public boolean isMCGlobal() {
        return ((ipaddress[0] & 0xff) == 0xff && (ipaddress[1] & 0x0f) == 0x0e);
    }

    public boolean isMCNodeLocal() {
        return ((ipaddress[0] & 0xff) == 0xff && (ipaddress[1] & 0x0f) == 0x01);
    }

    public boolean isMCLinkLocal() {
        return ((ipaddress[0] & 0xff) == 0xff && (ipaddress[1] & 0x0f) == 0x02);
    }

    public boolean isMCSiteLocal() {
        return ((ipaddress[0] & 0xff) == 0xff && (ipaddress[1] & 0x0f) == 0x05);
    }

    public boolean isMCOrgLocal() {
        return ((ipaddress[0] & 0xff) == 0xff && (ipaddress[1] & 0x0f) == 0x08);
    }

    public byte[] getAddress() {
        return (byte[]) ipaddress.clone();
    }

    public String getHostAddress() {
        StringBuffer sb = new StringBuffer(39);
        for (int i = 0; i < INADDRSZ / 2; i++) {
            sb.append(Integer.toHexString(((ipaddress[i << 1] << 8) & 0xff00)
                    | (ipaddress[(i << 1) + 1] & 0xff)));
            if (i < INADDRSZ / 2 - 1) {
                sb.append(':');
            }
        }
        return sb.toString();
    }

    public int hashCode() {
        int hash = 0;
        for (int i = 0; i < INADDRSZ; i += 4) {
            hash += ((ipaddress[i] & 0xff) << 24) | ((ipaddress[i + 1] & 0xff) << 16)
                    | ((ipaddress[i + 2] & 0xff) << 8) | (ipaddress[i + 3] & 0xff);
        }
        return hash;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof Inet6Address)) {
            return false;
        }
        byte[] other = ((Inet6Address) obj).ipaddress;
        for (int i = 0; i < INADDRSZ; i++) {
            if (ipaddress[i] != other[i]) {
                return false;
            }
        }
        return true;
    }

    private static native void init();
}
