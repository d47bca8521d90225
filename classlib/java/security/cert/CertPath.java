package java.security.cert;

import java.io.ByteArrayInputStream;
import java.io.NotSerializableException;
import java.io.ObjectStreamException;
import java.util.Iterator;
import java.util.List;

public abstract class CertPath implements java.io.Serializable {
    private static final long serialVersionUID = 6068470306649138683L;

    private final String type;

    protected CertPath(String type) {
        this.type = type;
    }

    public String getType() {
        return type;
    }

    public abstract Iterator getEncodings();

    public boolean equals(Object other) {
        if (this == other) {
            return true;
        }
        if (!(other instanceof CertPath)) {
            return false;
        }
        CertPath p = (CertPath) other;
        return p.getType().equals(type) && getCertificates().equals(p.getCertificates());
    }

    public int hashCode() {
        return type.hashCode() * 31 + getCertificates().hashCode();
    }

    public String toString() {
        StringBuffer sb = new StringBuffer();
        List certs = getCertificates();
        sb.append(type).append(" Cert Path: length: ").append(certs.size()).append(".\n");
        sb.append("[\n");
        for (Iterator it = certs.iterator(); it.hasNext();) {
            sb.append(it.next()).append('\n');
        }
        sb.append("]");
        return sb.toString();
    }

    public abstract byte[] getEncoded() throws CertificateEncodingException;

    public abstract byte[] getEncoded(String encoding) throws CertificateEncodingException;

    public abstract List getCertificates();

    protected Object writeReplace() throws ObjectStreamException {
        try {
            return new CertPathRep(type, getEncoded());
        } catch (CertificateException e) {
            throw new NotSerializableException("java.security.cert.CertPath: " + type);
        }
    }

    protected static class CertPathRep implements java.io.Serializable {
        private static final long serialVersionUID = 3015633072427920915L;

        private final String type;
        private final byte[] data;

        protected CertPathRep(String type, byte[] data) {
            this.type = type;
            this.data = data;
        }

        protected Object readResolve() throws ObjectStreamException {
            try {
                return CertificateFactory.getInstance(type).generateCertPath(new ByteArrayInputStream(data));
            } catch (CertificateException e) {
                throw new NotSerializableException("java.security.cert.CertPath: " + type);
            }
        }
    }
}
