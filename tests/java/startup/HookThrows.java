//: own stderr qor describes an uncaught exception with frames that carry no line numbers
// A shutdown hook that throws is reported like any thread's uncaught
// exception; the other hooks still run and the exit status is kept.
public class HookThrows {
    public static void main(String[] args) {
        final Thread bad = new Thread("bad-hook") {
            public void run() {
                throw new IllegalStateException("hook failed");
            }
        };
        Runtime.getRuntime().addShutdownHook(bad);
        Runtime.getRuntime().addShutdownHook(new Thread("good-hook") {
            public void run() {
                try {
                    bad.join();
                } catch (InterruptedException e) {
                    System.out.println("interrupted");
                }
                System.out.println("the good hook runs after the bad one");
            }
        });
        System.out.println("exit 5");
        System.exit(5);
    }
}
