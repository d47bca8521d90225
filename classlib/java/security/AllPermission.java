package java.security;

import java.util.Enumeration;
import java.util.Vector;

public final class AllPermission extends Permission {
    private static final long serialVersionUID = -2916474571451318075L;

    public AllPermission() {
        super("<all permissions>");
    }

    public AllPermission(String name, String actions) {
        this();
    }

    public boolean implies(Permission p) {
        return true;
    }

    public boolean equals(Object obj) {
        return obj instanceof AllPermission;
    }

    public int hashCode() {
        return 1;
    }

    public String getActions() {
        return "<all actions>";
    }

    public PermissionCollection newPermissionCollection() {
        return new AllPermissionCollection();
    }

    static final class AllPermissionCollection extends PermissionCollection {
        private boolean allAllowed;

        public void add(Permission permission) {
            if (!(permission instanceof AllPermission)) {
                throw new IllegalArgumentException("invalid permission: " + permission);
            }
            if (isReadOnly()) {
                throw new SecurityException("attempt to add a Permission to a readonly"
                                            + " PermissionCollection");
            }
            allAllowed = true;
        }

        public boolean implies(Permission permission) {
            return allAllowed;
        }

        public Enumeration elements() {
            Vector v = new Vector();
            if (allAllowed) {
                v.addElement(new AllPermission());
            }
            return v.elements();
        }
    }
}
