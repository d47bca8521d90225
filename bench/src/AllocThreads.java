// Four threads allocating short-lived objects at once, so that the
// allocators meet each other on the heap's allocation lock all the time.
// The checksum is the sum of the four threads' own sums.
public class AllocThreads {
    static final class Node {
        int value;
        Node next;

        Node(int value, Node next) {
            this.value = value;
            this.next = next;
        }
    }

    static final class Worker extends Thread {
        final int n;
        final int id;
        long sum;

        Worker(int n, int id) {
            this.n = n;
            this.id = id;
        }

        public void run() {
            long acc = 0;
            for (int i = 0; i < n; i++) {
                for (int j = 0; j < 100; j++) {
                    Node list = null;
                    for (int k = 0; k < 10; k++) {
                        list = new Node(k + j + id, list);
                    }
                    for (Node p = list; p != null; p = p.next) {
                        acc += p.value;
                    }
                    int[] arr = new int[(j & 7) + 1];
                    arr[0] = j;
                    acc += arr.length + arr[0];
                }
            }
            sum = acc;
        }
    }

    public static void main(String[] args) throws InterruptedException {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        long start = System.currentTimeMillis();
        Worker[] w = new Worker[4];
        for (int t = 0; t < w.length; t++) {
            w[t] = new Worker(n, t);
            w[t].start();
        }
        long sum = 0;
        for (int t = 0; t < w.length; t++) {
            w[t].join();
            sum += w[t].sum;
        }
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }
}
