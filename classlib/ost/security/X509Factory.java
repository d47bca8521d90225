package ost.security;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.security.cert.CRL;
import java.security.cert.CRLException;
import java.security.cert.CertPath;
import java.security.cert.Certificate;
import java.security.cert.CertificateEncodingException;
import java.security.cert.CertificateException;
import java.security.cert.CertificateFactorySpi;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.Iterator;
import java.util.List;

/** X.509 certificates, CRLs and PkiPath certificate paths, in DER or PEM. */
public final class X509Factory extends CertificateFactorySpi {
    private static final List ENCODINGS = Collections.unmodifiableList(
        java.util.Arrays.asList(new String[] { "PkiPath" }));

    public X509Factory() {
    }

    public Certificate engineGenerateCertificate(InputStream in) throws CertificateException {
        if (in == null) {
            throw new CertificateException("Missing input stream");
        }
        try {
            byte[] der = Pem.next(in);
            if (der == null) {
                throw new CertificateException("Could not parse certificate: empty input");
            }
            return new X509CertImpl(der);
        } catch (IOException e) {
            throw new CertificateException("Could not parse certificate: " + e.getMessage());
        }
    }

    public Collection engineGenerateCertificates(InputStream in) throws CertificateException {
        if (in == null) {
            throw new CertificateException("Missing input stream");
        }
        List out = new ArrayList();
        try {
            byte[] der;
            while ((der = Pem.next(in)) != null) {
                out.add(new X509CertImpl(der));
            }
        } catch (IOException e) {
            throw new CertificateException("Could not parse certificate: " + e.getMessage());
        }
        return out;
    }

    public CRL engineGenerateCRL(InputStream in) throws CRLException {
        if (in == null) {
            throw new CRLException("Missing input stream");
        }
        try {
            byte[] der = Pem.next(in);
            if (der == null) {
                throw new CRLException("Could not parse CRL: empty input");
            }
            return new X509CRLImpl(der);
        } catch (IOException e) {
            throw new CRLException("Could not parse CRL: " + e.getMessage());
        }
    }

    public Collection engineGenerateCRLs(InputStream in) throws CRLException {
        if (in == null) {
            throw new CRLException("Missing input stream");
        }
        List out = new ArrayList();
        try {
            byte[] der;
            while ((der = Pem.next(in)) != null) {
                out.add(new X509CRLImpl(der));
            }
        } catch (IOException e) {
            throw new CRLException("Could not parse CRL: " + e.getMessage());
        }
        return out;
    }

    public Iterator engineGetCertPathEncodings() {
        return ENCODINGS.iterator();
    }

    public CertPath engineGenerateCertPath(InputStream in) throws CertificateException {
        return engineGenerateCertPath(in, "PkiPath");
    }

    public CertPath engineGenerateCertPath(InputStream in, String encoding) throws CertificateException {
        if (!"PkiPath".equals(encoding)) {
            throw new CertificateException("unsupported encoding: " + encoding);
        }
        try {
            byte[] der = Pem.next(in);
            if (der == null) {
                throw new CertificateException("empty input");
            }
            Der seq = new Der(der).sub(Der.SEQUENCE);
            List certs = new ArrayList();
            while (seq.hasMore()) {
                seq.expect(Der.SEQUENCE);
                certs.add(0, new X509CertImpl(seq.element()));
            }
            return new Path(certs);
        } catch (IOException e) {
            throw new CertificateException(e.getMessage());
        } catch (Der.Error e) {
            throw new CertificateException(e.getMessage());
        }
    }

    public CertPath engineGenerateCertPath(List certificates) throws CertificateException {
        for (Iterator it = certificates.iterator(); it.hasNext();) {
            if (!(it.next() instanceof X509Certificate)) {
                throw new CertificateException("List is not all X509Certificates");
            }
        }
        return new Path(new ArrayList(certificates));
    }

    /* A path of X.509 certificates, target first; PkiPath puts the target last. */
    static final class Path extends CertPath {
        private static final long serialVersionUID = 1L;
        private final List certs;

        Path(List certs) {
            super("X.509");
            this.certs = Collections.unmodifiableList(certs);
        }

        public Iterator getEncodings() {
            return ENCODINGS.iterator();
        }

        public byte[] getEncoded() throws CertificateEncodingException {
            byte[][] parts = new byte[certs.size()][];
            for (int i = 0; i < parts.length; i++) {
                parts[parts.length - 1 - i] = ((Certificate) certs.get(i)).getEncoded();
            }
            return Der.encode(Der.SEQUENCE, Der.concat(parts));
        }

        public byte[] getEncoded(String encoding) throws CertificateEncodingException {
            if (!"PkiPath".equals(encoding)) {
                throw new CertificateEncodingException("unsupported encoding: " + encoding);
            }
            return getEncoded();
        }

        public List getCertificates() {
            return certs;
        }
    }

    static ByteArrayInputStream stream(byte[] b) {
        return new ByteArrayInputStream(b);
    }
}
