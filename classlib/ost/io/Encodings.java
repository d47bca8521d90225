package ost.io;

/*
 * Encoding names: every alias maps to the canonical name that ends the
 * converter classes' names (ByteToCharISO8859_1, CharToByteUTF8, ...).
 */
final class Encodings {
    private static final String[] ALIASES = {
        "ISO8859_1", "ISO8859_1",
        "8859_1", "ISO8859_1",
        "ISO8859-1", "ISO8859_1",
        "ISO-8859-1", "ISO8859_1",
        "ISO_8859_1", "ISO8859_1",
        "ISO_8859-1", "ISO8859_1",
        "LATIN1", "ISO8859_1",
        "ISO-LATIN-1", "ISO8859_1",
        "L1", "ISO8859_1",
        "CP819", "ISO8859_1",
        "IBM819", "ISO8859_1",
        "IBM-819", "ISO8859_1",
        "ISO-IR-100", "ISO8859_1",
        "CSISOLATIN1", "ISO8859_1",
        "UTF8", "UTF8",
        "UTF-8", "UTF8",
        "ASCII", "ASCII",
        "US-ASCII", "ASCII",
        "ISO646-US", "ASCII",
        "646", "ASCII",
        "CP367", "ASCII",
        "US", "ASCII",
        "CP1252", "Cp1252",
        "WINDOWS-1252", "Cp1252",
        "UTF-16", "Unicode",
        "UTF16", "Unicode",
        "UNICODE", "Unicode",
        "UNICODEBIG", "UnicodeBig",
        "UNICODELITTLE", "UnicodeLittle",
        "UTF-16BE", "UnicodeBigUnmarked",
        "UTF_16BE", "UnicodeBigUnmarked",
        "X-UTF-16BE", "UnicodeBigUnmarked",
        "UNICODEBIGUNMARKED", "UnicodeBigUnmarked",
        "UTF-16LE", "UnicodeLittleUnmarked",
        "UTF_16LE", "UnicodeLittleUnmarked",
        "X-UTF-16LE", "UnicodeLittleUnmarked",
        "UNICODELITTLEUNMARKED", "UnicodeLittleUnmarked",
        "EUC-JP-LINUX", "EUC_JP_LINUX",
        "EUC_JP_LINUX", "EUC_JP_LINUX",
        "EUC-JP", "EUC_JP_LINUX",
        "EUC_JP", "EUC_JP_LINUX",
        "EUCJP", "EUC_JP_LINUX",
    };

    private Encodings() {
    }

    static String canonicalName(String encoding) {
        String upper = asciiUpperCase(encoding);
        for (int i = 0; i < ALIASES.length; i += 2) {
            if (ALIASES[i].equals(upper)) {
                return ALIASES[i + 1];
            }
        }
        return null;
    }

    /* Upper case of ASCII letters only: usable before Character's tables. */
    private static String asciiUpperCase(String s) {
        char[] c = s.toCharArray();
        for (int i = 0; i < c.length; i++) {
            if (c[i] >= 'a' && c[i] <= 'z') {
                c[i] = (char) (c[i] - 'a' + 'A');
            }
        }
        return new String(c);
    }

    /* The file.encoding property, ISO8859_1 while properties do not exist. */
    static String defaultEncoding() {
        String enc = null;
        try {
            enc = System.getProperty("file.encoding");
        } catch (SecurityException e) {
            enc = null;
        }
        return (enc == null) ? "ISO8859_1" : enc;
    }

    static Object newConverter(String kind, String encoding) {
        if (encoding == null) {
            throw new NullPointerException("charsetName");
        }
        String canon = canonicalName(encoding);
        if (canon == null) {
            return null;
        }
        boolean toChars = kind.equals("ByteToChar");
        // The converters of this package are made directly: no reflection
        // is needed while the VM starts.
        if (canon.equals("ISO8859_1")) {
            return toChars ? (Object) new ByteToCharISO8859_1() : new CharToByteISO8859_1();
        } else if (canon.equals("UTF8")) {
            return toChars ? (Object) new ByteToCharUTF8() : new CharToByteUTF8();
        } else if (canon.equals("ASCII")) {
            return toChars ? (Object) new ByteToCharASCII() : new CharToByteASCII();
        } else if (canon.equals("Cp1252")) {
            return toChars ? (Object) new ByteToCharCp1252() : new CharToByteCp1252();
        } else if (canon.equals("Unicode")) {
            return toChars ? (Object) new ByteToCharUnicode() : new CharToByteUnicode();
        } else if (canon.equals("UnicodeBig")) {
            return toChars ? (Object) new ByteToCharUnicodeBig() : new CharToByteUnicodeBig();
        } else if (canon.equals("UnicodeLittle")) {
            return toChars ? (Object) new ByteToCharUnicodeLittle() : new CharToByteUnicodeLittle();
        } else if (canon.equals("UnicodeBigUnmarked")) {
            return toChars ? (Object) new ByteToCharUnicodeBigUnmarked()
                           : new CharToByteUnicodeBigUnmarked();
        } else if (canon.equals("UnicodeLittleUnmarked")) {
            return toChars ? (Object) new ByteToCharUnicodeLittleUnmarked()
                           : new CharToByteUnicodeLittleUnmarked();
        } else if (canon.equals("EUC_JP_LINUX")) {
            return toChars ? (Object) new ByteToCharEUC_JP_LINUX() : new CharToByteEUC_JP_LINUX();
        }
        return null;
    }
}
