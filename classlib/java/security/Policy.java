package java.security;

/**
 * The system policy.  Without one set, the policy grants code no
 * permissions beyond those its protection domain carries.
 */
public abstract class Policy {
    private static Policy policy;

    public Policy() {
    }

    public static synchronized Policy getPolicy() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new SecurityPermission("getPolicy"));
        }
        return getPolicyNoCheck();
    }

    /* For the library's own permission checks, which must not recurse. */
    static synchronized Policy getPolicyNoCheck() {
        if (policy == null) {
            policy = new ost.security.DefaultPolicy();
        }
        return policy;
    }

    public static synchronized void setPolicy(Policy p) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new SecurityPermission("setPolicy"));
        }
        policy = p;
    }

    public abstract PermissionCollection getPermissions(CodeSource codesource);

    public PermissionCollection getPermissions(ProtectionDomain domain) {
        PermissionCollection pc = domain == null ? new Permissions() : getPermissions(domain.getCodeSource());
        if (pc == null) {
            pc = new Permissions();
        }
        if (domain != null && domain.getPermissions() != null) {
            for (java.util.Enumeration e = domain.getPermissions().elements(); e.hasMoreElements();) {
                pc.add((Permission) e.nextElement());
            }
        }
        return pc;
    }

    public boolean implies(ProtectionDomain domain, Permission permission) {
        PermissionCollection pc = getPermissions(domain);
        return pc != null && pc.implies(permission);
    }

    public abstract void refresh();
}
