package java.lang;

import java.io.Serializable;

public final class Character implements Serializable, Comparable {
    private static final long serialVersionUID = 3786198910865385080L;

    private final char value;

    public static final int MIN_RADIX = 2;
    public static final int MAX_RADIX = 36;
    public static final char MIN_VALUE = '\u0000';
    public static final char MAX_VALUE = '\uffff';
    public static final Class TYPE = Class.getPrimitiveClass("char");

    public static final byte UNASSIGNED = 0;
    public static final byte UPPERCASE_LETTER = 1;
    public static final byte LOWERCASE_LETTER = 2;
    public static final byte TITLECASE_LETTER = 3;
    public static final byte MODIFIER_LETTER = 4;
    public static final byte OTHER_LETTER = 5;
    public static final byte NON_SPACING_MARK = 6;
    public static final byte ENCLOSING_MARK = 7;
    public static final byte COMBINING_SPACING_MARK = 8;
    public static final byte DECIMAL_DIGIT_NUMBER = 9;
    public static final byte LETTER_NUMBER = 10;
    public static final byte OTHER_NUMBER = 11;
    public static final byte SPACE_SEPARATOR = 12;
    public static final byte LINE_SEPARATOR = 13;
    public static final byte PARAGRAPH_SEPARATOR = 14;
    public static final byte CONTROL = 15;
    public static final byte FORMAT = 16;
    public static final byte PRIVATE_USE = 18;
    public static final byte SURROGATE = 19;
    public static final byte DASH_PUNCTUATION = 20;
    public static final byte START_PUNCTUATION = 21;
    public static final byte END_PUNCTUATION = 22;
    public static final byte CONNECTOR_PUNCTUATION = 23;
    public static final byte OTHER_PUNCTUATION = 24;
    public static final byte MATH_SYMBOL = 25;
    public static final byte CURRENCY_SYMBOL = 26;
    public static final byte MODIFIER_SYMBOL = 27;
    public static final byte OTHER_SYMBOL = 28;
    public static final byte INITIAL_QUOTE_PUNCTUATION = 29;
    public static final byte FINAL_QUOTE_PUNCTUATION = 30;

    public static final byte DIRECTIONALITY_UNDEFINED = -1;
    public static final byte DIRECTIONALITY_LEFT_TO_RIGHT = 0;
    public static final byte DIRECTIONALITY_RIGHT_TO_LEFT = 1;
    public static final byte DIRECTIONALITY_RIGHT_TO_LEFT_ARABIC = 2;
    public static final byte DIRECTIONALITY_EUROPEAN_NUMBER = 3;
    public static final byte DIRECTIONALITY_EUROPEAN_NUMBER_SEPARATOR = 4;
    public static final byte DIRECTIONALITY_EUROPEAN_NUMBER_TERMINATOR = 5;
    public static final byte DIRECTIONALITY_ARABIC_NUMBER = 6;
    public static final byte DIRECTIONALITY_COMMON_NUMBER_SEPARATOR = 7;
    public static final byte DIRECTIONALITY_NONSPACING_MARK = 8;
    public static final byte DIRECTIONALITY_BOUNDARY_NEUTRAL = 9;
    public static final byte DIRECTIONALITY_PARAGRAPH_SEPARATOR = 10;
    public static final byte DIRECTIONALITY_SEGMENT_SEPARATOR = 11;
    public static final byte DIRECTIONALITY_WHITESPACE = 12;
    public static final byte DIRECTIONALITY_OTHER_NEUTRALS = 13;
    public static final byte DIRECTIONALITY_LEFT_TO_RIGHT_EMBEDDING = 14;
    public static final byte DIRECTIONALITY_LEFT_TO_RIGHT_OVERRIDE = 15;
    public static final byte DIRECTIONALITY_RIGHT_TO_LEFT_EMBEDDING = 16;
    public static final byte DIRECTIONALITY_RIGHT_TO_LEFT_OVERRIDE = 17;
    public static final byte DIRECTIONALITY_POP_DIRECTIONAL_FORMAT = 18;

    public Character(char value) {
        this.value = value;
    }

    public char charValue() {
        return value;
    }

    public int hashCode() {
        return value;
    }

    public boolean equals(Object obj) {
        return (obj instanceof Character) && value == ((Character) obj).value;
    }

    public String toString() {
        return String.valueOf(value);
    }

    public static String toString(char c) {
        return String.valueOf(c);
    }

    public int compareTo(Character anotherCharacter) {
        return value - anotherCharacter.value;
    }

    public int compareTo(Object o) {
        return compareTo((Character) o);
    }

    // ---- Property decoding (see CharacterData) ----

    private static int props(char ch) {
        if (ch < 256) {
            return CharacterDataLatin1.A[ch];
        }
        return CharacterData.getProperties(ch);
    }

    private static final int CASE_HAS_LOWER = 1;
    private static final int CASE_HAS_UPPER = 2;
    private static final int CASE_TITLE = 3;
    private static final int DELTA_ESCAPE = -256;

    private static int caseKind(int p) {
        return (p >> 21) & 3;
    }

    private static int delta(int p) {
        return p >> 23;
    }

    public static int getType(char ch) {
        return props(ch) & 0x1F;
    }

    public static boolean isLowerCase(char ch) {
        return getType(ch) == LOWERCASE_LETTER;
    }

    public static boolean isUpperCase(char ch) {
        return getType(ch) == UPPERCASE_LETTER;
    }

    public static boolean isTitleCase(char ch) {
        return getType(ch) == TITLECASE_LETTER;
    }

    public static boolean isDigit(char ch) {
        return getType(ch) == DECIMAL_DIGIT_NUMBER;
    }

    public static boolean isDefined(char ch) {
        return getType(ch) != UNASSIGNED;
    }

    public static boolean isLetter(char ch) {
        int t = getType(ch);
        return t >= UPPERCASE_LETTER && t <= OTHER_LETTER;
    }

    public static boolean isLetterOrDigit(char ch) {
        int t = getType(ch);
        return (t >= UPPERCASE_LETTER && t <= OTHER_LETTER) || t == DECIMAL_DIGIT_NUMBER;
    }

    /** @deprecated */
    public static boolean isJavaLetter(char ch) {
        return isJavaIdentifierStart(ch);
    }

    /** @deprecated */
    public static boolean isJavaLetterOrDigit(char ch) {
        return isJavaIdentifierPart(ch);
    }

    public static boolean isJavaIdentifierStart(char ch) {
        int t = getType(ch);
        return (t >= UPPERCASE_LETTER && t <= OTHER_LETTER) || t == LETTER_NUMBER
            || t == CURRENCY_SYMBOL || t == CONNECTOR_PUNCTUATION;
    }

    public static boolean isJavaIdentifierPart(char ch) {
        int t = getType(ch);
        return (t >= UPPERCASE_LETTER && t <= OTHER_LETTER) || t == LETTER_NUMBER
            || t == CURRENCY_SYMBOL || t == CONNECTOR_PUNCTUATION
            || t == DECIMAL_DIGIT_NUMBER || t == COMBINING_SPACING_MARK
            || t == NON_SPACING_MARK || isIdentifierIgnorable(ch);
    }

    public static boolean isUnicodeIdentifierStart(char ch) {
        int t = getType(ch);
        return (t >= UPPERCASE_LETTER && t <= OTHER_LETTER) || t == LETTER_NUMBER;
    }

    public static boolean isUnicodeIdentifierPart(char ch) {
        int t = getType(ch);
        return (t >= UPPERCASE_LETTER && t <= OTHER_LETTER) || t == LETTER_NUMBER
            || t == CONNECTOR_PUNCTUATION || t == DECIMAL_DIGIT_NUMBER
            || t == COMBINING_SPACING_MARK || t == NON_SPACING_MARK
            || isIdentifierIgnorable(ch);
    }

    public static boolean isIdentifierIgnorable(char ch) {
        return (ch <= 0x08) || (ch >= 0x0E && ch <= 0x1B) || (ch >= 0x7F && ch <= 0x9F)
            || getType(ch) == FORMAT;
    }

    public static char toLowerCase(char ch) {
        int p = props(ch);
        int k = caseKind(p);
        if (k == CASE_HAS_LOWER) {
            int d = delta(p);
            if (d == DELTA_ESCAPE) {
                char[] m = CharacterData.findMap(ch);
                return (m != null && m.length > 0) ? m[0] : ch;
            }
            return (char) (ch + d);
        }
        if (k == CASE_TITLE) {
            return (char) (ch + 1);
        }
        return ch;
    }

    public static char toUpperCase(char ch) {
        int p = props(ch);
        int k = caseKind(p);
        if (k == CASE_HAS_UPPER) {
            int d = delta(p);
            if (d == DELTA_ESCAPE) {
                char[] m = CharacterData.findMap(ch);
                return (m != null && m.length > 0) ? m[0] : ch;
            }
            return (char) (ch + d);
        }
        if (k == CASE_TITLE) {
            return (char) (ch - 1);
        }
        return ch;
    }

    public static char toTitleCase(char ch) {
        int k = caseKind(props(ch));
        if (k == CASE_TITLE) {
            return ch;
        }
        if (k == CASE_HAS_LOWER && ch < MAX_VALUE
                && caseKind(props((char) (ch + 1))) == CASE_TITLE) {
            return (char) (ch + 1);
        }
        if (k == CASE_HAS_UPPER && ch > MIN_VALUE
                && caseKind(props((char) (ch - 1))) == CASE_TITLE) {
            return (char) (ch - 1);
        }
        return toUpperCase(ch);
    }

    /* Upper case form inside a String: one character or an expansion. */
    static char[] toUpperCaseCharArray(char ch) {
        if (ch < 256) {
            return null;
        }
        return CharacterData.findUpperExpansion(ch);
    }

    private static int letterValue(char ch) {
        if (ch >= 'a' && ch <= 'z') {
            return ch - 'a' + 10;
        }
        if (ch >= 'A' && ch <= 'Z') {
            return ch - 'A' + 10;
        }
        if (ch >= '\uff41' && ch <= '\uff5a') {
            return ch - '\uff41' + 10;
        }
        if (ch >= '\uff21' && ch <= '\uff3a') {
            return ch - '\uff21' + 10;
        }
        return -1;
    }

    public static int digit(char ch, int radix) {
        if (radix < MIN_RADIX || radix > MAX_RADIX) {
            return -1;
        }
        int v;
        if (ch >= '0' && ch <= '9') {
            v = ch - '0';
        } else {
            v = letterValue(ch);
            if (v < 0) {
                int p = props(ch);
                if ((p & 0x1F) != DECIMAL_DIGIT_NUMBER || ((p >> 11) & 3) != 1) {
                    return -1;
                }
                v = (p >> 13) & 0xFF;
            }
        }
        return (v < radix) ? v : -1;
    }

    public static int getNumericValue(char ch) {
        int v = letterValue(ch);
        if (v >= 0) {
            return v;
        }
        int p = props(ch);
        switch ((p >> 11) & 3) {
        case 1:
            return (p >> 13) & 0xFF;
        case 2:
            return ((p >> 13) & 0xFF) * 100;
        case 3:
            return -2;
        default:
            return -1;
        }
    }

    /** @deprecated */
    public static boolean isSpace(char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r';
    }

    public static boolean isSpaceChar(char ch) {
        int t = getType(ch);
        return t == SPACE_SEPARATOR || t == LINE_SEPARATOR || t == PARAGRAPH_SEPARATOR;
    }

    public static boolean isWhitespace(char ch) {
        if ((ch >= 0x09 && ch <= 0x0D) || (ch >= 0x1C && ch <= 0x1F)) {
            return true;
        }
        if (ch == '\u00a0' || ch == '\u2007' || ch == '\u202f') {
            return false;
        }
        return isSpaceChar(ch);
    }

    public static boolean isISOControl(char ch) {
        return ch <= 0x1F || (ch >= 0x7F && ch <= 0x9F);
    }

    public static char forDigit(int digit, int radix) {
        if (digit >= radix || digit < 0 || radix < MIN_RADIX || radix > MAX_RADIX) {
            return '\0';
        }
        if (digit < 10) {
            return (char) ('0' + digit);
        }
        return (char) ('a' - 10 + digit);
    }

    public static byte getDirectionality(char ch) {
        return (byte) (((props(ch) >> 5) & 0x1F) - 1);
    }

    public static boolean isMirrored(char ch) {
        return (props(ch) & 0x400) != 0;
    }
}
