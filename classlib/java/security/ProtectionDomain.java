package java.security;

public class ProtectionDomain {
    private CodeSource codesource;
    private PermissionCollection permissions;

    public ProtectionDomain(CodeSource codesource, PermissionCollection permissions) {
        this.codesource = codesource;
        if (permissions != null) {
            permissions.setReadOnly();
        }
        this.permissions = permissions;
    }

    public final CodeSource getCodeSource() {
        return codesource;
    }

    public final PermissionCollection getPermissions() {
        return permissions;
    }

    public boolean implies(Permission permission) {
        return permissions != null && permissions.implies(permission);
    }

    public String toString() {
        return "ProtectionDomain " + codesource + "\n" + permissions + "\n";
    }
}
