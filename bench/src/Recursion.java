// Recursion: naive Fibonacci, the Takeuchi function and an eight-queens
// count: deep and wide call trees of small frames.
public class Recursion {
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
        for (int i = 0; i < n; i++) {
            acc += fib(20 + (i & 1));
            acc += tak(12, 8, 4 + (i & 1));
            acc += queens(0, 0, 0, 0, 8);
        }
        return acc;
    }

    static int fib(int k) {
        return k < 2 ? k : fib(k - 1) + fib(k - 2);
    }

    static int tak(int x, int y, int z) {
        if (y >= x) {
            return z;
        }
        return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y));
    }

    // Counts the placements of size queens on a size x size board, one row at
    // a time; cols and the two diagonal masks mark the attacked squares.
    static int queens(int row, int cols, int diag1, int diag2, int size) {
        if (row == size) {
            return 1;
        }
        int count = 0;
        for (int c = 0; c < size; c++) {
            int bit = 1 << c;
            int d1 = 1 << (row + c);
            int d2 = 1 << (row - c + size - 1);
            if ((cols & bit) == 0 && (diag1 & d1) == 0 && (diag2 & d2) == 0) {
                count += queens(row + 1, cols | bit, diag1 | d1, diag2 | d2, size);
            }
        }
        return count;
    }
}
