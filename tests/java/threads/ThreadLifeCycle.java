// A thread's life seen from outside: before start, while running and after
// it ended (daemon flag settable again, an interrupt and a priority change
// of an ended thread harmless, no second start), and a group's own
// uncaughtException receiving the exception of one of its threads.
public class ThreadLifeCycle {
    static final Object gate = new Object();
    static boolean open;

    public static void main(String[] args) throws Exception {
        Thread t = new Thread("worker") {
            public void run() {
                synchronized (gate) {
                    while (!open) {
                        try {
                            gate.wait();
                        } catch (InterruptedException e) {
                            System.out.println("worker interrupted while waiting");
                            return;
                        }
                    }
                }
            }
        };
        System.out.println("before start: alive " + t.isAlive() + ", interrupted "
                           + t.isInterrupted());
        t.start();
        System.out.println("running: alive " + t.isAlive());
        try {
            t.setDaemon(true);
            System.out.println("setDaemon while running accepted");
        } catch (IllegalThreadStateException e) {
            System.out.println("setDaemon while running: IllegalThreadStateException");
        }
        t.setPriority(Thread.NORM_PRIORITY - 1);
        System.out.println("priority while running: " + t.getPriority());
        t.interrupt();
        t.join();
        System.out.println("ended: alive " + t.isAlive() + ", group " + t.getThreadGroup());

        t.setDaemon(true);
        System.out.println("setDaemon after the end: daemon " + t.isDaemon());
        t.interrupt();
        t.setPriority(Thread.MAX_PRIORITY);
        System.out.println("priority after the end: " + t.getPriority());
        try {
            t.start();
            System.out.println("second start accepted");
        } catch (IllegalThreadStateException e) {
            System.out.println("second start: IllegalThreadStateException");
        }
        t.join();
        t.join(10);
        System.out.println("join of an ended thread returns at once");

        ThreadGroup reporting = new ThreadGroup("reporting") {
            public void uncaughtException(Thread th, Throwable e) {
                System.out.println("group " + getName() + " got " + e + " from " + th.getName());
            }
        };
        Thread failing = new Thread(reporting, "failing") {
            public void run() {
                throw new IllegalStateException("from run");
            }
        };
        failing.start();
        failing.join();
        System.out.println("failing ended: alive " + failing.isAlive());

        Thread quiet = new Thread(reporting, "quiet") {
            public void run() {
                throw new ThreadDeath();
            }
        };
        quiet.start();
        quiet.join();
        System.out.println("active in group after both: " + reporting.activeCount());
    }
}
