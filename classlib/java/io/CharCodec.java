package java.io;

/*
 * The byte and character converters of the reader and writer bridges.
 * A decoder turns bytes into characters and an encoder characters into bytes;
 * both work on array ranges, leave an incomplete sequence at the end of the
 * input unconsumed and report how much input they used in `consumed`.
 */
abstract class CharCodec {
    static final String ISO8859_1 = "ISO8859_1";
    static final String ASCII = "ASCII";
    static final String UTF8 = "UTF8";
    static final String UTF16 = "UTF-16";
    static final String BIG = "UnicodeBig";
    static final String LITTLE = "UnicodeLittle";
    static final String BIG_UNMARKED = "UnicodeBigUnmarked";
    static final String LITTLE_UNMARKED = "UnicodeLittleUnmarked";
    static final String CP1252 = "Cp1252";

    /* Aliases, lower case, each followed by the name it stands for. */
    private static final String[] ALIASES = {
        "iso8859_1", ISO8859_1, "8859_1", ISO8859_1, "iso8859-1", ISO8859_1,
        "iso-8859-1", ISO8859_1, "iso_8859-1", ISO8859_1, "iso_8859_1", ISO8859_1,
        "latin1", ISO8859_1, "l1", ISO8859_1, "cp819", ISO8859_1, "ibm819", ISO8859_1,
        "ibm-819", ISO8859_1, "iso-ir-100", ISO8859_1, "csisolatin1", ISO8859_1,
        "ascii", ASCII, "us-ascii", ASCII, "iso646-us", ASCII, "646", ASCII,
        "cp367", ASCII, "us", ASCII,
        "utf8", UTF8, "utf-8", UTF8,
        "utf-16", UTF16, "utf16", UTF16,
        "unicodebig", BIG, "unicode", BIG,
        "unicodelittle", LITTLE,
        "unicodebigunmarked", BIG_UNMARKED, "utf-16be", BIG_UNMARKED, "x-utf-16be", BIG_UNMARKED,
        "unicodelittleunmarked", LITTLE_UNMARKED, "utf-16le", LITTLE_UNMARKED,
        "x-utf-16le", LITTLE_UNMARKED,
        "cp1252", CP1252, "windows-1252", CP1252,
    };

    /* Characters of bytes 0x80 to 0x9F in Cp1252 (0xFFFD where undefined). */
    static final char[] CP1252_HIGH = {
        '\u20AC', '\uFFFD', '\u201A', '\u0192', '\u201E', '\u2026', '\u2020', '\u2021',
        '\u02C6', '\u2030', '\u0160', '\u2039', '\u0152', '\uFFFD', '\u017D', '\uFFFD',
        '\uFFFD', '\u2018', '\u2019', '\u201C', '\u201D', '\u2022', '\u2013', '\u2014',
        '\u02DC', '\u2122', '\u0161', '\u203A', '\u0153', '\uFFFD', '\u017E', '\u0178',
    };

    /* Input used by the last call. */
    int consumed;

    /* The encoding's own name, as getEncoding answers it. */
    abstract String name();

    /* The own name of an encoding name or alias, or null when it is unknown. */
    static String canonicalName(String enc) {
        if (enc == null) {
            throw new NullPointerException("charsetName");
        }
        char[] c = enc.toCharArray();
        for (int i = 0; i < c.length; i++) {
            if (c[i] >= 'A' && c[i] <= 'Z') {
                c[i] = (char) (c[i] + ('a' - 'A'));
            }
        }
        String lower = new String(c);
        for (int i = 0; i < ALIASES.length; i += 2) {
            if (ALIASES[i].equals(lower)) {
                return ALIASES[i + 1];
            }
        }
        return null;
    }

    /*
     * The default encoding: file.encoding when it names an encoding built here,
     * else ISO 8859-1 (also while the properties are not set yet).
     */
    static String defaultName() {
        String enc = null;
        try {
            enc = System.getProperty("file.encoding");
        } catch (SecurityException e) {
            enc = null;
        }
        if (enc != null) {
            String name = canonicalName(enc);
            if (name != null) {
                return name;
            }
        }
        return ISO8859_1;
    }

    static String checkedName(String enc) throws UnsupportedEncodingException {
        String name = canonicalName(enc);
        if (name == null) {
            throw new UnsupportedEncodingException(enc);
        }
        return name;
    }

    static Decoder decoder(String name) {
        if (name == UTF8) {
            return new Utf8Decoder();
        }
        if (name == UTF16 || name == BIG || name == LITTLE || name == BIG_UNMARKED
                || name == LITTLE_UNMARKED) {
            return new Utf16Decoder(name);
        }
        return new ByteDecoder(name);
    }

    static Encoder encoder(String name) {
        if (name == UTF8) {
            return new Utf8Encoder();
        }
        if (name == UTF16 || name == BIG || name == LITTLE || name == BIG_UNMARKED
                || name == LITTLE_UNMARKED) {
            return new Utf16Encoder(name);
        }
        return new ByteEncoder(name);
    }

    abstract static class Decoder extends CharCodec {
        /*
         * Decodes in[off..end) into out[outOff..outEnd) and answers the number
         * of characters made; at the end of the input an incomplete sequence
         * becomes U+FFFD, otherwise it stays unconsumed.
         */
        abstract int decode(byte[] in, int off, int end, char[] out, int outOff, int outEnd,
                boolean endOfInput);
    }

    abstract static class Encoder extends CharCodec {
        /*
         * Encodes in[off..end) into out[outOff..outEnd) and answers the number
         * of bytes made; a high surrogate at the end of the input stays
         * unconsumed unless endOfInput is set. Encoders need at most 4 bytes
         * of room per character.
         */
        abstract int encode(char[] in, int off, int end, byte[] out, int outOff, int outEnd,
                boolean endOfInput);
    }

    /* One byte per character: ISO 8859-1, ASCII and Cp1252. */
    static final class ByteDecoder extends Decoder {
        private final String name;

        ByteDecoder(String name) {
            this.name = name;
        }

        String name() {
            return name;
        }

        int decode(byte[] in, int off, int end, char[] out, int outOff, int outEnd,
                boolean endOfInput) {
            int n = Math.min(end - off, outEnd - outOff);
            for (int i = 0; i < n; i++) {
                int b = in[off + i] & 0xff;
                char c;
                if (b < 0x80) {
                    c = (char) b;
                } else if (name == ASCII) {
                    c = '\uFFFD';
                } else if (name == CP1252 && b < 0xA0) {
                    c = CP1252_HIGH[b - 0x80];
                } else {
                    c = (char) b;
                }
                out[outOff + i] = c;
            }
            consumed = n;
            return n;
        }
    }

    static final class ByteEncoder extends Encoder {
        private final String name;

        ByteEncoder(String name) {
            this.name = name;
        }

        String name() {
            return name;
        }

        private int map(char c) {
            if (c < 0x80) {
                return c;
            }
            if (name == ASCII) {
                return '?';
            }
            if (name == CP1252) {
                if (c >= 0xA0 && c <= 0xFF) {
                    return c;
                }
                for (int i = 0; i < CP1252_HIGH.length; i++) {
                    if (CP1252_HIGH[i] == c && c != '\uFFFD') {
                        return 0x80 + i;
                    }
                }
                return '?';
            }
            return (c <= 0xFF) ? c : '?';
        }

        int encode(char[] in, int off, int end, byte[] out, int outOff, int outEnd,
                boolean endOfInput) {
            int i = off;
            int o = outOff;
            while (i < end && o < outEnd) {
                char c = in[i];
                if (c >= '\uD800' && c <= '\uDBFF') {
                    // A surrogate pair is one character: one '?'.
                    if (i + 1 < end) {
                        if (in[i + 1] >= '\uDC00' && in[i + 1] <= '\uDFFF') {
                            i++;
                        }
                    } else if (!endOfInput) {
                        break;
                    }
                    out[o++] = (byte) '?';
                    i++;
                    continue;
                }
                out[o++] = (byte) map(c);
                i++;
            }
            consumed = i - off;
            return o - outOff;
        }
    }

    static final class Utf8Decoder extends Decoder {
        String name() {
            return UTF8;
        }

        int decode(byte[] in, int off, int end, char[] out, int outOff, int outEnd,
                boolean endOfInput) {
            int i = off;
            int o = outOff;
            while (i < end && o < outEnd) {
                int b = in[i] & 0xff;
                if (b < 0x80) {
                    out[o++] = (char) b;
                    i++;
                    continue;
                }
                int need;
                int min;
                int cp;
                if (b >= 0xC0 && b <= 0xDF) {
                    need = 1;
                    min = 0x80;
                    cp = b & 0x1F;
                } else if (b >= 0xE0 && b <= 0xEF) {
                    need = 2;
                    min = 0x800;
                    cp = b & 0x0F;
                } else if (b >= 0xF0 && b <= 0xF4) {
                    need = 3;
                    min = 0x10000;
                    cp = b & 0x07;
                } else {
                    out[o++] = '\uFFFD';
                    i++;
                    continue;
                }
                int avail = end - i - 1;
                int k = 0;
                boolean bad = false;
                while (k < need && k < avail) {
                    int t = in[i + 1 + k] & 0xff;
                    if ((t & 0xC0) != 0x80) {
                        bad = true;
                        break;
                    }
                    cp = (cp << 6) | (t & 0x3F);
                    k++;
                }
                if (!bad && k < need) {
                    if (!endOfInput) {
                        break;
                    }
                    bad = true;
                }
                if (bad) {
                    // Replace the lead byte and the continuation bytes seen.
                    out[o++] = '\uFFFD';
                    i += 1 + k;
                    continue;
                }
                boolean nul = (need == 1 && cp == 0);
                if ((cp < min && !nul) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    out[o++] = '\uFFFD';
                    i += 1 + need;
                    continue;
                }
                if (cp >= 0x10000) {
                    if (outEnd - o < 2) {
                        break;
                    }
                    cp -= 0x10000;
                    out[o++] = (char) (0xD800 + (cp >> 10));
                    out[o++] = (char) (0xDC00 + (cp & 0x3FF));
                } else {
                    out[o++] = (char) cp;
                }
                i += 1 + need;
            }
            consumed = i - off;
            return o - outOff;
        }
    }

    static final class Utf8Encoder extends Encoder {
        String name() {
            return UTF8;
        }

        int encode(char[] in, int off, int end, byte[] out, int outOff, int outEnd,
                boolean endOfInput) {
            int i = off;
            int o = outOff;
            while (i < end) {
                char c = in[i];
                if (c < 0x80) {
                    if (o >= outEnd) {
                        break;
                    }
                    out[o++] = (byte) c;
                    i++;
                } else if (c < 0x800) {
                    if (outEnd - o < 2) {
                        break;
                    }
                    out[o++] = (byte) (0xC0 | (c >> 6));
                    out[o++] = (byte) (0x80 | (c & 0x3F));
                    i++;
                } else if (c >= '\uD800' && c <= '\uDBFF') {
                    if (i + 1 >= end) {
                        if (!endOfInput) {
                            break;
                        }
                        if (o >= outEnd) {
                            break;
                        }
                        out[o++] = (byte) '?';
                        i++;
                        continue;
                    }
                    char d = in[i + 1];
                    if (d < '\uDC00' || d > '\uDFFF') {
                        if (o >= outEnd) {
                            break;
                        }
                        out[o++] = (byte) '?';
                        i++;
                        continue;
                    }
                    if (outEnd - o < 4) {
                        break;
                    }
                    int cp = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                    out[o++] = (byte) (0xF0 | (cp >> 18));
                    out[o++] = (byte) (0x80 | ((cp >> 12) & 0x3F));
                    out[o++] = (byte) (0x80 | ((cp >> 6) & 0x3F));
                    out[o++] = (byte) (0x80 | (cp & 0x3F));
                    i += 2;
                } else if (c >= '\uDC00' && c <= '\uDFFF') {
                    if (o >= outEnd) {
                        break;
                    }
                    out[o++] = (byte) '?';
                    i++;
                } else {
                    if (outEnd - o < 3) {
                        break;
                    }
                    out[o++] = (byte) (0xE0 | (c >> 12));
                    out[o++] = (byte) (0x80 | ((c >> 6) & 0x3F));
                    out[o++] = (byte) (0x80 | (c & 0x3F));
                    i++;
                }
            }
            consumed = i - off;
            return o - outOff;
        }
    }

    static final class Utf16Decoder extends Decoder {
        private final String name;
        private boolean bigEndian;
        private boolean started;

        Utf16Decoder(String name) {
            this.name = name;
            bigEndian = (name != LITTLE && name != LITTLE_UNMARKED);
            // Only the marked forms look for a byte-order mark.
            started = (name == BIG_UNMARKED || name == LITTLE_UNMARKED);
        }

        String name() {
            return name;
        }

        int decode(byte[] in, int off, int end, char[] out, int outOff, int outEnd,
                boolean endOfInput) {
            int i = off;
            int o = outOff;
            if (!started) {
                if (end - i < 2) {
                    if (!endOfInput) {
                        consumed = 0;
                        return 0;
                    }
                } else {
                    int b0 = in[i] & 0xff;
                    int b1 = in[i + 1] & 0xff;
                    if (b0 == 0xFE && b1 == 0xFF) {
                        bigEndian = true;
                        i += 2;
                    } else if (b0 == 0xFF && b1 == 0xFE) {
                        bigEndian = false;
                        i += 2;
                    }
                }
                started = true;
            }
            while (end - i >= 2 && o < outEnd) {
                int b0 = in[i] & 0xff;
                int b1 = in[i + 1] & 0xff;
                out[o++] = (char) (bigEndian ? ((b0 << 8) | b1) : ((b1 << 8) | b0));
                i += 2;
            }
            if (endOfInput && end - i == 1 && o < outEnd) {
                out[o++] = '\uFFFD';
                i++;
            }
            consumed = i - off;
            return o - outOff;
        }
    }

    static final class Utf16Encoder extends Encoder {
        private final String name;
        private final boolean bigEndian;
        private boolean markWritten;

        Utf16Encoder(String name) {
            this.name = name;
            bigEndian = (name != LITTLE && name != LITTLE_UNMARKED);
            markWritten = (name == BIG_UNMARKED || name == LITTLE_UNMARKED);
        }

        String name() {
            return name;
        }

        int encode(char[] in, int off, int end, byte[] out, int outOff, int outEnd,
                boolean endOfInput) {
            int i = off;
            int o = outOff;
            if (!markWritten && i < end) {
                if (outEnd - o < 2) {
                    consumed = 0;
                    return 0;
                }
                out[o++] = (byte) (bigEndian ? 0xFE : 0xFF);
                out[o++] = (byte) (bigEndian ? 0xFF : 0xFE);
                markWritten = true;
            }
            while (i < end && outEnd - o >= 2) {
                char c = in[i++];
                if (bigEndian) {
                    out[o++] = (byte) (c >> 8);
                    out[o++] = (byte) c;
                } else {
                    out[o++] = (byte) c;
                    out[o++] = (byte) (c >> 8);
                }
            }
            consumed = i - off;
            return o - outOff;
        }
    }
}
