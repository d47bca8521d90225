// Integer arithmetic in tight loops: int and long adds, multiplies,
// divisions, remainders, shifts and bit operations, local variables only.
public class IntLoops {
    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        long start = System.currentTimeMillis();
        long sum = run(n);
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }

    static long run(int n) {
        int a = 1;
        int b = 7;
        long acc = 0;
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < 10000; j++) {
                a = a * 1103515245 + 12345;
                b ^= a >>> 7;
                b += (a % 97) - (b / 13);
                acc += (a & 0xffff) + (b >> 3);
                acc ^= acc << 5;
                acc = acc / 3 + (acc >>> 60) + (long) j * i;
            }
            int c = i;
            while (c != 0) {
                c &= c - 1;
                a++;
            }
        }
        return acc + a + b;
    }
}
