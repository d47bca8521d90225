package java.security;

import java.io.Serializable;
import java.util.Enumeration;
import java.util.Hashtable;

/*
 * A named permission without actions; a name ending in ".*" or the name
 * "*" implies every name with that prefix.
 */
public abstract class BasicPermission extends Permission implements Serializable {
    private static final long serialVersionUID = 6279438298436773498L;

    private transient boolean wildcard;
    private transient String path;

    public BasicPermission(String name) {
        super(name);
        init(name);
    }

    public BasicPermission(String name, String actions) {
        super(name);
        init(name);
    }

    private void init(String name) {
        if (name == null) {
            throw new NullPointerException("name can't be null");
        }
        int len = name.length();
        if (len == 0) {
            throw new IllegalArgumentException("name can't be empty");
        }
        if (name.charAt(len - 1) == '*' && (len == 1 || name.charAt(len - 2) == '.')) {
            wildcard = true;
            path = name.substring(0, len - 1);
        } else {
            path = name;
        }
    }

    public boolean implies(Permission p) {
        if (p == null || p.getClass() != getClass()) {
            return false;
        }
        BasicPermission that = (BasicPermission) p;
        if (wildcard) {
            if (that.wildcard) {
                return that.path.startsWith(path);
            }
            return that.path.length() > path.length() && that.path.startsWith(path);
        }
        if (that.wildcard) {
            return false;
        }
        return path.equals(that.path);
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (obj == null || obj.getClass() != getClass()) {
            return false;
        }
        return getName().equals(((BasicPermission) obj).getName());
    }

    public int hashCode() {
        return getName().hashCode();
    }

    public String getActions() {
        return "";
    }

    public PermissionCollection newPermissionCollection() {
        return new BasicPermissionCollection();
    }

    static final class BasicPermissionCollection extends PermissionCollection {
        private Hashtable permissions = new Hashtable();
        private boolean allAllowed;
        private Class permClass;

        public synchronized void add(Permission permission) {
            if (!(permission instanceof BasicPermission)) {
                throw new IllegalArgumentException("invalid permission: " + permission);
            }
            if (isReadOnly()) {
                throw new SecurityException("attempt to add a Permission to a readonly"
                                            + " PermissionCollection");
            }
            BasicPermission bp = (BasicPermission) permission;
            if (permClass == null) {
                permClass = bp.getClass();
            } else if (bp.getClass() != permClass) {
                throw new IllegalArgumentException("invalid permission: " + permission);
            }
            permissions.put(bp.getName(), permission);
            if (!allAllowed && bp.getName().equals("*")) {
                allAllowed = true;
            }
        }

        public synchronized boolean implies(Permission permission) {
            if (!(permission instanceof BasicPermission)) {
                return false;
            }
            if (permClass != null && permission.getClass() != permClass) {
                return false;
            }
            if (allAllowed) {
                return true;
            }
            String path = permission.getName();
            Permission x = (Permission) permissions.get(path);
            if (x != null) {
                return x.implies(permission);
            }
            int last = path.length() - 1;
            while ((last = path.lastIndexOf('.', last)) != -1) {
                path = path.substring(0, last + 1) + "*";
                x = (Permission) permissions.get(path);
                if (x != null) {
                    return x.implies(permission);
                }
                path = path.substring(0, last);
                last = path.length() - 1;
            }
            return false;
        }

        public synchronized Enumeration elements() {
            return permissions.elements();
        }
    }
}
