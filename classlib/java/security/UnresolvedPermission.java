package java.security;

import java.util.Enumeration;
import java.util.Vector;

/** A permission whose class was not loaded when the policy was read. */
public final class UnresolvedPermission extends Permission implements java.io.Serializable {
    private static final long serialVersionUID = -4821973115467008846L;

    private final String type;
    private final String name;
    private final String actions;
    private final transient java.security.cert.Certificate[] certs;

    public UnresolvedPermission(String type, String name, String actions, java.security.cert.Certificate[] certs) {
        super(type);
        if (type == null) {
            throw new NullPointerException("type can't be null");
        }
        this.type = type;
        this.name = name;
        this.actions = actions;
        this.certs = certs == null ? null : (java.security.cert.Certificate[]) certs.clone();
    }

    public boolean implies(Permission p) {
        return false;
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof UnresolvedPermission)) {
            return false;
        }
        UnresolvedPermission o = (UnresolvedPermission) obj;
        return type.equals(o.type) && eq(name, o.name) && eq(actions, o.actions);
    }

    private static boolean eq(String a, String b) {
        return a == null ? b == null : a.equals(b);
    }

    public int hashCode() {
        int h = type.hashCode();
        if (name != null) {
            h ^= name.hashCode();
        }
        if (actions != null) {
            h ^= actions.hashCode();
        }
        return h;
    }

    public String getActions() {
        return "";
    }

    public String toString() {
        return "(unresolved " + type + " " + name + " " + actions + ")";
    }

    public PermissionCollection newPermissionCollection() {
        return new PermissionCollection() {
            private final Vector perms = new Vector();

            public void add(Permission permission) {
                if (!(permission instanceof UnresolvedPermission)) {
                    throw new IllegalArgumentException("invalid permission: " + permission);
                }
                if (isReadOnly()) {
                    throw new SecurityException("attempt to add a Permission to a readonly PermissionCollection");
                }
                perms.addElement(permission);
            }

            public boolean implies(Permission permission) {
                return false;
            }

            public Enumeration elements() {
                return perms.elements();
            }
        };
    }
}
