package java.net;

import java.io.Serializable;
import java.security.Permission;
import java.security.PermissionCollection;
import java.util.Enumeration;
import java.util.StringTokenizer;
import java.util.Vector;

/*
 * Access to a host and a range of ports. Host names are compared as text
 * (with "*.domain" wildcards) and not resolved, so a name and its address
 * are different hosts here.
 */
public final class SocketPermission extends Permission implements Serializable {
    private static final long serialVersionUID = -7204263841984476862L;

    private static final int CONNECT = 0x1;
    private static final int LISTEN = 0x2;
    private static final int ACCEPT = 0x4;
    private static final int RESOLVE = 0x8;

    private static final int PORT_MIN = 0;
    private static final int PORT_MAX = 65535;

    private transient int mask;
    private transient String host;
    private transient boolean wildcard;
    private transient int portLow;
    private transient int portHigh;
    private String actions;

    public SocketPermission(String host, String action) {
        super(host == null || host.length() == 0 ? "localhost" : host);
        init(getName(), getMask(action));
    }

    private void init(String name, int mask) {
        this.mask = mask;
        String h = name;
        String ports = null;
        int colon = h.lastIndexOf(':');
        if (h.startsWith("[")) {
            int close = h.indexOf(']');
            if (close < 0) {
                throw new IllegalArgumentException("invalid host/port: " + name);
            }
            ports = (colon > close) ? h.substring(colon + 1) : null;
            h = h.substring(1, close);
        } else if (colon >= 0) {
            ports = h.substring(colon + 1);
            h = h.substring(0, colon);
        }
        if (ports == null || ports.length() == 0 || ports.equals("*")) {
            portLow = PORT_MIN;
            portHigh = PORT_MAX;
        } else {
            int dash = ports.indexOf('-');
            try {
                if (dash < 0) {
                    portLow = Integer.parseInt(ports);
                    portHigh = portLow;
                } else {
                    String lo = ports.substring(0, dash);
                    String hi = ports.substring(dash + 1);
                    portLow = (lo.length() == 0) ? PORT_MIN : Integer.parseInt(lo);
                    portHigh = (hi.length() == 0) ? PORT_MAX : Integer.parseInt(hi);
                }
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException("invalid port range: " + ports);
            }
            if (portLow < PORT_MIN || portHigh > PORT_MAX || portLow > portHigh) {
                throw new IllegalArgumentException("invalid port range: " + ports);
            }
        }
        if (h.length() == 0) {
            h = "localhost";
        }
        if (h.startsWith("*")) {
            if (h.length() > 1 && h.charAt(1) != '.') {
                throw new IllegalArgumentException("invalid host wildcard specification");
            }
            wildcard = true;
            h = h.substring(1);
        }
        host = URL.lower(h);
    }

    private static int getMask(String action) {
        if (action == null) {
            throw new NullPointerException("action can't be null");
        }
        int m = 0;
        StringTokenizer st = new StringTokenizer(action, ",");
        while (st.hasMoreTokens()) {
            String a = st.nextToken().trim();
            if (a.equalsIgnoreCase("connect")) {
                m |= CONNECT;
            } else if (a.equalsIgnoreCase("listen")) {
                m |= LISTEN;
            } else if (a.equalsIgnoreCase("accept")) {
                m |= ACCEPT;
            } else if (a.equalsIgnoreCase("resolve")) {
                m |= RESOLVE;
            } else {
                throw new IllegalArgumentException("invalid permission: " + action);
            }
        }
        if (m == 0) {
            throw new IllegalArgumentException("invalid permission: " + action);
        }
        // Every other action implies resolving names.
        return m | RESOLVE;
    }

    int getMask() {
        return mask;
    }

    public boolean implies(Permission p) {
        if (!(p instanceof SocketPermission)) {
            return false;
        }
        SocketPermission that = (SocketPermission) p;
        return ((this.mask & that.mask) == that.mask) && impliesIgnoreMask(that);
    }

    boolean impliesIgnoreMask(SocketPermission that) {
        // Resolving alone is not limited by ports.
        if ((that.mask & ~RESOLVE) != 0) {
            if (that.portLow < this.portLow || that.portHigh > this.portHigh) {
                return false;
            }
        }
        if (this.wildcard) {
            if (this.host.length() == 0) {
                return true;
            }
            if (that.wildcard) {
                return that.host.endsWith(this.host);
            }
            return that.host.endsWith(this.host);
        }
        if (that.wildcard) {
            return false;
        }
        return this.host.equals(that.host);
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof SocketPermission)) {
            return false;
        }
        SocketPermission that = (SocketPermission) obj;
        return this.mask == that.mask && this.wildcard == that.wildcard
                && this.portLow == that.portLow && this.portHigh == that.portHigh
                && this.host.equals(that.host);
    }

    public int hashCode() {
        return host.hashCode();
    }

    public String getActions() {
        if (actions == null) {
            StringBuffer sb = new StringBuffer();
            if ((mask & CONNECT) != 0) {
                sb.append("connect");
            }
            if ((mask & LISTEN) != 0) {
                sb.append(sb.length() > 0 ? ",listen" : "listen");
            }
            if ((mask & ACCEPT) != 0) {
                sb.append(sb.length() > 0 ? ",accept" : "accept");
            }
            if ((mask & RESOLVE) != 0) {
                sb.append(sb.length() > 0 ? ",resolve" : "resolve");
            }
            actions = sb.toString();
        }
        return actions;
    }

    public PermissionCollection newPermissionCollection() {
        return new SocketPermissionCollection();
    }

    /* Answers for a host the union of the actions of every permission covering it. */
    static final class SocketPermissionCollection extends PermissionCollection
            implements Serializable {
        private static final long serialVersionUID = 4334877210963477047L;

        private final Vector perms = new Vector();

        public void add(Permission permission) {
            if (!(permission instanceof SocketPermission)) {
                throw new IllegalArgumentException("invalid permission: " + permission);
            }
            if (isReadOnly()) {
                throw new SecurityException(
                        "attempt to add a Permission to a readonly PermissionCollection");
            }
            perms.addElement(permission);
        }

        public boolean implies(Permission permission) {
            if (!(permission instanceof SocketPermission)) {
                return false;
            }
            SocketPermission np = (SocketPermission) permission;
            int desired = np.getMask();
            int effective = 0;
            synchronized (perms) {
                for (int i = 0; i < perms.size(); i++) {
                    SocketPermission x = (SocketPermission) perms.elementAt(i);
                    if (((desired & x.getMask()) != 0) && x.impliesIgnoreMask(np)) {
                        effective |= x.getMask();
                        if ((effective & desired) == desired) {
                            return true;
                        }
                    }
                }
            }
            return false;
        }

        public Enumeration elements() {
            return perms.elements();
        }
    }
}
