//: options -XfullShutdown
// Daemon threads still sleeping, spinning and blocked in a wait when main
// ends: the full shutdown cannot wait for them, so the VM ends at once with
// status 0 instead of waiting for ever, and tears nothing down under them.
public class DaemonsAtFullShutdown {
    public static void main(String[] args) throws Exception {
        final Object never = new Object();
        final Object started = new Object();
        final int[] running = { 0 };
        Runnable[] bodies = {
            new Runnable() {
                public void run() {
                    arrived(started, running);
                    for (;;) {
                        try {
                            Thread.sleep(5);
                        } catch (InterruptedException e) {
                            // keep sleeping
                        }
                    }
                }
            },
            new Runnable() {
                public void run() {
                    arrived(started, running);
                    long n = 0;
                    for (;;) {
                        n++;
                        if ((n & 0xfffff) == 0) {
                            Thread.yield();
                        }
                    }
                }
            },
            new Runnable() {
                public void run() {
                    arrived(started, running);
                    synchronized (never) {
                        for (;;) {
                            try {
                                never.wait();
                            } catch (InterruptedException e) {
                                // keep waiting
                            }
                        }
                    }
                }
            },
        };
        for (int i = 0; i < bodies.length; i++) {
            Thread t = new Thread(bodies[i], "daemon-" + i);
            t.setDaemon(true);
            t.start();
        }
        synchronized (started) {
            while (running[0] < bodies.length) {
                started.wait();
            }
        }
        Object[] garbage = new Object[1000];
        for (int i = 0; i < garbage.length; i++) {
            garbage[i] = new StringBuffer("x").append(i);
        }
        System.out.println(running[0] + " daemons running, main ends");
    }

    static void arrived(Object started, int[] running) {
        synchronized (started) {
            running[0]++;
            started.notifyAll();
        }
    }
}
