package java.util;

public class BitSet implements Cloneable, java.io.Serializable {
    private static final long serialVersionUID = 7997698588986878753L;

    private static final int ADDRESS_BITS_PER_UNIT = 6;
    private static final int BITS_PER_UNIT = 1 << ADDRESS_BITS_PER_UNIT;
    private static final int BIT_INDEX_MASK = BITS_PER_UNIT - 1;

    private long[] bits;
    /* Number of words in use; the words from here on are zero. */
    private transient int unitsInUse = 0;

    public BitSet() {
        this(BITS_PER_UNIT);
    }

    public BitSet(int nbits) {
        if (nbits < 0) {
            throw new NegativeArraySizeException("nbits < 0: " + nbits);
        }
        bits = new long[unitIndex(nbits - 1) + 1];
    }

    private static int unitIndex(int bitIndex) {
        return bitIndex >> ADDRESS_BITS_PER_UNIT;
    }

    private static long bit(int bitIndex) {
        return 1L << (bitIndex & BIT_INDEX_MASK);
    }

    private void recalculateUnitsInUse() {
        int i;
        for (i = unitsInUse - 1; i >= 0; i--) {
            if (bits[i] != 0) {
                break;
            }
        }
        unitsInUse = i + 1;
    }

    private void ensureCapacity(int unitsRequired) {
        if (bits.length < unitsRequired) {
            int request = Math.max(2 * bits.length, unitsRequired);
            long[] newBits = new long[request];
            System.arraycopy(bits, 0, newBits, 0, unitsInUse);
            bits = newBits;
        }
    }

    private static void checkRange(int fromIndex, int toIndex) {
        if (fromIndex < 0) {
            throw new IndexOutOfBoundsException("fromIndex < 0: " + fromIndex);
        }
        if (toIndex < 0) {
            throw new IndexOutOfBoundsException("toIndex < 0: " + toIndex);
        }
        if (fromIndex > toIndex) {
            throw new IndexOutOfBoundsException("fromIndex: " + fromIndex
                    + " > toIndex: " + toIndex);
        }
    }

    public void flip(int bitIndex) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        int unitIndex = unitIndex(bitIndex);
        int unitsRequired = unitIndex + 1;
        if (unitsInUse < unitsRequired) {
            ensureCapacity(unitsRequired);
            bits[unitIndex] ^= bit(bitIndex);
            unitsInUse = unitsRequired;
        } else {
            bits[unitIndex] ^= bit(bitIndex);
            if (bits[unitsInUse - 1] == 0) {
                recalculateUnitsInUse();
            }
        }
    }

    public void flip(int fromIndex, int toIndex) {
        checkRange(fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            flip(i);
        }
    }

    public void set(int bitIndex) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        int unitIndex = unitIndex(bitIndex);
        int unitsRequired = unitIndex + 1;
        if (unitsInUse < unitsRequired) {
            ensureCapacity(unitsRequired);
            bits[unitIndex] |= bit(bitIndex);
            unitsInUse = unitsRequired;
        } else {
            bits[unitIndex] |= bit(bitIndex);
        }
    }

    public void set(int bitIndex, boolean value) {
        if (value) {
            set(bitIndex);
        } else {
            clear(bitIndex);
        }
    }

    public void set(int fromIndex, int toIndex) {
        checkRange(fromIndex, toIndex);
        for (int i = fromIndex; i < toIndex; i++) {
            set(i);
        }
    }

    public void set(int fromIndex, int toIndex, boolean value) {
        if (value) {
            set(fromIndex, toIndex);
        } else {
            clear(fromIndex, toIndex);
        }
    }

    public void clear(int bitIndex) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        int unitIndex = unitIndex(bitIndex);
        if (unitIndex >= unitsInUse) {
            return;
        }
        bits[unitIndex] &= ~bit(bitIndex);
        if (bits[unitsInUse - 1] == 0) {
            recalculateUnitsInUse();
        }
    }

    public void clear(int fromIndex, int toIndex) {
        checkRange(fromIndex, toIndex);
        int end = Math.min(toIndex, unitsInUse * BITS_PER_UNIT);
        for (int i = fromIndex; i < end; i++) {
            clear(i);
        }
    }

    public void clear() {
        while (unitsInUse > 0) {
            bits[--unitsInUse] = 0;
        }
    }

    public boolean get(int bitIndex) {
        if (bitIndex < 0) {
            throw new IndexOutOfBoundsException("bitIndex < 0: " + bitIndex);
        }
        int unitIndex = unitIndex(bitIndex);
        return (unitIndex < unitsInUse) && ((bits[unitIndex] & bit(bitIndex)) != 0);
    }

    public BitSet get(int fromIndex, int toIndex) {
        checkRange(fromIndex, toIndex);
        BitSet result = new BitSet(toIndex - fromIndex);
        int end = Math.min(toIndex, length());
        for (int i = fromIndex; i < end; i++) {
            if (get(i)) {
                result.set(i - fromIndex);
            }
        }
        return result;
    }

    public int nextSetBit(int fromIndex) {
        if (fromIndex < 0) {
            throw new IndexOutOfBoundsException("fromIndex < 0: " + fromIndex);
        }
        int u = unitIndex(fromIndex);
        if (u >= unitsInUse) {
            return -1;
        }
        long word = bits[u] & (-1L << (fromIndex & BIT_INDEX_MASK));
        while (true) {
            if (word != 0) {
                return (u * BITS_PER_UNIT) + trailingZeros(word);
            }
            if (++u >= unitsInUse) {
                return -1;
            }
            word = bits[u];
        }
    }

    public int nextClearBit(int fromIndex) {
        if (fromIndex < 0) {
            throw new IndexOutOfBoundsException("fromIndex < 0: " + fromIndex);
        }
        int u = unitIndex(fromIndex);
        if (u >= unitsInUse) {
            return fromIndex;
        }
        long word = ~bits[u] & (-1L << (fromIndex & BIT_INDEX_MASK));
        while (true) {
            if (word != 0) {
                return (u * BITS_PER_UNIT) + trailingZeros(word);
            }
            if (++u >= unitsInUse) {
                return unitsInUse * BITS_PER_UNIT;
            }
            word = ~bits[u];
        }
    }

    private static int trailingZeros(long w) {
        int n = 0;
        while ((w & 1L) == 0) {
            w >>>= 1;
            n++;
        }
        return n;
    }

    private static int bitCount(long w) {
        w = w - ((w >>> 1) & 0x5555555555555555L);
        w = (w & 0x3333333333333333L) + ((w >>> 2) & 0x3333333333333333L);
        w = (w + (w >>> 4)) & 0x0f0f0f0f0f0f0f0fL;
        return (int) ((w * 0x0101010101010101L) >>> 56);
    }

    public int length() {
        if (unitsInUse == 0) {
            return 0;
        }
        long highestUnit = bits[unitsInUse - 1];
        int highPart = 0;
        while (highestUnit != 0) {
            highestUnit >>>= 1;
            highPart++;
        }
        return (unitsInUse - 1) * BITS_PER_UNIT + highPart;
    }

    public boolean isEmpty() {
        return unitsInUse == 0;
    }

    public boolean intersects(BitSet set) {
        for (int i = Math.min(unitsInUse, set.unitsInUse) - 1; i >= 0; i--) {
            if ((bits[i] & set.bits[i]) != 0) {
                return true;
            }
        }
        return false;
    }

    public int cardinality() {
        int sum = 0;
        for (int i = 0; i < unitsInUse; i++) {
            sum += bitCount(bits[i]);
        }
        return sum;
    }

    public void and(BitSet set) {
        if (this == set) {
            return;
        }
        int newUnitsInUse = Math.min(unitsInUse, set.unitsInUse);
        int i;
        for (i = 0; i < newUnitsInUse; i++) {
            bits[i] &= set.bits[i];
        }
        for (; i < unitsInUse; i++) {
            bits[i] = 0;
        }
        unitsInUse = newUnitsInUse;
        recalculateUnitsInUse();
    }

    public void or(BitSet set) {
        if (this == set) {
            return;
        }
        ensureCapacity(set.unitsInUse);
        int unitsInCommon = Math.min(unitsInUse, set.unitsInUse);
        int i;
        for (i = 0; i < unitsInCommon; i++) {
            bits[i] |= set.bits[i];
        }
        for (; i < set.unitsInUse; i++) {
            bits[i] = set.bits[i];
        }
        if (unitsInUse < set.unitsInUse) {
            unitsInUse = set.unitsInUse;
        }
    }

    public void xor(BitSet set) {
        int unitsInCommon;
        if (unitsInUse >= set.unitsInUse) {
            unitsInCommon = set.unitsInUse;
        } else {
            unitsInCommon = unitsInUse;
            int newUnitsInUse = set.unitsInUse;
            ensureCapacity(newUnitsInUse);
            unitsInUse = newUnitsInUse;
        }
        int i;
        for (i = 0; i < unitsInCommon; i++) {
            bits[i] ^= set.bits[i];
        }
        for (; i < set.unitsInUse; i++) {
            bits[i] = set.bits[i];
        }
        recalculateUnitsInUse();
    }

    public void andNot(BitSet set) {
        int unitsInCommon = Math.min(unitsInUse, set.unitsInUse);
        for (int i = 0; i < unitsInCommon; i++) {
            bits[i] &= ~set.bits[i];
        }
        recalculateUnitsInUse();
    }

    public int hashCode() {
        long h = 1234;
        for (int i = bits.length; --i >= 0;) {
            h ^= bits[i] * (i + 1);
        }
        return (int) ((h >> 32) ^ h);
    }

    public int size() {
        return bits.length << ADDRESS_BITS_PER_UNIT;
    }

    public boolean equals(Object obj) {
        if (!(obj instanceof BitSet)) {
            return false;
        }
        if (this == obj) {
            return true;
        }
        BitSet set = (BitSet) obj;
        if (unitsInUse != set.unitsInUse) {
            return false;
        }
        for (int i = 0; i < unitsInUse; i++) {
            if (bits[i] != set.bits[i]) {
                return false;
            }
        }
        return true;
    }

    public Object clone() {
        BitSet result = null;
        try {
            result = (BitSet) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
        result.bits = new long[bits.length];
        System.arraycopy(bits, 0, result.bits, 0, unitsInUse);
        return result;
    }

    public String toString() {
        StringBuffer buffer = new StringBuffer(8 * unitsInUse + 2);
        String separator = "";
        buffer.append('{');
        for (int i = nextSetBit(0); i >= 0; i = nextSetBit(i + 1)) {
            buffer.append(separator);
            separator = ", ";
            buffer.append(i);
        }
        buffer.append('}');
        return buffer.toString();
    }
}
