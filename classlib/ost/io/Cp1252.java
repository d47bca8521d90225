package ost.io;

/* Windows Latin 1: ISO 8859-1 with printable characters in 0x80-0x9F. */
final class Cp1252 {
    /* Chars of bytes 0x80 to 0x9F; 0 where the byte is undefined. */
    static final char[] HIGH = {
        '\u20ac', 0, '\u201a', '\u0192', '\u201e', '\u2026', '\u2020', '\u2021',
        '\u02c6', '\u2030', '\u0160', '\u2039', '\u0152', 0, '\u017d', 0,
        0, '\u2018', '\u2019', '\u201c', '\u201d', '\u2022', '\u2013', '\u2014',
        '\u02dc', '\u2122', '\u0161', '\u203a', '\u0153', 0, '\u017e', '\u0178'
    };

    private Cp1252() {
    }

    static char decode(int b) {
        return (b >= 0x80 && b < 0xa0) ? HIGH[b - 0x80] : (char) b;
    }

    static int encode(char c) {
        if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) {
            return c;
        }
        for (int i = 0; i < HIGH.length; i++) {
            if (HIGH[i] == c && c != 0) {
                return 0x80 + i;
            }
        }
        return -1;
    }
}
