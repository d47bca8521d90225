package java.security;

/*
 * A domain built with two arguments has only the permissions given to it;
 * one built with four also has what the current policy grants it, asked at
 * each check.
 */
public class ProtectionDomain {
    private CodeSource codesource;
    private PermissionCollection permissions;
    private ClassLoader classloader;
    private Principal[] principals;
    private boolean staticPermissions;

    public ProtectionDomain(CodeSource codesource, PermissionCollection permissions) {
        this.codesource = codesource;
        if (permissions != null) {
            permissions.setReadOnly();
        }
        this.permissions = permissions;
        this.staticPermissions = true;
    }

    public ProtectionDomain(CodeSource codesource, PermissionCollection permissions,
                            ClassLoader classloader, Principal[] principals) {
        this.codesource = codesource;
        if (permissions != null) {
            permissions.setReadOnly();
        }
        this.permissions = permissions;
        this.classloader = classloader;
        this.principals = (principals != null && principals.length > 0) ? (Principal[]) principals.clone() : null;
    }

    public final CodeSource getCodeSource() {
        return codesource;
    }

    public final ClassLoader getClassLoader() {
        return classloader;
    }

    /* A copy; a domain without principals holds none (null). */
    public final Principal[] getPrincipals() {
        return (principals == null) ? new Principal[0] : (Principal[]) principals.clone();
    }

    public final PermissionCollection getPermissions() {
        return permissions;
    }

    public boolean implies(Permission permission) {
        if (permissions != null && permissions.implies(permission)) {
            return true;
        }
        if (staticPermissions) {
            return false;
        }
        Policy policy = Policy.getPolicyNoCheck();
        return policy != null && policy.implies(this, permission);
    }

    public String toString() {
        StringBuffer b = new StringBuffer();
        b.append("ProtectionDomain ").append(codesource).append('\n');
        if (!staticPermissions) {
            b.append(" ").append(classloader).append('\n');
            b.append(" <");
            for (int i = 0; principals != null && i < principals.length; i++) {
                if (i > 0) {
                    b.append(", ");
                }
                b.append(principals[i].getClass().getName()).append(" \"")
                 .append(principals[i].getName()).append('"');
            }
            b.append(">\n");
        }
        b.append(permissions).append('\n');
        return b.toString();
    }
}
