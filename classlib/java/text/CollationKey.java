package java.text;

/** A string's collation, ready for fast comparison: its bytes compare as the strings collate. */
public final class CollationKey implements Comparable {
    private final String source;
    private final byte[] key;

    CollationKey(String source, byte[] key) {
        this.source = source;
        this.key = key;
    }

    public int compareTo(CollationKey target) {
        byte[] b = target.key;
        int n = Math.min(key.length, b.length);
        for (int i = 0; i < n; i++) {
            int x = key[i] & 0xff;
            int y = b[i] & 0xff;
            if (x != y) {
                return x < y ? -1 : 1;
            }
        }
        return key.length == b.length ? 0 : key.length < b.length ? -1 : 1;
    }

    public int compareTo(Object o) {
        return compareTo((CollationKey) o);
    }

    public boolean equals(Object target) {
        return target instanceof CollationKey && compareTo((CollationKey) target) == 0;
    }

    public int hashCode() {
        int h = 0;
        for (int i = 0; i < key.length; i++) {
            h = h * 31 + key[i];
        }
        return h;
    }

    public String getSourceString() {
        return source;
    }

    public byte[] toByteArray() {
        return (byte[]) key.clone();
    }
}
