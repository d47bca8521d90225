package ost.security;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * Reads one DER element or one PEM block ("-----BEGIN ...-----" base64
 * "-----END ...-----") from a stream, taking no byte past it.
 */
public final class Pem {
    private Pem() {
    }

    /** The DER bytes of the next object, or null at the end of the stream. */
    public static byte[] next(InputStream in) throws IOException {
        int c;
        do {
            c = in.read();
        } while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
        if (c < 0) {
            return null;
        }
        if (c == 0x30) {
            return readDer(in);
        }
        // text before the BEGIN line is skipped
        String line = readLine(in, c);
        while (line != null && !(line.startsWith("-----BEGIN ") && line.trim().endsWith("-----"))) {
            line = readLine(in, in.read());
        }
        if (line == null) {
            return null;
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int bits = 0;
        int acc = 0;
        while (true) {
            String l = readLine(in, in.read());
            if (l == null) {
                throw new IOException("no END line");
            }
            if (l.startsWith("-----END ")) {
                break;
            }
            for (int i = 0; i < l.length(); i++) {
                char ch = l.charAt(i);
                int v;
                if (ch >= 'A' && ch <= 'Z') {
                    v = ch - 'A';
                } else if (ch >= 'a' && ch <= 'z') {
                    v = ch - 'a' + 26;
                } else if (ch >= '0' && ch <= '9') {
                    v = ch - '0' + 52;
                } else if (ch == '+') {
                    v = 62;
                } else if (ch == '/') {
                    v = 63;
                } else if (ch == '=' || ch == ' ' || ch == '\t' || ch == '\r') {
                    continue;
                } else if (ch == ':' && i > 0) {
                    // a header line (Proc-Type: ...) carries no data
                    break;
                } else {
                    throw new IOException("bad character in base64 data");
                }
                acc = (acc << 6) | v;
                bits += 6;
                if (bits >= 8) {
                    bits -= 8;
                    out.write((acc >> bits) & 0xff);
                }
            }
        }
        return out.toByteArray();
    }

    private static String readLine(InputStream in, int c) throws IOException {
        if (c < 0) {
            return null;
        }
        StringBuffer sb = new StringBuffer();
        while (c >= 0 && c != '\n') {
            if (c != '\r') {
                sb.append((char) c);
            }
            c = in.read();
        }
        return sb.toString();
    }

    /* The rest of a DER element whose 0x30 tag was read. */
    private static byte[] readDer(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(0x30);
        int b = in.read();
        if (b < 0) {
            throw new IOException("truncated DER");
        }
        out.write(b);
        int len;
        if (b < 0x80) {
            len = b;
        } else {
            int n = b & 0x7f;
            if (n == 0 || n > 4) {
                throw new IOException("bad DER length");
            }
            len = 0;
            for (int i = 0; i < n; i++) {
                int x = in.read();
                if (x < 0) {
                    throw new IOException("truncated DER");
                }
                out.write(x);
                len = (len << 8) | x;
            }
            if (len < 0) {
                throw new IOException("bad DER length");
            }
        }
        byte[] body = new byte[Math.min(len, 1 << 16)];
        int left = len;
        while (left > 0) {
            int r = in.read(body, 0, Math.min(left, body.length));
            if (r < 0) {
                throw new IOException("truncated DER");
            }
            out.write(body, 0, r);
            left -= r;
        }
        return out.toByteArray();
    }
}
