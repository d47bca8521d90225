package ost.security;

import java.math.BigInteger;
import java.security.InvalidKeyException;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Principal;
import java.security.PublicKey;
import java.security.Signature;
import java.security.SignatureException;
import java.security.cert.CRLException;
import java.security.cert.Certificate;
import java.security.cert.X509CRL;
import java.security.cert.X509CRLEntry;
import java.security.cert.X509Certificate;
import java.util.Collections;
import java.util.Date;
import java.util.HashSet;
import java.util.Iterator;
import java.util.Set;
import java.util.TreeMap;
import javax.security.auth.x500.X500Principal;

/** A parsed X.509 v1 or v2 CRL. */
public final class X509CRLImpl extends X509CRL {
    private final byte[] encoded;
    private final byte[] tbs;
    private final int version;
    private final String sigOid;
    private final byte[] sigParams;
    private final byte[] issuer;
    private final Date thisUpdate;
    private final Date nextUpdate;
    private final TreeMap revoked = new TreeMap();     // serial to entry
    private final TreeMap ext;
    private final byte[] signature;

    public X509CRLImpl(byte[] der) throws CRLException {
        try {
            encoded = (byte[]) der.clone();
            Der outer = new Der(encoded);
            Der crl = outer.sub(Der.SEQUENCE);
            Der t = crl.sub(Der.SEQUENCE);
            tbs = crl.element();
            int v = 1;
            if (t.peekTag() == Der.INTEGER) {
                v = t.integer().intValue() + 1;
                if (v != 2) {
                    throw new Der.Error("unknown CRL version");
                }
            }
            version = v;
            Object[] inner = X509Util.algorithm(t);
            t.expect(Der.SEQUENCE);
            issuer = t.element();
            X509Util.check(issuer);
            thisUpdate = X509Util.time(t);
            Date next = null;
            if (t.hasMore() && (t.peekTag() == Der.UTC_TIME || t.peekTag() == Der.GENERALIZED_TIME)) {
                next = X509Util.time(t);
            }
            nextUpdate = next;
            if (t.hasMore() && t.peekTag() == Der.SEQUENCE) {
                Der list = t.sub(Der.SEQUENCE);
                while (list.hasMore()) {
                    list.expect(Der.SEQUENCE);
                    byte[] entryDer = list.element();
                    Der e = list.content();
                    BigInteger sn = e.integer();
                    Date when = X509Util.time(e);
                    TreeMap ee = null;
                    if (e.hasMore()) {
                        ee = new TreeMap();
                        X509Util.extensions(e.sub(Der.SEQUENCE), ee);
                    }
                    revoked.put(sn, new Entry(entryDer, sn, when, ee));
                }
            }
            TreeMap e = null;
            if (t.hasMore()) {
                Der x = t.sub(0xa0);
                e = new TreeMap();
                X509Util.extensions(x.sub(Der.SEQUENCE), e);
            }
            if (t.hasMore()) {
                throw new Der.Error("extra data in the CRL");
            }
            ext = e;
            Object[] outerAlg = X509Util.algorithm(crl);
            sigOid = (String) outerAlg[0];
            sigParams = (byte[]) outerAlg[1];
            if (!sigOid.equals(inner[0])) {
                throw new Der.Error("signature algorithm mismatch");
            }
            signature = crl.bitStringBytes();
        } catch (Der.Error e) {
            throw new CRLException(e.getMessage());
        } catch (IllegalArgumentException e) {
            throw new CRLException(e.getMessage());
        }
    }

    static final class Entry extends X509CRLEntry {
        private final byte[] der;
        private final BigInteger serial;
        private final Date date;
        private final TreeMap ext;

        Entry(byte[] der, BigInteger serial, Date date, TreeMap ext) {
            this.der = der;
            this.serial = serial;
            this.date = date;
            this.ext = ext;
        }

        public byte[] getEncoded() {
            return (byte[]) der.clone();
        }

        public BigInteger getSerialNumber() {
            return serial;
        }

        public Date getRevocationDate() {
            return new Date(date.getTime());
        }

        public boolean hasExtensions() {
            return ext != null && !ext.isEmpty();
        }

        public String toString() {
            return "revoked " + serial.toString(16) + " on " + date;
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

    public byte[] getEncoded() {
        return (byte[]) encoded.clone();
    }

    public void verify(PublicKey key) throws CRLException, NoSuchAlgorithmException, InvalidKeyException,
            NoSuchProviderException, SignatureException {
        verify(key, null);
    }

    public void verify(PublicKey key, String sigProvider) throws CRLException, NoSuchAlgorithmException,
            InvalidKeyException, NoSuchProviderException, SignatureException {
        Signature s = sigProvider == null || sigProvider.length() == 0
            ? Signature.getInstance(getSigAlgName()) : Signature.getInstance(getSigAlgName(), sigProvider);
        s.initVerify(key);
        s.update(tbs);
        if (!s.verify(signature)) {
            throw new SignatureException("Signature does not match.");
        }
    }

    public int getVersion() {
        return version;
    }

    public Principal getIssuerDN() {
        return new X509Util.Name(issuer);
    }

    public X500Principal getIssuerX500Principal() {
        return new X500Principal(issuer);
    }

    public Date getThisUpdate() {
        return new Date(thisUpdate.getTime());
    }

    public Date getNextUpdate() {
        return nextUpdate == null ? null : new Date(nextUpdate.getTime());
    }

    public X509CRLEntry getRevokedCertificate(BigInteger serialNumber) {
        return (X509CRLEntry) revoked.get(serialNumber);
    }

    public Set getRevokedCertificates() {
        if (revoked.isEmpty()) {
            return null;
        }
        return Collections.unmodifiableSet(new HashSet(revoked.values()));
    }

    public byte[] getTBSCertList() {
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

    public String toString() {
        StringBuffer sb = new StringBuffer("X.509 CRL v" + version + "\n  Issuer: "
            + getIssuerX500Principal().getName() + "\n  This update: " + thisUpdate
            + "\n  Next update: " + nextUpdate + "\n  Revoked: " + revoked.size());
        for (Iterator it = revoked.values().iterator(); it.hasNext();) {
            sb.append("\n    ").append(it.next());
        }
        return sb.toString();
    }

    public boolean isRevoked(Certificate cert) {
        if (!(cert instanceof X509Certificate)) {
            return false;
        }
        X509Certificate c = (X509Certificate) cert;
        return c.getIssuerX500Principal().equals(getIssuerX500Principal())
            && revoked.containsKey(c.getSerialNumber());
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
