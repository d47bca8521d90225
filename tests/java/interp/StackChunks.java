// Calls, returns and exceptions at every offset from a stack-chunk
// boundary: recursion of varying frame sizes that repeatedly goes deep and
// comes back, throwing from the bottom and catching at different heights,
// with results and arguments of every width passed across each boundary.
public class StackChunks {
    static long checksum;

    static long small(int n, long acc) {
        if (n == 0)
            return acc;
        return small(n - 1, acc + n);
    }

    static double medium(int n, double d, long l, int i) {
        int a = n + 1, b = a * 2, c = b - 3;
        long x = l + a, y = x ^ b;
        if (n == 0)
            return d + l + i;
        return medium(n - 1, d * 1.0000001, y - x + c, i + (a ^ b)) + 1.0;
    }

    static int large(int n, int catchAt, int throwIt) {
        int v0 = n, v1 = n + 1, v2 = n + 2, v3 = n + 3, v4 = n + 4, v5 = n + 5, v6 = n + 6, v7 = n + 7;
        long w0 = v0 * 3L, w1 = v1 * 5L, w2 = v2 * 7L, w3 = v3 * 11L;
        double z0 = v4 * 0.5, z1 = v5 * 0.25;
        if (n == 0) {
            if (throwIt != 0)
                throw new IllegalStateException("bottom");
            return 1;
        }
        if (n == catchAt) {
            try {
                return large(n - 1, catchAt, throwIt) + v6;
            } catch (IllegalStateException e) {
                return -(v0 + v1 + v2 + v3 + v4 + v5 + v6 + v7) - (int) (w0 + w1 + w2 + w3) - (int) (z0 + z1);
            }
        }
        return large(n - 1, catchAt, throwIt) + v7 - v6;
    }

    // Returns a value through many frames, of the widest kind.
    static long returnsLong(int n) {
        return n == 0 ? Long.MIN_VALUE + 12345 : returnsLong(n - 1) + 1;
    }

    static Object returnsRef(int n, Object o) {
        return n == 0 ? o : returnsRef(n - 1, o);
    }

    public static void main(String[] args) {
        for (int depth = 1; depth <= 1200; depth += 37) {
            checksum += small(depth, depth);
            checksum += (long) medium(depth, 1.5, depth * 3L, depth);
            checksum += large(depth, depth / 2 + 1, 0);
            checksum += large(depth, depth / 2 + 1, 1);
            checksum += large(depth, depth, 1);
            checksum += returnsLong(depth);
            checksum += returnsRef(depth, "x") == "x" ? 1 : 0;
        }
        System.out.println("checksum " + checksum);
        // The same walk with uncaught-to-the-top exceptions at every depth.
        int caught = 0;
        for (int depth = 1; depth <= 1200; depth += 11) {
            try {
                large(depth, -1, 1);
            } catch (IllegalStateException e) {
                caught++;
            }
        }
        System.out.println("caught " + caught);
        System.out.println("small " + small(3000, 0) + " long " + returnsLong(2500));
    }
}
