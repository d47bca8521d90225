package java.security;

import java.util.Vector;

/** @deprecated replaced by KeyStore, the java.security.cert package and Principal */
public abstract class Identity implements Principal, java.io.Serializable {
    private static final long serialVersionUID = 3609922007826600659L;

    private String name;
    private IdentityScope scope;
    private PublicKey publicKey;
    private String info = "No further information available.";
    private Vector certificates;

    protected Identity() {
        this("restoring...");
    }

    public Identity(String name, IdentityScope scope) throws KeyManagementException {
        this(name);
        if (scope != null) {
            scope.addIdentity(this);
        }
        this.scope = scope;
    }

    public Identity(String name) {
        this.name = name;
    }

    private static void check(String what) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSecurityAccess(what);
        }
    }

    public final String getName() {
        return name;
    }

    public final IdentityScope getScope() {
        return scope;
    }

    public PublicKey getPublicKey() {
        return publicKey;
    }

    public void setPublicKey(PublicKey key) throws KeyManagementException {
        check("setIdentityPublicKey");
        publicKey = key;
        certificates = new Vector();
    }

    public void setInfo(String info) {
        check("setIdentityInfo");
        this.info = info;
    }

    public String getInfo() {
        return info;
    }

    public void addCertificate(Certificate certificate) throws KeyManagementException {
        check("addIdentityCertificate");
        if (certificates == null) {
            certificates = new Vector();
        }
        if (publicKey != null) {
            if (!keyEquals(publicKey, certificate.getPublicKey())) {
                throw new KeyManagementException("public key different from cert public key");
            }
        } else {
            publicKey = certificate.getPublicKey();
        }
        certificates.addElement(certificate);
    }

    private static boolean keyEquals(PublicKey a, PublicKey b) {
        if (a == null || b == null) {
            return a == b;
        }
        return java.util.Arrays.equals(a.getEncoded(), b.getEncoded());
    }

    public void removeCertificate(Certificate certificate) throws KeyManagementException {
        check("removeIdentityCertificate");
        if (certificates != null) {
            certificates.removeElement(certificate);
        }
    }

    public Certificate[] certificates() {
        if (certificates == null) {
            return new Certificate[0];
        }
        Certificate[] r = new Certificate[certificates.size()];
        certificates.copyInto(r);
        return r;
    }

    public final boolean equals(Object identity) {
        if (identity == this) {
            return true;
        }
        if (identity instanceof Identity) {
            Identity i = (Identity) identity;
            if (name.equals(i.name) && (scope == null ? i.scope == null : scope == i.scope)) {
                return true;
            }
            return identityEquals(i);
        }
        return false;
    }

    protected boolean identityEquals(Identity identity) {
        return name.equalsIgnoreCase(identity.name) && keyEquals(publicKey, identity.publicKey);
    }

    public String toString() {
        check("printIdentity");
        return name + (scope != null ? "[" + scope.getName() + "]" : "");
    }

    public String toString(boolean detailed) {
        String s = toString();
        if (detailed) {
            s += "\n" + info + "\n" + (publicKey != null ? "public key initialized" : "no public key")
                + "\n" + (certificates == null ? 0 : certificates.size()) + " certificates";
        }
        return s;
    }

    public int hashCode() {
        return name.hashCode();
    }
}
