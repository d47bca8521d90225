package javax.security.auth.x500;

import java.io.IOException;
import java.io.InputStream;
import java.security.Principal;
import ost.security.Der;
import ost.security.X500Name;

/** An X.500 distinguished name, held in its DER encoding. */
public final class X500Principal implements Principal, java.io.Serializable {
    private static final long serialVersionUID = -500463348111345721L;

    public static final String RFC1779 = "RFC1779";
    public static final String RFC2253 = "RFC2253";
    public static final String CANONICAL = "CANONICAL";

    private byte[] encoded;

    public X500Principal(String name) {
        if (name == null) {
            throw new NullPointerException("provided null name");
        }
        encoded = X500Name.parse(name);
    }

    public X500Principal(byte[] name) {
        try {
            X500Name.check(name, 0, name.length);
        } catch (Der.Error e) {
            throw new IllegalArgumentException("improperly specified input name: " + e.getMessage());
        }
        encoded = (byte[]) name.clone();
    }

    public X500Principal(InputStream is) {
        try {
            byte[] head = new byte[6];
            int n = readFully(is, head, 0, 2);
            if (n < 2 || head[0] != Der.SEQUENCE) {
                throw new IllegalArgumentException("improperly specified input stream");
            }
            int len = head[1] & 0xff;
            int hdr = 2;
            if (len >= 0x80) {
                int k = len & 0x7f;
                if (k == 0 || k > 4 || readFully(is, head, 2, k) < k) {
                    throw new IllegalArgumentException("improperly specified input stream");
                }
                len = 0;
                for (int i = 0; i < k; i++) {
                    len = (len << 8) | (head[2 + i] & 0xff);
                }
                hdr += k;
            }
            byte[] b = new byte[hdr + len];
            System.arraycopy(head, 0, b, 0, hdr);
            if (readFully(is, b, hdr, len) < len) {
                throw new IllegalArgumentException("improperly specified input stream");
            }
            X500Name.check(b, 0, b.length);
            encoded = b;
        } catch (IOException e) {
            throw new IllegalArgumentException("improperly specified input stream: " + e.getMessage());
        } catch (Der.Error e) {
            throw new IllegalArgumentException("improperly specified input stream: " + e.getMessage());
        }
    }

    private static int readFully(InputStream in, byte[] b, int off, int len) throws IOException {
        int n = 0;
        while (n < len) {
            int r = in.read(b, off + n, len - n);
            if (r < 0) {
                break;
            }
            n += r;
        }
        return n;
    }

    public String getName() {
        return getName(RFC2253);
    }

    public String getName(String format) {
        if (RFC2253.equalsIgnoreCase(format)) {
            return X500Name.format(encoded, X500Name.RFC2253);
        }
        if (RFC1779.equalsIgnoreCase(format)) {
            return X500Name.format(encoded, X500Name.RFC1779);
        }
        if (CANONICAL.equalsIgnoreCase(format)) {
            return X500Name.format(encoded, X500Name.CANONICAL);
        }
        throw new IllegalArgumentException("invalid format specified");
    }

    public byte[] getEncoded() {
        return (byte[]) encoded.clone();
    }

    public String toString() {
        return X500Name.format(encoded, X500Name.RFC1779);
    }

    public boolean equals(Object o) {
        if (this == o) {
            return true;
        }
        if (!(o instanceof X500Principal)) {
            return false;
        }
        return getName(CANONICAL).equals(((X500Principal) o).getName(CANONICAL));
    }

    public int hashCode() {
        return getName(CANONICAL).hashCode();
    }
}
