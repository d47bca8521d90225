// An allocation that cannot succeed throws OutOfMemoryError; the program
// catches it and goes on allocating and using the heap normally.
public class GCHugeArray {
    public static void main(String[] args) {
        int[] before = new int[1000];
        for (int i = 0; i < before.length; i++)
            before[i] = i;
        int caught = 0;
        for (int attempt = 0; attempt < 3; attempt++) {
            try {
                long[] huge = new long[Integer.MAX_VALUE - 16];
                huge[1] = 2;
                System.out.println("allocated?");
            } catch (OutOfMemoryError e) {
                caught++;
            }
        }
        System.out.println("caught: " + caught);
        int sum = 0;
        for (int i = 0; i < before.length; i++)
            sum += before[i];
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < 100; i++)
            sb.append(i % 10);
        System.out.println("still working: " + sum + " " + sb.length());
    }
}
