package java.lang;

/*
 * Unicode properties of the characters from U+0100 on. The tables are
 * read-only arrays of the built-in image; setArrays stores them into the
 * fields below.
 *
 * The property word of character ch is A[Y[X[ch >> 5] + (ch & 0x1F)]]:
 * X gives the start in Y of the 32 entries of ch's block (blocks may
 * overlap) and Y the index of the property word in A.
 *
 * Property word (also used by CharacterDataLatin1.A):
 *   bits 0-4    general category (the values of Character.getType)
 *   bits 5-9    directionality + 1 (0: undefined)
 *   bit 10      mirrored
 *   bits 11-12  numeric kind: 0 none; 1 value = v; 2 value = v * 100;
 *               3 a numeric value that is not a non-negative integer
 *   bits 13-20  v
 *   bits 21-22  case kind: 0 none; 1 lower case mapping = ch + delta;
 *               2 upper case mapping = ch + delta; 3 title case letter
 *               (upper case ch - 1, lower case ch + 1)
 *   bits 23-31  delta, signed; -256 means the mapping is found in charMap
 *
 * charMap[i] is { {ch}, {simple mapping}, {upper case expansion} }: the
 * entries for mappings whose delta does not fit, and the characters whose
 * upper case form in a String has more than one character (the second
 * element then holds ch's simple upper case mapping, or ch itself).
 */
final class CharacterData {
    static char[] X;
    static char[] Y;
    static int[] A;
    static char[][][] charMap;

    static {
        setArrays();
    }

    private CharacterData() {
    }

    private static native void setArrays();

    static int getProperties(char ch) {
        return A[Y[X[ch >> 5] + (ch & 0x1F)]];
    }

    static char[] findMap(char ch) {
        char[][][] m = charMap;
        for (int i = 0; i < m.length; i++) {
            char[][] e = m[i];
            if (e != null && e.length > 0 && e[0].length > 0 && e[0][0] == ch) {
                return (e.length > 1) ? e[1] : null;
            }
        }
        return null;
    }

    static char[] findUpperExpansion(char ch) {
        char[][][] m = charMap;
        for (int i = 0; i < m.length; i++) {
            char[][] e = m[i];
            if (e != null && e.length > 2 && e[0].length > 0 && e[0][0] == ch) {
                return e[2];
            }
        }
        return null;
    }
}
