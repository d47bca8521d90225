package java.text;

import java.util.Locale;

/**
 * Boundaries in text: characters (a base character with its combining
 * marks, surrogate pairs kept whole), words (runs of letters and digits,
 * with apostrophes and points inside them; every other character apart),
 * line-break opportunities (after spaces and hyphens) and sentences (after
 * terminal punctuation and the spaces that follow it).
 */
public abstract class BreakIterator implements Cloneable {
    public static final int DONE = -1;

    protected BreakIterator() {
    }

    public Object clone() {
        try {
            return super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    public abstract int first();

    public abstract int last();

    public abstract int next(int n);

    public abstract int next();

    public abstract int previous();

    public abstract int following(int offset);

    public int preceding(int offset) {
        int pos = following(offset);
        while (pos >= offset && pos != DONE) {
            pos = previous();
        }
        return pos;
    }

    public boolean isBoundary(int offset) {
        if (offset == 0) {
            return true;
        }
        int b = following(offset - 1);
        if (b == DONE) {
            throw new IllegalArgumentException();
        }
        return b == offset;
    }

    public abstract int current();

    public abstract CharacterIterator getText();

    public void setText(String newText) {
        setText(new StringCharacterIterator(newText));
    }

    public abstract void setText(CharacterIterator newText);

    public static BreakIterator getWordInstance() {
        return getWordInstance(Locale.getDefault());
    }

    public static BreakIterator getWordInstance(Locale where) {
        return new Simple(Simple.WORD);
    }

    public static BreakIterator getLineInstance() {
        return getLineInstance(Locale.getDefault());
    }

    public static BreakIterator getLineInstance(Locale where) {
        return new Simple(Simple.LINE);
    }

    public static BreakIterator getCharacterInstance() {
        return getCharacterInstance(Locale.getDefault());
    }

    public static BreakIterator getCharacterInstance(Locale where) {
        return new Simple(Simple.CHARACTER);
    }

    public static BreakIterator getSentenceInstance() {
        return getSentenceInstance(Locale.getDefault());
    }

    public static BreakIterator getSentenceInstance(Locale where) {
        return new Simple(Simple.SENTENCE);
    }

    public static synchronized Locale[] getAvailableLocales() {
        return new Locale[] { Locale.ENGLISH, Locale.US, new Locale("", "", "") };
    }

    /* The boundaries are computed once per text into an ascending array. */
    static final class Simple extends BreakIterator {
        static final int CHARACTER = 0;
        static final int WORD = 1;
        static final int LINE = 2;
        static final int SENTENCE = 3;

        private final int kind;
        private CharacterIterator text = new StringCharacterIterator("");
        private int[] bounds = { 0 };
        private int index;

        Simple(int kind) {
            this.kind = kind;
        }

        public Object clone() {
            Simple s = (Simple) super.clone();
            s.text = (CharacterIterator) text.clone();
            return s;
        }

        public CharacterIterator getText() {
            return text;
        }

        public void setText(CharacterIterator newText) {
            text = newText;
            StringBuffer sb = new StringBuffer();
            for (char c = newText.first(); c != CharacterIterator.DONE; c = newText.next()) {
                sb.append(c);
            }
            newText.first();
            compute(sb.toString(), newText.getBeginIndex());
            index = 0;
        }

        private static boolean wordChar(char c) {
            return Character.isLetterOrDigit(c) || c == '_' || Character.getType(c) == Character.NON_SPACING_MARK;
        }

        private static boolean mark(char c) {
            int t = Character.getType(c);
            return t == Character.NON_SPACING_MARK || t == Character.ENCLOSING_MARK || t == Character.COMBINING_SPACING_MARK;
        }

        private void compute(String s, int base) {
            int n = s.length();
            int[] b = new int[n + 1];
            int count = 0;
            b[count++] = 0;
            int i = 0;
            while (i < n) {
                int j = i + 1;
                char c = s.charAt(i);
                switch (kind) {
                case CHARACTER:
                    if (c >= 0xd800 && c <= 0xdbff && j < n && s.charAt(j) >= 0xdc00 && s.charAt(j) <= 0xdfff) {
                        j++;
                    } else if (c == '\r' && j < n && s.charAt(j) == '\n') {
                        j++;
                    }
                    while (j < n && mark(s.charAt(j))) {
                        j++;
                    }
                    break;
                case WORD:
                    if (wordChar(c)) {
                        while (j < n) {
                            char d = s.charAt(j);
                            if (wordChar(d)) {
                                j++;
                            } else if (d == '%' && Character.isDigit(s.charAt(j - 1))) {
                                j++;
                            } else if (d == '-' && j + 1 < n && Character.isLetter(s.charAt(j - 1))
                                    && Character.isLetter(s.charAt(j + 1))) {
                                j += 2;
                            } else if ((d == '\'' || d == '.' || d == ',' || d == '\u2019') && j + 1 < n
                                    && wordChar(s.charAt(j + 1))
                                    && (d == '\'' || d == '\u2019' ? Character.isLetter(s.charAt(j - 1)) && Character.isLetter(s.charAt(j + 1))
                                        : Character.isDigit(s.charAt(j - 1)) && Character.isDigit(s.charAt(j + 1)))) {
                                j += 2;
                            } else {
                                break;
                            }
                        }
                    } else if (c == '\r' && j < n && s.charAt(j) == '\n') {
                        j++;
                    } else if (c == ' ') {
                        while (j < n && s.charAt(j) == ' ') {
                            j++;
                        }
                    }
                    break;
                case LINE:
                    // a break opportunity after the spaces that follow a word, or after a hyphen
                    while (j < n) {
                        char prev = s.charAt(j - 1);
                        char d = s.charAt(j);
                        if (prev == '\n' || prev == '\r' && d != '\n') {
                            break;
                        }
                        if ((prev == ' ' || prev == '\t') && d != ' ' && d != '\t') {
                            break;
                        }
                        if (prev == '-' && j >= 2 && Character.isLetterOrDigit(s.charAt(j - 2)) && Character.isLetterOrDigit(d)) {
                            break;
                        }
                        j++;
                    }
                    break;
                default: // SENTENCE
                    while (j < n) {
                        char prev = s.charAt(j - 1);
                        if (prev == '.' || prev == '?' || prev == '!') {
                            int k = j;
                            while (k < n && (s.charAt(k) == '"' || s.charAt(k) == '\'' || s.charAt(k) == ')')) {
                                k++;
                            }
                            int sp = k;
                            while (k < n && (s.charAt(k) == ' ' || s.charAt(k) == '\t')) {
                                k++;
                            }
                            if (k == n || (k > sp && (prev != '.' || !Character.isLowerCase(s.charAt(k))))) {
                                j = k;
                                break;
                            }
                            j = Math.max(k, j + 1);
                            continue;
                        }
                        if (prev == '\u2029') {
                            break;
                        }
                        j++;
                    }
                    break;
                }
                b[count++] = j;
                i = j;
            }
            bounds = new int[count];
            for (int k = 0; k < count; k++) {
                bounds[k] = b[k] + base;
            }
        }

        public int first() {
            index = 0;
            return bounds[0];
        }

        public int last() {
            index = bounds.length - 1;
            return bounds[index];
        }

        public int next(int n) {
            int r = current();
            while (n > 0 && r != DONE) {
                r = next();
                n--;
            }
            while (n < 0 && r != DONE) {
                r = previous();
                n++;
            }
            return r;
        }

        public int next() {
            if (index >= bounds.length - 1) {
                index = bounds.length - 1;
                return DONE;
            }
            return bounds[++index];
        }

        public int previous() {
            if (index <= 0) {
                return DONE;
            }
            return bounds[--index];
        }

        private void check(int offset) {
            if (offset < bounds[0] || offset > bounds[bounds.length - 1]) {
                throw new IllegalArgumentException("offset out of bounds");
            }
        }

        public int following(int offset) {
            check(offset);
            for (int k = 0; k < bounds.length; k++) {
                if (bounds[k] > offset) {
                    index = k;
                    return bounds[k];
                }
            }
            index = bounds.length - 1;
            return DONE;
        }

        public int preceding(int offset) {
            check(offset);
            for (int k = bounds.length - 1; k >= 0; k--) {
                if (bounds[k] < offset) {
                    index = k;
                    return bounds[k];
                }
            }
            index = 0;
            return DONE;
        }

        public boolean isBoundary(int offset) {
            check(offset);
            for (int k = 0; k < bounds.length; k++) {
                if (bounds[k] == offset) {
                    index = k;
                    return true;
                }
            }
            following(offset);
            return false;
        }

        public int current() {
            return bounds[index];
        }
    }
}
