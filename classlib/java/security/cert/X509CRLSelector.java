package java.security.cert;

import java.io.IOException;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Date;
import java.util.HashSet;
import java.util.Iterator;
import java.util.Set;
import javax.security.auth.x500.X500Principal;
import ost.security.Der;

/** Selects X.509 CRLs by issuer, CRL number range and date. */
public class X509CRLSelector implements CRLSelector {
    private Set issuerNames;       // of X500Principal
    private Collection issuerNameInputs;
    private BigInteger minCRL;
    private BigInteger maxCRL;
    private Date dateAndTime;
    private X509Certificate certChecking;

    public X509CRLSelector() {
    }

    public void setIssuerNames(Collection names) throws IOException {
        if (names == null || names.isEmpty()) {
            issuerNames = null;
            issuerNameInputs = null;
            return;
        }
        issuerNames = new HashSet();
        issuerNameInputs = new ArrayList();
        for (Iterator it = names.iterator(); it.hasNext();) {
            Object o = it.next();
            if (o instanceof String) {
                addIssuerName((String) o);
            } else if (o instanceof byte[]) {
                addIssuerName((byte[]) o);
            } else {
                throw new IOException("name not byte array or String");
            }
        }
    }

    public void addIssuerName(String name) throws IOException {
        try {
            add(new X500Principal(name), name);
        } catch (IllegalArgumentException e) {
            throw new IOException("Invalid name: " + name);
        }
    }

    public void addIssuerName(byte[] name) throws IOException {
        try {
            add(new X500Principal(name), name.clone());
        } catch (IllegalArgumentException e) {
            throw new IOException("Invalid name encoding");
        }
    }

    private void add(X500Principal p, Object input) {
        if (issuerNames == null) {
            issuerNames = new HashSet();
            issuerNameInputs = new ArrayList();
        }
        issuerNames.add(p);
        issuerNameInputs.add(input);
    }

    public void setMinCRLNumber(BigInteger minCRL) {
        this.minCRL = minCRL;
    }

    public void setMaxCRLNumber(BigInteger maxCRL) {
        this.maxCRL = maxCRL;
    }

    public void setDateAndTime(Date dateAndTime) {
        this.dateAndTime = dateAndTime == null ? null : (Date) dateAndTime.clone();
    }

    public void setCertificateChecking(X509Certificate cert) {
        certChecking = cert;
    }

    public Collection getIssuerNames() {
        return issuerNameInputs == null ? null : new ArrayList(issuerNameInputs);
    }

    public BigInteger getMinCRL() {
        return minCRL;
    }

    public BigInteger getMaxCRL() {
        return maxCRL;
    }

    public Date getDateAndTime() {
        return dateAndTime == null ? null : (Date) dateAndTime.clone();
    }

    public X509Certificate getCertificateChecking() {
        return certChecking;
    }

    public String toString() {
        return "X509CRLSelector: [\n  IssuerNames: " + issuerNameInputs + "\n  minCRLNumber: " + minCRL
            + "\n  maxCRLNumber: " + maxCRL + "\n  dateAndTime: " + dateAndTime + "\n]";
    }

    public boolean match(CRL crl) {
        if (!(crl instanceof X509CRL)) {
            return false;
        }
        X509CRL c = (X509CRL) crl;
        if (issuerNames != null && !issuerNames.contains(c.getIssuerX500Principal())) {
            return false;
        }
        if (minCRL != null || maxCRL != null) {
            byte[] v = c.getExtensionValue("2.5.29.20");
            if (v == null) {
                return false;
            }
            BigInteger n;
            try {
                Der d = new Der(v);
                d.expect(Der.OCTET_STRING);
                n = d.content().integer();
            } catch (Der.Error e) {
                return false;
            }
            if (minCRL != null && n.compareTo(minCRL) < 0) {
                return false;
            }
            if (maxCRL != null && n.compareTo(maxCRL) > 0) {
                return false;
            }
        }
        if (dateAndTime != null) {
            Date t = c.getThisUpdate();
            Date nx = c.getNextUpdate();
            if (t.after(dateAndTime) || (nx != null && nx.before(dateAndTime))) {
                return false;
            }
        }
        return true;
    }

    public Object clone() {
        try {
            X509CRLSelector s = (X509CRLSelector) super.clone();
            if (issuerNames != null) {
                s.issuerNames = new HashSet(issuerNames);
                s.issuerNameInputs = new ArrayList(issuerNameInputs);
            }
            return s;
        } catch (CloneNotSupportedException e) {
            throw new InternalError(e.toString());
        }
    }
}
