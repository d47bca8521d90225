// X509CertSelector and X509CRLSelector criteria over a test CA's chain and
// CRL held in a Collection CertStore; PKIX parameters, trust anchors and
// results; engines and key stores that are not carried, and bad arguments,
// give the documented exceptions.
//: args @DATA@/security
import java.io.FileInputStream;
import java.math.BigInteger;
import java.security.InvalidAlgorithmParameterException;
import java.security.KeyStore;
import java.security.KeyStoreException;
import java.security.NoSuchAlgorithmException;
import java.security.cert.CertPathValidatorException;
import java.security.cert.CertStore;
import java.security.cert.CertificateFactory;
import java.security.cert.CollectionCertStoreParameters;
import java.security.cert.LDAPCertStoreParameters;
import java.security.cert.PKIXBuilderParameters;
import java.security.cert.PKIXParameters;
import java.security.cert.TrustAnchor;
import java.security.cert.X509CRL;
import java.security.cert.X509CRLSelector;
import java.security.cert.X509CertSelector;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.Date;
import java.util.HashSet;
import java.util.Iterator;
import java.util.List;

public class CertSelectors {
    static String serials(Collection c) {
        List l = new ArrayList();
        for (Iterator it = c.iterator(); it.hasNext();) {
            Object o = it.next();
            l.add(o instanceof X509Certificate ? ((X509Certificate) o).getSerialNumber().toString(16) : "crl");
        }
        Collections.sort(l);
        return l.toString();
    }

    public static void main(String[] args) throws Exception {
        CertificateFactory cf = CertificateFactory.getInstance("X.509");
        FileInputStream in = new FileInputStream(args[0] + "/chain.pem");
        List chain = new ArrayList(cf.generateCertificates(in));
        in.close();
        in = new FileInputStream(args[0] + "/crl.der");
        X509CRL crl = (X509CRL) cf.generateCRL(in);
        in.close();
        X509Certificate ca = (X509Certificate) chain.get(0);
        X509Certificate leaf = (X509Certificate) chain.get(2);
        List all = new ArrayList(chain);
        all.add(crl);
        CertStore store = CertStore.getInstance("Collection", new CollectionCertStoreParameters(all));
        System.out.println("store " + store.getType() + " " + serials(store.getCertificates(null)) + " " + store.getCRLs(null).size());
        X509CertSelector[] sel = new X509CertSelector[12];
        for (int i = 0; i < sel.length; i++) {
            sel[i] = new X509CertSelector();
        }
        sel[1].setSerialNumber(new BigInteger("1001", 16));
        sel[2].setIssuer(ca.getSubjectX500Principal().getName());
        sel[3].setSubject("CN=leaf3.example.test");
        sel[4].setBasicConstraints(0);
        sel[5].setBasicConstraints(-2);
        sel[6].setKeyUsage(new boolean[] { false, false, false, false, false, true });
        HashSet eku = new HashSet();
        eku.add("1.3.6.1.5.5.7.3.1");
        sel[7].setExtendedKeyUsage(eku);
        sel[8].setCertificateValid(new Date(1000L));
        sel[9].setSubjectPublicKey(leaf.getPublicKey());
        sel[10].setCertificate(leaf);
        sel[11].addSubjectAlternativeName(2, "www.example.test");
        for (int i = 0; i < sel.length; i++) {
            System.out.println("select " + i + " " + serials(store.getCertificates(sel[i])) + " clone " + serials(store.getCertificates((X509CertSelector) sel[i].clone())));
        }
        System.out.println("getters " + sel[1].getSerialNumber() + " " + sel[2].getIssuerAsString() + " " + sel[3].getSubjectAsString()
            + " " + sel[4].getBasicConstraints() + " " + sel[7].getExtendedKeyUsage() + " " + sel[0].getMatchAllSubjectAltNames());
        X509CRLSelector cs = new X509CRLSelector();
        cs.addIssuerName(ca.getSubjectX500Principal().getName());
        X509CRLSelector other = new X509CRLSelector();
        other.addIssuerName("CN=Someone Else");
        X509CRLSelector numbered = new X509CRLSelector();
        numbered.setMinCRLNumber(BigInteger.ONE);
        numbered.setMaxCRLNumber(BigInteger.valueOf(10));
        X509CRLSelector high = new X509CRLSelector();
        high.setMinCRLNumber(BigInteger.valueOf(100));
        System.out.println("crl select " + store.getCRLs(cs).size() + " " + store.getCRLs(other).size() + " "
            + store.getCRLs(numbered).size() + " " + store.getCRLs(high).size() + " " + cs.getIssuerNames());
        HashSet anchors = new HashSet();
        anchors.add(new TrustAnchor(ca, null));
        PKIXParameters p = new PKIXParameters(anchors);
        System.out.println("pkix " + p.getTrustAnchors().size() + " " + p.isRevocationEnabled() + " " + p.getPolicyQualifiersRejected()
            + " " + p.getInitialPolicies().size() + " " + p.getCertStores().size() + " " + p.getDate() + " " + p.getSigProvider());
        p.addCertStore(store);
        p.setRevocationEnabled(false);
        p.setDate(new Date(5L));
        PKIXParameters q = (PKIXParameters) p.clone();
        System.out.println("pkix " + q.getCertStores().size() + " " + q.isRevocationEnabled() + " " + q.getDate().getTime());
        PKIXBuilderParameters b = new PKIXBuilderParameters(anchors, sel[3]);
        System.out.println("builder " + b.getMaxPathLength() + " " + (b.getTargetCertConstraints() != null));
        b.setMaxPathLength(-1);
        TrustAnchor named = new TrustAnchor("CN=Named CA, O=Example", ca.getPublicKey(), null);
        System.out.println("anchor " + named.getCAName() + " " + (named.getTrustedCert() == null) + " " + (named.getCAPublicKey() != null));
        LDAPCertStoreParameters ldap = new LDAPCertStoreParameters();
        System.out.println("ldap " + ldap.getServerName() + " " + ldap.getPort());
        Object[] bad = { "anchors", "builder path", "basic", "store type", "keystore", "validator exception", "anchor name" };
        for (int i = 0; i < bad.length; i++) {
            try {
                switch (i) {
                case 0: new PKIXParameters(new HashSet()); break;
                case 1: b.setMaxPathLength(-5); break;
                case 2: sel[0].setBasicConstraints(-3); break;
                case 3: CertStore.getInstance("NoSuchStore", new CollectionCertStoreParameters()); break;
                case 4: KeyStore.getInstance("nosuchtype"); break;
                case 5: new CertPathValidatorException("x", null, null, 3); break;
                default: new TrustAnchor("", ca.getPublicKey(), null); break;
                }
                System.out.println(bad[i] + " none");
            } catch (Exception e) {
                System.out.println(bad[i] + " " + e.getClass().getName());
            }
        }
        try {
            java.security.cert.CertPathValidator.getInstance("NOPE");
        } catch (NoSuchAlgorithmException e) {
            System.out.println("validator " + e.getClass().getName());
        }
    }
}
