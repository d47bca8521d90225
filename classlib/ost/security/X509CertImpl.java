package ost.security;

import java.math.BigInteger;
import java.security.InvalidKeyException;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Principal;
import java.security.PublicKey;
import java.security.Signature;
import java.security.SignatureException;
import java.security.cert.CertificateEncodingException;
import java.security.cert.CertificateException;
import java.security.cert.CertificateExpiredException;
import java.security.cert.CertificateNotYetValidException;
import java.security.cert.CertificateParsingException;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.Date;
import java.util.List;
import java.util.Set;
import java.util.TreeMap;
import javax.security.auth.x500.X500Principal;

/** A parsed X.509 v1, v2 or v3 certificate. */
public final class X509CertImpl extends X509Certificate {
    private static final long serialVersionUID = 1L;

    private final byte[] encoded;
    private final byte[] tbs;
    private final int version;
    private final BigInteger serial;
    private final String sigOid;
    private final byte[] sigParams;
    private final byte[] issuer;
    private final byte[] subject;
    private final Date notBefore;
    private final Date notAfter;
    private final byte[] spki;
    private final PublicKey key;
    private final boolean[] issuerUid;
    private final boolean[] subjectUid;
    private final TreeMap ext;
    private final byte[] signature;

    public X509CertImpl(byte[] der) throws CertificateParsingException {
        try {
            encoded = (byte[]) der.clone();
            Der outer = new Der(encoded);
            Der cert = outer.sub(Der.SEQUENCE);
            if (outer.hasMore()) {
                throw new Der.Error("extra data after the certificate");
            }
            Der t = cert.sub(Der.SEQUENCE);
            tbs = cert.element();
            int v = 0;
            if (t.peekTag() == 0xa0) {
                Der vd = t.sub(0xa0);
                v = vd.integer().intValue();
                if (v < 0 || v > 2) {
                    throw new Der.Error("unknown version " + v);
                }
            }
            version = v + 1;
            serial = t.integer();
            Object[] inner = X509Util.algorithm(t);
            t.expect(Der.SEQUENCE);
            issuer = t.element();
            X509Util.check(issuer);
            Der validity = t.sub(Der.SEQUENCE);
            notBefore = X509Util.time(validity);
            notAfter = X509Util.time(validity);
            t.expect(Der.SEQUENCE);
            subject = t.element();
            X509Util.check(subject);
            t.expect(Der.SEQUENCE);
            spki = t.element();
            key = X509Util.publicKey(spki);
            boolean[] iu = null;
            boolean[] su = null;
            TreeMap e = null;
            while (t.hasMore()) {
                int tag = t.peekTag();
                t.next();
                if ((tag == 0x81 || tag == 0x82) && version >= 2) {
                    boolean[] bits = t.bits();
                    if (tag == 0x81) {
                        iu = bits;
                    } else {
                        su = bits;
                    }
                } else if (tag == 0xa3 && version == 3) {
                    e = new TreeMap();
                    X509Util.extensions(t.content().sub(Der.SEQUENCE), e);
                } else {
                    throw new Der.Error("unexpected field in the certificate");
                }
            }
            issuerUid = iu;
            subjectUid = su;
            ext = e;
            Object[] outerAlg = X509Util.algorithm(cert);
            sigOid = (String) outerAlg[0];
            sigParams = (byte[]) outerAlg[1];
            if (!sigOid.equals(inner[0])) {
                throw new Der.Error("signature algorithm mismatch");
            }
            signature = cert.bitStringBytes();
            if (cert.hasMore()) {
                throw new Der.Error("extra data in the certificate");
            }
        } catch (Der.Error e) {
            throw new CertificateParsingException(e.getMessage());
        } catch (IllegalArgumentException e) {
            throw new CertificateParsingException(e.getMessage());
        }
    }

    public byte[] getEncoded() throws CertificateEncodingException {
        return (byte[]) encoded.clone();
    }

    public void verify(PublicKey k) throws CertificateException, NoSuchAlgorithmException,
            InvalidKeyException, NoSuchProviderException, SignatureException {
        verify(k, null);
    }

    public void verify(PublicKey k, String sigProvider) throws CertificateException,
            NoSuchAlgorithmException, InvalidKeyException, NoSuchProviderException, SignatureException {
        Signature s = sigProvider == null || sigProvider.length() == 0
            ? Signature.getInstance(getSigAlgName()) : Signature.getInstance(getSigAlgName(), sigProvider);
        s.initVerify(k);
        s.update(tbs);
        if (!s.verify(signature)) {
            throw new SignatureException("Signature does not match.");
        }
    }

    public String toString() {
        return "X.509 certificate v" + version + "\n  Subject: " + getSubjectX500Principal().getName()
            + "\n  Issuer: " + getIssuerX500Principal().getName()
            + "\n  Serial number: " + serial.toString(16)
            + "\n  Valid from " + notBefore + " until " + notAfter
            + "\n  Signature algorithm: " + getSigAlgName()
            + "\n  Key: " + key;
    }

    public PublicKey getPublicKey() {
        return key;
    }

    public void checkValidity() throws CertificateExpiredException, CertificateNotYetValidException {
        checkValidity(new Date());
    }

    public void checkValidity(Date date) throws CertificateExpiredException, CertificateNotYetValidException {
        if (date.getTime() > notAfter.getTime()) {
            throw new CertificateExpiredException("certificate expired on " + notAfter);
        }
        if (date.getTime() < notBefore.getTime()) {
            throw new CertificateNotYetValidException("certificate not valid till " + notBefore);
        }
    }

    public int getVersion() {
        return version;
    }

    public BigInteger getSerialNumber() {
        return serial;
    }

    public Principal getIssuerDN() {
        return new X509Util.Name(issuer);
    }

    public X500Principal getIssuerX500Principal() {
        return new X500Principal(issuer);
    }

    public Principal getSubjectDN() {
        return new X509Util.Name(subject);
    }

    public X500Principal getSubjectX500Principal() {
        return new X500Principal(subject);
    }

    public Date getNotBefore() {
        return new Date(notBefore.getTime());
    }

    public Date getNotAfter() {
        return new Date(notAfter.getTime());
    }

    public byte[] getTBSCertificate() throws CertificateEncodingException {
        return (byte[]) tbs.clone();
    }

    public byte[] getSignature() {
        return (byte[]) signature.clone();
    }

    public String getSigAlgName() {
        return X509Util.sigName(sigOid);
    }

    public String getSigAlgOID() {
        return sigOid;
    }

    public byte[] getSigAlgParams() {
        return sigParams == null ? null : (byte[]) sigParams.clone();
    }

    public boolean[] getIssuerUniqueID() {
        return issuerUid == null ? null : (boolean[]) issuerUid.clone();
    }

    public boolean[] getSubjectUniqueID() {
        return subjectUid == null ? null : (boolean[]) subjectUid.clone();
    }

    public boolean[] getKeyUsage() {
        try {
            Der d = X509Util.extensionContent(ext, "2.5.29.15");
            if (d == null) {
                return null;
            }
            d.expect(Der.BIT_STRING);
            boolean[] bits = d.bits();
            if (bits.length >= 9) {
                return bits;
            }
            boolean[] r = new boolean[9];
            System.arraycopy(bits, 0, r, 0, bits.length);
            return r;
        } catch (Der.Error e) {
            return null;
        }
    }

    public List getExtendedKeyUsage() throws CertificateParsingException {
        try {
            Der d = X509Util.extensionContent(ext, "2.5.29.37");
            if (d == null) {
                return null;
            }
            Der seq = d.sub(Der.SEQUENCE);
            List r = new ArrayList();
            while (seq.hasMore()) {
                r.add(seq.oid());
            }
            return Collections.unmodifiableList(r);
        } catch (Der.Error e) {
            throw new CertificateParsingException(e.getMessage());
        }
    }

    public int getBasicConstraints() {
        try {
            Der d = X509Util.extensionContent(ext, "2.5.29.19");
            if (d == null) {
                return -1;
            }
            Der seq = d.sub(Der.SEQUENCE);
            boolean ca = false;
            if (seq.hasMore() && seq.peekTag() == 0x01) {
                seq.next();
                ca = seq.length == 1 && seq.bytes()[0] != 0;
            }
            if (!ca) {
                return -1;
            }
            if (seq.hasMore()) {
                return seq.integer().intValue();
            }
            return Integer.MAX_VALUE;
        } catch (Der.Error e) {
            return -1;
        }
    }

    public Collection getSubjectAlternativeNames() throws CertificateParsingException {
        return altNames("2.5.29.17");
    }

    public Collection getIssuerAlternativeNames() throws CertificateParsingException {
        return altNames("2.5.29.18");
    }

    private Collection altNames(String oid) throws CertificateParsingException {
        try {
            Der d = X509Util.extensionContent(ext, oid);
            if (d == null) {
                return null;
            }
            return X509Util.generalNames(d.sub(Der.SEQUENCE));
        } catch (Der.Error e) {
            throw new CertificateParsingException(e.getMessage());
        }
    }

    public boolean hasUnsupportedCriticalExtension() {
        return X509Util.unsupportedCritical(ext);
    }

    public Set getCriticalExtensionOIDs() {
        return X509Util.oids(ext, true);
    }

    public Set getNonCriticalExtensionOIDs() {
        return X509Util.oids(ext, false);
    }

    public byte[] getExtensionValue(String oid) {
        return X509Util.extensionValue(ext, oid);
    }
}
