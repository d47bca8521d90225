package java.security.cert;

import java.security.KeyStore;
import java.security.KeyStoreException;
import java.security.InvalidAlgorithmParameterException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Date;
import java.util.Enumeration;
import java.util.HashSet;
import java.util.Iterator;
import java.util.List;
import java.util.Set;

public class PKIXParameters implements CertPathParameters {
    private Set trustAnchors;
    private Set initialPolicies = Collections.EMPTY_SET;
    private List certStores = new ArrayList();
    private boolean revocationEnabled = true;
    private boolean explicitPolicyRequired;
    private boolean policyMappingInhibited;
    private boolean anyPolicyInhibited;
    private boolean policyQualifiersRejected = true;
    private Date date;
    private List certPathCheckers = new ArrayList();
    private String sigProvider;
    private CertSelector targetConstraints;

    public PKIXParameters(Set trustAnchors) throws InvalidAlgorithmParameterException {
        setTrustAnchors(trustAnchors);
    }

    public PKIXParameters(KeyStore keystore) throws KeyStoreException, InvalidAlgorithmParameterException {
        if (keystore == null) {
            throw new NullPointerException("the keystore parameter must be non-null");
        }
        Set anchors = new HashSet();
        for (Enumeration e = keystore.aliases(); e.hasMoreElements();) {
            String alias = (String) e.nextElement();
            if (keystore.isCertificateEntry(alias)) {
                Certificate c = keystore.getCertificate(alias);
                if (c instanceof X509Certificate) {
                    anchors.add(new TrustAnchor((X509Certificate) c, null));
                }
            }
        }
        setTrustAnchors(anchors);
    }

    public Set getTrustAnchors() {
        return Collections.unmodifiableSet(trustAnchors);
    }

    public void setTrustAnchors(Set trustAnchors) throws InvalidAlgorithmParameterException {
        if (trustAnchors == null) {
            throw new NullPointerException("the trustAnchors parameters must be non-null");
        }
        if (trustAnchors.isEmpty()) {
            throw new InvalidAlgorithmParameterException("the trustAnchors parameter must be non-empty");
        }
        for (Iterator i = trustAnchors.iterator(); i.hasNext();) {
            if (!(i.next() instanceof TrustAnchor)) {
                throw new ClassCastException("all elements of set must be of type java.security.cert.TrustAnchor");
            }
        }
        this.trustAnchors = Collections.unmodifiableSet(new HashSet(trustAnchors));
    }

    public Set getInitialPolicies() {
        return initialPolicies;
    }

    public void setInitialPolicies(Set initialPolicies) {
        if (initialPolicies == null) {
            this.initialPolicies = Collections.EMPTY_SET;
            return;
        }
        for (Iterator i = initialPolicies.iterator(); i.hasNext();) {
            if (!(i.next() instanceof String)) {
                throw new ClassCastException("all elements of set must be of type java.lang.String");
            }
        }
        this.initialPolicies = Collections.unmodifiableSet(new HashSet(initialPolicies));
    }

    public void setCertStores(List stores) {
        certStores = new ArrayList();
        if (stores != null) {
            for (Iterator i = stores.iterator(); i.hasNext();) {
                Object o = i.next();
                if (!(o instanceof CertStore)) {
                    throw new ClassCastException("all elements of list must be of type java.security.cert.CertStore");
                }
                certStores.add(o);
            }
        }
    }

    public void addCertStore(CertStore store) {
        if (store != null) {
            certStores.add(store);
        }
    }

    public List getCertStores() {
        return Collections.unmodifiableList(new ArrayList(certStores));
    }

    public void setRevocationEnabled(boolean val) {
        revocationEnabled = val;
    }

    public boolean isRevocationEnabled() {
        return revocationEnabled;
    }

    public void setExplicitPolicyRequired(boolean val) {
        explicitPolicyRequired = val;
    }

    public boolean isExplicitPolicyRequired() {
        return explicitPolicyRequired;
    }

    public void setPolicyMappingInhibited(boolean val) {
        policyMappingInhibited = val;
    }

    public boolean isPolicyMappingInhibited() {
        return policyMappingInhibited;
    }

    public void setAnyPolicyInhibited(boolean val) {
        anyPolicyInhibited = val;
    }

    public boolean isAnyPolicyInhibited() {
        return anyPolicyInhibited;
    }

    public void setPolicyQualifiersRejected(boolean qualifiersRejected) {
        policyQualifiersRejected = qualifiersRejected;
    }

    public boolean getPolicyQualifiersRejected() {
        return policyQualifiersRejected;
    }

    public Date getDate() {
        return date == null ? null : (Date) date.clone();
    }

    public void setDate(Date date) {
        this.date = date == null ? null : (Date) date.clone();
    }

    public void setCertPathCheckers(List checkers) {
        certPathCheckers = new ArrayList();
        if (checkers != null) {
            for (Iterator i = checkers.iterator(); i.hasNext();) {
                Object o = i.next();
                if (!(o instanceof PKIXCertPathChecker)) {
                    throw new ClassCastException("all elements of list must be of type java.security.cert.PKIXCertPathChecker");
                }
                certPathCheckers.add(((PKIXCertPathChecker) o).clone());
            }
        }
    }

    public List getCertPathCheckers() {
        List r = new ArrayList();
        for (Iterator i = certPathCheckers.iterator(); i.hasNext();) {
            r.add(((PKIXCertPathChecker) i.next()).clone());
        }
        return Collections.unmodifiableList(r);
    }

    public void addCertPathChecker(PKIXCertPathChecker checker) {
        if (checker != null) {
            certPathCheckers.add(checker.clone());
        }
    }

    public String getSigProvider() {
        return sigProvider;
    }

    public void setSigProvider(String sigProvider) {
        this.sigProvider = sigProvider;
    }

    public CertSelector getTargetCertConstraints() {
        return targetConstraints == null ? null : (CertSelector) targetConstraints.clone();
    }

    public void setTargetCertConstraints(CertSelector selector) {
        targetConstraints = selector == null ? null : (CertSelector) selector.clone();
    }

    public Object clone() {
        try {
            PKIXParameters p = (PKIXParameters) super.clone();
            p.certStores = new ArrayList(certStores);
            p.certPathCheckers = new ArrayList(certPathCheckers);
            return p;
        } catch (CloneNotSupportedException e) {
            throw new InternalError(e.toString());
        }
    }

    public String toString() {
        return "[\n  Trust Anchors: " + trustAnchors + "\n  Initial Policy OIDs: " + initialPolicies
            + "\n  Validity Date: " + date + "\n  Signature Provider: " + sigProvider
            + "\n  Default Revocation Enabled: " + revocationEnabled
            + "\n  Explicit Policy Required: " + explicitPolicyRequired
            + "\n  Policy Mapping Inhibited: " + policyMappingInhibited
            + "\n  Any Policy Inhibited: " + anyPolicyInhibited
            + "\n  Policy Qualifiers Rejected: " + policyQualifiersRejected
            + "\n  Target Cert Constraints: " + targetConstraints
            + "\n  Certification Path Checkers: " + certPathCheckers
            + "\n  CertStores: " + certStores + "\n]";
    }
}
