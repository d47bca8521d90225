// A sieve of Eratosthenes over a boolean array, counted and summed: array
// loads and stores, int compares and backward branches, nothing else.
public class Sieve {
    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 10;
        long start = System.currentTimeMillis();
        long sum = run(n);
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }

    static long run(int n) {
        long acc = 0;
        boolean[] composite = new boolean[100001];
        for (int i = 0; i < n; i++) {
            int limit = 100000 - (i & 7);
            for (int k = 0; k <= limit; k++) {
                composite[k] = false;
            }
            int count = 0;
            for (int p = 2; p <= limit; p++) {
                if (!composite[p]) {
                    count++;
                    acc += p;
                    for (int m = p + p; m <= limit; m += p) {
                        composite[m] = true;
                    }
                }
            }
            acc += count;
        }
        return acc;
    }
}
