// X.509 certificates of Debian's ca-certificates bundle and of a small test
// CA (made with openssl): names, serials, validity, algorithms, keys,
// extensions, self-signatures and chain signatures, validity checks; its CRL
// in PEM and DER with revoked entries; X500Principal names; malformed input
// gives the documented exceptions.
//: args @DATA@/security
//: variants default smallheap
import java.io.ByteArrayInputStream;
import java.io.FileInputStream;
import java.io.InputStream;
import java.math.BigInteger;
import java.security.MessageDigest;
import java.security.PublicKey;
import java.security.SignatureException;
import java.security.cert.CRLException;
import java.security.cert.CertificateException;
import java.security.cert.CertificateExpiredException;
import java.security.cert.CertificateFactory;
import java.security.cert.CertificateNotYetValidException;
import java.security.cert.X509CRL;
import java.security.cert.X509CRLEntry;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Collection;
import java.util.Collections;
import java.util.Date;
import java.util.Iterator;
import java.util.List;
import javax.security.auth.x500.X500Principal;

public class X509Certs {
    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(Integer.toHexString((b[i] >> 4) & 15)).append(Integer.toHexString(b[i] & 15));
        }
        return sb.toString();
    }

    static String sha(byte[] b) throws Exception {
        return hex(MessageDigest.getInstance("SHA-256").digest(b)).substring(0, 16);
    }

    static String bits(boolean[] b) {
        if (b == null) {
            return "null";
        }
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(b[i] ? '1' : '0');
        }
        return sb.toString();
    }

    static String sorted(Collection c) {
        if (c == null) {
            return "null";
        }
        List l = new ArrayList(c);
        Collections.sort(l);
        return l.toString();
    }

    static boolean rsa(String alg) {
        return alg.equals("SHA1withRSA") || alg.equals("SHA256withRSA") || alg.equals("MD5withRSA");
    }

    static String verify(X509Certificate c, PublicKey k) {
        try {
            c.verify(k);
            return "ok";
        } catch (SignatureException e) {
            return e.getClass().getName();
        } catch (Exception e) {
            return e.getClass().getName();
        }
    }

    // non-ASCII as \\uXXXX, so that the output does not depend on the platform encoding
    static String esc(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x20 || c > 0x7e) {
                String h = Integer.toHexString(c);
                sb.append("\\u");
                for (int k = h.length(); k < 4; k++) {
                    sb.append('0');
                }
                sb.append(h);
            } else {
                sb.append(c);
            }
        }
        return sb.toString();
    }

    static int selfChecks = 10;

    static void show(X509Certificate c) throws Exception {
        System.out.println("v" + c.getVersion() + " serial " + c.getSerialNumber().toString(16)
            + " type " + c.getType());
        System.out.println("  subject " + esc(c.getSubjectX500Principal().getName()));
        System.out.println("  issuer  " + esc(c.getIssuerX500Principal().getName()));
        System.out.println("  valid " + c.getNotBefore().getTime() + " " + c.getNotAfter().getTime()
            + " sig " + c.getSigAlgName() + " " + c.getSigAlgOID() + " " + c.getSignature().length
            + " key " + c.getPublicKey().getAlgorithm() + " " + c.getPublicKey().getFormat()
            + " " + sha(c.getPublicKey().getEncoded()));
        System.out.println("  enc " + sha(c.getEncoded()) + " tbs " + sha(c.getTBSCertificate())
            + " bc " + c.getBasicConstraints() + " ku " + bits(c.getKeyUsage())
            + " eku " + c.getExtendedKeyUsage() + " uid " + bits(c.getIssuerUniqueID()) + bits(c.getSubjectUniqueID()));
        System.out.println("  crit " + sorted(c.getCriticalExtensionOIDs()) + " non " + sorted(c.getNonCriticalExtensionOIDs())
            + " ski " + (c.getExtensionValue("2.5.29.14") == null ? "none" : hex(c.getExtensionValue("2.5.29.14"))));
        if (rsa(c.getSigAlgName()) && c.getSubjectX500Principal().equals(c.getIssuerX500Principal())
                && selfChecks-- > 0) {
            System.out.println("  self " + verify(c, c.getPublicKey()));
        }
    }

    public static void main(String[] args) throws Exception {
        String dir = args[0];
        CertificateFactory cf = CertificateFactory.getInstance("X.509");
        System.out.println("factory " + cf.getType());
        InputStream in = new FileInputStream(dir + "/ca-certificates.pem");
        Collection bundle = cf.generateCertificates(in);
        in.close();
        System.out.println("bundle");
        int n = 0;
        for (Iterator it = bundle.iterator(); it.hasNext(); n++) {
            System.out.print(n + " ");
            show((X509Certificate) it.next());
        }
        // the same bundle one certificate at a time
        in = new FileInputStream(dir + "/ca-certificates.pem");
        Iterator it = bundle.iterator();
        boolean same = true;
        for (int i = 0; i < 5; i++) {
            same &= cf.generateCertificate(in).equals(it.next());
        }
        in.close();
        System.out.println("one by one " + same);

        in = new FileInputStream(dir + "/chain.pem");
        List chain = new ArrayList(cf.generateCertificates(in));
        in.close();
        X509Certificate ca = (X509Certificate) chain.get(0);
        System.out.print("ca ");
        show(ca);
        for (int i = 1; i < chain.size(); i++) {
            X509Certificate leaf = (X509Certificate) chain.get(i);
            System.out.print("leaf ");
            show(leaf);
            System.out.println("  by ca " + verify(leaf, ca.getPublicKey()) + " by itself " + verify(leaf, leaf.getPublicKey()));
            Collection alt = leaf.getSubjectAlternativeNames();
            for (Iterator a = alt.iterator(); a.hasNext();) {
                List e = (List) a.next();
                System.out.println("  alt " + e.get(0) + " " + e.get(1));
            }
            System.out.println("  issuer alt " + leaf.getIssuerAlternativeNames());
        }
        X509Certificate leaf = (X509Certificate) chain.get(1);
        long[] when = { 0L, 1577836800000L - 1, 1577836800000L, 1893456000000L, 2208988800000L, 2208988800001L };
        for (int i = 0; i < when.length; i++) {
            try {
                leaf.checkValidity(new Date(when[i]));
                System.out.println("valid at " + when[i]);
            } catch (CertificateExpiredException e) {
                System.out.println("expired at " + when[i]);
            } catch (CertificateNotYetValidException e) {
                System.out.println("not yet valid at " + when[i]);
            }
        }
        in = new FileInputStream(dir + "/leaf2.der");
        X509Certificate der = (X509Certificate) cf.generateCertificate(in);
        in.close();
        System.out.println("der equals pem " + der.equals(chain.get(2)) + " " + (der.hashCode() == chain.get(2).hashCode()));

        // the CRL
        String[] crls = { "crl.pem", "crl.der" };
        for (int k = 0; k < crls.length; k++) {
            in = new FileInputStream(dir + "/" + crls[k]);
            X509CRL crl = (X509CRL) cf.generateCRL(in);
            in.close();
            System.out.println("crl " + crls[k] + " v" + crl.getVersion() + " " + crl.getType()
                + " issuer " + crl.getIssuerX500Principal().getName()
                + " this " + (crl.getThisUpdate() != null) + " next " + (crl.getNextUpdate().getTime() > crl.getThisUpdate().getTime())
                + " sig " + crl.getSigAlgName() + " enc " + sha(crl.getEncoded()) + " tbs " + sha(crl.getTBSCertList()));
            List serials = new ArrayList();
            for (Iterator r = crl.getRevokedCertificates().iterator(); r.hasNext();) {
                X509CRLEntry e = (X509CRLEntry) r.next();
                serials.add(e.getSerialNumber().toString(16) + (e.hasExtensions() ? "+ext" : "")
                    + (e.getRevocationDate().getTime() >= crl.getThisUpdate().getTime() - 86400000L ? "" : "?"));
            }
            Collections.sort(serials);
            System.out.println("  revoked " + serials + " crit " + sorted(crl.getCriticalExtensionOIDs())
                + " non " + sorted(crl.getNonCriticalExtensionOIDs()));
            for (int i = 1; i < chain.size(); i++) {
                X509Certificate c = (X509Certificate) chain.get(i);
                X509CRLEntry e = crl.getRevokedCertificate(c.getSerialNumber());
                System.out.println("  leaf " + i + " revoked " + crl.isRevoked(c) + " entry "
                    + (e == null ? "null" : e.getSerialNumber().toString(16)));
            }
            try {
                crl.verify(ca.getPublicKey());
                System.out.println("  verify ok");
            } catch (Exception e) {
                System.out.println("  verify " + e.getClass().getName());
            }
            try {
                crl.verify(leaf.getPublicKey());
                System.out.println("  verify by leaf ok");
            } catch (Exception e) {
                System.out.println("  verify by leaf " + e.getClass().getName());
            }
        }

        // names
        String[] names = { "CN=Test Signer, OU=Quality, O=Example Widgets, C=US", "cn=a+ou=b,o=c",
            "CN=Steve Kille,O=Isode Limited,C=GB", "OU=Sales+CN=J. Smith,O=Widget Inc.,C=US",
            "CN=L. Eagle,O=Sue\\, Grabbit and Runn,C=GB", "CN=\"Quoted, name\",O=x", "CN=  spaced  ,O=y",
            "EMAILADDRESS=a@b.c,CN=x", "DC=example,DC=com", "UID=jsmith,DC=example,DC=net", "1.2.3.4=#0403616263",
            "CN=\u00fcml\u00e4ut,O=\u65e5\u672c", "" };
        for (int i = 0; i < names.length; i++) {
            X500Principal p = new X500Principal(names[i]);
            X500Principal q = new X500Principal(p.getEncoded());
            System.out.println("name " + i + " " + esc(p.getName()) + " | " + esc(p.getName(X500Principal.RFC2253))
                + " | enc " + hex(p.getEncoded()) + " | same " + p.equals(q));
        }
        System.out.println("equal ignoring case " + new X500Principal("CN=Tester,O=Widgets").equals(new X500Principal("cn=tester, o=widgets")));
        String[] badNames = { "CN", "=x", "CN=x,", "FOO=bar", "CN=\"unterminated", "CN=x,,O=y" };
        for (int i = 0; i < badNames.length; i++) {
            try {
                new X500Principal(badNames[i]);
                System.out.println("bad name " + i + " none");
            } catch (IllegalArgumentException e) {
                System.out.println("bad name " + i + " " + e.getClass().getName());
            }
        }
        try {
            new X500Principal(new byte[] { 0x30, 0x03, 0x31, 0x01 });
            System.out.println("bad encoding none");
        } catch (IllegalArgumentException e) {
            System.out.println("bad encoding " + e.getClass().getName());
        }

        // malformed input
        byte[] good = ca.getEncoded();
        byte[] truncated = new byte[good.length - 10];
        System.arraycopy(good, 0, truncated, 0, truncated.length);
        byte[] flipped = (byte[]) good.clone();
        flipped[4] = 0x05;
        byte[][] bad = { new byte[0], "hello world".getBytes(), truncated, flipped,
            "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n".getBytes(),
            new byte[] { 0x30, (byte) 0x84, 0x7f, 0, 0, 0 } };
        for (int i = 0; i < bad.length; i++) {
            try {
                cf.generateCertificate(new ByteArrayInputStream(bad[i]));
                System.out.println("bad cert " + i + " none");
            } catch (CertificateException e) {
                System.out.println("bad cert " + i + " CertificateException");
            }
            try {
                cf.generateCRL(new ByteArrayInputStream(bad[i]));
                System.out.println("bad crl " + i + " none");
            } catch (CRLException e) {
                System.out.println("bad crl " + i + " " + e.getClass().getName());
            }
        }
        System.out.println("empty bundle " + cf.generateCertificates(new ByteArrayInputStream(new byte[0])).size());
        try {
            CertificateFactory.getInstance("X.999");
        } catch (CertificateException e) {
            System.out.println("type " + e.getClass().getName());
        }
        System.out.println("serial " + new BigInteger(1, new byte[] { 0x10, 0x00 }).toString(16));
    }
}
