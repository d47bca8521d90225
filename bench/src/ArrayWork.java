// Array access: a sieve over a boolean array, a heap sort of pseudo-random
// ints, an int matrix product, System.arraycopy and byte, char and long
// array loads and stores.
public class ArrayWork {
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
        int seed = 42;
        int[] data = new int[2000];
        int[][] a = new int[24][24];
        int[][] b = new int[24][24];
        int[][] c = new int[24][24];
        byte[] bytes = new byte[4096];
        char[] chars = new char[4096];
        long[] longs = new long[256];
        for (int i = 0; i < n; i++) {
            acc += sieve(5000);

            for (int k = 0; k < data.length; k++) {
                seed = seed * 1103515245 + 12345;
                data[k] = seed >> 4;
            }
            heapSort(data);
            for (int k = 1; k < data.length; k++) {
                if (data[k - 1] > data[k]) {
                    acc -= 1000000;
                }
            }
            acc += data[0] ^ data[data.length / 2] ^ data[data.length - 1];

            for (int r = 0; r < 24; r++) {
                for (int s = 0; s < 24; s++) {
                    a[r][s] = r + s + i;
                    b[r][s] = r - s;
                }
            }
            multiply(a, b, c);
            acc += c[5][7] + c[23][23] + c[0][11];

            for (int k = 0; k < bytes.length; k++) {
                bytes[k] = (byte) (k * 7 + i);
                chars[k] = (char) (k ^ 0x5a5a);
            }
            System.arraycopy(bytes, 0, bytes, 1, bytes.length - 1);
            System.arraycopy(chars, 100, chars, 0, 2000);
            for (int k = 0; k < bytes.length; k += 3) {
                acc += bytes[k] + chars[k];
            }
            for (int k = 0; k < longs.length; k++) {
                longs[k] = longs[(k + 1) & 255] * 31 + k;
            }
            acc += longs[17] & 0xffffff;
        }
        return acc;
    }

    static int sieve(int limit) {
        boolean[] composite = new boolean[limit + 1];
        int count = 0;
        for (int p = 2; p <= limit; p++) {
            if (!composite[p]) {
                count++;
                for (int m = p * 2; m <= limit; m += p) {
                    composite[m] = true;
                }
            }
        }
        return count;
    }

    static void heapSort(int[] v) {
        int len = v.length;
        for (int i = len / 2 - 1; i >= 0; i--) {
            siftDown(v, i, len);
        }
        for (int end = len - 1; end > 0; end--) {
            int t = v[0];
            v[0] = v[end];
            v[end] = t;
            siftDown(v, 0, end);
        }
    }

    static void siftDown(int[] v, int i, int len) {
        int x = v[i];
        while (true) {
            int child = 2 * i + 1;
            if (child >= len) {
                break;
            }
            if (child + 1 < len && v[child + 1] > v[child]) {
                child++;
            }
            if (v[child] <= x) {
                break;
            }
            v[i] = v[child];
            i = child;
        }
        v[i] = x;
    }

    static void multiply(int[][] a, int[][] b, int[][] c) {
        int size = a.length;
        for (int i = 0; i < size; i++) {
            int[] ai = a[i];
            int[] ci = c[i];
            for (int j = 0; j < size; j++) {
                int s = 0;
                for (int k = 0; k < size; k++) {
                    s += ai[k] * b[k][j];
                }
                ci[j] = s;
            }
        }
    }
}
