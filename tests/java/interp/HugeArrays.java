// Array sizes whose byte counts do not fit in 32 bits (or wrap around to a
// small number when computed in 32 bits): each must fail with
// OutOfMemoryError, never yield a usable array, and leave the program able
// to allocate normally afterwards.
public class HugeArrays {
    static Object keep;

    public static void main(String[] args) {
        int[] lengths = { 0x40000001, 0x60000000, 0x7fffffff, 0x7ffffff0 };
        String[] kinds = { "long", "double", "Object", "long[][]", "multi long" };
        for (int k = 0; k < kinds.length; k++) {
            for (int i = 0; i < lengths.length; i++) {
                int n = lengths[i];
                if (k >= 2 && i == 0)
                    continue;   // a reference array of this length may fit in a large heap
                try {
                    switch (k) {
                    case 0: keep = new long[n]; ((long[]) keep)[n - 1] = 1; break;
                    case 1: keep = new double[n]; ((double[]) keep)[n - 1] = 1; break;
                    case 2: keep = new Object[n]; ((Object[]) keep)[n - 1] = "x"; break;
                    case 3: keep = new long[n][]; ((long[][]) keep)[n - 1] = null; break;
                    default: keep = new long[2][n]; break;
                    }
                    System.out.println(kinds[k] + " " + Integer.toHexString(n) + " allocated");
                } catch (OutOfMemoryError e) {
                    System.out.println(kinds[k] + " " + Integer.toHexString(n) + ": " + e.getClass().getName());
                }
                keep = null;
            }
        }
        long sum = 0;
        for (int i = 0; i < 100; i++) {
            long[] a = new long[1000];
            a[999] = i;
            sum += a[999] + a.length;
        }
        System.out.println("afterwards " + sum);
    }
}
