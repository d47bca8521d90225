package java.security;

import java.util.Enumeration;

/** @deprecated replaced by KeyStore, the java.security.cert package and Principal */
public abstract class IdentityScope extends Identity {
    private static final long serialVersionUID = -2337346281189773310L;

    private static IdentityScope scope;

    protected IdentityScope() {
        this("restoring...");
    }

    public IdentityScope(String name) {
        super(name);
    }

    public IdentityScope(String name, IdentityScope scope) throws KeyManagementException {
        super(name, scope);
    }

    public static IdentityScope getSystemScope() {
        return scope;
    }

    protected static void setSystemScope(IdentityScope scope) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSecurityAccess("setSystemScope");
        }
        IdentityScope.scope = scope;
    }

    public abstract int size();

    public abstract Identity getIdentity(String name);

    public Identity getIdentity(Principal principal) {
        return getIdentity(principal.getName());
    }

    public abstract Identity getIdentity(PublicKey key);

    public abstract void addIdentity(Identity identity) throws KeyManagementException;

    public abstract void removeIdentity(Identity identity) throws KeyManagementException;

    public abstract Enumeration identities();

    public String toString() {
        return super.toString() + "[" + size() + "]";
    }
}
