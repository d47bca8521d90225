//: own qor's OutOfMemoryError names the array class, and when it comes depends on qor's heap
//: options -Xmx2m
// Filling the heap: OutOfMemoryError is raised (with the array class as its
// message) when no room is left, is caught, and once the memory is dropped
// the program allocates normally again; this repeats.
public class OutOfMemory {
    public static void main(String[] args) {
        for (int round = 0; round < 3; round++) {
            Object[] chain = null;
            int blocks = 0;
            try {
                while (true) {
                    Object[] next = new Object[64];
                    next[0] = chain;
                    next[1] = new long[1000];
                    chain = next;
                    blocks++;
                }
            } catch (OutOfMemoryError e) {
                // The heap is full to its last bytes here, so this error may
                // be the preallocated one without a message. Drop the newest
                // block and ask for more than the heap holds: that error has
                // room for its message, which names the array class.
                chain = (Object[]) chain[0];
                try {
                    long[] huge = new long[1 << 20];
                    System.out.println("round " + round + ": allocated " + huge.length);
                } catch (OutOfMemoryError e2) {
                    chain = null;
                    System.out.println("round " + round + ": " + e2.getClass().getName() + " after many blocks "
                        + (blocks > 50) + ", message names the array class "
                        + (e2.getMessage() != null && e2.getMessage().equals("[J")));
                }
                chain = null;
            }
            int[][] again = new int[100][100];
            again[99][99] = round;
            System.out.println("round " + round + " allocates again " + again[99][99]);
        }
        try {
            Object[][] grid = new Object[100000][100];
            System.out.println("grid allocated " + grid.length);
        } catch (OutOfMemoryError e) {
            System.out.println("grid: " + e.getClass().getName() + ", message " + e.getMessage());
        }
        System.out.println("end " + new long[100].length);
    }
}
