package ost.security;

import java.io.ByteArrayOutputStream;
import java.util.Vector;

/**
 * X.500 distinguished names: DER Name (a SEQUENCE of RDN SETs of
 * AttributeTypeAndValue) to and from the string forms of RFC 2253 and
 * RFC 1779 and the canonical form.
 */
public final class X500Name {
    public static final int RFC2253 = 0;
    public static final int RFC1779 = 1;
    public static final int CANONICAL = 2;

    // keyword, OID; the first nine are RFC 2253's own
    private static final String[] KEYWORDS = {
        "CN", "2.5.4.3", "C", "2.5.4.6", "L", "2.5.4.7", "ST", "2.5.4.8", "O", "2.5.4.10",
        "OU", "2.5.4.11", "STREET", "2.5.4.9", "DC", "0.9.2342.19200300.100.1.25",
        "UID", "0.9.2342.19200300.100.1.1",
        "T", "2.5.4.12", "SURNAME", "2.5.4.4", "GIVENNAME", "2.5.4.42", "INITIALS", "2.5.4.43",
        "GENERATION", "2.5.4.44", "DNQ", "2.5.4.46", "DNQUALIFIER", "2.5.4.46",
        "SERIALNUMBER", "2.5.4.5", "EMAILADDRESS", "1.2.840.113549.1.9.1", "EMAIL", "1.2.840.113549.1.9.1",
        "S", "2.5.4.8", "IP", "1.3.6.1.4.1.42.2.11.2.1"
    };
    private static final int RFC2253_KEYWORDS = 9 * 2;
    private static final int RFC1779_KEYWORDS = 7 * 2;      // CN C L ST O OU STREET

    private X500Name() {
    }

    private static String keywordOf(String oid, int limit) {
        for (int i = 0; i < limit; i += 2) {
            if (KEYWORDS[i + 1].equals(oid)) {
                return KEYWORDS[i];
            }
        }
        return null;
    }

    private static String oidOf(String keyword) {
        for (int i = 0; i < KEYWORDS.length; i += 2) {
            if (KEYWORDS[i].equalsIgnoreCase(keyword)) {
                return KEYWORDS[i + 1];
            }
        }
        return null;
    }

    /** Checks that the bytes hold one well-formed Name. */
    public static void check(byte[] b, int off, int len) {
        Der d = new Der(b, off, len);
        Der name = d.sub(Der.SEQUENCE);
        if (d.hasMore()) {
            throw new Der.Error("extra data after the name");
        }
        while (name.hasMore()) {
            Der rdn = name.sub(Der.SET);
            if (!rdn.hasMore()) {
                throw new Der.Error("empty relative name");
            }
            while (rdn.hasMore()) {
                Der ava = rdn.sub(Der.SEQUENCE);
                ava.oid();
                ava.next();
                if (ava.hasMore()) {
                    throw new Der.Error("extra data in an attribute");
                }
            }
        }
    }

    /** The text of a directory string, or null when the value is not one. */
    static String stringValue(int tag, byte[] v) {
        try {
            switch (tag) {
            case Der.PRINTABLE_STRING:
            case Der.IA5_STRING:
            case 0x12:          // NumericString
            case 0x1a:          // VisibleString
            case Der.T61_STRING:
                return new String(v, "ISO-8859-1");
            case Der.UTF8_STRING:
                return new String(v, "UTF-8");
            case Der.BMP_STRING:
                return new String(v, "UTF-16BE");
            case Der.UNIVERSAL_STRING: {
                StringBuffer sb = new StringBuffer();
                for (int i = 0; i + 3 < v.length; i += 4) {
                    int c = ((v[i] & 0xff) << 24) | ((v[i + 1] & 0xff) << 16) | ((v[i + 2] & 0xff) << 8) | (v[i + 3] & 0xff);
                    if (c >= 0x10000) {
                        c -= 0x10000;
                        sb.append((char) (0xd800 + (c >> 10))).append((char) (0xdc00 + (c & 0x3ff)));
                    } else {
                        sb.append((char) c);
                    }
                }
                return sb.toString();
            }
            default:
                return null;
            }
        } catch (java.io.UnsupportedEncodingException e) {
            return null;
        }
    }

    private static final char[] HEX = "0123456789abcdef".toCharArray();

    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer(b.length * 2);
        for (int i = 0; i < b.length; i++) {
            sb.append(HEX[(b[i] >> 4) & 15]).append(HEX[b[i] & 15]);
        }
        return sb.toString();
    }

    private static String escape2253(String s) {
        StringBuffer sb = new StringBuffer(s.length() + 4);
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (",+\"\\<>;".indexOf(c) >= 0 || (i == 0 && (c == '#' || c == ' '))
                    || (i == s.length() - 1 && c == ' ')) {
                sb.append('\\');
            }
            sb.append(c);
        }
        return sb.toString();
    }

    private static String quote1779(String s) {
        boolean special = s.length() > 0 && (s.charAt(0) == ' ' || s.charAt(s.length() - 1) == ' ' || s.charAt(0) == '#');
        StringBuffer sb = new StringBuffer(s.length() + 2);
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (",+=<>#;\n".indexOf(c) >= 0) {
                special = true;
            }
            if (c == '"' || c == '\\') {
                sb.append('\\');
            }
            sb.append(c);
        }
        return special ? "\"" + sb + "\"" : sb.toString();
    }

    private static String canonicalValue(String s) {
        StringBuffer sb = new StringBuffer();
        String t = s.trim();
        boolean space = false;
        for (int i = 0; i < t.length(); i++) {
            char c = t.charAt(i);
            if (c == ' ') {
                space = true;
                continue;
            }
            if (space) {
                sb.append(' ');
                space = false;
            }
            sb.append(c);
        }
        return escape2253(sb.toString().toUpperCase().toLowerCase());
    }

    public static String format(byte[] encoded, int style) {
        Der name = new Der(encoded).sub(Der.SEQUENCE);
        Vector rdns = new Vector();
        while (name.hasMore()) {
            Der rdn = name.sub(Der.SET);
            Vector avas = new Vector();
            while (rdn.hasMore()) {
                Der ava = rdn.sub(Der.SEQUENCE);
                String oid = ava.oid();
                ava.next();
                String kw = keywordOf(oid, style == RFC1779 ? RFC1779_KEYWORDS : RFC2253_KEYWORDS);
                String value = stringValue(ava.tag, ava.bytes());
                String text;
                if (kw == null || value == null) {
                    String type = kw != null ? kw : (style == RFC1779 ? "OID." + oid : oid);
                    text = type + "=#" + hex(ava.element());
                } else if (style == RFC1779) {
                    text = kw + "=" + quote1779(value);
                } else if (style == CANONICAL) {
                    text = kw.toLowerCase() + "=" + canonicalValue(value);
                } else {
                    text = kw + "=" + escape2253(value);
                }
                avas.addElement(text);
            }
            if (style == CANONICAL) {
                String[] a = new String[avas.size()];
                avas.copyInto(a);
                java.util.Arrays.sort(a);
                avas.removeAllElements();
                for (int i = 0; i < a.length; i++) {
                    avas.addElement(a[i]);
                }
            }
            StringBuffer r = new StringBuffer();
            for (int i = 0; i < avas.size(); i++) {
                if (i > 0) {
                    r.append(style == RFC1779 ? " + " : "+");
                }
                r.append(avas.elementAt(i));
            }
            rdns.addElement(r.toString());
        }
        StringBuffer sb = new StringBuffer();
        for (int i = rdns.size() - 1; i >= 0; i--) {
            sb.append(rdns.elementAt(i));
            if (i > 0) {
                sb.append(style == RFC1779 ? ", " : ",");
            }
        }
        return sb.toString();
    }

    // ---- parsing the string forms ----

    /** The DER Name of an RFC 2253 or RFC 1779 string. */
    public static byte[] parse(String s) {
        Vector rdns = new Vector();     // of Vector of byte[] (AVAs)
        Vector cur = new Vector();
        int i = 0;
        int n = s.length();
        while (i < n && s.charAt(i) == ' ') {
            i++;
        }
        if (i == n) {
            return Der.encode(Der.SEQUENCE, new byte[0]);
        }
        while (true) {
            // type
            int eq = s.indexOf('=', i);
            if (eq < 0) {
                throw new IllegalArgumentException("improperly specified input name: " + s);
            }
            String type = s.substring(i, eq).trim();
            if (type.length() > 4 && type.substring(0, 4).equalsIgnoreCase("OID.")) {
                type = type.substring(4);
            }
            String oid = oidOf(type);
            if (oid == null) {
                if (type.length() == 0 || !Character.isDigit(type.charAt(0))) {
                    throw new IllegalArgumentException("improperly specified input name: " + s);
                }
                oid = type;
            }
            i = eq + 1;
            while (i < n && s.charAt(i) == ' ') {
                i++;
            }
            byte[] value;
            if (i < n && s.charAt(i) == '#') {
                int j = i + 1;
                while (j < n && Character.digit(s.charAt(j), 16) >= 0) {
                    j++;
                }
                String h = s.substring(i + 1, j);
                if (h.length() == 0 || (h.length() & 1) != 0) {
                    throw new IllegalArgumentException("improperly specified input name: " + s);
                }
                value = new byte[h.length() / 2];
                for (int k = 0; k < value.length; k++) {
                    value[k] = (byte) Integer.parseInt(h.substring(2 * k, 2 * k + 2), 16);
                }
                i = j;
            } else {
                StringBuffer v = new StringBuffer();
                int lastNonSpace = 0;
                if (i < n && s.charAt(i) == '"') {
                    i++;
                    while (i < n && s.charAt(i) != '"') {
                        char c = s.charAt(i);
                        if (c == '\\' && i + 1 < n) {
                            i++;
                            c = s.charAt(i);
                        }
                        v.append(c);
                        i++;
                    }
                    if (i >= n) {
                        throw new IllegalArgumentException("improperly specified input name: " + s);
                    }
                    i++;
                    lastNonSpace = v.length();
                } else {
                    ByteArrayOutputStream utf = null;
                    while (i < n) {
                        char c = s.charAt(i);
                        if (c == ',' || c == ';' || c == '+') {
                            break;
                        }
                        if (c == '\\') {
                            if (i + 1 >= n) {
                                throw new IllegalArgumentException("improperly specified input name: " + s);
                            }
                            char e = s.charAt(i + 1);
                            if (Character.digit(e, 16) >= 0 && i + 2 < n && Character.digit(s.charAt(i + 2), 16) >= 0) {
                                // \XX: bytes of UTF-8
                                if (utf == null) {
                                    utf = new ByteArrayOutputStream();
                                }
                                utf.write(Integer.parseInt(s.substring(i + 1, i + 3), 16));
                                i += 3;
                                continue;
                            }
                            flush(v, utf);
                            utf = null;
                            v.append(e);
                            lastNonSpace = v.length();
                            i += 2;
                            continue;
                        }
                        flush(v, utf);
                        utf = null;
                        v.append(c);
                        if (c != ' ') {
                            lastNonSpace = v.length();
                        }
                        i++;
                    }
                    flush(v, utf);
                    if (utf != null) {
                        lastNonSpace = v.length();
                    }
                }
                value = encodeValue(oid, v.toString().substring(0, Math.max(lastNonSpace, 0)));
            }
            cur.addElement(Der.encode(Der.SEQUENCE, Der.concat(new byte[][] { Der.encodeOid(oid), value })));
            while (i < n && s.charAt(i) == ' ') {
                i++;
            }
            if (i >= n) {
                rdns.addElement(cur);
                break;
            }
            char sep = s.charAt(i++);
            if (sep != '+') {
                rdns.addElement(cur);
                cur = new Vector();
            }
            while (i < n && s.charAt(i) == ' ') {
                i++;
            }
            if (i >= n) {
                throw new IllegalArgumentException("improperly specified input name: " + s);
            }
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (int r = rdns.size() - 1; r >= 0; r--) {
            Vector avas = (Vector) rdns.elementAt(r);
            byte[][] parts = new byte[avas.size()][];
            avas.copyInto(parts);
            byte[] set = Der.encode(Der.SET, Der.concat(parts));
            out.write(set, 0, set.length);
        }
        return Der.encode(Der.SEQUENCE, out.toByteArray());
    }

    private static void flush(StringBuffer v, ByteArrayOutputStream utf) {
        if (utf != null) {
            try {
                v.append(new String(utf.toByteArray(), "UTF-8"));
            } catch (java.io.UnsupportedEncodingException e) {
                throw new InternalError("UTF-8");
            }
        }
    }

    private static boolean printable(String v) {
        for (int i = 0; i < v.length(); i++) {
            char c = v.charAt(i);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || " '()+,-./:=?".indexOf(c) >= 0)) {
                return false;
            }
        }
        return true;
    }

    private static byte[] encodeValue(String oid, String v) {
        try {
            if (oid.equals("1.2.840.113549.1.9.1") || oid.equals("0.9.2342.19200300.100.1.25")) {
                return Der.encode(Der.IA5_STRING, v.getBytes("ISO-8859-1"));
            }
            if (printable(v)) {
                return Der.encode(Der.PRINTABLE_STRING, v.getBytes("ISO-8859-1"));
            }
            return Der.encode(Der.UTF8_STRING, v.getBytes("UTF-8"));
        } catch (java.io.UnsupportedEncodingException e) {
            throw new InternalError("encoding");
        }
    }
}
