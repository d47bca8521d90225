//: own qor holds interrupts back while a thread runs a class initialiser
// Interrupts are held back while a thread runs a class initialiser: an
// interrupt that arrives meanwhile breaks no wait inside the initialiser,
// another thread sees it as pending, and the initialising thread finds it
// delivered once the initialiser has finished.
public class InterruptDuringInit {
    static final Object lock = new Object();
    static boolean entered;
    static boolean released;

    static class Slow {
        static final String state;

        static {
            String s = "ran to its end";
            synchronized (lock) {
                entered = true;
                lock.notifyAll();
                while (!released) {
                    try {
                        lock.wait();
                    } catch (InterruptedException e) {
                        s = "wait interrupted";
                        break;
                    }
                }
            }
            state = s;
        }
    }

    public static void main(String[] args) throws Exception {
        final boolean[] after = new boolean[1];
        Thread t = new Thread("initialiser") {
            public void run() {
                String s = Slow.state;
                after[0] = Thread.interrupted();
                System.out.println("initialiser " + s);
            }
        };
        t.start();
        synchronized (lock) {
            while (!entered) {
                lock.wait();
            }
        }
        t.interrupt();
        System.out.println("pending while held back: " + t.isInterrupted());
        // Time for a wait that the interrupt could break to see it.
        Thread.sleep(200);
        synchronized (lock) {
            released = true;
            lock.notifyAll();
        }
        t.join();
        System.out.println("delivered after the initialiser: " + after[0]);
    }
}
