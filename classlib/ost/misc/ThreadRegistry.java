package ost.misc;

import java.security.AccessController;
import java.security.PrivilegedAction;

/*
 * The library's own service threads (reference handler, finalizer and
 * process reapers). At a full shutdown waitAllSystemThreadsExit asks the
 * stoppable ones to end and waits for them; the reapers, which block in
 * the OS until their child ends, are only recorded.
 */
public final class ThreadRegistry {
    private static final Object lock = new Object();
    private static Thread[] threads = new Thread[4];
    private static boolean[] stoppable = new boolean[4];
    private static int count;
    private static boolean exitRequested;

    private ThreadRegistry() {
    }

    /* Records a service thread that ends when exitRequested() turns true. */
    public static void add(Thread t) {
        add(t, true);
    }

    /* Records a service thread that cannot be asked to end. */
    public static void addUnstoppable(Thread t) {
        add(t, false);
    }

    private static void add(Thread t, boolean canStop) {
        synchronized (lock) {
            for (int i = 0; i < count; i++) {
                if (!threads[i].isAlive() && threads[i] != t) {
                    remove(i);
                    i--;
                }
            }
            if (count == threads.length) {
                Thread[] nt = new Thread[count * 2];
                boolean[] ns = new boolean[count * 2];
                System.arraycopy(threads, 0, nt, 0, count);
                System.arraycopy(stoppable, 0, ns, 0, count);
                threads = nt;
                stoppable = ns;
            }
            threads[count] = t;
            stoppable[count] = canStop;
            count++;
        }
    }

    private static void remove(int i) {
        count--;
        System.arraycopy(threads, i + 1, threads, i, count - i);
        System.arraycopy(stoppable, i + 1, stoppable, i, count - i);
        threads[count] = null;
    }

    public static boolean exitRequested() {
        synchronized (lock) {
            return exitRequested;
        }
    }

    /* The root thread group, where the service threads live. */
    public static ThreadGroup systemThreadGroup() {
        return (ThreadGroup) AccessController.doPrivileged(new PrivilegedAction() {
            public Object run() {
                ThreadGroup g = Thread.currentThread().getThreadGroup();
                while (g.getParent() != null) {
                    g = g.getParent();
                }
                return g;
            }
        });
    }

    /*
     * Starts a stoppable daemon service thread in the root group, whoever
     * the caller is.
     */
    public static void startServiceThread(final Thread t, final int priority) {
        AccessController.doPrivileged(new PrivilegedAction() {
            public Object run() {
                t.setPriority(priority);
                t.setDaemon(true);
                add(t);
                t.start();
                return null;
            }
        });
    }

    /* Makes a thread in the root group with the caller's checks suspended. */
    public static Thread newServiceThread(final Runnable body, final String name) {
        return (Thread) AccessController.doPrivileged(new PrivilegedAction() {
            public Object run() {
                return new Thread(systemThreadGroup(), body, name);
            }
        });
    }

    /* Full shutdown: stops the stoppable service threads and waits for them. */
    public static void waitAllSystemThreadsExit() {
        Thread[] ts;
        int n;
        synchronized (lock) {
            exitRequested = true;
            n = 0;
            ts = new Thread[count];
            for (int i = 0; i < count; i++) {
                if (stoppable[i]) {
                    ts[n++] = threads[i];
                }
            }
        }
        for (int i = 0; i < n; i++) {
            ts[i].interrupt();
        }
        for (int i = 0; i < n; i++) {
            while (ts[i].isAlive()) {
                try {
                    ts[i].join();
                } catch (InterruptedException e) {
                    // keep waiting
                }
            }
        }
    }
}
