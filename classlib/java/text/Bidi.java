package java.text;

/*
 * The Unicode bidirectional algorithm over one paragraph: explicit
 * embeddings and overrides, weak and neutral types resolved per level run,
 * implicit levels, and the reset of separators and trailing white space.
 * The characters' classes come from Character.getDirectionality.
 */
public final class Bidi {
    public static final int DIRECTION_LEFT_TO_RIGHT = 0;
    public static final int DIRECTION_RIGHT_TO_LEFT = 1;
    public static final int DIRECTION_DEFAULT_LEFT_TO_RIGHT = -2;
    public static final int DIRECTION_DEFAULT_RIGHT_TO_LEFT = -1;

    private static final int MAX_DEPTH = 61;

    private static final byte L = Character.DIRECTIONALITY_LEFT_TO_RIGHT;
    private static final byte R = Character.DIRECTIONALITY_RIGHT_TO_LEFT;
    private static final byte AL = Character.DIRECTIONALITY_RIGHT_TO_LEFT_ARABIC;
    private static final byte EN = Character.DIRECTIONALITY_EUROPEAN_NUMBER;
    private static final byte ES = Character.DIRECTIONALITY_EUROPEAN_NUMBER_SEPARATOR;
    private static final byte ET = Character.DIRECTIONALITY_EUROPEAN_NUMBER_TERMINATOR;
    private static final byte AN = Character.DIRECTIONALITY_ARABIC_NUMBER;
    private static final byte CS = Character.DIRECTIONALITY_COMMON_NUMBER_SEPARATOR;
    private static final byte NSM = Character.DIRECTIONALITY_NONSPACING_MARK;
    private static final byte BN = Character.DIRECTIONALITY_BOUNDARY_NEUTRAL;
    private static final byte B = Character.DIRECTIONALITY_PARAGRAPH_SEPARATOR;
    private static final byte S = Character.DIRECTIONALITY_SEGMENT_SEPARATOR;
    private static final byte WS = Character.DIRECTIONALITY_WHITESPACE;
    private static final byte ON = Character.DIRECTIONALITY_OTHER_NEUTRALS;
    private static final byte LRE = Character.DIRECTIONALITY_LEFT_TO_RIGHT_EMBEDDING;
    private static final byte LRO = Character.DIRECTIONALITY_LEFT_TO_RIGHT_OVERRIDE;
    private static final byte RLE = Character.DIRECTIONALITY_RIGHT_TO_LEFT_EMBEDDING;
    private static final byte RLO = Character.DIRECTIONALITY_RIGHT_TO_LEFT_OVERRIDE;
    private static final byte PDF = Character.DIRECTIONALITY_POP_DIRECTIONAL_FORMAT;

    private int baseLevel;
    private byte[] levels;       // of this paragraph or line, trailing white space reset
    private byte[] initialTypes; // for lines made from this one
    private byte[] paragraphLevels; // before the end-of-line reset
    private int[] runStarts;     // runs of one level; runStarts[runCount] is the length

    public Bidi(String paragraph, int flags) {
        if (paragraph == null) {
            throw new IllegalArgumentException("paragraph is null");
        }
        char[] text = paragraph.toCharArray();
        analyse(text, 0, null, 0, text.length, flags);
    }

    /*
     * The text's attributes of direction and embedding belong to the
     * font-attribute keys of a graphics library this profile does not
     * carry, so the text is read with the default direction.
     */
    public Bidi(AttributedCharacterIterator paragraph) {
        if (paragraph == null) {
            throw new IllegalArgumentException("paragraph is null");
        }
        StringBuffer b = new StringBuffer();
        for (char c = paragraph.first(); c != CharacterIterator.DONE; c = paragraph.next()) {
            b.append(c);
        }
        char[] text = b.toString().toCharArray();
        analyse(text, 0, null, 0, text.length, DIRECTION_DEFAULT_LEFT_TO_RIGHT);
    }

    public Bidi(char[] text, int textStart, byte[] embeddings, int embStart, int paragraphLength, int flags) {
        if (text == null) {
            throw new IllegalArgumentException("text is null");
        }
        if (paragraphLength < 0) {
            throw new IllegalArgumentException("bad length: " + paragraphLength);
        }
        if (textStart < 0 || paragraphLength > text.length - textStart) {
            throw new IllegalArgumentException("bad range: " + textStart + " length: " + paragraphLength
                                               + " for text of length: " + text.length);
        }
        if (embeddings != null && (embStart < 0 || paragraphLength > embeddings.length - embStart)) {
            throw new IllegalArgumentException("bad range: " + embStart + " length: " + paragraphLength
                                               + " for embeddings of length: " + embeddings.length);
        }
        analyse(text, textStart, embeddings, embStart, paragraphLength, flags);
    }

    private Bidi() {
    }

    // ---- The algorithm ----

    private static byte typeOf(char c) {
        byte t = Character.getDirectionality(c);
        return (t < 0 || t > PDF) ? L : t;
    }

    private void analyse(char[] text, int start, byte[] embeddings, int embStart, int n, int flags) {
        byte[] types = new byte[n];
        for (int i = 0; i < n; i++) {
            types[i] = typeOf(text[start + i]);
        }
        initialTypes = (byte[]) types.clone();
        baseLevel = paragraphLevel(types, flags);
        byte[] lv = new byte[n];
        explicitLevels(types, lv, embeddings, embStart);
        resolveRuns(types, lv);
        // Separators, and white space before them, go to the paragraph level.
        for (int i = 0; i < n; i++) {
            byte t = initialTypes[i];
            if (t == S || t == B) {
                lv[i] = (byte) baseLevel;
                for (int j = i - 1; j >= 0 && isWhiteOrRemoved(initialTypes[j]); j--) {
                    lv[j] = (byte) baseLevel;
                }
            }
        }
        paragraphLevels = lv;
        levels = (byte[]) lv.clone();
        resetTrailing(levels, initialTypes, 0, n, baseLevel);
        computeRuns();
    }

    private static boolean isWhiteOrRemoved(byte t) {
        return t == WS || t == BN || t == LRE || t == RLE || t == LRO || t == RLO || t == PDF;
    }

    private static void resetTrailing(byte[] lv, byte[] types, int from, int limit, int base) {
        for (int j = limit - 1; j >= from && isWhiteOrRemoved(types[j]); j--) {
            lv[j - from] = (byte) base;
        }
    }

    private static int paragraphLevel(byte[] types, int flags) {
        if (flags == DIRECTION_LEFT_TO_RIGHT) {
            return 0;
        }
        if (flags == DIRECTION_RIGHT_TO_LEFT) {
            return 1;
        }
        for (int i = 0; i < types.length; i++) {
            byte t = types[i];
            if (t == L) {
                return 0;
            }
            if (t == R || t == AL) {
                return 1;
            }
            if (t == B) {
                break;
            }
        }
        return (flags == DIRECTION_DEFAULT_RIGHT_TO_LEFT) ? 1 : 0;
    }

    /* Embedding levels from the explicit codes and the given embeddings; removed codes become BN. */
    private void explicitLevels(byte[] types, byte[] lv, byte[] embeddings, int embStart) {
        int n = types.length;
        byte[] stackLevel = new byte[MAX_DEPTH + 2];
        byte[] stackOverride = new byte[MAX_DEPTH + 2];
        int depth = 0;
        int level = baseLevel;
        byte override = ON;
        int overflow = 0;
        for (int i = 0; i < n; i++) {
            byte t = types[i];
            if (t == RLE || t == LRE || t == RLO || t == LRO) {
                int next = (t == RLE || t == RLO) ? ((level + 1) | 1) : ((level + 2) & ~1);
                if (next <= MAX_DEPTH && overflow == 0) {
                    stackLevel[depth] = (byte) level;
                    stackOverride[depth] = override;
                    depth++;
                    level = next;
                    override = (t == RLO) ? R : (t == LRO) ? L : ON;
                } else {
                    overflow++;
                }
                lv[i] = (byte) level;
                types[i] = BN;
            } else if (t == PDF) {
                if (overflow > 0) {
                    overflow--;
                } else if (depth > 0) {
                    depth--;
                    level = stackLevel[depth];
                    override = stackOverride[depth];
                }
                lv[i] = (byte) level;
                types[i] = BN;
            } else if (t == B) {
                depth = 0;
                overflow = 0;
                level = baseLevel;
                override = ON;
                lv[i] = (byte) baseLevel;
            } else {
                lv[i] = (byte) level;
                if (override != ON && t != BN) {
                    types[i] = override;
                }
            }
            if (embeddings != null) {
                int e = embeddings[embStart + i];
                if (e != 0) {
                    int v = (e < 0) ? -e : e;
                    if (v >= baseLevel && v <= MAX_DEPTH) {
                        lv[i] = (byte) v;
                        if (e < 0 && types[i] != BN) {
                            types[i] = ((v & 1) != 0) ? R : L;
                        }
                    }
                }
            }
        }
    }

    /* The weak, neutral and implicit rules over each level run of the characters that remain. */
    private void resolveRuns(byte[] types, byte[] lv) {
        int n = types.length;
        int[] idx = new int[n];
        int m = 0;
        for (int i = 0; i < n; i++) {
            if (types[i] != BN) {
                idx[m++] = i;
            }
        }
        int runStart = 0;
        while (runStart < m) {
            int level = lv[idx[runStart]];
            int runEnd = runStart + 1;
            while (runEnd < m && lv[idx[runEnd]] == level) {
                runEnd++;
            }
            int before = (runStart == 0) ? baseLevel : lv[idx[runStart - 1]];
            int after = (runEnd == m) ? baseLevel : lv[idx[runEnd]];
            byte sor = ((Math.max(before, level) & 1) != 0) ? R : L;
            byte eor = ((Math.max(after, level) & 1) != 0) ? R : L;
            int len = runEnd - runStart;
            byte[] t = new byte[len];
            for (int k = 0; k < len; k++) {
                t[k] = types[idx[runStart + k]];
            }
            resolveWeak(t, sor);
            resolveNeutral(t, sor, eor, level);
            for (int k = 0; k < len; k++) {
                int i = idx[runStart + k];
                byte x = t[k];
                if ((level & 1) == 0) {
                    if (x == R) {
                        lv[i] = (byte) (level + 1);
                    } else if (x == AN || x == EN) {
                        lv[i] = (byte) (level + 2);
                    }
                } else if (x == L || x == EN || x == AN) {
                    lv[i] = (byte) (level + 1);
                }
            }
            runStart = runEnd;
        }
        // A removed code takes the level of the character after it.
        int next = baseLevel;
        for (int i = n - 1; i >= 0; i--) {
            if (types[i] == BN) {
                lv[i] = (byte) next;
            } else {
                next = lv[i];
            }
        }
    }

    private static void resolveWeak(byte[] t, byte sor) {
        int len = t.length;
        byte prev = sor;
        for (int k = 0; k < len; k++) {
            if (t[k] == NSM) {
                t[k] = prev;
            }
            prev = t[k];
        }
        byte strong = sor;
        for (int k = 0; k < len; k++) {
            byte x = t[k];
            if (x == L || x == R || x == AL) {
                strong = x;
            } else if (x == EN && strong == AL) {
                t[k] = AN;
            }
        }
        for (int k = 0; k < len; k++) {
            if (t[k] == AL) {
                t[k] = R;
            }
        }
        for (int k = 1; k < len - 1; k++) {
            byte x = t[k];
            if (x == ES && t[k - 1] == EN && t[k + 1] == EN) {
                t[k] = EN;
            } else if (x == CS && t[k - 1] == EN && t[k + 1] == EN) {
                t[k] = EN;
            } else if (x == CS && t[k - 1] == AN && t[k + 1] == AN) {
                t[k] = AN;
            }
        }
        for (int k = 0; k < len; k++) {
            if (t[k] != ET) {
                continue;
            }
            int end = k;
            while (end < len && t[end] == ET) {
                end++;
            }
            boolean en = (k > 0 && t[k - 1] == EN) || (end < len && t[end] == EN);
            for (int j = k; j < end; j++) {
                t[j] = en ? EN : ET;
            }
            k = end - 1;
        }
        for (int k = 0; k < len; k++) {
            if (t[k] == ES || t[k] == ET || t[k] == CS) {
                t[k] = ON;
            }
        }
        strong = sor;
        for (int k = 0; k < len; k++) {
            byte x = t[k];
            if (x == L || x == R) {
                strong = x;
            } else if (x == EN && strong == L) {
                t[k] = L;
            }
        }
    }

    private static boolean isNeutral(byte x) {
        return x == B || x == S || x == WS || x == ON;
    }

    private static void resolveNeutral(byte[] t, byte sor, byte eor, int level) {
        int len = t.length;
        byte embedding = ((level & 1) != 0) ? R : L;
        for (int k = 0; k < len; k++) {
            if (!isNeutral(t[k])) {
                continue;
            }
            int end = k;
            while (end < len && isNeutral(t[end])) {
                end++;
            }
            byte left = (k == 0) ? sor : strongOf(t[k - 1]);
            byte right = (end == len) ? eor : strongOf(t[end]);
            byte v = (left == right) ? left : embedding;
            for (int j = k; j < end; j++) {
                t[j] = v;
            }
            k = end - 1;
        }
    }

    /* Numbers count as right-to-left next to neutrals. */
    private static byte strongOf(byte x) {
        return (x == L) ? L : R;
    }

    private void computeRuns() {
        int n = levels.length;
        int count = (n == 0) ? 0 : 1;
        for (int i = 1; i < n; i++) {
            if (levels[i] != levels[i - 1]) {
                count++;
            }
        }
        runStarts = new int[count + 1];
        int r = 0;
        for (int i = 1; i < n; i++) {
            if (levels[i] != levels[i - 1]) {
                runStarts[++r] = i;
            }
        }
        runStarts[count] = n;
    }

    // ---- Queries ----

    public Bidi createLineBidi(int lineStart, int lineLimit) {
        if (lineStart < 0 || lineLimit > levels.length || lineStart >= lineLimit) {
            throw new IllegalArgumentException("range " + lineStart + " to " + lineLimit
                                               + " is invalid for paragraph of length " + levels.length);
        }
        Bidi line = new Bidi();
        line.baseLevel = baseLevel;
        int n = lineLimit - lineStart;
        line.initialTypes = new byte[n];
        System.arraycopy(initialTypes, lineStart, line.initialTypes, 0, n);
        line.paragraphLevels = new byte[n];
        System.arraycopy(paragraphLevels, lineStart, line.paragraphLevels, 0, n);
        line.levels = (byte[]) line.paragraphLevels.clone();
        resetTrailing(line.levels, line.initialTypes, 0, n, baseLevel);
        line.computeRuns();
        return line;
    }

    private boolean allLevels(int parity) {
        for (int i = 0; i < levels.length; i++) {
            if ((levels[i] & 1) != parity) {
                return false;
            }
        }
        return true;
    }

    public boolean isMixed() {
        return !isLeftToRight() && !isRightToLeft();
    }

    public boolean isLeftToRight() {
        return (baseLevel & 1) == 0 && allLevels(0);
    }

    public boolean isRightToLeft() {
        return (baseLevel & 1) == 1 && allLevels(1);
    }

    public int getLength() {
        return levels.length;
    }

    public boolean baseIsLeftToRight() {
        return (baseLevel & 1) == 0;
    }

    public int getBaseLevel() {
        return baseLevel;
    }

    public int getLevelAt(int offset) {
        if (offset < 0 || offset >= levels.length) {
            return baseLevel;
        }
        return levels[offset];
    }

    public int getRunCount() {
        return runStarts.length - 1;
    }

    public int getRunLevel(int run) {
        if (levels.length == 0) {
            return baseLevel;
        }
        return levels[runStarts[run]];
    }

    public int getRunStart(int run) {
        return runStarts[run];
    }

    public int getRunLimit(int run) {
        return runStarts[run + 1];
    }

    /* Whether any character of the range is right-to-left or an Arabic number, or starts such an embedding. */
    public static boolean requiresBidi(char[] text, int start, int limit) {
        if (start < 0 || start > limit || limit > text.length) {
            throw new IllegalArgumentException("Value start " + start + " is out of range 0 to " + limit);
        }
        for (int i = start; i < limit; i++) {
            byte t = typeOf(text[i]);
            if (t == R || t == AL || t == AN || t == RLE || t == RLO) {
                return true;
            }
        }
        return false;
    }

    /*
     * Puts count objects in visual order by their levels: from the highest
     * level down to the lowest odd one, every run at that level or above is
     * reversed.
     */
    public static void reorderVisually(byte[] levels, int levelStart, Object[] objects, int objectStart,
                                       int count) {
        if (count < 0) {
            throw new IllegalArgumentException("count " + count + " must be >= 0");
        }
        if (levelStart < 0 || levelStart >= levels.length || levelStart + count > levels.length) {
            throw new IllegalArgumentException("levelStart " + levelStart + " and count " + count
                                               + " out of range [0, " + levels.length + "]");
        }
        if (objectStart < 0 || objectStart >= objects.length || objectStart + count > objects.length) {
            throw new IllegalArgumentException("objectStart " + objectStart + " and count " + count
                                               + " out of range [0, " + objects.length + "]");
        }
        int highest = 0;
        int lowestOdd = MAX_DEPTH + 2;
        for (int i = 0; i < count; i++) {
            int v = levels[levelStart + i];
            highest = Math.max(highest, v);
            if ((v & 1) != 0) {
                lowestOdd = Math.min(lowestOdd, v);
            }
        }
        for (int level = highest; level >= lowestOdd; level--) {
            int i = 0;
            while (i < count) {
                if (levels[levelStart + i] < level) {
                    i++;
                    continue;
                }
                int end = i;
                while (end < count && levels[levelStart + end] >= level) {
                    end++;
                }
                for (int a = objectStart + i, b = objectStart + end - 1; a < b; a++, b--) {
                    Object o = objects[a];
                    objects[a] = objects[b];
                    objects[b] = o;
                }
                i = end;
            }
        }
    }

    public String toString() {
        StringBuffer b = new StringBuffer(getClass().getName());
        b.append("[dir: ").append(isMixed() ? "mixed" : isLeftToRight() ? "LTR" : "RTL");
        b.append(" baselevel: ").append(baseLevel).append(" length: ").append(levels.length);
        b.append(" runs: [");
        for (int r = 0; r < getRunCount(); r++) {
            if (r > 0) {
                b.append(' ');
            }
            b.append(getRunLevel(r)).append(':').append(getRunStart(r)).append('-').append(getRunLimit(r));
        }
        return b.append("]]").toString();
    }
}
