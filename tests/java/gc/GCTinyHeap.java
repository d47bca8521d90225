//: own how much live data fits before OutOfMemoryError depends on qor's heap
//: options -Xms1m -Xmn1m -Xmx2m
// Under a tiny maximum heap, keeping ever more live data ends in
// OutOfMemoryError; the program catches it, lets the data go and carries on,
// its earlier data intact.
public class GCTinyHeap {
    public static void main(String[] args) {
        int[] marker = new int[100];
        for (int i = 0; i < marker.length; i++)
            marker[i] = i * 3;
        Object[] head = null;
        int chunks = 0;
        boolean caught = false;
        try {
            // At most 64 MB: far beyond the 2 MB heap.
            for (; chunks < 4096; chunks++) {
                Object[] cell = new Object[2];
                cell[0] = new byte[16000];
                cell[1] = head;
                head = cell;
            }
        } catch (OutOfMemoryError e) {
            caught = true;
        }
        boolean intact = true;
        for (Object[] c = head; c != null; c = (Object[]) c[1])
            if (((byte[]) c[0]).length != 16000)
                intact = false;
        head = null;
        System.out.println("OutOfMemoryError caught: " + caught);
        System.out.println("kept chunks intact: " + intact + ", fewer than the limit: " + (chunks < 4096));
        int sum = 0;
        for (int round = 0; round < 50; round++) {
            byte[] b = new byte[16000];
            b[round] = 1;
            sum += b.length;
        }
        for (int i = 0; i < marker.length; i++)
            if (marker[i] != i * 3)
                intact = false;
        System.out.println("after the error: " + sum + " " + intact);
    }
}
