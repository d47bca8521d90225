package java.lang;

/*
 * The Java shutdown sequence: the registered hooks run once, each on its
 * own thread, then, when enabled, every pending finalizer. A second
 * request on the thread that runs the sequence returns at once; on
 * another thread it waits until the sequence is over. System.exit never
 * waits for the program's other threads, also through the safe exit.
 */
class Shutdown {
    private static final int IDLE = 0;
    private static final int RUNNING = 1;
    private static final int DONE = 2;

    private static final Object lock = new Object();
    private static Thread[] hooks = new Thread[4];
    private static int nhooks;
    private static boolean runFinalizersOnExit;
    private static int state;
    private static Thread runner;
    private static boolean exitRequested;

    private Shutdown() {
    }

    static native void halt(int status);

    private static native void runAllFinalizers();

    static void setRunFinalizersOnExit(boolean run) {
        synchronized (lock) {
            runFinalizersOnExit = run;
        }
    }

    static void add(Thread hook) {
        if (hook == null) {
            throw new NullPointerException();
        }
        synchronized (lock) {
            if (state != IDLE) {
                throw new IllegalStateException("Shutdown in progress");
            }
            if (hook.isAlive()) {
                throw new IllegalArgumentException("Hook already running");
            }
            for (int i = 0; i < nhooks; i++) {
                if (hooks[i] == hook) {
                    throw new IllegalArgumentException("Hook previously registered");
                }
            }
            if (nhooks == hooks.length) {
                Thread[] n = new Thread[nhooks * 2];
                System.arraycopy(hooks, 0, n, 0, nhooks);
                hooks = n;
            }
            hooks[nhooks++] = hook;
        }
    }

    static boolean remove(Thread hook) {
        if (hook == null) {
            throw new NullPointerException();
        }
        synchronized (lock) {
            if (state != IDLE) {
                throw new IllegalStateException("Shutdown in progress");
            }
            for (int i = 0; i < nhooks; i++) {
                if (hooks[i] == hook) {
                    nhooks--;
                    System.arraycopy(hooks, i + 1, hooks, i, nhooks - i);
                    hooks[nhooks] = null;
                    return true;
                }
            }
            return false;
        }
    }

    private static void sequence() {
        Thread self = Thread.currentThread();
        Thread[] toRun;
        int n;
        boolean finalize;
        synchronized (lock) {
            if (state == DONE) {
                return;
            }
            if (state == RUNNING) {
                if (runner == self) {
                    return;
                }
                while (state != DONE) {
                    try {
                        lock.wait();
                    } catch (InterruptedException e) {
                        // keep waiting
                    }
                }
                return;
            }
            state = RUNNING;
            runner = self;
            n = nhooks;
            toRun = new Thread[n];
            System.arraycopy(hooks, 0, toRun, 0, n);
            finalize = runFinalizersOnExit;
        }
        try {
            for (int i = 0; i < n; i++) {
                try {
                    toRun[i].start();
                } catch (Throwable t) {
                    toRun[i] = null;
                }
            }
            for (int i = 0; i < n; i++) {
                Thread t = toRun[i];
                while (t != null && t.isAlive()) {
                    try {
                        t.join();
                    } catch (InterruptedException e) {
                        // keep waiting
                    }
                }
            }
            if (finalize) {
                runAllFinalizers();
            }
            flush(System.out);
            flush(System.err);
        } finally {
            synchronized (lock) {
                state = DONE;
                runner = null;
                lock.notifyAll();
            }
        }
    }

    /* Output still buffered in the standard streams is written out. */
    private static void flush(java.io.PrintStream s) {
        if (s != null) {
            try {
                s.flush();
            } catch (Throwable t) {
                // nothing more can be done for this stream
            }
        }
    }

    /* Runtime.exit: the Java shutdown; the caller halts afterwards. */
    static void exit(int status) {
        sequence();
    }

    /*
     * Runtime.exit has begun: the VM ends whatever the other threads do, so
     * a DestroyJavaVM reached from it (the safe exit) does not wait for them.
     */
    static void beginExit() {
        synchronized (lock) {
            exitRequested = true;
        }
    }

    /*
     * DestroyJavaVM: waits until every non-daemon thread other than the
     * caller has ended, unless an exit is under way, then runs the shutdown
     * sequence.
     */
    static void waitAllUserThreadsExitAndShutdown() {
        boolean exiting;
        synchronized (lock) {
            exiting = exitRequested;
        }
        if (!exiting) {
            Thread.waitForOtherUserThreads();
        }
        sequence();
    }
}
