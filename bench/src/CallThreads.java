// Four threads calling the same small methods at once, through a virtual
// and an interface call site with one receiver class each, with no
// allocation and no lock: what the threads share is the methods' records
// and the call sites. On a machine with four free cores it takes about as
// long as one thread alone. The checksum is the sum of the four threads'
// own sums.
public class CallThreads {
    interface Mixer {
        int mix(int x, int j);
    }

    static class Stepper implements Mixer {
        int step(int x, int j) {
            return (x ^ (x >>> 3)) + j;
        }

        public int mix(int x, int j) {
            return x * 31 + j;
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
            Stepper s = new Stepper();
            Mixer m = s;
            long acc = 0;
            for (int i = 0; i < n; i++) {
                int x = i + id;
                for (int j = 0; j < 100; j++) {
                    x = m.mix(s.step(x, j), j);
                }
                acc += x & 0xffff;
            }
            sum = acc;
        }
    }

    public static void main(String[] args) throws InterruptedException {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        long start = System.currentTimeMillis();
        Worker[] w = new Worker[4];
        for (int t = 0; t < w.length; t++) {
            w[t] = new Worker(n * 1000, t);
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
