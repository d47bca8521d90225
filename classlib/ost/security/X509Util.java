package ost.security;

import java.math.BigInteger;
import java.security.PublicKey;
import java.security.Principal;
import java.util.Collections;
import java.util.Date;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;
import javax.security.auth.x500.X500Principal;

/** What X.509 certificates and CRLs share: times, algorithm names, extensions, keys. */
final class X509Util {
    private X509Util() {
    }

    private static final String[] SIG_NAMES = {
        "1.2.840.113549.1.1.2", "MD2withRSA", "1.2.840.113549.1.1.4", "MD5withRSA",
        "1.2.840.113549.1.1.5", "SHA1withRSA", "1.2.840.113549.1.1.14", "SHA224withRSA",
        "1.2.840.113549.1.1.11", "SHA256withRSA", "1.2.840.113549.1.1.12", "SHA384withRSA",
        "1.2.840.113549.1.1.13", "SHA512withRSA", "1.2.840.113549.1.1.10", "RSASSA-PSS",
        "1.2.840.10040.4.3", "SHA1withDSA", "2.16.840.1.101.3.4.3.2", "SHA256withDSA",
        "1.2.840.10045.4.1", "SHA1withECDSA", "1.2.840.10045.4.3.1", "SHA224withECDSA",
        "1.2.840.10045.4.3.2", "SHA256withECDSA", "1.2.840.10045.4.3.3", "SHA384withECDSA",
        "1.2.840.10045.4.3.4", "SHA512withECDSA", "1.3.101.112", "Ed25519", "1.3.101.113", "Ed448"
    };

    private static final String[] KEY_NAMES = {
        "1.2.840.113549.1.1.1", "RSA", "1.2.840.10040.4.1", "DSA", "1.2.840.10045.2.1", "EC",
        "1.2.840.113549.1.1.10", "RSASSA-PSS", "1.3.101.112", "Ed25519", "1.3.101.113", "Ed448"
    };

    static String sigName(String oid) {
        for (int i = 0; i < SIG_NAMES.length; i += 2) {
            if (SIG_NAMES[i].equals(oid)) {
                return SIG_NAMES[i + 1];
            }
        }
        return oid;
    }

    static String keyName(String oid) {
        for (int i = 0; i < KEY_NAMES.length; i += 2) {
            if (KEY_NAMES[i].equals(oid)) {
                return KEY_NAMES[i + 1];
            }
        }
        return oid;
    }

    /** Reads an AlgorithmIdentifier: {oid, parameters DER or null}. */
    static Object[] algorithm(Der d) {
        Der a = d.sub(Der.SEQUENCE);
        String oid = a.oid();
        byte[] params = null;
        if (a.hasMore()) {
            a.next();
            params = a.element();
        }
        if (a.hasMore()) {
            throw new Der.Error("extra data in an algorithm identifier");
        }
        return new Object[] { oid, params };
    }

    private static int digits(String s, int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') {
                throw new Der.Error("bad time");
            }
            v = v * 10 + (c - '0');
        }
        return v;
    }

    /* Days from 1970-01-01 to a proleptic Gregorian date. */
    private static long days(int y, int m, int d) {
        y -= m <= 2 ? 1 : 0;
        long era = (y >= 0 ? y : y - 399) / 400;
        long yoe = y - era * 400;
        long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }

    /** Reads a UTCTime or GeneralizedTime (in UTC, with "Z"). */
    static Date time(Der d) {
        d.next();
        String s;
        try {
            s = new String(d.bytes(), "ISO-8859-1");
        } catch (java.io.UnsupportedEncodingException e) {
            throw new InternalError("ISO-8859-1");
        }
        int year;
        int p;
        if (d.tag == Der.UTC_TIME) {
            if (s.length() < 11) {
                throw new Der.Error("bad time");
            }
            year = digits(s, 0, 2);
            year += year >= 50 ? 1900 : 2000;
            p = 2;
        } else if (d.tag == Der.GENERALIZED_TIME) {
            if (s.length() < 13) {
                throw new Der.Error("bad time");
            }
            year = digits(s, 0, 4);
            p = 4;
        } else {
            throw new Der.Error("not a time");
        }
        int month = digits(s, p, 2);
        int day = digits(s, p + 2, 2);
        int hour = digits(s, p + 4, 2);
        int min = digits(s, p + 6, 2);
        p += 8;
        int sec = 0;
        if (p + 2 <= s.length() && Character.isDigit(s.charAt(p))) {
            sec = digits(s, p, 2);
            p += 2;
        }
        int millis = 0;
        if (p < s.length() && (s.charAt(p) == '.' || s.charAt(p) == ',')) {
            p++;
            int scale = 100;
            while (p < s.length() && Character.isDigit(s.charAt(p))) {
                millis += (s.charAt(p) - '0') * scale;
                scale /= 10;
                p++;
            }
        }
        if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || min > 59 || sec > 59) {
            throw new Der.Error("bad time");
        }
        long offset = 0;
        if (p < s.length() && s.charAt(p) == 'Z') {
            p++;
        } else if (p + 5 <= s.length() && (s.charAt(p) == '+' || s.charAt(p) == '-')) {
            offset = (digits(s, p + 1, 2) * 60 + digits(s, p + 3, 2)) * 60000L;
            if (s.charAt(p) == '+') {
                offset = -offset;
            }
            p += 5;
        } else {
            throw new Der.Error("time without a zone");
        }
        if (p != s.length()) {
            throw new Der.Error("bad time");
        }
        long t = ((days(year, month, day) * 24 + hour) * 60 + min) * 60 + sec;
        return new Date(t * 1000 + millis + offset);
    }

    /** Reads an Extensions SEQUENCE into the map: oid to {critical, value DER}. */
    static void extensions(Der seq, TreeMap out) {
        while (seq.hasMore()) {
            Der e = seq.sub(Der.SEQUENCE);
            String oid = e.oid();
            boolean critical = false;
            if (e.peekTag() == 0x01) {
                e.next();
                if (e.length != 1) {
                    throw new Der.Error("bad boolean");
                }
                critical = e.bytes()[0] != 0;
            }
            e.expect(Der.OCTET_STRING);
            byte[] value = e.element();
            if (e.hasMore()) {
                throw new Der.Error("extra data in an extension");
            }
            if (out.containsKey(oid)) {
                throw new Der.Error("duplicate extension " + oid);
            }
            out.put(oid, new Object[] { critical ? Boolean.TRUE : Boolean.FALSE, value });
        }
    }

    static Set oids(TreeMap ext, boolean critical) {
        if (ext == null) {
            return null;
        }
        TreeSet s = new TreeSet();
        for (java.util.Iterator it = ext.keySet().iterator(); it.hasNext();) {
            String oid = (String) it.next();
            Object[] v = (Object[]) ext.get(oid);
            if (((Boolean) v[0]).booleanValue() == critical) {
                s.add(oid);
            }
        }
        return Collections.unmodifiableSet(s);
    }

    static byte[] extensionValue(TreeMap ext, String oid) {
        if (ext == null) {
            return null;
        }
        Object[] v = (Object[]) ext.get(oid);
        return v == null ? null : (byte[]) ((byte[]) v[1]).clone();
    }

    /** The content of an extension's OCTET STRING, or null. */
    static Der extensionContent(TreeMap ext, String oid) {
        byte[] v = extensionValue(ext, oid);
        if (v == null) {
            return null;
        }
        Der d = new Der(v);
        d.expect(Der.OCTET_STRING);
        return d.content();
    }

    static final String[] CRITICAL_KNOWN = {
        "2.5.29.15", "2.5.29.19", "2.5.29.17", "2.5.29.37", "2.5.29.32", "2.5.29.30",
        "2.5.29.36", "2.5.29.54", "2.5.29.35", "2.5.29.14", "2.5.29.18", "2.5.29.31",
        "2.5.29.33", "2.5.29.20", "2.5.29.21", "2.5.29.28", "2.5.29.27", "2.5.29.46",
        "2.5.29.29", "2.5.29.24", "2.5.29.23", "1.3.6.1.5.5.7.1.1"
    };

    static boolean unsupportedCritical(TreeMap ext) {
        Set crit = oids(ext, true);
        if (crit == null) {
            return false;
        }
        for (java.util.Iterator it = crit.iterator(); it.hasNext();) {
            String oid = (String) it.next();
            boolean known = false;
            for (int i = 0; i < CRITICAL_KNOWN.length && !known; i++) {
                known = CRITICAL_KNOWN[i].equals(oid);
            }
            if (!known) {
                return true;
            }
        }
        return false;
    }

    /** A public key from a SubjectPublicKeyInfo. */
    static PublicKey publicKey(byte[] spki) {
        Der d = new Der(spki).sub(Der.SEQUENCE);
        Object[] alg = algorithm(d);
        if ("1.2.840.113549.1.1.1".equals(alg[0])) {
            return RSAKeys.parsePublic(spki);
        }
        d.expect(Der.BIT_STRING);
        return new EncodedPublicKey(keyName((String) alg[0]), spki);
    }

    /** A public key this provider only carries in its encoding. */
    static final class EncodedPublicKey implements PublicKey {
        private static final long serialVersionUID = 1L;
        private final String algorithm;
        private final byte[] encoded;

        EncodedPublicKey(String algorithm, byte[] encoded) {
            this.algorithm = algorithm;
            this.encoded = encoded;
        }

        public String getAlgorithm() {
            return algorithm;
        }

        public String getFormat() {
            return "X.509";
        }

        public byte[] getEncoded() {
            return (byte[]) encoded.clone();
        }

        public boolean equals(Object o) {
            return o instanceof PublicKey && java.util.Arrays.equals(encoded, ((PublicKey) o).getEncoded());
        }

        public int hashCode() {
            return new BigInteger(1, encoded).hashCode();
        }

        public String toString() {
            return algorithm + " public key, X.509 encoding of " + encoded.length + " bytes";
        }
    }

    /** A Principal over an X500Principal, for getIssuerDN and getSubjectDN. */
    static final class Name implements Principal {
        final X500Principal p;

        Name(byte[] der) {
            p = new X500Principal(der);
        }

        public String getName() {
            return p.getName(X500Principal.RFC1779);
        }

        public String toString() {
            return getName();
        }

        public boolean equals(Object o) {
            return o instanceof Name && p.equals(((Name) o).p);
        }

        public int hashCode() {
            return p.hashCode();
        }
    }

    /** Checks a Name. */
    static void check(byte[] name) {
        X500Name.check(name, 0, name.length);
    }

    /** GeneralNames as the list of [Integer type, value] lists of the API. */
    static java.util.Collection generalNames(Der seq) {
        java.util.List out = new java.util.ArrayList();
        while (seq.hasMore()) {
            seq.next();
            int type = seq.tag & 0x1f;
            Object value;
            switch (type) {
            case 1:
            case 2:
            case 6:
                try {
                    value = new String(seq.bytes(), "ISO-8859-1");
                } catch (java.io.UnsupportedEncodingException e) {
                    throw new InternalError("ISO-8859-1");
                }
                break;
            case 4:
                value = new X500Principal(inner(seq)).getName();
                break;
            case 7: {
                byte[] b = seq.bytes();
                if (b.length == 4) {
                    value = (b[0] & 0xff) + "." + (b[1] & 0xff) + "." + (b[2] & 0xff) + "." + (b[3] & 0xff);
                } else if (b.length == 16) {
                    StringBuffer sb = new StringBuffer();
                    for (int i = 0; i < 16; i += 2) {
                        if (i > 0) {
                            sb.append(':');
                        }
                        sb.append(Integer.toHexString(((b[i] & 0xff) << 8) | (b[i + 1] & 0xff)));
                    }
                    value = sb.toString();
                } else {
                    throw new Der.Error("bad IP address");
                }
                break;
            }
            case 8: {
                Der o = new Der(seq.element());
                o.next();
                value = o.oidText();
                break;
            }
            default:
                value = seq.element();
                break;
            }
            java.util.List entry = new java.util.ArrayList(2);
            entry.add(new Integer(type));
            entry.add(value);
            out.add(Collections.unmodifiableList(entry));
        }
        return Collections.unmodifiableCollection(out);
    }

    /* The DER Name inside an explicitly tagged directoryName. */
    private static byte[] inner(Der tagged) {
        Der c = tagged.content();
        c.expect(Der.SEQUENCE);
        return c.element();
    }
}
