package ost.security;

import java.io.ByteArrayOutputStream;
import java.math.BigInteger;

/**
 * A reader of DER (the distinguished encoding of ASN.1) over a byte range,
 * and the few writers the key encodings need.  Malformed input raises
 * Der.Error, which callers turn into their documented exception.
 */
public final class Der {
    public static final int INTEGER = 0x02;
    public static final int BIT_STRING = 0x03;
    public static final int OCTET_STRING = 0x04;
    public static final int NULL = 0x05;
    public static final int OID = 0x06;
    public static final int UTF8_STRING = 0x0c;
    public static final int PRINTABLE_STRING = 0x13;
    public static final int T61_STRING = 0x14;
    public static final int IA5_STRING = 0x16;
    public static final int UTC_TIME = 0x17;
    public static final int GENERALIZED_TIME = 0x18;
    public static final int BMP_STRING = 0x1e;
    public static final int UNIVERSAL_STRING = 0x1c;
    public static final int SEQUENCE = 0x30;
    public static final int SET = 0x31;

    public static final class Error extends RuntimeException {
        Error(String msg) {
            super(msg);
        }
    }

    private final byte[] buf;
    private int pos;
    private final int end;

    // the element last read: tag, content start and length, element start
    public int tag;
    public int start;
    public int length;
    public int elementStart;

    public Der(byte[] buf) {
        this(buf, 0, buf.length);
    }

    public Der(byte[] buf, int off, int len) {
        this.buf = buf;
        this.pos = off;
        this.end = off + len;
    }

    public boolean hasMore() {
        return pos < end;
    }

    public int peekTag() {
        if (pos >= end) {
            throw new Error("end of data");
        }
        return buf[pos] & 0xff;
    }

    /** Reads the next element's header and skips its content. */
    public void next() {
        elementStart = pos;
        if (pos + 2 > end) {
            throw new Error("truncated element");
        }
        tag = buf[pos++] & 0xff;
        if ((tag & 0x1f) == 0x1f) {
            throw new Error("high tag numbers are not used here");
        }
        int b = buf[pos++] & 0xff;
        if (b < 0x80) {
            length = b;
        } else {
            int n = b & 0x7f;
            if (n == 0 || n > 4) {
                throw new Error("bad length");
            }
            length = 0;
            for (int i = 0; i < n; i++) {
                if (pos >= end) {
                    throw new Error("truncated length");
                }
                length = (length << 8) | (buf[pos++] & 0xff);
            }
            if (length < 0) {
                throw new Error("bad length");
            }
        }
        if (length > end - pos) {
            throw new Error("element runs past its end");
        }
        start = pos;
        pos += length;
    }

    public void expect(int t) {
        next();
        if (tag != t) {
            throw new Error("tag " + Integer.toHexString(tag) + " where " + Integer.toHexString(t) + " was expected");
        }
    }

    /** A reader over the content of the next element, which must have the tag. */
    public Der sub(int t) {
        expect(t);
        return new Der(buf, start, length);
    }

    public Der content() {
        return new Der(buf, start, length);
    }

    public byte[] bytes() {
        byte[] b = new byte[length];
        System.arraycopy(buf, start, b, 0, length);
        return b;
    }

    /** The whole last element, header included. */
    public byte[] element() {
        byte[] b = new byte[start + length - elementStart];
        System.arraycopy(buf, elementStart, b, 0, b.length);
        return b;
    }

    public BigInteger integer() {
        expect(INTEGER);
        if (length == 0) {
            throw new Error("empty integer");
        }
        return new BigInteger(bytes());
    }

    public String oid() {
        expect(OID);
        return oidText();
    }

    public String oidText() {
        if (length == 0) {
            throw new Error("empty object identifier");
        }
        StringBuffer sb = new StringBuffer();
        long v = 0;
        boolean first = true;
        for (int i = start; i < start + length; i++) {
            int b = buf[i] & 0xff;
            v = (v << 7) | (b & 0x7f);
            if (v > Integer.MAX_VALUE) {
                throw new Error("object identifier component too large");
            }
            if ((b & 0x80) == 0) {
                if (first) {
                    int top = v < 40 ? 0 : v < 80 ? 1 : 2;
                    sb.append(top).append('.').append(v - 40 * top);
                    first = false;
                } else {
                    sb.append('.').append(v);
                }
                v = 0;
            } else if (i == start + length - 1) {
                throw new Error("truncated object identifier");
            }
        }
        return sb.toString();
    }

    /** The content of a BIT STRING without unused bits. */
    public byte[] bitStringBytes() {
        expect(BIT_STRING);
        if (length == 0 || buf[start] != 0) {
            throw new Error("bit string with unused bits");
        }
        byte[] b = new byte[length - 1];
        System.arraycopy(buf, start + 1, b, 0, b.length);
        return b;
    }

    /** The bits of the last element (a BIT STRING), one boolean each. */
    public boolean[] bits() {
        if (length == 0) {
            throw new Error("empty bit string");
        }
        int unused = buf[start] & 0xff;
        int n = (length - 1) * 8 - unused;
        if (unused > 7 || n < 0) {
            throw new Error("bad bit string");
        }
        boolean[] r = new boolean[n];
        for (int i = 0; i < n; i++) {
            r[i] = (buf[start + 1 + i / 8] & (0x80 >> (i % 8))) != 0;
        }
        return r;
    }

    // ---- writing ----

    public static byte[] encode(int tag, byte[] content) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(content.length + 6);
        out.write(tag);
        int n = content.length;
        if (n < 0x80) {
            out.write(n);
        } else if (n < 0x100) {
            out.write(0x81);
            out.write(n);
        } else if (n < 0x10000) {
            out.write(0x82);
            out.write(n >> 8);
            out.write(n);
        } else {
            out.write(0x83);
            out.write(n >> 16);
            out.write(n >> 8);
            out.write(n);
        }
        out.write(content, 0, n);
        return out.toByteArray();
    }

    public static byte[] concat(byte[][] parts) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        for (int i = 0; i < parts.length; i++) {
            out.write(parts[i], 0, parts[i].length);
        }
        return out.toByteArray();
    }

    public static byte[] encodeInteger(BigInteger v) {
        return encode(INTEGER, v.toByteArray());
    }

    public static byte[] encodeOid(String oid) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        java.util.StringTokenizer st = new java.util.StringTokenizer(oid, ".");
        int a = Integer.parseInt(st.nextToken());
        int b = Integer.parseInt(st.nextToken());
        writeBase128(out, a * 40 + b);
        while (st.hasMoreTokens()) {
            writeBase128(out, Integer.parseInt(st.nextToken()));
        }
        return encode(OID, out.toByteArray());
    }

    private static void writeBase128(ByteArrayOutputStream out, int v) {
        int shift = 28;
        while (shift > 0 && (v >>> shift) == 0) {
            shift -= 7;
        }
        for (; shift > 0; shift -= 7) {
            out.write(0x80 | ((v >>> shift) & 0x7f));
        }
        out.write(v & 0x7f);
    }
}
