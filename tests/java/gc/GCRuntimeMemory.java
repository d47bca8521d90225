//: own the heap figures are those of qor's heap layout
//: variants default
// The heap figures of java.lang.Runtime with the default heap options: the
// maximum is 5 MB, the total one young semispace (1 MB) plus the committed
// old generation (1 MB at start); free memory never exceeds the total and
// grows again when garbage is collected; Runtime.gc collects both
// generations, so data kept across it is intact.
public class GCRuntimeMemory {
    public static void main(String[] args) {
        Runtime rt = Runtime.getRuntime();
        System.out.println("max: " + rt.maxMemory());
        System.out.println("total at start: " + rt.totalMemory());
        long free0 = rt.freeMemory();
        System.out.println("free within total: " + (free0 > 0 && free0 <= rt.totalMemory()));
        int[][] kept = new int[64][];
        for (int i = 0; i < kept.length; i++) {
            kept[i] = new int[256];
            kept[i][255] = i;
        }
        for (int i = 0; i < 2000; i++) {
            int[] garbage = new int[100];
            garbage[0] = i;
        }
        long before = rt.freeMemory();
        rt.gc();
        long after = rt.freeMemory();
        System.out.println("gc freed memory: " + (after > before));
        System.out.println("free within total: " + (after <= rt.totalMemory()));
        boolean intact = true;
        for (int i = 0; i < kept.length; i++)
            if (kept[i][255] != i)
                intact = false;
        System.out.println("kept data intact: " + intact);
        System.out.println("total within max: " + (rt.totalMemory() <= rt.maxMemory()));
    }
}
