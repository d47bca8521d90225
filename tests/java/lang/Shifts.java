// Shift counts are masked to 5 bits for int and 6 bits for long; casts
// between integer types truncate and sign-extend.
public class Shifts {
    public static void main(String[] args) {
        int[] counts = { 0, 1, 31, 32, 33, -1, 63, 64 };
        int x = 0x80000001;
        long y = 0x8000000000000001L;
        for (int i = 0; i < counts.length; i++) {
            int c = counts[i];
            System.out.println(c + ": " + (x << c) + " " + (x >> c) + " " + (x >>> c) + " "
                + (y << c) + " " + (y >> c) + " " + (y >>> c));
        }
        int[] casts = { 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x12345678, -1 };
        for (int i = 0; i < casts.length; i++) {
            int c = casts[i];
            System.out.println(c + " -> byte " + (byte) c + " short " + (short) c + " char " + (int) (char) c
                + " long " + (long) c);
        }
    }
}
