//: options -Xmx64m
//: variants default
// A heap far above the default size: 40 MB of arrays stay live across
// collections and rounds of garbage, and every array keeps its contents.
public class GCLargeHeap {
    static final int MB = 1024 * 1024;

    public static void main(String[] args) {
        int[][] kept = new int[40][];
        for (int i = 0; i < kept.length; i++) {
            kept[i] = new int[MB / 4];
            for (int j = 0; j < kept[i].length; j += 1024) {
                kept[i][j] = i * 31 + j;
            }
        }
        long garbage = 0;
        for (int round = 0; round < 4; round++) {
            for (int k = 0; k < 32; k++) {
                byte[] g = new byte[256 * 1024];
                g[g.length - 1] = (byte) k;
                garbage += g.length;
            }
            System.gc();
        }
        int bad = 0;
        for (int i = 0; i < kept.length; i++) {
            for (int j = 0; j < kept[i].length; j++) {
                int want = j % 1024 == 0 ? i * 31 + j : 0;
                if (kept[i][j] != want) {
                    bad++;
                }
            }
        }
        System.out.println("live: " + kept.length + " MB, garbage: " + garbage / MB + " MB");
        System.out.println("words that changed: " + bad);
        System.out.println("max memory at least 40 MB: " + (Runtime.getRuntime().maxMemory() >= 40L * MB));
    }
}
