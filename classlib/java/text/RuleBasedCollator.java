package java.text;

import java.util.Vector;

/**
 * A collator from tailoring rules: "&x" resets to x, then "<" (primary),
 * ";" (secondary), "," (tertiary) and "=" (identical) place each following
 * character after the one before.  Each character gets collation elements
 * of the form primary << 16 | secondary << 8 | tertiary; characters the rules
 * do not name sort after all named ones in code order.  Letters with
 * accents the rules do not name collate as their base letter with the
 * accent as a secondary difference.
 */
public class RuleBasedCollator extends Collator {
    private final String rules;
    private int[][] table;          // by char: elements, or null
    private int maxPrimary;
    // Contractions: strings of two or more characters the rules order as
    // one, longest first, with their elements.
    private String[] contractions = new String[0];
    private int[][] contractionElements = new int[0][];

    // accents in secondary order, and the Latin-1 letters that carry them
    private static final String ACCENTS = "\u0301\u0300\u0306\u0302\u030c\u030a\u0308\u030b\u0303\u0307\u0327\u0328\u0304\u0338";
    private static final String LATIN1 =
        "\u00c0A\u0300\u00c1A\u0301\u00c2A\u0302\u00c3A\u0303\u00c4A\u0308\u00c5A\u030a\u00c7C\u0327"
        + "\u00c8E\u0300\u00c9E\u0301\u00caE\u0302\u00cbE\u0308\u00ccI\u0300\u00cdI\u0301\u00ceI\u0302\u00cfI\u0308"
        + "\u00d1N\u0303\u00d2O\u0300\u00d3O\u0301\u00d4O\u0302\u00d5O\u0303\u00d6O\u0308\u00d8O\u0338"
        + "\u00d9U\u0300\u00daU\u0301\u00dbU\u0302\u00dcU\u0308\u00ddY\u0301"
        + "\u00e0a\u0300\u00e1a\u0301\u00e2a\u0302\u00e3a\u0303\u00e4a\u0308\u00e5a\u030a\u00e7c\u0327"
        + "\u00e8e\u0300\u00e9e\u0301\u00eae\u0302\u00ebe\u0308\u00eci\u0300\u00edi\u0301\u00eei\u0302\u00efi\u0308"
        + "\u00f1n\u0303\u00f2o\u0300\u00f3o\u0301\u00f4o\u0302\u00f5o\u0303\u00f6o\u0308\u00f8o\u0338"
        + "\u00f9u\u0300\u00fau\u0301\u00fbu\u0302\u00fcu\u0308\u00fdy\u0301\u00ffy\u0308";

    private static String defaultRules;

    /* The rules of the root and English collation. */
    static synchronized String defaultTable() {
        if (defaultRules == null) {
            StringBuffer r = new StringBuffer();
            // spaces, punctuation and symbols of ASCII and Latin-1 in code order
            for (char c = 0x20; c < 0xc0; c++) {
                if (c >= 0x7f && c < 0xa0) {
                    continue;
                }
                if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                        || c == 0xaa || c == 0xba) {
                    continue;
                }
                r.append('<').append('\'').append(c == '\'' ? "''" : String.valueOf(c)).append('\'');
            }
            r.append("\u00d7\u00f7".length() > 0 ? "<'\u00d7'<'\u00f7'" : "");
            for (char c = '0'; c <= '9'; c++) {
                r.append('<').append(c);
            }
            for (char c = 'a'; c <= 'z'; c++) {
                char u = (char) (c - 'a' + 'A');
                r.append('<').append(c).append(',').append(u);
                for (int k = 0; k < ACCENTS.length(); k++) {
                    char acc = ACCENTS.charAt(k);
                    for (int i = 0; i < LATIN1.length(); i += 3) {
                        if (LATIN1.charAt(i + 1) == c && LATIN1.charAt(i + 2) == acc) {
                            r.append(';').append(LATIN1.charAt(i));
                            for (int j = 0; j < LATIN1.length(); j += 3) {
                                if (LATIN1.charAt(j + 1) == u && LATIN1.charAt(j + 2) == acc) {
                                    r.append(',').append(LATIN1.charAt(j));
                                }
                            }
                        }
                    }
                }
                if (c == 'd') {
                    r.append(";\u00f0,\u00d0");
                }
                if (c == 'a') {
                    r.append(",\u00aa");
                }
                if (c == 'o') {
                    r.append(",\u00ba");
                }
                if (c == 't') {
                    r.append("<\u00fe,\u00de");
                }
            }
            defaultRules = r.toString();
        }
        return defaultRules;
    }

    public RuleBasedCollator(String rules) throws ParseException {
        this.rules = rules;
        build(rules);
    }

    private static int[][] defaultTableCache;
    private static int defaultMaxPrimary;
    private static String[] defaultContractions;
    private static int[][] defaultContractionElements;

    /* The built-in collation; its tables are shared, they never change once built. */
    RuleBasedCollator(String rules, boolean builtIn) {
        this.rules = rules;
        synchronized (RuleBasedCollator.class) {
            if (defaultTableCache == null) {
                try {
                    build(rules);
                } catch (ParseException e) {
                    throw new InternalError("bad built-in rules");
                }
                defaultTableCache = table;
                defaultMaxPrimary = maxPrimary;
                defaultContractions = contractions;
                defaultContractionElements = contractionElements;
            }
            table = defaultTableCache;
            maxPrimary = defaultMaxPrimary;
            contractions = defaultContractions;
            contractionElements = defaultContractionElements;
        }
    }

    private void build(String rules) throws ParseException {
        // the ordered list of (char, relation to the one before)
        Vector chars = new Vector();
        Vector rels = new Vector();
        int insert = 0;
        int n = rules.length();
        int i = 0;
        int relation = -1;
        boolean reset = false;
        while (i < n) {
            char c = rules.charAt(i);
            if (Character.isWhitespace(c)) {
                i++;
                continue;
            }
            if (c == '<' || c == ';' || c == ',' || c == '=') {
                relation = c == '<' ? PRIMARY : c == ';' ? SECONDARY : c == ',' ? TERTIARY : IDENTICAL;
                i++;
                continue;
            }
            if (c == '&') {
                reset = true;
                relation = -1;
                i++;
                continue;
            }
            // one text item, quoted or not
            StringBuffer item = new StringBuffer();
            while (i < n) {
                c = rules.charAt(i);
                if (c == '\'') {
                    int j = i + 1;
                    while (j < n && rules.charAt(j) != '\'') {
                        item.append(rules.charAt(j));
                        j++;
                    }
                    if (j >= n) {
                        throw new ParseException("missing quote in the rules", i);
                    }
                    if (j == i + 1) {
                        item.append('\'');
                    }
                    i = j + 1;
                    continue;
                }
                if (c == '<' || c == ';' || c == ',' || c == '=' || c == '&' || Character.isWhitespace(c)) {
                    break;
                }
                item.append(c);
                i++;
            }
            if (item.length() == 0) {
                throw new ParseException("missing character in the rules", i);
            }
            String key = item.toString();
            if (reset) {
                int at = chars.indexOf(key);
                if (at < 0) {
                    throw new ParseException("reset to a character the rules do not name", i);
                }
                insert = at + 1;
                // skip what already follows the reset point at a weaker level
                reset = false;
                continue;
            }
            if (relation < 0) {
                if (!chars.isEmpty()) {
                    throw new ParseException("missing relation in the rules", i);
                }
                relation = PRIMARY;
            }
            int old = chars.indexOf(key);
            if (old >= 0) {
                chars.removeElementAt(old);
                rels.removeElementAt(old);
                if (old < insert) {
                    insert--;
                }
            }
            chars.insertElementAt(key, insert);
            rels.insertElementAt(new Integer(relation), insert);
            insert++;
            relation = -1;
        }
        table = new int[0x10000][];
        Vector longer = new Vector();
        Vector longerElements = new Vector();
        int p = 0;
        int s = 0;
        int t = 0;
        for (int k = 0; k < chars.size(); k++) {
            int rel = ((Integer) rels.elementAt(k)).intValue();
            if (rel == PRIMARY) {
                p++;
                s = 0;
                t = 0;
            } else if (rel == SECONDARY) {
                s++;
                t = 0;
            } else if (rel == TERTIARY) {
                t++;
            }
            String item = (String) chars.elementAt(k);
            int[] e = new int[] { (p << 16) | ((s + 1) << 8) | (t + 1) };
            if (item.length() == 1) {
                table[item.charAt(0)] = e;
            } else {
                int at = 0;
                while (at < longer.size() && ((String) longer.elementAt(at)).length() >= item.length()) {
                    at++;
                }
                longer.insertElementAt(item, at);
                longerElements.insertElementAt(e, at);
            }
        }
        maxPrimary = p;
        contractions = new String[longer.size()];
        longer.copyInto(contractions);
        contractionElements = new int[longer.size()][];
        longerElements.copyInto(contractionElements);
    }

    /* How many characters from offset form one unit: a contraction's length, or 1. */
    int unitLength(String text, int offset) {
        for (int k = 0; k < contractions.length; k++) {
            if (text.startsWith(contractions[k], offset)) {
                return contractions[k].length();
            }
        }
        return 1;
    }

    /* How many characters before end form one unit. */
    int unitLengthBefore(String text, int end) {
        for (int k = 0; k < contractions.length; k++) {
            int start = end - contractions[k].length();
            if (start >= 0 && text.startsWith(contractions[k], start)) {
                return contractions[k].length();
            }
        }
        return 1;
    }

    /* The collation elements of the unit of len characters at offset. */
    int[] elements(String text, int offset, int len) {
        if (len > 1) {
            String unit = text.substring(offset, offset + len);
            for (int k = 0; k < contractions.length; k++) {
                if (contractions[k].equals(unit)) {
                    return contractionElements[k];
                }
            }
        }
        return elements(text.charAt(offset));
    }

    /* The collation elements of one character. */
    int[] elements(char c) {
        int[] e = table[c];
        if (e != null) {
            return e;
        }
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
            return new int[0];
        }
        // accented Latin-1 letters the rules do not name: the base letter plus a secondary step
        for (int i = 0; i < LATIN1.length(); i += 3) {
            if (LATIN1.charAt(i) == c) {
                int[] base = table[LATIN1.charAt(i + 1)];
                if (base != null && base.length > 0) {
                    int acc = ACCENTS.indexOf(LATIN1.charAt(i + 2)) + 2;
                    return new int[] { (base[0] & 0xffff0000) | (acc << 8) | (base[0] & 0xff) };
                }
            }
        }
        if (c == '\u00e6' || c == '\u00c6') {
            return pair(c == '\u00e6' ? 'a' : 'A', c == '\u00e6' ? 'e' : 'E');
        }
        if (c == '\u00df') {
            return pair('s', 's');
        }
        return new int[] { ((maxPrimary + 1 + c) << 16) | 0x0101 };
    }

    private int[] pair(char a, char b) {
        int[] x = table[a];
        int[] y = table[b];
        if (x == null || y == null) {
            return new int[] { ((maxPrimary + 1 + a) << 16) | 0x0101 };
        }
        return new int[] { x[0] | 0x100, y[0] | 0x100 };
    }

    public String getRules() {
        return rules;
    }

    public CollationElementIterator getCollationElementIterator(String source) {
        return new CollationElementIterator(source, this);
    }

    public CollationElementIterator getCollationElementIterator(CharacterIterator source) {
        StringBuffer sb = new StringBuffer();
        for (char c = source.first(); c != CharacterIterator.DONE; c = source.next()) {
            sb.append(c);
        }
        return new CollationElementIterator(sb.toString(), this);
    }

    public synchronized int compare(String source, String target) {
        if (source == null || target == null) {
            throw new NullPointerException();
        }
        return getCollationKey(source).compareTo(getCollationKey(target));
    }

    public synchronized CollationKey getCollationKey(String source) {
        if (source == null) {
            return null;
        }
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream(source.length() * 5 + 8);
        int strength = getStrength();
        for (int level = 0; level <= Math.min(strength, TERTIARY); level++) {
            if (level > 0) {
                out.write(0);
                if (level == 1) {
                    out.write(0);
                }
            }
            for (int i = 0; i < source.length();) {
                int len = unitLength(source, i);
                int[] e = elements(source, i, len);
                i += len;
                for (int k = 0; k < e.length; k++) {
                    int v = e[k];
                    if (level == 0) {
                        int pr = v >>> 16;
                        if (pr != 0) {
                            out.write(pr >>> 8);
                            out.write(pr & 0xff);
                        }
                    } else if (level == 1) {
                        if ((v >>> 16) != 0) {
                            out.write((v >> 8) & 0xff);
                        }
                    } else {
                        if ((v >>> 16) != 0) {
                            out.write(v & 0xff);
                        }
                    }
                }
            }
        }
        if (strength == IDENTICAL) {
            out.write(0);
            for (int i = 0; i < source.length(); i++) {
                char c = source.charAt(i);
                out.write((c >> 8) + 1);
                out.write(c & 0xff);
            }
        }
        return new CollationKey(source, out.toByteArray());
    }

    public Object clone() {
        return super.clone();
    }

    public boolean equals(Object obj) {
        return super.equals(obj) && rules.equals(((RuleBasedCollator) obj).rules);
    }

    public int hashCode() {
        return rules.hashCode();
    }
}
