// A static initialiser runs once however many threads use the class at the
// same time; every thread sees the finished initialisation, and a thread
// that uses the class from inside its own initialiser sees it in progress.
public class StaticInitOnce {
    static class Slow {
        static int runs;
        static final int value;
        static int seenInside;

        static {
            runs++;
            try {
                Thread.sleep(300);
            } catch (InterruptedException e) {
                // go on
            }
            seenInside = Slow.value;
            value = 42;
        }

        static int get() {
            return value;
        }
    }

    static class Counter {
        static int inits;
    }

    static class Chained {
        static final int value;

        static {
            Counter.inits++;
            value = Slow.get() + 1;
        }
    }

    public static void main(String[] args) throws Exception {
        final int[] results = new int[8];
        Thread[] ts = new Thread[8];
        for (int i = 0; i < ts.length; i++) {
            final int k = i;
            ts[i] = new Thread() {
                public void run() {
                    results[k] = (k % 2 == 0) ? Slow.get() : Chained.value;
                }
            };
        }
        for (int i = 0; i < ts.length; i++) {
            ts[i].start();
        }
        for (int i = 0; i < ts.length; i++) {
            ts[i].join();
        }
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < results.length; i++) {
            b.append(results[i]).append(' ');
        }
        System.out.println("results: " + b.toString().trim());
        System.out.println("Slow initialised " + Slow.runs + " time(s), Chained " + Counter.inits
                           + " time(s)");
        System.out.println("value seen inside the initialiser: " + Slow.seenInside);
    }
}
