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

    public static class Subset {
        private String name;

        protected Subset(String name) {
            if (name == null) {
                throw new NullPointerException("name");
            }
            this.name = name;
        }

        public final boolean equals(Object obj) {
            return this == obj;
        }

        public final int hashCode() {
            return super.hashCode();
        }

        public final String toString() {
            return name;
        }
    }

    /* The character blocks of the Basic Multilingual Plane. */
    public static final class UnicodeBlock extends Subset {
        private UnicodeBlock(String name) {
            super(name);
        }

        public static final UnicodeBlock BASIC_LATIN = new UnicodeBlock("BASIC_LATIN");

        public static final UnicodeBlock LATIN_1_SUPPLEMENT = new UnicodeBlock("LATIN_1_SUPPLEMENT");

        public static final UnicodeBlock LATIN_EXTENDED_A = new UnicodeBlock("LATIN_EXTENDED_A");

        public static final UnicodeBlock LATIN_EXTENDED_B = new UnicodeBlock("LATIN_EXTENDED_B");

        public static final UnicodeBlock IPA_EXTENSIONS = new UnicodeBlock("IPA_EXTENSIONS");

        public static final UnicodeBlock SPACING_MODIFIER_LETTERS = new UnicodeBlock("SPACING_MODIFIER_LETTERS");

        public static final UnicodeBlock COMBINING_DIACRITICAL_MARKS = new UnicodeBlock("COMBINING_DIACRITICAL_MARKS");

        public static final UnicodeBlock GREEK = new UnicodeBlock("GREEK");

        public static final UnicodeBlock CYRILLIC = new UnicodeBlock("CYRILLIC");

        public static final UnicodeBlock ARMENIAN = new UnicodeBlock("ARMENIAN");

        public static final UnicodeBlock HEBREW = new UnicodeBlock("HEBREW");

        public static final UnicodeBlock ARABIC = new UnicodeBlock("ARABIC");

        public static final UnicodeBlock SYRIAC = new UnicodeBlock("SYRIAC");

        public static final UnicodeBlock THAANA = new UnicodeBlock("THAANA");

        public static final UnicodeBlock DEVANAGARI = new UnicodeBlock("DEVANAGARI");

        public static final UnicodeBlock BENGALI = new UnicodeBlock("BENGALI");

        public static final UnicodeBlock GURMUKHI = new UnicodeBlock("GURMUKHI");

        public static final UnicodeBlock GUJARATI = new UnicodeBlock("GUJARATI");

        public static final UnicodeBlock ORIYA = new UnicodeBlock("ORIYA");

        public static final UnicodeBlock TAMIL = new UnicodeBlock("TAMIL");

        public static final UnicodeBlock TELUGU = new UnicodeBlock("TELUGU");

        public static final UnicodeBlock KANNADA = new UnicodeBlock("KANNADA");

        public static final UnicodeBlock MALAYALAM = new UnicodeBlock("MALAYALAM");

        public static final UnicodeBlock SINHALA = new UnicodeBlock("SINHALA");

        public static final UnicodeBlock THAI = new UnicodeBlock("THAI");

        public static final UnicodeBlock LAO = new UnicodeBlock("LAO");

        public static final UnicodeBlock TIBETAN = new UnicodeBlock("TIBETAN");

        public static final UnicodeBlock MYANMAR = new UnicodeBlock("MYANMAR");

        public static final UnicodeBlock GEORGIAN = new UnicodeBlock("GEORGIAN");

        public static final UnicodeBlock HANGUL_JAMO = new UnicodeBlock("HANGUL_JAMO");

        public static final UnicodeBlock ETHIOPIC = new UnicodeBlock("ETHIOPIC");

        public static final UnicodeBlock CHEROKEE = new UnicodeBlock("CHEROKEE");

        public static final UnicodeBlock UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS = new UnicodeBlock("UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS");

        public static final UnicodeBlock OGHAM = new UnicodeBlock("OGHAM");

        public static final UnicodeBlock RUNIC = new UnicodeBlock("RUNIC");

        public static final UnicodeBlock KHMER = new UnicodeBlock("KHMER");

        public static final UnicodeBlock MONGOLIAN = new UnicodeBlock("MONGOLIAN");

        public static final UnicodeBlock LATIN_EXTENDED_ADDITIONAL = new UnicodeBlock("LATIN_EXTENDED_ADDITIONAL");

        public static final UnicodeBlock GREEK_EXTENDED = new UnicodeBlock("GREEK_EXTENDED");

        public static final UnicodeBlock GENERAL_PUNCTUATION = new UnicodeBlock("GENERAL_PUNCTUATION");

        public static final UnicodeBlock SUPERSCRIPTS_AND_SUBSCRIPTS = new UnicodeBlock("SUPERSCRIPTS_AND_SUBSCRIPTS");

        public static final UnicodeBlock CURRENCY_SYMBOLS = new UnicodeBlock("CURRENCY_SYMBOLS");

        public static final UnicodeBlock COMBINING_MARKS_FOR_SYMBOLS = new UnicodeBlock("COMBINING_MARKS_FOR_SYMBOLS");

        public static final UnicodeBlock LETTERLIKE_SYMBOLS = new UnicodeBlock("LETTERLIKE_SYMBOLS");

        public static final UnicodeBlock NUMBER_FORMS = new UnicodeBlock("NUMBER_FORMS");

        public static final UnicodeBlock ARROWS = new UnicodeBlock("ARROWS");

        public static final UnicodeBlock MATHEMATICAL_OPERATORS = new UnicodeBlock("MATHEMATICAL_OPERATORS");

        public static final UnicodeBlock MISCELLANEOUS_TECHNICAL = new UnicodeBlock("MISCELLANEOUS_TECHNICAL");

        public static final UnicodeBlock CONTROL_PICTURES = new UnicodeBlock("CONTROL_PICTURES");

        public static final UnicodeBlock OPTICAL_CHARACTER_RECOGNITION = new UnicodeBlock("OPTICAL_CHARACTER_RECOGNITION");

        public static final UnicodeBlock ENCLOSED_ALPHANUMERICS = new UnicodeBlock("ENCLOSED_ALPHANUMERICS");

        public static final UnicodeBlock BOX_DRAWING = new UnicodeBlock("BOX_DRAWING");

        public static final UnicodeBlock BLOCK_ELEMENTS = new UnicodeBlock("BLOCK_ELEMENTS");

        public static final UnicodeBlock GEOMETRIC_SHAPES = new UnicodeBlock("GEOMETRIC_SHAPES");

        public static final UnicodeBlock MISCELLANEOUS_SYMBOLS = new UnicodeBlock("MISCELLANEOUS_SYMBOLS");

        public static final UnicodeBlock DINGBATS = new UnicodeBlock("DINGBATS");

        public static final UnicodeBlock BRAILLE_PATTERNS = new UnicodeBlock("BRAILLE_PATTERNS");

        public static final UnicodeBlock CJK_RADICALS_SUPPLEMENT = new UnicodeBlock("CJK_RADICALS_SUPPLEMENT");

        public static final UnicodeBlock KANGXI_RADICALS = new UnicodeBlock("KANGXI_RADICALS");

        public static final UnicodeBlock IDEOGRAPHIC_DESCRIPTION_CHARACTERS = new UnicodeBlock("IDEOGRAPHIC_DESCRIPTION_CHARACTERS");

        public static final UnicodeBlock CJK_SYMBOLS_AND_PUNCTUATION = new UnicodeBlock("CJK_SYMBOLS_AND_PUNCTUATION");

        public static final UnicodeBlock HIRAGANA = new UnicodeBlock("HIRAGANA");

        public static final UnicodeBlock KATAKANA = new UnicodeBlock("KATAKANA");

        public static final UnicodeBlock BOPOMOFO = new UnicodeBlock("BOPOMOFO");

        public static final UnicodeBlock HANGUL_COMPATIBILITY_JAMO = new UnicodeBlock("HANGUL_COMPATIBILITY_JAMO");

        public static final UnicodeBlock KANBUN = new UnicodeBlock("KANBUN");

        public static final UnicodeBlock BOPOMOFO_EXTENDED = new UnicodeBlock("BOPOMOFO_EXTENDED");

        public static final UnicodeBlock ENCLOSED_CJK_LETTERS_AND_MONTHS = new UnicodeBlock("ENCLOSED_CJK_LETTERS_AND_MONTHS");

        public static final UnicodeBlock CJK_COMPATIBILITY = new UnicodeBlock("CJK_COMPATIBILITY");

        public static final UnicodeBlock CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A = new UnicodeBlock("CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A");

        public static final UnicodeBlock CJK_UNIFIED_IDEOGRAPHS = new UnicodeBlock("CJK_UNIFIED_IDEOGRAPHS");

        public static final UnicodeBlock YI_SYLLABLES = new UnicodeBlock("YI_SYLLABLES");

        public static final UnicodeBlock YI_RADICALS = new UnicodeBlock("YI_RADICALS");

        public static final UnicodeBlock HANGUL_SYLLABLES = new UnicodeBlock("HANGUL_SYLLABLES");

        public static final UnicodeBlock SURROGATES_AREA = new UnicodeBlock("SURROGATES_AREA");

        public static final UnicodeBlock PRIVATE_USE_AREA = new UnicodeBlock("PRIVATE_USE_AREA");

        public static final UnicodeBlock CJK_COMPATIBILITY_IDEOGRAPHS = new UnicodeBlock("CJK_COMPATIBILITY_IDEOGRAPHS");

        public static final UnicodeBlock ALPHABETIC_PRESENTATION_FORMS = new UnicodeBlock("ALPHABETIC_PRESENTATION_FORMS");

        public static final UnicodeBlock ARABIC_PRESENTATION_FORMS_A = new UnicodeBlock("ARABIC_PRESENTATION_FORMS_A");

        public static final UnicodeBlock COMBINING_HALF_MARKS = new UnicodeBlock("COMBINING_HALF_MARKS");

        public static final UnicodeBlock CJK_COMPATIBILITY_FORMS = new UnicodeBlock("CJK_COMPATIBILITY_FORMS");

        public static final UnicodeBlock SMALL_FORM_VARIANTS = new UnicodeBlock("SMALL_FORM_VARIANTS");

        public static final UnicodeBlock ARABIC_PRESENTATION_FORMS_B = new UnicodeBlock("ARABIC_PRESENTATION_FORMS_B");

        public static final UnicodeBlock SPECIALS = new UnicodeBlock("SPECIALS");

        public static final UnicodeBlock HALFWIDTH_AND_FULLWIDTH_FORMS = new UnicodeBlock("HALFWIDTH_AND_FULLWIDTH_FORMS");

        /* First and last character of each range, in order. */
        private static final char[] RANGES = {
            '\u0000', '\u007f',
            '\u0080', '\u00ff',
            '\u0100', '\u017f',
            '\u0180', '\u024f',
            '\u0250', '\u02af',
            '\u02b0', '\u02ff',
            '\u0300', '\u036f',
            '\u0370', '\u03ff',
            '\u0400', '\u04ff',
            '\u0530', '\u058f',
            '\u0590', '\u05ff',
            '\u0600', '\u06ff',
            '\u0700', '\u074f',
            '\u0780', '\u07bf',
            '\u0900', '\u097f',
            '\u0980', '\u09ff',
            '\u0a00', '\u0a7f',
            '\u0a80', '\u0aff',
            '\u0b00', '\u0b7f',
            '\u0b80', '\u0bff',
            '\u0c00', '\u0c7f',
            '\u0c80', '\u0cff',
            '\u0d00', '\u0d7f',
            '\u0d80', '\u0dff',
            '\u0e00', '\u0e7f',
            '\u0e80', '\u0eff',
            '\u0f00', '\u0fff',
            '\u1000', '\u109f',
            '\u10a0', '\u10ff',
            '\u1100', '\u11ff',
            '\u1200', '\u137f',
            '\u13a0', '\u13ff',
            '\u1400', '\u167f',
            '\u1680', '\u169f',
            '\u16a0', '\u16ff',
            '\u1780', '\u17ff',
            '\u1800', '\u18af',
            '\u1e00', '\u1eff',
            '\u1f00', '\u1fff',
            '\u2000', '\u206f',
            '\u2070', '\u209f',
            '\u20a0', '\u20cf',
            '\u20d0', '\u20ff',
            '\u2100', '\u214f',
            '\u2150', '\u218f',
            '\u2190', '\u21ff',
            '\u2200', '\u22ff',
            '\u2300', '\u23ff',
            '\u2400', '\u243f',
            '\u2440', '\u245f',
            '\u2460', '\u24ff',
            '\u2500', '\u257f',
            '\u2580', '\u259f',
            '\u25a0', '\u25ff',
            '\u2600', '\u26ff',
            '\u2700', '\u27bf',
            '\u2800', '\u28ff',
            '\u2e80', '\u2eff',
            '\u2f00', '\u2fdf',
            '\u2ff0', '\u2fff',
            '\u3000', '\u303f',
            '\u3040', '\u309f',
            '\u30a0', '\u30ff',
            '\u3100', '\u312f',
            '\u3130', '\u318f',
            '\u3190', '\u319f',
            '\u31a0', '\u31bf',
            '\u3200', '\u32ff',
            '\u3300', '\u33ff',
            '\u3400', '\u4db5',
            '\u4e00', '\u9fff',
            '\ua000', '\ua48f',
            '\ua490', '\ua4cf',
            '\uac00', '\ud7a3',
            '\ud800', '\udfff',
            '\ue000', '\uf8ff',
            '\uf900', '\ufaff',
            '\ufb00', '\ufb4f',
            '\ufb50', '\ufdff',
            '\ufe20', '\ufe2f',
            '\ufe30', '\ufe4f',
            '\ufe50', '\ufe6f',
            '\ufe70', '\ufefe',
            '\ufeff', '\ufeff',
            '\uff00', '\uffef',
            '\ufff0', '\ufffd'
        };

        private static final UnicodeBlock[] BLOCKS = {
            BASIC_LATIN,
            LATIN_1_SUPPLEMENT,
            LATIN_EXTENDED_A,
            LATIN_EXTENDED_B,
            IPA_EXTENSIONS,
            SPACING_MODIFIER_LETTERS,
            COMBINING_DIACRITICAL_MARKS,
            GREEK,
            CYRILLIC,
            ARMENIAN,
            HEBREW,
            ARABIC,
            SYRIAC,
            THAANA,
            DEVANAGARI,
            BENGALI,
            GURMUKHI,
            GUJARATI,
            ORIYA,
            TAMIL,
            TELUGU,
            KANNADA,
            MALAYALAM,
            SINHALA,
            THAI,
            LAO,
            TIBETAN,
            MYANMAR,
            GEORGIAN,
            HANGUL_JAMO,
            ETHIOPIC,
            CHEROKEE,
            UNIFIED_CANADIAN_ABORIGINAL_SYLLABICS,
            OGHAM,
            RUNIC,
            KHMER,
            MONGOLIAN,
            LATIN_EXTENDED_ADDITIONAL,
            GREEK_EXTENDED,
            GENERAL_PUNCTUATION,
            SUPERSCRIPTS_AND_SUBSCRIPTS,
            CURRENCY_SYMBOLS,
            COMBINING_MARKS_FOR_SYMBOLS,
            LETTERLIKE_SYMBOLS,
            NUMBER_FORMS,
            ARROWS,
            MATHEMATICAL_OPERATORS,
            MISCELLANEOUS_TECHNICAL,
            CONTROL_PICTURES,
            OPTICAL_CHARACTER_RECOGNITION,
            ENCLOSED_ALPHANUMERICS,
            BOX_DRAWING,
            BLOCK_ELEMENTS,
            GEOMETRIC_SHAPES,
            MISCELLANEOUS_SYMBOLS,
            DINGBATS,
            BRAILLE_PATTERNS,
            CJK_RADICALS_SUPPLEMENT,
            KANGXI_RADICALS,
            IDEOGRAPHIC_DESCRIPTION_CHARACTERS,
            CJK_SYMBOLS_AND_PUNCTUATION,
            HIRAGANA,
            KATAKANA,
            BOPOMOFO,
            HANGUL_COMPATIBILITY_JAMO,
            KANBUN,
            BOPOMOFO_EXTENDED,
            ENCLOSED_CJK_LETTERS_AND_MONTHS,
            CJK_COMPATIBILITY,
            CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A,
            CJK_UNIFIED_IDEOGRAPHS,
            YI_SYLLABLES,
            YI_RADICALS,
            HANGUL_SYLLABLES,
            SURROGATES_AREA,
            PRIVATE_USE_AREA,
            CJK_COMPATIBILITY_IDEOGRAPHS,
            ALPHABETIC_PRESENTATION_FORMS,
            ARABIC_PRESENTATION_FORMS_A,
            COMBINING_HALF_MARKS,
            CJK_COMPATIBILITY_FORMS,
            SMALL_FORM_VARIANTS,
            ARABIC_PRESENTATION_FORMS_B,
            SPECIALS,
            HALFWIDTH_AND_FULLWIDTH_FORMS,
            SPECIALS
        };

        /* The block of c, or null when c lies in no block. */
        public static UnicodeBlock of(char c) {
            int lo = 0;
            int hi = BLOCKS.length - 1;
            while (lo <= hi) {
                int mid = (lo + hi) >>> 1;
                if (c < RANGES[mid * 2]) {
                    hi = mid - 1;
                } else if (c > RANGES[mid * 2 + 1]) {
                    lo = mid + 1;
                } else {
                    return BLOCKS[mid];
                }
            }
            return null;
        }
    }
}
