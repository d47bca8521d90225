// Object allocation: short-lived linked nodes and small arrays, plus a table
// of longer-lived objects that are replaced now and then, so that the
// collector sees both garbage and survivors.
public class Allocation {
    static final class Node {
        int value;
        Node next;

        Node(int value, Node next) {
            this.value = value;
            this.next = next;
        }
    }

    static final class Pair {
        Object first;
        long second;

        Pair(Object first, long second) {
            this.first = first;
            this.second = second;
        }
    }

    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        long start = System.currentTimeMillis();
        long sum = run(n);
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }

    static long run(int n) {
        Pair[] keep = new Pair[512];
        int seed = 12345;
        long acc = 0;
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < 100; j++) {
                Node list = null;
                for (int k = 0; k < 20; k++) {
                    list = new Node(k + j, list);
                }
                for (Node p = list; p != null; p = p.next) {
                    acc += p.value;
                }
                int[] arr = new int[(j & 15) + 1];
                arr[arr.length - 1] = j;
                acc += arr.length + arr[arr.length - 1];
                seed = seed * 1103515245 + 12345;
                int slot = (seed >>> 8) & 511;
                Pair old = keep[slot];
                if (old != null) {
                    acc += old.second;
                }
                keep[slot] = new Pair((j & 1) == 0 ? (Object) list : (Object) new long[4], (long) i * j);
            }
        }
        for (int s = 0; s < keep.length; s++) {
            if (keep[s] != null) {
                acc += keep[s].first instanceof Node ? 1 : 2;
            }
        }
        return acc;
    }
}
