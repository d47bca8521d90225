//: options -Xmx16m
//: variants default
// More live old objects with an identity hash or a held lock than a young
// semispace can list during a full collection: full collections still
// compact, hashes survive the moves, and garbage made afterwards is
// collected instead of ending in OutOfMemoryError.
public class GCManyHashed {
    public static void main(String[] args) throws Exception {
        final int n = 200000;
        Object[] keep = new Object[n];
        int[] hashes = new int[n];
        for (int i = 0; i < n; i++) {
            keep[i] = (i % 3 == 0) ? (Object) new int[1] : new Object();
            hashes[i] = System.identityHashCode(keep[i]);
        }
        final Object locked = keep[7];
        synchronized (locked) {
            // Old-generation garbage: blocks that live long enough to be
            // promoted, then die; reclaiming them takes full collections.
            byte[][] window = new byte[512][];
            for (int j = 0; j < 20000; j++) {
                window[j % window.length] = new byte[4096];
                window[j % window.length][0] = (byte) j;
            }
            System.gc();
            System.out.println("holds lock: " + Thread.holdsLock(locked));
        }
        int changed = 0;
        for (int i = 0; i < n; i++) {
            if (System.identityHashCode(keep[i]) != hashes[i])
                changed++;
        }
        System.out.println("hashes changed: " + changed);
        System.out.println("objects kept: " + keep.length);
    }
}
