package java.util;

import java.security.BasicPermission;
import java.security.Permission;

public final class PropertyPermission extends BasicPermission {
    private static final long serialVersionUID = 885438825399942851L;

    private static final int READ = 0x1;
    private static final int WRITE = 0x2;

    private transient int mask;
    private String actions;

    public PropertyPermission(String name, String actions) {
        super(name, actions);
        mask = getMask(actions);
    }

    private static int getMask(String actions) {
        if (actions == null) {
            throw new IllegalArgumentException("invalid actions mask");
        }
        int m = 0;
        StringTokenizer st = new StringTokenizer(actions, ",");
        while (st.hasMoreTokens()) {
            String a = st.nextToken().trim();
            if (a.equalsIgnoreCase("read")) {
                m |= READ;
            } else if (a.equalsIgnoreCase("write")) {
                m |= WRITE;
            } else {
                throw new IllegalArgumentException("invalid permission: " + actions);
            }
        }
        if (m == 0) {
            throw new IllegalArgumentException("invalid actions mask");
        }
        return m;
    }

    public boolean implies(Permission p) {
        if (!(p instanceof PropertyPermission)) {
            return false;
        }
        PropertyPermission that = (PropertyPermission) p;
        return ((this.mask & that.mask) == that.mask) && super.implies(that);
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof PropertyPermission)) {
            return false;
        }
        PropertyPermission that = (PropertyPermission) obj;
        return (this.mask == that.mask) && (this.getName().equals(that.getName()));
    }

    public int hashCode() {
        return this.getName().hashCode();
    }

    public String getActions() {
        if (actions == null) {
            if (mask == (READ | WRITE)) {
                actions = "read,write";
            } else if (mask == READ) {
                actions = "read";
            } else {
                actions = "write";
            }
        }
        return actions;
    }
}
