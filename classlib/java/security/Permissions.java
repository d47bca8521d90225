package java.security;

import java.io.Serializable;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

/* Permissions of mixed classes, one PermissionCollection per class. */
public final class Permissions extends PermissionCollection implements Serializable {
    private static final long serialVersionUID = 4858622370623524688L;

    private Hashtable perms = new Hashtable();
    private PermissionCollection allPermission;

    public Permissions() {
    }

    public void add(Permission permission) {
        if (isReadOnly()) {
            throw new SecurityException("attempt to add a Permission to a readonly"
                                        + " Permissions object");
        }
        PermissionCollection pc;
        synchronized (this) {
            pc = getCollection(permission, true);
            pc.add(permission);
            if (permission instanceof AllPermission) {
                allPermission = pc;
            }
        }
    }

    public boolean implies(Permission permission) {
        synchronized (this) {
            if (allPermission != null) {
                return true;
            }
            PermissionCollection pc = getCollection(permission, false);
            return pc != null && pc.implies(permission);
        }
    }

    public synchronized Enumeration elements() {
        Vector v = new Vector();
        Enumeration e = perms.elements();
        while (e.hasMoreElements()) {
            Enumeration f = ((PermissionCollection) e.nextElement()).elements();
            while (f.hasMoreElements()) {
                v.addElement(f.nextElement());
            }
        }
        return v.elements();
    }

    private PermissionCollection getCollection(Permission p, boolean create) {
        Class c = p.getClass();
        PermissionCollection pc = (PermissionCollection) perms.get(c);
        if (pc == null && create) {
            pc = p.newPermissionCollection();
            if (pc == null) {
                pc = new HomogeneousCollection();
            }
            perms.put(c, pc);
        }
        return pc;
    }

    /* For permissions that have no collection of their own. */
    private static final class HomogeneousCollection extends PermissionCollection {
        private Vector list = new Vector();

        public void add(Permission permission) {
            list.addElement(permission);
        }

        public boolean implies(Permission permission) {
            for (int i = 0; i < list.size(); i++) {
                if (((Permission) list.elementAt(i)).implies(permission)) {
                    return true;
                }
            }
            return false;
        }

        public Enumeration elements() {
            return list.elements();
        }
    }
}
