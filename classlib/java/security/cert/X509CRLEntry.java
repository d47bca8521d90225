package java.security.cert;

import java.math.BigInteger;
import java.util.Date;

public abstract class X509CRLEntry implements X509Extension {
    public X509CRLEntry() {
    }

    public boolean equals(Object other) {
        if (this == other) {
            return true;
        }
        if (!(other instanceof X509CRLEntry)) {
            return false;
        }
        try {
            return java.util.Arrays.equals(getEncoded(), ((X509CRLEntry) other).getEncoded());
        } catch (CRLException e) {
            return false;
        }
    }

    public int hashCode() {
        int h = 0;
        try {
            byte[] b = getEncoded();
            for (int i = 1; i < b.length; i++) {
                h += b[i] * i;
            }
        } catch (CRLException e) {
            return h;
        }
        return h;
    }

    public abstract byte[] getEncoded() throws CRLException;

    public abstract BigInteger getSerialNumber();

    public abstract Date getRevocationDate();

    public abstract boolean hasExtensions();

    public abstract String toString();
}
