package java.security;

/** @deprecated replaced by KeyStore, the java.security.cert package and Principal */
public abstract class Signer extends Identity {
    private static final long serialVersionUID = -1763464102261361480L;

    private PrivateKey privateKey;

    protected Signer() {
        super();
    }

    public Signer(String name) {
        super(name);
    }

    public Signer(String name, IdentityScope scope) throws KeyManagementException {
        super(name, scope);
    }

    public PrivateKey getPrivateKey() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSecurityAccess("getSignerPrivateKey");
        }
        return privateKey;
    }

    public final void setKeyPair(KeyPair pair) throws InvalidParameterException, KeyException {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSecurityAccess("setSignerKeyPair");
        }
        if (pair.getPublic() == null || pair.getPrivate() == null) {
            throw new InvalidParameterException();
        }
        setPublicKey(pair.getPublic());
        privateKey = pair.getPrivate();
    }

    public String toString() {
        return "[Signer]" + super.toString();
    }
}
