package ost.io;

/**
 * The "//host:port" target of the socket and datagram schemes.  The host may
 * be empty (a server end) and may be a bracketed IPv6 literal; the port is
 * decimal, 0 to 65535, and nothing may follow it.
 */
public final class HostPort {
    public final String host;
    public final int port;

    private HostPort(String host, int port) {
        this.host = host;
        this.port = port;
    }

    /** Parses target (the name after "scheme:"); malformed names give IllegalArgumentException. */
    public static HostPort parse(String target) {
        if (!target.startsWith("//")) {
            throw new IllegalArgumentException("Malformed address: missing \"//\": " + target);
        }
        String rest = target.substring(2);
        int colon;
        String host;
        if (rest.startsWith("[")) {
            int close = rest.indexOf(']');
            if (close < 0) {
                throw new IllegalArgumentException("Malformed address: unclosed '[': " + target);
            }
            host = rest.substring(1, close);
            colon = close + 1;
            if (colon >= rest.length() || rest.charAt(colon) != ':') {
                throw new IllegalArgumentException("Malformed address: no port: " + target);
            }
        } else {
            colon = rest.lastIndexOf(':');
            if (colon < 0) {
                throw new IllegalArgumentException("Malformed address: no port: " + target);
            }
            host = rest.substring(0, colon);
            if (host.indexOf(':') >= 0 || host.indexOf('/') >= 0 || host.indexOf(';') >= 0) {
                throw new IllegalArgumentException("Malformed address: bad host: " + target);
            }
        }
        String digits = rest.substring(colon + 1);
        if (digits.length() == 0 || digits.length() > 5) {
            throw new IllegalArgumentException("Malformed address: bad port: " + target);
        }
        int port = 0;
        for (int i = 0; i < digits.length(); i++) {
            char c = digits.charAt(i);
            if (c < '0' || c > '9') {
                throw new IllegalArgumentException("Malformed address: bad port: " + target);
            }
            port = port * 10 + (c - '0');
        }
        if (port > 65535) {
            throw new IllegalArgumentException("Malformed address: port out of range: " + target);
        }
        return new HostPort(host, port);
    }
}
