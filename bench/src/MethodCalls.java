// Method invocation: static, private, final, virtual (one receiver class and
// several), interface, super and synchronized calls with a small body.
public class MethodCalls {
    interface Op {
        int apply(int x);
    }

    static abstract class Shape implements Op {
        abstract int area(int k);

        public int apply(int x) {
            return area(x) + 1;
        }
    }

    static class Square extends Shape {
        int area(int k) {
            return k * k;
        }
    }

    static class Rect extends Shape {
        int area(int k) {
            return k * (k + 1);
        }

        public int apply(int x) {
            return super.apply(x) ^ 3;
        }
    }

    static class Tri extends Shape {
        int area(int k) {
            return (k * (k - 1)) >> 1;
        }
    }

    private int field = 3;

    private int priv(int x) {
        return x + field;
    }

    final int fin(int x) {
        return x ^ field;
    }

    synchronized int sync(int x) {
        field = (field + x) & 1023;
        return field;
    }

    static int stat(int a, int b) {
        return a + b * 3;
    }

    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        long start = System.currentTimeMillis();
        long sum = run(n);
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }

    static long run(int n) {
        MethodCalls self = new MethodCalls();
        Shape mono = new Square();
        Shape[] poly = { new Square(), new Rect(), new Tri() };
        Op[] ops = { new Tri(), new Square(), new Rect() };
        long acc = 0;
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < 1000; j++) {
                int k = j & 63;
                acc += stat(k, i);
                acc += self.priv(k);
                acc += self.fin(k);
                acc += mono.area(k);
                acc += poly[j % 3].area(k);
                acc += ops[j % 3].apply(k);
                if ((j & 15) == 0) {
                    acc += self.sync(k);
                }
            }
        }
        return acc;
    }
}
