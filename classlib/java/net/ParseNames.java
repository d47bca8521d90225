package java.net;

/* Escapes for resource names placed into URL paths. */
final class ParseNames {
    private ParseNames() {
    }

    private static final char[] HEX = {
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'
    };

    /* Escapes the characters of a path that a URL may not hold as they are. */
    static String encodePath(String path) {
        StringBuffer sb = null;
        int n = path.length();
        for (int i = 0; i < n; i++) {
            char c = path.charAt(i);
            boolean plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                    || (c >= '0' && c <= '9') || "/-_.!~*'()@:&=+$,;".indexOf(c) >= 0;
            if (plain) {
                if (sb != null) {
                    sb.append(c);
                }
                continue;
            }
            if (sb == null) {
                sb = new StringBuffer(n + 16);
                sb.append(path.substring(0, i));
            }
            if (c < 0x80) {
                escape(sb, c);
            } else if (c < 0x800) {
                escape(sb, 0xC0 | (c >> 6));
                escape(sb, 0x80 | (c & 0x3F));
            } else {
                escape(sb, 0xE0 | (c >> 12));
                escape(sb, 0x80 | ((c >> 6) & 0x3F));
                escape(sb, 0x80 | (c & 0x3F));
            }
        }
        return (sb == null) ? path : sb.toString();
    }

    private static void escape(StringBuffer sb, int b) {
        sb.append('%');
        sb.append(HEX[(b >> 4) & 0xF]);
        sb.append(HEX[b & 0xF]);
    }
}
