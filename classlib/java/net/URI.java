package java.net;

import java.io.IOException;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.Serializable;
import java.io.UnsupportedEncodingException;

/*
 * A URI reference: [scheme:]scheme-specific-part[#fragment], where a
 * hierarchical scheme-specific part is [//authority][path][?query] and an
 * authority is either server-based ([user-info@]host[:port]) or registry
 * based. Components are kept in their raw (escaped) form; the get methods
 * without "Raw" decode escaped octets as UTF-8.
 */
public final class URI implements Comparable, Serializable {
    private static final long serialVersionUID = -6052424284110960213L;

    /* The URI as a string: the only serialized field, parsed again on reading. */
    private volatile String string;

    private transient String scheme;
    private transient String schemeSpecificPart;
    private transient String authority;
    private transient String userInfo;
    private transient String host;
    private transient int port = -1;
    private transient String path;
    private transient String query;
    private transient String fragment;
    private transient volatile int hash;

    // ---- Character classes ----

    private static final String MARK = "-_.!~*'()";
    private static final String RESERVED = ";/?:@&=+$,[]";
    private static final int URIC = 1;
    private static final int PCHAR = 2;      // path: pchar, ';' and '/'
    private static final int USERINFO = 3;
    private static final int REG_NAME = 4;
    private static final int AUTHORITY = 5;  // what the five-argument constructor leaves unquoted

    private static boolean isAlpha(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    private static boolean isAlnum(char c) {
        return isAlpha(c) || isDigit(c);
    }

    private static boolean isHex(char c) {
        return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    private static boolean isUnreserved(char c) {
        return isAlnum(c) || MARK.indexOf(c) >= 0;
    }

    /* Non-ASCII characters that are neither spaces nor controls. */
    private static boolean isOther(char c) {
        return c > 0x7F && !Character.isSpaceChar(c) && !Character.isISOControl(c);
    }

    /* Whether c (not '%' and not an "other" character) is legal in the class. */
    private static boolean inClass(char c, int cls) {
        if (c >= 0x80) {
            return false;
        }
        if (isUnreserved(c)) {
            return true;
        }
        switch (cls) {
        case URIC:
            return RESERVED.indexOf(c) >= 0;
        case PCHAR:
            return ":@&=+$,;/".indexOf(c) >= 0;
        case USERINFO:
            return ";:&=+$,".indexOf(c) >= 0;
        case REG_NAME:
            return "$,;:@&=+".indexOf(c) >= 0;
        case AUTHORITY:
            return ",;:$&+=@[]".indexOf(c) >= 0;
        default:
            return false;
        }
    }

    // ---- Constructors ----

    public URI(String str) throws URISyntaxException {
        if (str == null) {
            throw new NullPointerException();
        }
        new Parser(str).parse(false);
    }

    public URI(String scheme, String userInfo, String host, int port, String path, String query,
               String fragment) throws URISyntaxException {
        String s = build(scheme, null, userInfo, host, port, path, query, fragment);
        checkPath(s, scheme, path);
        new Parser(s).parse(true);
    }

    public URI(String scheme, String authority, String path, String query, String fragment)
            throws URISyntaxException {
        String s = build(scheme, authority, null, null, -1, path, query, fragment);
        checkPath(s, scheme, path);
        new Parser(s).parse(false);
    }

    public URI(String scheme, String host, String path, String fragment) throws URISyntaxException {
        this(scheme, null, host, -1, path, null, fragment);
    }

    public URI(String scheme, String ssp, String fragment) throws URISyntaxException {
        StringBuffer b = new StringBuffer();
        if (scheme != null) {
            b.append(scheme).append(':');
        }
        if (ssp != null) {
            quote(b, ssp, URIC);
        }
        if (fragment != null) {
            b.append('#');
            quote(b, fragment, URIC);
        }
        new Parser(b.toString()).parse(false);
    }

    private URI() {
    }

    public static URI create(String str) {
        try {
            return new URI(str);
        } catch (URISyntaxException e) {
            IllegalArgumentException iae = new IllegalArgumentException(e.getMessage());
            iae.initCause(e);
            throw iae;
        }
    }

    private static void checkPath(String s, String scheme, String path) throws URISyntaxException {
        if (scheme != null && path != null && path.length() > 0 && path.charAt(0) != '/') {
            throw new URISyntaxException(s, "Relative path in absolute URI");
        }
    }

    private static String build(String scheme, String authority, String userInfo, String host, int port,
                                String path, String query, String fragment) {
        StringBuffer b = new StringBuffer();
        if (scheme != null) {
            b.append(scheme).append(':');
        }
        if (host != null) {
            b.append("//");
            if (userInfo != null) {
                quote(b, userInfo, USERINFO);
                b.append('@');
            }
            boolean bracket = host.indexOf(':') >= 0 && !host.startsWith("[") && !host.endsWith("]");
            if (bracket) {
                b.append('[');
            }
            b.append(host);
            if (bracket) {
                b.append(']');
            }
            if (port != -1) {
                b.append(':').append(port);
            }
        } else if (authority != null) {
            b.append("//");
            if (authority.startsWith("[")) {
                // An IPv6 literal is appended as given, the rest is quoted.
                int end = authority.indexOf(']');
                if (end < 0) {
                    end = authority.length() - 1;
                }
                b.append(authority.substring(0, end + 1));
                quote(b, authority.substring(end + 1), AUTHORITY);
            } else {
                quote(b, authority, AUTHORITY);
            }
        }
        if (path != null) {
            quote(b, path, PCHAR);
        }
        if (query != null) {
            b.append('?');
            quote(b, query, URIC);
        }
        if (fragment != null) {
            b.append('#');
            quote(b, fragment, URIC);
        }
        return b.toString();
    }

    /* Appends s with every character the class does not allow escaped; '%' always is. */
    private static void quote(StringBuffer b, String s, int cls) {
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c != '%' && (inClass(c, cls) || isOther(c))) {
                b.append(c);
            } else {
                int end = i + 1;
                if (c >= 0xD800 && c <= 0xDBFF && end < s.length() && s.charAt(end) >= 0xDC00
                        && s.charAt(end) <= 0xDFFF) {
                    end++;
                }
                escape(b, s.substring(i, end));
                i = end - 1;
            }
        }
    }

    private static final char[] HEX = "0123456789ABCDEF".toCharArray();

    private static void escape(StringBuffer b, String chars) {
        byte[] bytes;
        try {
            bytes = chars.getBytes("UTF-8");
        } catch (UnsupportedEncodingException e) {
            throw new InternalError("UTF-8");
        }
        for (int k = 0; k < bytes.length; k++) {
            b.append('%').append(HEX[(bytes[k] >> 4) & 15]).append(HEX[bytes[k] & 15]);
        }
    }

    // ---- Parsing ----

    private final class Parser {
        private final String s;

        Parser(String s) {
            this.s = s;
        }

        private URISyntaxException fail(String reason, int index) {
            return new URISyntaxException(s, reason, index);
        }

        /* The first index in [start, end) of a character of stops, or end. */
        private int scan(int start, int end, String stops) {
            for (int i = start; i < end; i++) {
                if (stops.indexOf(s.charAt(i)) >= 0) {
                    return i;
                }
            }
            return end;
        }

        /* Checks [start, end) against a class, escapes and "other" characters allowed. */
        private void check(int start, int end, int cls, String what) throws URISyntaxException {
            int i = firstBad(start, end, cls);
            if (i >= 0) {
                if (s.charAt(i) == '%') {
                    throw fail("Malformed escape pair", i);
                }
                throw fail("Illegal character in " + what, i);
            }
        }

        private int firstBad(int start, int end, int cls) {
            for (int i = start; i < end; i++) {
                char c = s.charAt(i);
                if (c == '%') {
                    if (i + 2 < end && isHex(s.charAt(i + 1)) && isHex(s.charAt(i + 2))) {
                        i += 2;
                        continue;
                    }
                    return i;
                }
                if (!inClass(c, cls) && !isOther(c)) {
                    return i;
                }
            }
            return -1;
        }

        void parse(boolean requireServer) throws URISyntaxException {
            int n = s.length();
            int p = 0;
            int colon = scan(0, n, ":/?#");
            if (colon < n && s.charAt(colon) == ':') {
                if (colon == 0) {
                    throw fail("Expected scheme name", 0);
                }
                if (!isAlpha(s.charAt(0))) {
                    throw fail("Illegal character in scheme name", 0);
                }
                for (int i = 1; i < colon; i++) {
                    char c = s.charAt(i);
                    if (!isAlnum(c) && c != '+' && c != '-' && c != '.') {
                        throw fail("Illegal character in scheme name", i);
                    }
                }
                scheme = s.substring(0, colon);
                p = colon + 1;
                if (p == n) {
                    throw fail("Expected scheme-specific part", p);
                }
                if (s.charAt(p) != '/') {
                    int hashAt = s.indexOf('#', p);
                    int end = (hashAt < 0) ? n : hashAt;
                    check(p, end, URIC, "opaque part");
                    schemeSpecificPart = s.substring(p, end);
                    parseFragment(hashAt);
                    string = s;
                    return;
                }
            }
            int sspStart = p;
            int hashAt = s.indexOf('#', p);
            int end = (hashAt < 0) ? n : hashAt;
            if (s.startsWith("//", p)) {
                p += 2;
                int q = scan(p, end, "/?");
                if (q > p) {
                    parseAuthority(p, q, requireServer);
                } else if (q >= end) {
                    throw fail("Expected authority", p);
                }
                p = q;
            }
            int q = scan(p, end, "?");
            check(p, q, PCHAR, "path");
            path = s.substring(p, q);
            if (q < end) {
                check(q + 1, end, URIC, "query");
                query = s.substring(q + 1, end);
            }
            schemeSpecificPart = s.substring(sspStart, end);
            parseFragment(hashAt);
            string = s;
        }

        private void parseFragment(int hashAt) throws URISyntaxException {
            if (hashAt >= 0) {
                check(hashAt + 1, s.length(), URIC, "fragment");
                fragment = s.substring(hashAt + 1);
            }
        }

        void parseAuthority(int start, int end, boolean requireServer) throws URISyntaxException {
            authority = s.substring(start, end);
            boolean bracket = s.indexOf('[', start) >= 0 && s.indexOf('[', start) < end;
            URISyntaxException serverError = null;
            try {
                parseServer(start, end);
                return;
            } catch (URISyntaxException e) {
                serverError = e;
            }
            userInfo = null;
            host = null;
            port = -1;
            if (requireServer || bracket) {
                throw serverError;
            }
            if (firstBad(start, end, REG_NAME) >= 0) {
                throw fail("Illegal character in authority", start);
            }
        }

        private void parseServer(int start, int end) throws URISyntaxException {
            int p = start;
            int at = scan(start, end, "@");
            if (at < end) {
                check(start, at, USERINFO, "user info");
                userInfo = s.substring(start, at);
                p = at + 1;
            }
            int hostEnd;
            if (p < end && s.charAt(p) == '[') {
                int close = scan(p, end, "]");
                if (close >= end) {
                    throw fail("Expected closing bracket for IPv6 address", end);
                }
                parseIPv6(p + 1, close);
                hostEnd = close + 1;
                if (hostEnd < end && s.charAt(hostEnd) != ':') {
                    throw fail("Expected port number", hostEnd);
                }
            } else {
                hostEnd = scan(p, end, ":");
                if (hostEnd == p) {
                    throw fail("Expected hostname", p);
                }
                checkHostname(p, hostEnd);
            }
            host = s.substring(p, hostEnd);
            if (hostEnd < end) {
                int digits = hostEnd + 1;
                long v = 0;
                for (int i = digits; i < end; i++) {
                    if (!isDigit(s.charAt(i))) {
                        throw fail("Illegal character in port number", i);
                    }
                    v = v * 10 + (s.charAt(i) - '0');
                    if (v > Integer.MAX_VALUE) {
                        throw fail("Illegal character in port number", i);
                    }
                }
                if (end > digits) {
                    port = (int) v;
                }
            }
        }

        /* A dotted IPv4 address, or labels of letters, digits and hyphens whose last starts with a letter. */
        private void checkHostname(int start, int end) throws URISyntaxException {
            if (isIPv4(start, end)) {
                return;
            }
            int labelStart = start;
            int last = end;
            if (s.charAt(end - 1) == '.' && end - 1 > start) {
                last = end - 1;
            }
            for (int i = start; i <= last; i++) {
                if (i == last || s.charAt(i) == '.') {
                    if (i == labelStart) {
                        throw fail("Illegal character in hostname", i);
                    }
                    if (s.charAt(i - 1) == '-') {
                        throw fail("Illegal character in hostname", i - 1);
                    }
                    if (i == last && !isAlpha(s.charAt(labelStart))) {
                        throw fail("Illegal character in hostname", labelStart);
                    }
                    labelStart = i + 1;
                    continue;
                }
                char c = s.charAt(i);
                if (!isAlnum(c) && !(c == '-' && i != labelStart)) {
                    throw fail("Illegal character in hostname", i);
                }
            }
        }

        private boolean isIPv4(int start, int end) {
            int parts = 0;
            int i = start;
            while (i < end) {
                int j = i;
                int v = 0;
                while (j < end && isDigit(s.charAt(j)) && j - i < 3) {
                    v = v * 10 + (s.charAt(j) - '0');
                    j++;
                }
                if (j == i || v > 255) {
                    return false;
                }
                parts++;
                if (j == end) {
                    break;
                }
                if (s.charAt(j) != '.' || parts == 4) {
                    return false;
                }
                i = j + 1;
                if (i == end) {
                    return false;
                }
            }
            return parts == 4;
        }

        /* Hex groups of up to four digits, one "::" at most, an IPv4 address as the last 32 bits. */
        private void parseIPv6(int start, int end) throws URISyntaxException {
            int groups = 0;
            boolean compressed = false;
            int i = start;
            if (s.startsWith("::", i)) {
                compressed = true;
                i += 2;
            } else if (i < end && s.charAt(i) == ':') {
                throw fail("Expected hex digits or IPv4 address", i);
            }
            while (i < end) {
                int j = i;
                while (j < end && isHex(s.charAt(j)) && j - i < 4) {
                    j++;
                }
                if (j < end && (s.charAt(j) == '.' || isDigit(s.charAt(j)) && j - i == 4)) {
                    int dot = scan(i, end, ":");
                    if (dot != end || !isIPv4(i, end)) {
                        throw fail("Malformed IPv4 address", i);
                    }
                    groups += 2;
                    i = end;
                    break;
                }
                if (j == i) {
                    throw fail(i == start ? "Malformed IPv6 address" : "Expected hex digits or IPv4 address", i);
                }
                groups++;
                if (j == end) {
                    i = end;
                    break;
                }
                if (s.charAt(j) != ':') {
                    throw fail("Malformed IPv6 address", j);
                }
                if (s.startsWith("::", j)) {
                    if (compressed) {
                        throw fail("Expected hex digits or IPv4 address", j + 1);
                    }
                    compressed = true;
                    i = j + 2;
                } else {
                    i = j + 1;
                    if (i == end) {
                        throw fail("Expected hex digits or IPv4 address", i);
                    }
                }
            }
            if (groups > 8 || (compressed && groups > 7)) {
                throw fail("IPv6 address too long", start);
            }
            if (!compressed && groups != 8) {
                throw fail("Malformed IPv6 address", start);
            }
        }
    }

    public URI parseServerAuthority() throws URISyntaxException {
        if (host != null || authority == null) {
            return this;
        }
        URI u = new URI();
        u.new Parser(toString()).parse(true);
        return u;
    }

    // ---- Operations ----

    public URI normalize() {
        if (isOpaque() || path == null || path.length() == 0) {
            return this;
        }
        String np = normalizePath(path);
        if (np.equals(path)) {
            return this;
        }
        URI u = copyWithPath(np);
        return u;
    }

    private URI copyWithPath(String p) {
        URI u = new URI();
        u.scheme = scheme;
        u.authority = authority;
        u.userInfo = userInfo;
        u.host = host;
        u.port = port;
        u.path = p;
        u.query = query;
        u.fragment = fragment;
        u.fillSchemeSpecificPart();
        return u;
    }

    private void fillSchemeSpecificPart() {
        StringBuffer b = new StringBuffer();
        appendHierarchical(b);
        schemeSpecificPart = b.toString();
    }

    /*
     * Drops "." segments and a segment followed by "..", keeps the ".."
     * that have nothing to cancel, collapses repeated slashes; a relative
     * result whose first segment has a colon gets "./" so that it cannot be
     * read as a scheme.
     */
    private static String normalizePath(String p) {
        boolean absolute = p.startsWith("/");
        java.util.ArrayList segs = new java.util.ArrayList();
        boolean trailing = false;
        int i = absolute ? 1 : 0;
        int n = p.length();
        while (i <= n) {
            int j = p.indexOf('/', i);
            if (j < 0) {
                j = n;
            }
            String seg = p.substring(i, j);
            boolean last = j == n;
            trailing = false;
            if (seg.length() == 0 || seg.equals(".")) {
                trailing = last;
            } else if (seg.equals("..")) {
                int k = segs.size() - 1;
                if (k >= 0 && !segs.get(k).equals("..")) {
                    segs.remove(k);
                    trailing = last;
                } else {
                    segs.add(seg);
                }
            } else {
                segs.add(seg);
            }
            i = j + 1;
        }
        StringBuffer b = new StringBuffer();
        if (absolute) {
            b.append('/');
        } else if (segs.size() > 0 && ((String) segs.get(0)).indexOf(':') >= 0) {
            b.append("./");
        }
        for (int k = 0; k < segs.size(); k++) {
            if (k > 0) {
                b.append('/');
            }
            b.append((String) segs.get(k));
        }
        if (trailing && segs.size() > 0) {
            b.append('/');
        }
        return b.toString();
    }

    public URI resolve(URI uri) {
        if (uri.isOpaque() || isOpaque()) {
            return uri;
        }
        if (uri.scheme == null && uri.authority == null && uri.path.length() == 0 && uri.fragment != null
                && uri.query == null) {
            if (fragment != null && fragment.equals(uri.fragment)) {
                return this;
            }
            URI u = copyWithPath(path);
            u.fragment = uri.fragment;
            return u;
        }
        if (uri.scheme != null) {
            return uri;
        }
        URI u = new URI();
        u.scheme = scheme;
        u.query = uri.query;
        u.fragment = uri.fragment;
        if (uri.authority == null) {
            u.authority = authority;
            u.host = host;
            u.userInfo = userInfo;
            u.port = port;
            if (uri.path.length() > 0 && uri.path.charAt(0) == '/') {
                u.path = uri.path;
            } else {
                int slash = path.lastIndexOf('/');
                // Under an authority with an empty path the reference is
                // rooted: "http://a" and "b" give "http://a/b", not the
                // different host "http://ab".
                String dir = (slash >= 0) ? path.substring(0, slash + 1) : (authority != null && uri.path.length() > 0 ? "/" : "");
                u.path = normalizePath(dir + uri.path);
            }
        } else {
            u.authority = uri.authority;
            u.host = uri.host;
            u.userInfo = uri.userInfo;
            u.port = uri.port;
            u.path = uri.path;
        }
        u.fillSchemeSpecificPart();
        return u;
    }

    public URI resolve(String str) {
        return resolve(create(str));
    }

    public URI relativize(URI uri) {
        if (uri.isOpaque() || isOpaque()) {
            return uri;
        }
        if (!equalIgnoringCase(scheme, uri.scheme) || !equalEscaped(authority, uri.authority)) {
            return uri;
        }
        String bp = normalizePath(path);
        String cp = normalizePath(uri.path);
        if (!bp.equals(cp)) {
            if (!bp.endsWith("/")) {
                bp = bp + "/";
            }
            if (!cp.startsWith(bp)) {
                return uri;
            }
        }
        URI u = new URI();
        u.path = cp.substring(bp.length());
        u.query = uri.query;
        u.fragment = uri.fragment;
        u.fillSchemeSpecificPart();
        return u;
    }

    public URL toURL() throws MalformedURLException {
        if (!isAbsolute()) {
            throw new IllegalArgumentException("URI is not absolute");
        }
        return new URL(toString());
    }

    // ---- Components ----

    public String getScheme() {
        return scheme;
    }

    public boolean isAbsolute() {
        return scheme != null;
    }

    public boolean isOpaque() {
        return path == null;
    }

    public String getRawSchemeSpecificPart() {
        return schemeSpecificPart;
    }

    public String getSchemeSpecificPart() {
        return decode(schemeSpecificPart);
    }

    public String getRawAuthority() {
        return authority;
    }

    public String getAuthority() {
        return decode(authority);
    }

    public String getRawUserInfo() {
        return userInfo;
    }

    public String getUserInfo() {
        return decode(userInfo);
    }

    public String getHost() {
        return host;
    }

    public int getPort() {
        return port;
    }

    public String getRawPath() {
        return path;
    }

    public String getPath() {
        return decode(path);
    }

    public String getRawQuery() {
        return query;
    }

    public String getQuery() {
        return decode(query);
    }

    public String getRawFragment() {
        return fragment;
    }

    public String getFragment() {
        return decode(fragment);
    }

    private static int hexValue(char c) {
        if (c <= '9') {
            return c - '0';
        }
        return (c | 0x20) - 'a' + 10;
    }

    /* Escaped octets as UTF-8; a malformed sequence gives U+FFFD. */
    private static String decode(String s) {
        if (s == null || s.indexOf('%') < 0) {
            return s;
        }
        StringBuffer b = new StringBuffer(s.length());
        int n = s.length();
        int i = 0;
        while (i < n) {
            char c = s.charAt(i);
            if (c != '%') {
                b.append(c);
                i++;
                continue;
            }
            byte[] bytes = new byte[n / 3 + 1];
            int k = 0;
            while (i + 2 < n && s.charAt(i) == '%' && isHex(s.charAt(i + 1)) && isHex(s.charAt(i + 2))) {
                bytes[k++] = (byte) ((hexValue(s.charAt(i + 1)) << 4) | hexValue(s.charAt(i + 2)));
                i += 3;
            }
            if (k == 0) {
                b.append(c);
                i++;
                continue;
            }
            decodeUtf8(b, bytes, k);
        }
        return b.toString();
    }

    private static void decodeUtf8(StringBuffer b, byte[] bytes, int n) {
        int i = 0;
        while (i < n) {
            int c = bytes[i] & 0xff;
            int need;
            int v;
            if (c < 0x80) {
                b.append((char) c);
                i++;
                continue;
            } else if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
                v = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                v = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                v = c & 0x07;
            } else {
                b.append('\ufffd');
                i++;
                continue;
            }
            int j = i + 1;
            boolean ok = true;
            for (int k = 0; k < need; k++, j++) {
                if (j >= n || (bytes[j] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                v = (v << 6) | (bytes[j] & 0x3F);
            }
            if (ok && ((need == 2 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF)))
                       || (need == 3 && (v < 0x10000 || v > 0x10FFFF)))) {
                ok = false;
            }
            if (!ok) {
                b.append('\ufffd');
                i = Math.max(j, i + 1);
                continue;
            }
            if (v >= 0x10000) {
                v -= 0x10000;
                b.append((char) (0xD800 + (v >> 10))).append((char) (0xDC00 + (v & 0x3FF)));
            } else {
                b.append((char) v);
            }
            i = j;
        }
    }

    // ---- Comparison ----

    private static boolean equalIgnoringCase(String a, String b) {
        return (a == null) ? b == null : b != null && a.equalsIgnoreCase(b);
    }

    /* Equal raw forms, the hex digits of escapes compared without case. */
    private static boolean equalEscaped(String a, String b) {
        if (a == null || b == null) {
            return a == b;
        }
        return a.equals(b) || normalizeEscapes(a).equals(normalizeEscapes(b));
    }

    private static String normalizeEscapes(String s) {
        if (s == null || s.indexOf('%') < 0) {
            return s;
        }
        char[] cs = s.toCharArray();
        for (int i = 0; i < cs.length; i++) {
            if (cs[i] == '%' && i + 2 < cs.length) {
                cs[i + 1] = Character.toUpperCase(cs[i + 1]);
                cs[i + 2] = Character.toUpperCase(cs[i + 2]);
                i += 2;
            }
        }
        return new String(cs);
    }

    public boolean equals(Object ob) {
        if (ob == this) {
            return true;
        }
        if (!(ob instanceof URI)) {
            return false;
        }
        URI that = (URI) ob;
        if (isOpaque() != that.isOpaque() || !equalIgnoringCase(scheme, that.scheme)
                || !equalEscaped(fragment, that.fragment)) {
            return false;
        }
        if (isOpaque()) {
            return equalEscaped(schemeSpecificPart, that.schemeSpecificPart);
        }
        if (!equalEscaped(path, that.path) || !equalEscaped(query, that.query)) {
            return false;
        }
        if (authority == that.authority) {
            return true;
        }
        if (host != null) {
            return equalEscaped(userInfo, that.userInfo) && equalIgnoringCase(host, that.host)
                && port == that.port;
        }
        if (authority != null) {
            return that.host == null && equalEscaped(authority, that.authority);
        }
        return false;
    }

    private static int hashOf(String s, int h) {
        s = normalizeEscapes(s);
        return (s == null) ? h * 31 : h * 31 + s.hashCode();
    }

    public int hashCode() {
        int h = hash;
        if (h == 0) {
            h = (scheme == null) ? 0 : scheme.toLowerCase().hashCode();
            h = hashOf(fragment, h);
            if (isOpaque()) {
                h = hashOf(schemeSpecificPart, h);
            } else {
                h = hashOf(path, h);
                h = hashOf(query, h);
                if (host != null) {
                    h = hashOf(userInfo, h);
                    h = h * 31 + host.toLowerCase().hashCode();
                    h = h * 31 + port;
                } else {
                    h = hashOf(authority, h);
                }
            }
            if (h == 0) {
                h = 1;
            }
            hash = h;
        }
        return h;
    }

    private static int compare(String a, String b, boolean ignoreCase) {
        if (a == b) {
            return 0;
        }
        if (a == null) {
            return -1;
        }
        if (b == null) {
            return 1;
        }
        if (ignoreCase) {
            return a.compareToIgnoreCase(b);
        }
        return normalizeEscapes(a).compareTo(normalizeEscapes(b));
    }

    public int compareTo(Object ob) {
        return compareTo((URI) ob);
    }

    public int compareTo(URI that) {
        int c = compare(scheme, that.scheme, true);
        if (c != 0) {
            return c;
        }
        if (isOpaque()) {
            if (!that.isOpaque()) {
                return 1;
            }
            c = compare(schemeSpecificPart, that.schemeSpecificPart, false);
            return (c != 0) ? c : compare(fragment, that.fragment, false);
        }
        if (that.isOpaque()) {
            return -1;
        }
        if (host != null && that.host != null) {
            c = compare(userInfo, that.userInfo, false);
            if (c == 0) {
                c = compare(host, that.host, true);
            }
            if (c == 0) {
                c = port - that.port;
            }
        } else {
            c = compare(authority, that.authority, false);
        }
        if (c == 0) {
            c = compare(path, that.path, false);
        }
        if (c == 0) {
            c = compare(query, that.query, false);
        }
        if (c == 0) {
            c = compare(fragment, that.fragment, false);
        }
        return c;
    }

    // ---- Text ----

    private void appendHierarchical(StringBuffer b) {
        if (host != null) {
            b.append("//");
            if (userInfo != null) {
                b.append(userInfo).append('@');
            }
            b.append(host);
            if (port != -1) {
                b.append(':').append(port);
            }
        } else if (authority != null) {
            b.append("//").append(authority);
        }
        if (path != null) {
            b.append(path);
        }
        if (query != null) {
            b.append('?').append(query);
        }
    }

    public String toString() {
        String s = string;
        if (s == null) {
            StringBuffer b = new StringBuffer();
            if (scheme != null) {
                b.append(scheme).append(':');
            }
            if (isOpaque()) {
                b.append(schemeSpecificPart);
            } else {
                appendHierarchical(b);
            }
            if (fragment != null) {
                b.append('#').append(fragment);
            }
            s = b.toString();
            string = s;
        }
        return s;
    }

    /* The string with every "other" character escaped as UTF-8. */
    public String toASCIIString() {
        String s = toString();
        StringBuffer b = null;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x80) {
                if (b != null) {
                    b.append(c);
                }
                continue;
            }
            if (b == null) {
                b = new StringBuffer(s.substring(0, i));
            }
            int end = i + 1;
            if (c >= 0xD800 && c <= 0xDBFF && end < s.length() && s.charAt(end) >= 0xDC00
                    && s.charAt(end) <= 0xDFFF) {
                end++;
            }
            escape(b, s.substring(i, end));
            i = end - 1;
        }
        return (b == null) ? s : b.toString();
    }

    // ---- Serialization ----

    private void writeObject(ObjectOutputStream out) throws IOException {
        toString();
        out.defaultWriteObject();
    }

    private void readObject(ObjectInputStream in) throws IOException, ClassNotFoundException {
        port = -1;
        in.defaultReadObject();
        String s = string;
        if (s == null) {
            throw new java.io.InvalidObjectException("URI without text");
        }
        try {
            new Parser(s).parse(false);
        } catch (URISyntaxException e) {
            java.io.InvalidObjectException x = new java.io.InvalidObjectException("Invalid URI");
            x.initCause(e);
            throw x;
        }
    }
}
