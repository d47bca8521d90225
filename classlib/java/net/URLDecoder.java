package java.net;

import java.io.ByteArrayOutputStream;
import java.io.UnsupportedEncodingException;

public class URLDecoder {
    public URLDecoder() {
    }

    /** @deprecated the result depends on the platform encoding. */
    public static String decode(String s) {
        try {
            return decode(s, "UTF8");
        } catch (UnsupportedEncodingException e) {
            return s;
        }
    }

    public static String decode(String s, String enc) throws UnsupportedEncodingException {
        if (enc.length() == 0) {
            throw new UnsupportedEncodingException("URLDecoder: empty string enc parameter");
        }
        return decode(s, enc, true);
    }

    /* Decodes the %xx escapes of a URL path as UTF-8; '+' stays as it is. */
    static String decodePath(String s) {
        if (s.indexOf('%') < 0) {
            return s;
        }
        try {
            return decode(s, "UTF8", false);
        } catch (UnsupportedEncodingException e) {
            return s;
        }
    }

    /* The characters of bytes in an encoding, through the library's own converters. */
    private static String toChars(byte[] b, String enc) throws UnsupportedEncodingException {
        try {
            java.io.Reader r = new java.io.InputStreamReader(
                    new java.io.ByteArrayInputStream(b), enc);
            char[] c = new char[b.length];
            int n = 0;
            int k;
            while (n < c.length && (k = r.read(c, n, c.length - n)) > 0) {
                n += k;
            }
            return new String(c, 0, n);
        } catch (UnsupportedEncodingException e) {
            throw e;
        } catch (java.io.IOException e) {
            throw new IllegalArgumentException(e.toString());
        }
    }

    private static String decode(String s, String enc, boolean plusIsSpace)
            throws UnsupportedEncodingException {
        StringBuffer sb = new StringBuffer(s.length());
        int numChars = s.length();
        int i = 0;
        while (i < numChars) {
            char c = s.charAt(i);
            if (c == '+' && plusIsSpace) {
                sb.append(' ');
                i++;
            } else if (c == '%') {
                ByteArrayOutputStream bytes = new ByteArrayOutputStream();
                while (i < numChars && s.charAt(i) == '%') {
                    if (i + 2 >= numChars) {
                        throw new IllegalArgumentException(
                                "URLDecoder: Incomplete trailing escape (%) pattern");
                    }
                    int hi = Character.digit(s.charAt(i + 1), 16);
                    int lo = Character.digit(s.charAt(i + 2), 16);
                    if (hi < 0 || lo < 0) {
                        throw new IllegalArgumentException(
                                "URLDecoder: Illegal hex characters in escape (%) pattern");
                    }
                    bytes.write((hi << 4) | lo);
                    i += 3;
                }
                sb.append(toChars(bytes.toByteArray(), enc));
            } else {
                sb.append(c);
                i++;
            }
        }
        return sb.toString();
    }
}
