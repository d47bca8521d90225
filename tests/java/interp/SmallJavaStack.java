//: options -Xopt:stackMaxSize=1024
// With the smallest Java stack maximum that -help offers (1024 words, below
// the default minimum and chunk sizes) the program runs on the main thread
// and on a thread it starts: a recursion of a few levels returns normally,
// and unbounded recursion ends in a StackOverflowError that the program
// catches, after which the thread calls and recurses again.
public class SmallJavaStack {
    static int depth;

    static int down(int n) {
        return n == 0 ? 0 : 1 + down(n - 1);
    }

    static void forever() {
        depth++;
        forever();
    }

    static void exercise(String who) {
        System.out.println(who + ": down 20 = " + down(20));
        for (int round = 0; round < 3; round++) {
            depth = 0;
            try {
                forever();
                System.out.println(who + ": returned");
            } catch (StackOverflowError e) {
                System.out.println(who + ": round " + round + " StackOverflowError, deeper than 20: " + (depth > 20));
            }
        }
        System.out.println(who + ": down 20 = " + down(20));
    }

    public static void main(String[] args) throws InterruptedException {
        exercise("main");
        Thread t = new Thread() {
            public void run() {
                exercise("thread");
            }
        };
        t.start();
        t.join();
    }
}
