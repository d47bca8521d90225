package java.security.cert;

import java.io.IOException;
import ost.security.Der;

/** A PolicyQualifierInfo of a certificate policies extension, from its DER encoding. */
public class PolicyQualifierInfo {
    private final byte[] encoded;
    private final String id;
    private final byte[] qualifier;

    public PolicyQualifierInfo(byte[] encoded) throws IOException {
        try {
            this.encoded = (byte[]) encoded.clone();
            Der d = new Der(this.encoded).sub(Der.SEQUENCE);
            id = d.oid();
            d.next();
            qualifier = d.element();
        } catch (Der.Error e) {
            throw new IOException("Invalid encoding for PolicyQualifierInfo: " + e.getMessage());
        }
    }

    public final String getPolicyQualifierId() {
        return id;
    }

    public final byte[] getEncoded() {
        return (byte[]) encoded.clone();
    }

    public final byte[] getPolicyQualifier() {
        return (byte[]) qualifier.clone();
    }

    public String toString() {
        return "PolicyQualifierInfo: [\n  qualifierID: " + id + "\n  qualifier: " + qualifier.length + " bytes\n]";
    }
}
