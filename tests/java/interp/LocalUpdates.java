// An int local updated and read back at once: iinc and the int stores
// followed by a load of the same local (iload_<n> and iload n), by a load of
// another local, and by the loads whose opcodes come after iload_3
// (lload_0, fload_0, dload_0, aload_0) after an update of locals 4, 8, 12
// and 16; increments of both signs and the wide form, wrapping at the int
// limits; loops counting up and down, and a sieve whose inner loop steps by
// a stored sum.
public class LocalUpdates {
    static final int[] V = {Integer.MIN_VALUE, -129, -1, 0, 1, 127, Integer.MAX_VALUE};

    // iinc, then iload of the same local.
    static int incShort(int a) { a++; return a * 3; }
    static int incShort3(int p0, int p1, int p2, int a) { a -= 128; return a + p0; }
    static int incLong(int p0, int p1, int p2, int p3, int a) { a += 127; return a - p3; }
    static int incWide(int p0, int p1, int p2, int p3, int a) { a += 1000; return a ^ p0; }
    // iinc, then a load of another local (the updated one read later).
    static int incOther(int a, int b) { a += 5; return b - a; }
    static int incOtherLong(int p0, int p1, int p2, int p3, int a, int b) { a -= 3; return b * 2 + a; }
    // iinc of local 4, 8, 12 or 16, then a load whose opcode is iload_0 + that index.
    static long incThenLong(long w, int p2, int p3, int a) { a++; long r = w; return r + a; }
    static float incThenFloat(float f, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int a) {
        a--;
        float g = f;
        return g + (a & 0xffff);
    }
    static double incThenDouble(double d, long l2, long l4, long l6, long l8, long l10, int a) {
        a += 2;
        double e = d;
        return e * a;
    }
    static String incThenRef(String s, long l1, long l3, long l5, long l7, long l9, long l11, long l13, int p15, int a) {
        a += 9;
        String t = s;
        return t + a;
    }

    // An int store, then iload of the same local.
    static int storeShort(int a, int b) { b = a * 2; return b + 1; }
    static int storeLong(int p0, int p1, int p2, int p3, int a, int b) { b = a - 7; return b * b; }
    // An int store, then a load of another local.
    static int storeOther(int a, int b) { b = a + 1; return a - b; }
    // An int store to local 4, 8 or 16, then lload_0, fload_0 or aload_0.
    static long storeThenLong(long w, int p2, int p3, int a, int b) { a = b + 1; long r = w; return r - a; }
    static float storeThenFloat(float f, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int a, int b) {
        a = b << 1;
        float g = f;
        return g - (a & 0xffff);
    }
    static String storeThenRef(String s, long l1, long l3, long l5, long l7, long l9, long l11, long l13, int p15, int a,
                               int b) {
        a = b >>> 1;
        String t = s;
        return t + a;
    }

    // Loops: up by iinc, down by iinc, and by a stored sum.
    static long loops(int n) {
        long up = 0, down = 0, stepped = 0;
        for (int i = 0; i < n; i++) up += i;
        for (int i = n; i > 0; i -= 2) down += i;
        for (int i = 1; i <= n; i = i + i) stepped += i;
        return up * 1000003L + down * 1009L + stepped;
    }

    static String sieve(int limit) {
        boolean[] composite = new boolean[limit + 1];
        int count = 0;
        long sum = 0;
        for (int p = 2; p <= limit; p++) {
            if (!composite[p]) {
                count++;
                sum += p;
                for (int m = p + p; m <= limit; m += p) composite[m] = true;
            }
        }
        return count + " " + sum;
    }

    public static void main(String[] args) {
        for (int i = 0; i < V.length; i++) {
            int a = V[i];
            int b = V[(i + 3) % V.length];
            System.out.println(a + ": inc " + incShort(a) + " " + incShort3(b, 0, 0, a) + " " + incLong(0, 0, 0, b, a)
                               + " " + incWide(b, 0, 0, 0, a) + " " + incOther(a, b) + " " + incOtherLong(0, 0, 0, 0, a, b)
                               + " | " + incThenLong(b * 3L, 0, 0, a) + " " + incThenFloat(b & 0xfff, 0, 0, 0, 0, 0, 0, 0, a)
                               + " " + incThenDouble(b, 0, 0, 0, 0, 0, a)
                               + " " + incThenRef("s" + b, 0, 0, 0, 0, 0, 0, 0, 0, a));
            System.out.println(a + ": store " + storeShort(a, b) + " " + storeLong(0, 0, 0, 0, a, b) + " "
                               + storeOther(a, b) + " | " + storeThenLong(b * 5L, 0, 0, b, a) + " "
                               + storeThenFloat(b & 0xfff, 0, 0, 0, 0, 0, 0, 0, b, a) + " "
                               + storeThenRef("t" + b, 0, 0, 0, 0, 0, 0, 0, 0, b, a));
        }
        int[] sizes = {0, 1, 2, 7, 100, 1000};
        for (int i = 0; i < sizes.length; i++)
            System.out.println("loops " + sizes[i] + ": " + loops(sizes[i]));
        int[] limits = {1, 2, 3, 30, 1000, 100000};
        for (int i = 0; i < limits.length; i++)
            System.out.println("sieve " + limits[i] + ": " + sieve(limits[i]));
    }
}
