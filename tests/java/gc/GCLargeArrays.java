// Large arrays (over 50,000 bytes, allocated in the old generation) that
// straddle many cards: reference arrays filled bit by bit with young objects,
// primitive arrays with patterns, all checked across young and full collections.
public class GCLargeArrays {
    public static void main(String[] args) {
        Object[] big = new Object[20000];
        long[] longs = new long[9000];
        byte[] bytes = new byte[70001];
        for (int i = 0; i < longs.length; i++)
            longs[i] = (long) i * 0x100000001L;
        for (int i = 0; i < bytes.length; i++)
            bytes[i] = (byte) (i * 7);
        int faults = 0;
        for (int round = 0; round < 20; round++) {
            for (int i = round; i < big.length; i += 20)
                big[i] = new Integer(i);
            for (int i = 0; i < 500; i++) {
                int[] junk = new int[40];
                junk[0] = i;
            }
            if (round % 5 == 4)
                System.gc();
        }
        for (int i = 0; i < big.length; i++) {
            if (!(big[i] instanceof Integer) || ((Integer) big[i]).intValue() != i)
                faults++;
        }
        // Replace every other element with a string and drop the rest.
        for (int i = 0; i < big.length; i++)
            big[i] = (i % 2 == 0) ? (Object) ("s" + i) : null;
        for (int i = 0; i < 3; i++) {
            Object[] churn = new Object[3000];
            for (int j = 0; j < churn.length; j++)
                churn[j] = new char[10];
        }
        System.gc();
        int strings = 0;
        for (int i = 0; i < big.length; i++) {
            if (i % 2 == 0) {
                if (!("s" + i).equals(big[i]))
                    faults++;
                strings++;
            } else if (big[i] != null) {
                faults++;
            }
        }
        for (int i = 0; i < longs.length; i++)
            if (longs[i] != (long) i * 0x100000001L)
                faults++;
        for (int i = 0; i < bytes.length; i++)
            if (bytes[i] != (byte) (i * 7))
                faults++;
        Object[][] nested = new Object[40][];
        for (int i = 0; i < nested.length; i++) {
            nested[i] = new Object[2000];
            nested[i][1999] = nested;
            nested[i][0] = new int[] {i};
        }
        System.gc();
        for (int i = 0; i < nested.length; i++)
            if (nested[i][1999] != nested || ((int[]) nested[i][0])[0] != i)
                faults++;
        System.out.println("strings: " + strings);
        System.out.println("faults: " + faults);
    }
}
