// Runtime's memory figures are consistent with each other and with a
// collection: garbage made and dropped is reclaimed by gc().
public class RuntimeMemory {
    public static void main(String[] args) {
        Runtime rt = Runtime.getRuntime();
        long total = rt.totalMemory();
        long free = rt.freeMemory();
        System.out.println("free <= total: " + (free <= total) + ", free >= 0: " + (free >= 0));
        Object[] keep = new Object[100];
        for (int round = 0; round < 20; round++) {
            for (int i = 0; i < 100; i++) {
                keep[i] = new byte[1000];
            }
        }
        keep = null;
        rt.gc();
        System.gc();
        rt.runFinalization();
        long after = rt.freeMemory();
        System.out.println("after gc: free <= total: " + (after <= rt.totalMemory())
                           + ", free > 0: " + (after > 0));
        System.out.println("same Runtime: " + (rt == Runtime.getRuntime()));
    }
}
