//: own Thread.stop(Throwable) and Thread.destroy behave as the deprecated 1.4 API documents; OpenJDK 17 no longer has them
// stop(Throwable) on the current thread throws the given exception, checked
// ones included; a thread stopped before it starts ends at once with it; a
// thread stopped while it runs gets it at its next sleep or join; null
// gives NullPointerException; destroy is not carried out.
import java.io.IOException;

public class StopAndDestroy {
    static volatile boolean go;

    public static void main(String[] args) throws Exception {
        Throwable[] stops = { new IOException("checked"), new IllegalStateException("unchecked"),
                              new ThreadDeath(), new InternalError("error") };
        for (int i = 0; i < stops.length; i++) {
            try {
                Thread.currentThread().stop(stops[i]);
                System.out.println("self: returned");
            } catch (Throwable t) {
                System.out.println("self: " + (t == stops[i]) + " " + t);
            }
        }
        try {
            Thread.currentThread().stop(null);
        } catch (NullPointerException e) {
            System.out.println("null: NullPointerException");
        }

        final String[] ran = { "no" };
        Thread early = new Thread() {
            public void run() {
                ran[0] = "yes";
            }
        };
        early.stop(new ThreadDeath());
        early.start();
        early.join();
        System.out.println("stopped before start ran: " + ran[0] + " alive " + early.isAlive());

        final Throwable[] caught = new Throwable[1];
        final Object lock = new Object();
        Thread worker = new Thread() {
            public void run() {
                try {
                    synchronized (lock) {
                        go = true;
                        lock.notifyAll();
                    }
                    while (true) {
                        Thread.sleep(5);
                    }
                } catch (Throwable t) {
                    caught[0] = t;
                }
            }
        };
        worker.start();
        synchronized (lock) {
            while (!go) {
                lock.wait();
            }
        }
        IOException marker = new IOException("stop the worker");
        worker.stop(marker);
        worker.join();
        System.out.println("worker got the stop: " + (caught[0] == marker));
        worker.stop(new ThreadDeath());
        System.out.println("stop after the end: no effect, alive " + worker.isAlive());

        try {
            new Thread().destroy();
            System.out.println("destroy: returned");
        } catch (NoSuchMethodError e) {
            System.out.println("destroy: NoSuchMethodError");
        }
    }
}
