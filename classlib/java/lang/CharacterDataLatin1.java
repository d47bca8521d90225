package java.lang;

/*
 * Properties of U+0000 to U+00FF: A[ch] is the property word in the
 * encoding described in CharacterData. Filled by setArrays from the table
 * of the built-in image.
 */
final class CharacterDataLatin1 {
    static int[] A;

    static {
        setArrays();
    }

    private CharacterDataLatin1() {
    }

    private static native void setArrays();
}
