package java.net;

import java.io.UnsupportedEncodingException;

public class URLEncoder {
    private URLEncoder() {
    }

    private static boolean dontNeedEncoding(int c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == ' ' || c == '-' || c == '_' || c == '.' || c == '*';
    }

    /** @deprecated the result depends on the platform encoding. */
    public static String encode(String s) {
        try {
            return encode(s, "UTF8");
        } catch (UnsupportedEncodingException e) {
            return s;
        }
    }

    public static String encode(String s, String enc) throws UnsupportedEncodingException {
        if (enc.length() == 0) {
            throw new UnsupportedEncodingException("URLEncoder: empty string enc parameter");
        }
        StringBuffer out = new StringBuffer(s.length());
        int i = 0;
        int n = s.length();
        while (i < n) {
            int c = s.charAt(i);
            if (dontNeedEncoding(c)) {
                out.append(c == ' ' ? '+' : (char) c);
                i++;
                continue;
            }
            int j = i;
            while (j < n && !dontNeedEncoding(s.charAt(j))) {
                char ch = s.charAt(j);
                j++;
                // Keep a surrogate pair together.
                if (ch >= '\uD800' && ch <= '\uDBFF' && j < n) {
                    char d = s.charAt(j);
                    if (d >= '\uDC00' && d <= '\uDFFF') {
                        j++;
                    }
                }
            }
            byte[] ba = toBytes(s.substring(i, j), enc);
            for (int k = 0; k < ba.length; k++) {
                out.append('%');
                out.append(Character.forDigit((ba[k] >> 4) & 0xF, 16));
                out.append(Character.forDigit(ba[k] & 0xF, 16));
            }
            i = j;
        }
        String r = out.toString();
        // Escapes are written in upper case.
        char[] cs = r.toCharArray();
        for (int k = 0; k < cs.length; k++) {
            if (cs[k] == '%' && k + 2 < cs.length) {
                cs[k + 1] = up(cs[k + 1]);
                cs[k + 2] = up(cs[k + 2]);
            }
        }
        return new String(cs);
    }

    /* The bytes of s in an encoding, through the library's own converters. */
    private static byte[] toBytes(String s, String enc) throws UnsupportedEncodingException {
        try {
            java.io.ByteArrayOutputStream bo = new java.io.ByteArrayOutputStream();
            java.io.Writer w = new java.io.OutputStreamWriter(bo, enc);
            w.write(s);
            w.close();
            return bo.toByteArray();
        } catch (UnsupportedEncodingException e) {
            throw e;
        } catch (java.io.IOException e) {
            throw new IllegalArgumentException(e.toString());
        }
    }

    private static char up(char c) {
        return (c >= 'a' && c <= 'f') ? (char) (c - ('a' - 'A')) : c;
    }
}
