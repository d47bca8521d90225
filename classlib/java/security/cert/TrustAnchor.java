package java.security.cert;

import java.security.PublicKey;
import javax.security.auth.x500.X500Principal;

public class TrustAnchor {
    private final X509Certificate trustedCert;
    private final String caName;
    private final PublicKey pubKey;
    private final byte[] nameConstraints;

    public TrustAnchor(X509Certificate trustedCert, byte[] nameConstraints) {
        if (trustedCert == null) {
            throw new NullPointerException("the trustedCert parameter must be non-null");
        }
        this.trustedCert = trustedCert;
        this.caName = null;
        this.pubKey = null;
        this.nameConstraints = nameConstraints == null ? null : (byte[]) nameConstraints.clone();
    }

    public TrustAnchor(String caName, PublicKey pubKey, byte[] nameConstraints) {
        if (pubKey == null) {
            throw new NullPointerException("the pubKey parameter must be non-null");
        }
        if (caName == null) {
            throw new NullPointerException("the caName parameter must be non-null");
        }
        if (caName.length() == 0) {
            throw new IllegalArgumentException("the caName parameter must be a non-empty String");
        }
        new X500Principal(caName);      // checks the name
        this.caName = caName;
        this.pubKey = pubKey;
        this.trustedCert = null;
        this.nameConstraints = nameConstraints == null ? null : (byte[]) nameConstraints.clone();
    }

    public final X509Certificate getTrustedCert() {
        return trustedCert;
    }

    public final String getCAName() {
        return caName;
    }

    public final PublicKey getCAPublicKey() {
        return pubKey;
    }

    public final byte[] getNameConstraints() {
        return nameConstraints == null ? null : (byte[]) nameConstraints.clone();
    }

    public String toString() {
        StringBuffer sb = new StringBuffer("[\n");
        if (pubKey != null) {
            sb.append("  Trusted CA Public Key: ").append(pubKey).append('\n');
            sb.append("  Trusted CA Issuer Name: ").append(caName).append('\n');
        } else {
            sb.append("  Trusted CA cert: ").append(trustedCert).append('\n');
        }
        if (nameConstraints != null) {
            sb.append("  Name Constraints: ").append(nameConstraints.length).append(" bytes\n");
        }
        return sb.append(']').toString();
    }
}
