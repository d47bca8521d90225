package java.security.cert;

import java.io.IOException;
import java.math.BigInteger;
import java.security.PublicKey;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.Date;
import java.util.HashSet;
import java.util.Iterator;
import java.util.List;
import java.util.Set;
import javax.security.auth.x500.X500Principal;
import ost.security.Der;

/**
 * Selects X.509 certificates by the criteria set; unset criteria match
 * everything.  Name constraints and path-to names are kept but not checked.
 */
public class X509CertSelector implements CertSelector {
    private X509Certificate x509Cert;
    private BigInteger serialNumber;
    private X500Principal issuer;
    private X500Principal subject;
    private byte[] subjectKeyID;
    private byte[] authorityKeyID;
    private Date certificateValid;
    private Date privateKeyValid;
    private String subjectPublicKeyAlgID;
    private byte[] subjectPublicKey;
    private boolean[] keyUsage;
    private Set keyPurposeSet;
    private boolean matchAllSubjectAltNames = true;
    private List subjectAlternativeNames;
    private byte[] nameConstraints;
    private int basicConstraints = -1;
    private Set policySet;
    private List pathToNames;

    public X509CertSelector() {
    }

    public void setCertificate(X509Certificate cert) {
        x509Cert = cert;
    }

    public void setSerialNumber(BigInteger serial) {
        serialNumber = serial;
    }

    public void setIssuer(String issuerDN) throws IOException {
        issuer = name(issuerDN);
    }

    public void setIssuer(byte[] issuerDN) throws IOException {
        issuer = name(issuerDN);
    }

    public void setSubject(String subjectDN) throws IOException {
        subject = name(subjectDN);
    }

    public void setSubject(byte[] subjectDN) throws IOException {
        subject = name(subjectDN);
    }

    private static X500Principal name(String s) throws IOException {
        if (s == null) {
            return null;
        }
        try {
            return new X500Principal(s);
        } catch (IllegalArgumentException e) {
            throw new IOException("Invalid name: " + s);
        }
    }

    private static X500Principal name(byte[] b) throws IOException {
        if (b == null) {
            return null;
        }
        try {
            return new X500Principal(b);
        } catch (IllegalArgumentException e) {
            throw new IOException("Invalid name encoding");
        }
    }

    private static byte[] copy(byte[] b) {
        return b == null ? null : (byte[]) b.clone();
    }

    public void setSubjectKeyIdentifier(byte[] subjectKeyID) {
        this.subjectKeyID = copy(subjectKeyID);
    }

    public void setAuthorityKeyIdentifier(byte[] authorityKeyID) {
        this.authorityKeyID = copy(authorityKeyID);
    }

    public void setCertificateValid(Date certValid) {
        certificateValid = certValid == null ? null : (Date) certValid.clone();
    }

    public void setPrivateKeyValid(Date privateKeyValid) {
        this.privateKeyValid = privateKeyValid == null ? null : (Date) privateKeyValid.clone();
    }

    public void setSubjectPublicKeyAlgID(String oid) throws IOException {
        if (oid != null) {
            try {
                Der.encodeOid(oid);
            } catch (RuntimeException e) {
                throw new IOException("Invalid OID: " + oid);
            }
        }
        subjectPublicKeyAlgID = oid;
    }

    public void setSubjectPublicKey(PublicKey key) {
        subjectPublicKey = key == null ? null : key.getEncoded();
    }

    public void setSubjectPublicKey(byte[] key) throws IOException {
        subjectPublicKey = copy(key);
    }

    public void setKeyUsage(boolean[] keyUsage) {
        this.keyUsage = keyUsage == null ? null : (boolean[]) keyUsage.clone();
    }

    public void setExtendedKeyUsage(Set keyPurposeSet) throws IOException {
        this.keyPurposeSet = keyPurposeSet == null || keyPurposeSet.isEmpty() ? null
            : Collections.unmodifiableSet(new HashSet(keyPurposeSet));
    }

    public void setMatchAllSubjectAltNames(boolean matchAllNames) {
        matchAllSubjectAltNames = matchAllNames;
    }

    public void setSubjectAlternativeNames(Collection names) throws IOException {
        if (names == null) {
            subjectAlternativeNames = null;
            return;
        }
        subjectAlternativeNames = new ArrayList();
        for (Iterator it = names.iterator(); it.hasNext();) {
            List e = (List) it.next();
            addSubjectAlternativeName(((Integer) e.get(0)).intValue(), e.get(1));
        }
    }

    public void addSubjectAlternativeName(int type, String name) throws IOException {
        addSubjectAlternativeName(type, (Object) name);
    }

    public void addSubjectAlternativeName(int type, byte[] name) throws IOException {
        addSubjectAlternativeName(type, (Object) copy(name));
    }

    private void addSubjectAlternativeName(int type, Object name) throws IOException {
        if (type < 0 || type > 8) {
            throw new IOException("unknown name type " + type);
        }
        if (subjectAlternativeNames == null) {
            subjectAlternativeNames = new ArrayList();
        }
        List e = new ArrayList(2);
        e.add(new Integer(type));
        e.add(name);
        subjectAlternativeNames.add(e);
    }

    public void setNameConstraints(byte[] bytes) throws IOException {
        nameConstraints = copy(bytes);
    }

    public void setBasicConstraints(int minMaxPathLen) {
        if (minMaxPathLen < -2) {
            throw new IllegalArgumentException("basic constraints less than -2");
        }
        basicConstraints = minMaxPathLen;
    }

    public void setPolicy(Set certPolicySet) throws IOException {
        policySet = certPolicySet == null ? null : Collections.unmodifiableSet(new HashSet(certPolicySet));
    }

    public void setPathToNames(Collection names) throws IOException {
        pathToNames = names == null ? null : new ArrayList(names);
    }

    public void addPathToName(int type, String name) throws IOException {
        addPath(type, name);
    }

    public void addPathToName(int type, byte[] name) throws IOException {
        addPath(type, copy(name));
    }

    private void addPath(int type, Object name) throws IOException {
        if (type < 0 || type > 8) {
            throw new IOException("unknown name type " + type);
        }
        if (pathToNames == null) {
            pathToNames = new ArrayList();
        }
        List e = new ArrayList(2);
        e.add(new Integer(type));
        e.add(name);
        pathToNames.add(e);
    }

    public X509Certificate getCertificate() {
        return x509Cert;
    }

    public BigInteger getSerialNumber() {
        return serialNumber;
    }

    public String getIssuerAsString() {
        return issuer == null ? null : issuer.getName();
    }

    public byte[] getIssuerAsBytes() throws IOException {
        return issuer == null ? null : issuer.getEncoded();
    }

    public String getSubjectAsString() {
        return subject == null ? null : subject.getName();
    }

    public byte[] getSubjectAsBytes() throws IOException {
        return subject == null ? null : subject.getEncoded();
    }

    public byte[] getSubjectKeyIdentifier() {
        return copy(subjectKeyID);
    }

    public byte[] getAuthorityKeyIdentifier() {
        return copy(authorityKeyID);
    }

    public Date getCertificateValid() {
        return certificateValid == null ? null : (Date) certificateValid.clone();
    }

    public Date getPrivateKeyValid() {
        return privateKeyValid == null ? null : (Date) privateKeyValid.clone();
    }

    public String getSubjectPublicKeyAlgID() {
        return subjectPublicKeyAlgID;
    }

    public PublicKey getSubjectPublicKey() {
        if (subjectPublicKey == null) {
            return null;
        }
        try {
            return ost.security.RSAKeys.parsePublic(subjectPublicKey);
        } catch (RuntimeException e) {
            return null;
        }
    }

    public boolean[] getKeyUsage() {
        return keyUsage == null ? null : (boolean[]) keyUsage.clone();
    }

    public Set getExtendedKeyUsage() {
        return keyPurposeSet;
    }

    public boolean getMatchAllSubjectAltNames() {
        return matchAllSubjectAltNames;
    }

    public Collection getSubjectAlternativeNames() {
        return subjectAlternativeNames == null ? null : new ArrayList(subjectAlternativeNames);
    }

    public byte[] getNameConstraints() {
        return copy(nameConstraints);
    }

    public int getBasicConstraints() {
        return basicConstraints;
    }

    public Set getPolicy() {
        return policySet;
    }

    public Collection getPathToNames() {
        return pathToNames == null ? null : new ArrayList(pathToNames);
    }

    public String toString() {
        StringBuffer sb = new StringBuffer("X509CertSelector: [\n");
        if (x509Cert != null) {
            sb.append("  Certificate: ").append(x509Cert).append('\n');
        }
        if (serialNumber != null) {
            sb.append("  Serial Number: ").append(serialNumber).append('\n');
        }
        if (issuer != null) {
            sb.append("  Issuer: ").append(issuer.getName()).append('\n');
        }
        if (subject != null) {
            sb.append("  Subject: ").append(subject.getName()).append('\n');
        }
        sb.append("  matchAllSubjectAltNames flag: ").append(matchAllSubjectAltNames).append('\n');
        return sb.append(']').toString();
    }

    /* The inner octets of a key identifier extension value (OCTET STRING in OCTET STRING). */
    private static byte[] innerOctets(byte[] ext) {
        try {
            Der d = new Der(ext);
            d.expect(Der.OCTET_STRING);
            Der in = d.content();
            in.next();
            return in.element();
        } catch (Der.Error e) {
            return null;
        }
    }

    public boolean match(Certificate cert) {
        if (!(cert instanceof X509Certificate)) {
            return false;
        }
        X509Certificate c = (X509Certificate) cert;
        if (x509Cert != null && !x509Cert.equals(c)) {
            return false;
        }
        if (serialNumber != null && !serialNumber.equals(c.getSerialNumber())) {
            return false;
        }
        if (issuer != null && !issuer.equals(c.getIssuerX500Principal())) {
            return false;
        }
        if (subject != null && !subject.equals(c.getSubjectX500Principal())) {
            return false;
        }
        if (subjectKeyID != null) {
            byte[] v = c.getExtensionValue("2.5.29.14");
            byte[] in = v == null ? null : innerOctets(v);
            if (in == null || !java.util.Arrays.equals(in, subjectKeyID)) {
                return false;
            }
        }
        if (authorityKeyID != null) {
            byte[] v = c.getExtensionValue("2.5.29.35");
            byte[] in = v == null ? null : innerOctets(v);
            if (in == null || !java.util.Arrays.equals(in, authorityKeyID)) {
                return false;
            }
        }
        if (certificateValid != null) {
            try {
                c.checkValidity(certificateValid);
            } catch (CertificateException e) {
                return false;
            }
        }
        if (subjectPublicKey != null && !java.util.Arrays.equals(subjectPublicKey, c.getPublicKey().getEncoded())) {
            return false;
        }
        if (subjectPublicKeyAlgID != null) {
            try {
                Der d = new Der(c.getPublicKey().getEncoded()).sub(Der.SEQUENCE).sub(Der.SEQUENCE);
                if (!subjectPublicKeyAlgID.equals(d.oid())) {
                    return false;
                }
            } catch (Der.Error e) {
                return false;
            }
        }
        if (keyUsage != null) {
            boolean[] ku = c.getKeyUsage();
            if (ku != null) {
                for (int i = 0; i < keyUsage.length; i++) {
                    if (keyUsage[i] && (i >= ku.length || !ku[i])) {
                        return false;
                    }
                }
            }
        }
        if (keyPurposeSet != null) {
            try {
                List eku = c.getExtendedKeyUsage();
                if (eku != null && !eku.contains("2.5.29.37.0") && !eku.containsAll(keyPurposeSet)) {
                    return false;
                }
            } catch (CertificateParsingException e) {
                return false;
            }
        }
        if (basicConstraints != -1) {
            int bc = c.getBasicConstraints();
            if (basicConstraints == -2) {
                if (bc != -1) {
                    return false;
                }
            } else if (bc < basicConstraints) {
                return false;
            }
        }
        if (subjectAlternativeNames != null && !altNamesMatch(c)) {
            return false;
        }
        return true;
    }

    private boolean altNamesMatch(X509Certificate c) {
        Collection have;
        try {
            have = c.getSubjectAlternativeNames();
        } catch (CertificateParsingException e) {
            return false;
        }
        if (have == null) {
            return false;
        }
        boolean any = false;
        for (Iterator it = subjectAlternativeNames.iterator(); it.hasNext();) {
            List want = (List) it.next();
            boolean found = false;
            for (Iterator h = have.iterator(); h.hasNext() && !found;) {
                List e = (List) h.next();
                found = e.get(0).equals(want.get(0)) && (e.get(1) instanceof String
                    ? ((String) e.get(1)).equalsIgnoreCase(String.valueOf(want.get(1))) : false);
            }
            if (found) {
                any = true;
            } else if (matchAllSubjectAltNames) {
                return false;
            }
        }
        return any;
    }

    public Object clone() {
        try {
            X509CertSelector s = (X509CertSelector) super.clone();
            if (subjectAlternativeNames != null) {
                s.subjectAlternativeNames = new ArrayList(subjectAlternativeNames);
            }
            if (pathToNames != null) {
                s.pathToNames = new ArrayList(pathToNames);
            }
            return s;
        } catch (CloneNotSupportedException e) {
            throw new InternalError(e.toString());
        }
    }
}
