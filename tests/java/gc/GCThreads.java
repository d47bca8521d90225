// Several threads allocate linked data at the same time while collections
// run (asked for by any of them or caused by allocation): every thread's
// frames are roots, and each thread's data, and the shared table the
// threads fill under a lock, come out intact.
public class GCThreads {
    static final int THREADS = 4;
    static final Object lock = new Object();
    static int[][] shared = new int[THREADS * 50][];
    static int filled;

    static final class Node {
        final Node next;
        final int value;
        final int[] payload;
        Node(Node next, int value) {
            this.next = next;
            this.value = value;
            payload = new int[] {value, value * 2};
        }
    }

    static final class Worker implements Runnable {
        final int id;
        int faults = -1;
        Worker(int id) {
            this.id = id;
        }
        public void run() {
            int bad = 0;
            for (int round = 0; round < 50; round++) {
                Node head = null;
                for (int i = 0; i < 300; i++)
                    head = new Node(head, id * 100000 + round * 1000 + i);
                if (round % 10 == id)
                    System.gc();
                int expect = 299;
                for (Node n = head; n != null; n = n.next, expect--) {
                    int v = id * 100000 + round * 1000 + expect;
                    if (n.value != v || n.payload[0] != v || n.payload[1] != 2 * v)
                        bad++;
                }
                if (expect != -1)
                    bad++;
                synchronized (lock) {
                    shared[filled++] = new int[] {id, round};
                }
            }
            faults = bad;
        }
    }

    public static void main(String[] args) throws InterruptedException {
        Worker[] workers = new Worker[THREADS];
        Thread[] threads = new Thread[THREADS];
        for (int i = 0; i < THREADS; i++) {
            workers[i] = new Worker(i);
            threads[i] = new Thread(workers[i]);
            threads[i].start();
        }
        for (int i = 0; i < THREADS; i++)
            threads[i].join();
        int total = 0;
        for (int i = 0; i < THREADS; i++)
            total += workers[i].faults;
        int[] perThread = new int[THREADS];
        for (int i = 0; i < filled; i++)
            perThread[shared[i][0]]++;
        System.out.println("faults: " + total);
        System.out.println("entries: " + filled);
        for (int i = 0; i < THREADS; i++)
            System.out.println("thread " + i + ": " + perThread[i]);
    }
}
