package java.lang;

import java.security.AccessControlContext;
import java.security.AccessController;

/*
 * A Java thread. The VM reads eetop (the address of the thread's
 * execution environment, 0 when it has none), daemon, priority,
 * threadStarterClass and inheritedAccessControlContext, and clears
 * contextClassLoader at full shutdown.
 *
 * initMainThread runs before this class is initialised, so the class has
 * no static initialiser: its statics are either compile-time constants or
 * set by initMainThread.
 */
public class Thread implements Runnable {
    private long eetop;
    private boolean daemon;
    private int priority;
    private Class threadStarterClass;
    private AccessControlContext inheritedAccessControlContext;
    private ClassLoader contextClassLoader;

    private String name;
    private ThreadGroup group;
    private Runnable target;
    private boolean started;
    private boolean alive;
    private boolean exited;
    private boolean counted;
    /*
     * Stops asked by other threads, thrown where their targets next check;
     * kept beside the Thread objects, not in them, so that threads that are
     * never stopped carry nothing for it. Guarded by Thread.class.
     */
    private static Thread[] stopTargets;
    private static Throwable[] stopThrowables;
    private static volatile int stopCount;

    /* Values of ThreadLocal and InheritableThreadLocal for this thread. */
    ThreadLocal.Values threadLocals;
    ThreadLocal.Values inheritableThreadLocals;

    public static final int MIN_PRIORITY = 1;
    public static final int NORM_PRIORITY = 5;
    public static final int MAX_PRIORITY = 10;

    private static int threadInitNumber;
    private static ThreadGroup mainGroup;
    /* Guards nonDaemonCount and every counted flag. */
    private static Object countLock;
    private static int nonDaemonCount;

    // ---- Start-up and attach (called by the VM) ----

    private static void initMainThread(int priority, long eetop) {
        countLock = new Object();
        ThreadGroup system = new ThreadGroup();
        mainGroup = new ThreadGroup(system, "main", false);
        Thread t = new Thread(mainGroup, "main", priority, eetop, false);
        setCurrentThread(t);
    }

    private static Thread initAttachedThread(ThreadGroup group, String name, int priority,
                                             long eetop, boolean daemon) {
        if (group == null) {
            group = mainGroup;
        }
        Thread t = new Thread(group, name, priority, eetop, daemon);
        t.contextClassLoader = ClassLoader.peekSystemClassLoader();
        return t;
    }

    private static synchronized int nextThreadNum() {
        return threadInitNumber++;
    }

    /* A thread that is already running on the calling native thread. */
    private Thread(ThreadGroup g, String name, int priority, long eetop, boolean daemon) {
        this.group = g;
        this.name = name;
        this.priority = priority;
        this.eetop = eetop;
        this.daemon = daemon;
        this.started = true;
        this.alive = true;
        g.add(this);
        if (!daemon) {
            count(this);
        }
    }

    private static void count(Thread t) {
        synchronized (countLock) {
            t.counted = true;
            nonDaemonCount++;
        }
    }

    private static void uncount(Thread t) {
        synchronized (countLock) {
            if (t.counted) {
                t.counted = false;
                nonDaemonCount--;
                countLock.notifyAll();
            }
        }
    }

    /* Waits until every non-daemon thread other than the caller has ended. */
    static void waitForOtherUserThreads() {
        Thread self = currentThread();
        synchronized (countLock) {
            while (nonDaemonCount - ((self != null && self.counted) ? 1 : 0) > 0) {
                try {
                    countLock.wait();
                } catch (InterruptedException e) {
                    // keep waiting
                }
            }
        }
    }

    // ---- Construction ----

    public Thread() {
        init(null, null, "Thread-" + nextThreadNum());
    }

    public Thread(Runnable target) {
        init(null, target, "Thread-" + nextThreadNum());
    }

    public Thread(ThreadGroup group, Runnable target) {
        init(group, target, "Thread-" + nextThreadNum());
    }

    public Thread(String name) {
        init(null, null, name);
    }

    public Thread(ThreadGroup group, String name) {
        init(group, null, name);
    }

    public Thread(Runnable target, String name) {
        init(null, target, name);
    }

    public Thread(ThreadGroup group, Runnable target, String name) {
        init(group, target, name);
    }

    /* The stack size is a hint; threads here get the platform's default size. */
    public Thread(ThreadGroup group, Runnable target, String name, long stackSize) {
        init(group, target, name);
    }

    private void init(ThreadGroup g, Runnable target, String name) {
        if (name == null) {
            throw new NullPointerException();
        }
        Thread parent = currentThread();
        if (g == null) {
            SecurityManager sm = System.getSecurityManager();
            if (sm != null) {
                g = sm.getThreadGroup();
            }
            if (g == null) {
                g = parent.getThreadGroup();
            }
        }
        g.checkAccess();
        this.group = g;
        this.name = name;
        this.daemon = parent.isDaemon();
        int p = parent.getPriority();
        this.priority = (p > g.getMaxPriority()) ? g.getMaxPriority() : p;
        this.contextClassLoader = parent.contextClassLoader;
        this.inheritedAccessControlContext = AccessController.getContext();
        this.target = target;
        if (parent.inheritableThreadLocals != null) {
            this.inheritableThreadLocals = parent.inheritableThreadLocals.inherit();
        }
    }

    // ---- Natives ----

    private native void start0(int priority);

    private native void runNative();

    public static native Thread currentThread();

    private static native void setCurrentThread(Thread t);

    private static native void setThreadExiting();

    public static native boolean holdsLock(Object obj);

    private native boolean isInterrupted(boolean clearInterrupted);

    private native void interrupt0();

    public static native void yield();

    private static native void sleep0(long millis) throws InterruptedException;

    private native void setPriority0(int newPriority);

    // ---- Life cycle ----

    public synchronized void start() {
        if (started) {
            throw new IllegalThreadStateException();
        }
        started = true;
        group.add(this);
        if (!daemon) {
            count(this);
        }
        alive = true;
        try {
            start0(priority);
        } catch (Error e) {
            alive = false;
            group.remove(this);
            uncount(this);
            throw e;
        }
    }

    /* Runs on the new thread: the body, then the exit bookkeeping. */
    private void startup(boolean isNative) {
        Throwable uncaught = null;
        try {
            takePendingStop();
            if (isNative) {
                runNative();
            } else {
                run();
            }
        } catch (Throwable t) {
            uncaught = t;
        }
        try {
            exit(uncaught);
        } catch (Throwable t) {
            // nothing more can be reported on this thread
        }
    }

    public void run() {
        if (target != null) {
            target.run();
        }
    }

    /*
     * The end of the thread: reports an uncaught exception, leaves the
     * group, wakes the joiners. Called on the thread itself, once.
     */
    private void exit(Throwable uncaught) {
        if (exited) {
            return;
        }
        exited = true;
        if (stopCount > 0) {
            takeStop(this);
        }
        if (uncaught != null) {
            try {
                ThreadGroup g = group;
                if (g != null) {
                    g.uncaughtException(this, uncaught);
                }
            } catch (Throwable t) {
                // an uncaught exception handler that fails is ignored
            }
        }
        ThreadGroup g = group;
        if (g != null) {
            g.remove(this);
        }
        synchronized (this) {
            alive = false;
            group = null;
            notifyAll();
        }
        uncount(this);
        target = null;
        threadLocals = null;
        inheritableThreadLocals = null;
        inheritedAccessControlContext = null;
        setThreadExiting();
    }

    public void interrupt() {
        if (this != currentThread()) {
            checkAccess();
        }
        interrupt0();
    }

    public static boolean interrupted() {
        return currentThread().isInterrupted(true);
    }

    public boolean isInterrupted() {
        return isInterrupted(false);
    }

    public static void sleep(long millis) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException("timeout value is negative");
        }
        Thread self = currentThread();
        self.takePendingStop();
        try {
            sleep0(millis);
        } finally {
            self.takePendingStop();
        }
    }

    /*
     * Stops this thread with obj. The current thread throws it at once.
     * Another thread gets it when it starts, or when it next enters or
     * leaves a sleep or a join: the VM delivers no exception into a running
     * thread from outside.
     * @deprecated
     */
    public final synchronized void stop(Throwable obj) {
        checkAccess();
        if (obj == null) {
            throw new NullPointerException();
        }
        Thread self = currentThread();
        SecurityManager sm = System.getSecurityManager();
        if (sm != null && (this != self || !(obj instanceof ThreadDeath))) {
            sm.checkPermission(new RuntimePermission("stopThread"));
        }
        if (this == self) {
            throw ost.misc.QOR.rethrow(obj);
        }
        if (!exited) {
            synchronized (Thread.class) {
                int i = stopIndex(this);
                if (i < 0) {
                    if (stopTargets == null || stopCount == stopTargets.length) {
                        int n = (stopTargets == null) ? 4 : stopTargets.length * 2;
                        Thread[] targets = new Thread[n];
                        Throwable[] throwables = new Throwable[n];
                        if (stopTargets != null) {
                            System.arraycopy(stopTargets, 0, targets, 0, stopCount);
                            System.arraycopy(stopThrowables, 0, throwables, 0, stopCount);
                        }
                        stopTargets = targets;
                        stopThrowables = throwables;
                    }
                    i = stopCount;
                    stopTargets[i] = this;
                    stopCount = i + 1;
                }
                stopThrowables[i] = obj;
            }
        }
    }

    private static int stopIndex(Thread t) {
        for (int i = 0; i < stopCount; i++) {
            if (stopTargets[i] == t) {
                return i;
            }
        }
        return -1;
    }

    /* Removes and answers t's pending stop, or null. */
    private static Throwable takeStop(Thread t) {
        synchronized (Thread.class) {
            int i = stopIndex(t);
            if (i < 0) {
                return null;
            }
            Throwable x = stopThrowables[i];
            int last = stopCount - 1;
            stopTargets[i] = stopTargets[last];
            stopThrowables[i] = stopThrowables[last];
            stopTargets[last] = null;
            stopThrowables[last] = null;
            stopCount = last;
            return x;
        }
    }

    private void takePendingStop() {
        if (stopCount == 0) {
            return;
        }
        Throwable t = takeStop(this);
        if (t != null) {
            throw ost.misc.QOR.rethrow(t);
        }
    }

    /*
     * The thread is never destroyed without clean-up: the method is not
     * carried out.
     * @deprecated
     */
    public void destroy() {
        throw new NoSuchMethodError();
    }

    public static void sleep(long millis, int nanos) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException("timeout value is negative");
        }
        if (nanos < 0 || nanos > 999999) {
            throw new IllegalArgumentException("nanosecond timeout value out of range");
        }
        if (nanos >= 500000 || (nanos != 0 && millis == 0)) {
            millis++;
        }
        sleep(millis);
    }

    public final boolean isAlive() {
        return alive;
    }

    public final synchronized void join(long millis) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException("timeout value is negative");
        }
        currentThread().takePendingStop();
        if (millis == 0) {
            while (alive) {
                wait(0);
            }
            return;
        }
        long base = System.currentTimeMillis();
        long now = 0;
        while (alive) {
            long delay = millis - now;
            if (delay <= 0) {
                break;
            }
            wait(delay);
            now = System.currentTimeMillis() - base;
        }
    }

    public final synchronized void join(long millis, int nanos) throws InterruptedException {
        if (millis < 0) {
            throw new IllegalArgumentException("timeout value is negative");
        }
        if (nanos < 0 || nanos > 999999) {
            throw new IllegalArgumentException("nanosecond timeout value out of range");
        }
        if (nanos >= 500000 || (nanos != 0 && millis == 0)) {
            millis++;
        }
        join(millis);
    }

    public final void join() throws InterruptedException {
        join(0);
    }

    // ---- Properties ----

    public final void setPriority(int newPriority) {
        checkAccess();
        if (newPriority > MAX_PRIORITY || newPriority < MIN_PRIORITY) {
            throw new IllegalArgumentException();
        }
        ThreadGroup g = group;
        if (g != null) {
            if (newPriority > g.getMaxPriority()) {
                newPriority = g.getMaxPriority();
            }
            priority = newPriority;
            setPriority0(newPriority);
        }
    }

    public final int getPriority() {
        return priority;
    }

    public final void setName(String name) {
        checkAccess();
        if (name == null) {
            throw new NullPointerException();
        }
        this.name = name;
    }

    public final String getName() {
        return name;
    }

    public final ThreadGroup getThreadGroup() {
        return group;
    }

    public static int activeCount() {
        return currentThread().getThreadGroup().activeCount();
    }

    public static int enumerate(Thread[] tarray) {
        return currentThread().getThreadGroup().enumerate(tarray);
    }

    public static void dumpStack() {
        new Exception("Stack trace").printStackTrace();
    }

    public final void setDaemon(boolean on) {
        checkAccess();
        if (isAlive()) {
            throw new IllegalThreadStateException();
        }
        daemon = on;
    }

    public final boolean isDaemon() {
        return daemon;
    }

    public final void checkAccess() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkAccess(this);
        }
    }

    public String toString() {
        ThreadGroup g = group;
        if (g != null) {
            return "Thread[" + name + "," + priority + "," + g.getName() + "]";
        }
        return "Thread[" + name + "," + priority + "," + "]";
    }

    public ClassLoader getContextClassLoader() {
        ClassLoader cl = contextClassLoader;
        if (cl == null) {
            return null;
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            ClassLoader ccl = ClassLoader.getCallerClassLoader();
            if (ccl != null && ccl != cl && !cl.isAncestor(ccl)) {
                sm.checkPermission(new RuntimePermission("getClassLoader"));
            }
        }
        return cl;
    }

    public void setContextClassLoader(ClassLoader cl) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new RuntimePermission("setContextClassLoader"));
        }
        contextClassLoader = cl;
    }
}
