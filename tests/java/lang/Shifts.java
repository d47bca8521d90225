// Shift counts are masked to 5 bits for int and 6 bits for long: counts
// inside and outside 0..31 and 0..63 of int and long values at the limits;
// iinc of every increment width, wide included.
public class Shifts {
    static int[] shiftCounts = {0, 1, 31, 32, 33, 63, 64, 65, -1, -31, -32, -33, Integer.MIN_VALUE, Integer.MAX_VALUE};

    static void shifts() {
        int[] iv = {1, -1, 0x80000000, 0x7fffffff, 0x12345678, 0x80000001};
        long[] lv = {1L, -1L, 0x8000000000000000L, 0x7fffffffffffffffL, 0x123456789abcdef0L, 0x8000000000000001L};
        for (int i = 0; i < iv.length; i++)
            for (int k = 0; k < shiftCounts.length; k++) {
                int s = shiftCounts[k];
                System.out.println("int " + iv[i] + " s " + s + ": " + (iv[i] << s) + " " + (iv[i] >> s) + " " + (iv[i] >>> s));
            }
        for (int i = 0; i < lv.length; i++)
            for (int k = 0; k < shiftCounts.length; k++) {
                int s = shiftCounts[k];
                System.out.println("long " + lv[i] + " s " + s + ": " + (lv[i] << s) + " " + (lv[i] >> s) + " " + (lv[i] >>> s));
            }
    }

    static void iincs() {
        int a = 0;
        a += 127; System.out.print(a + " ");
        a += 128; System.out.print(a + " ");
        a -= 129; System.out.print(a + " ");
        a += 32767; System.out.print(a + " ");
        a -= 32768; System.out.print(a + " ");
        a += 1000; System.out.print(a + " ");
        int m = Integer.MAX_VALUE;
        m += 300; System.out.print(m + " ");
        m -= 300; System.out.print(m + " ");
        byte b = 127; b += 1; System.out.print(b + " ");
        char c = 65535; c += 2; System.out.print((int) c + " ");
        short s = -32768; s -= 1; System.out.println(s);
    }

    public static void main(String[] args) {
        shifts();
        iincs();
    }
}
