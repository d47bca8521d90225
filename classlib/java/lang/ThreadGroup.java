package java.lang;

import java.io.PrintStream;

/*
 * A group of threads and groups. saveThreadStarterClassFlag is written by
 * the VM at a fixed position.
 */
public class ThreadGroup {
    private boolean saveThreadStarterClassFlag;

    private ThreadGroup parent;
    private String name;
    private int maxPriority;
    private boolean destroyed;
    private boolean daemon;

    private int nthreads;
    private Thread[] threads;
    private int ngroups;
    private ThreadGroup[] groups;

    /* The root group "system". */
    ThreadGroup() {
        this.name = "system";
        this.maxPriority = Thread.MAX_PRIORITY;
    }

    public ThreadGroup(String name) {
        this(Thread.currentThread().getThreadGroup(), name);
    }

    public ThreadGroup(ThreadGroup parent, String name) {
        this(checkParent(parent), name, false);
    }

    /* Made without a security check (start-up). */
    ThreadGroup(ThreadGroup parent, String name, boolean unused) {
        this.name = name;
        this.maxPriority = parent.maxPriority;
        this.daemon = parent.daemon;
        this.parent = parent;
        parent.add(this);
    }

    private static ThreadGroup checkParent(ThreadGroup parent) {
        if (parent == null) {
            throw new NullPointerException();
        }
        parent.checkAccess();
        return parent;
    }

    /* The parent group, without an access check. */
    ThreadGroup parentGroup() {
        return parent;
    }

    /* Whether the VM records the class that starts each thread of the group. */
    boolean savesThreadStarterClass() {
        return saveThreadStarterClassFlag;
    }

    public final String getName() {
        return name;
    }

    public final ThreadGroup getParent() {
        if (parent != null) {
            parent.checkAccess();
        }
        return parent;
    }

    public final int getMaxPriority() {
        return maxPriority;
    }

    public final boolean isDaemon() {
        return daemon;
    }

    public synchronized boolean isDestroyed() {
        return destroyed;
    }

    public final void setDaemon(boolean daemon) {
        checkAccess();
        this.daemon = daemon;
    }

    public final void setMaxPriority(int pri) {
        ThreadGroup[] snapshot;
        int n;
        synchronized (this) {
            checkAccess();
            if (pri < Thread.MIN_PRIORITY || pri > Thread.MAX_PRIORITY) {
                return;
            }
            maxPriority = (parent != null && pri > parent.maxPriority) ? parent.maxPriority : pri;
            n = ngroups;
            snapshot = new ThreadGroup[n];
            if (n > 0) {
                System.arraycopy(groups, 0, snapshot, 0, n);
            }
        }
        for (int i = 0; i < n; i++) {
            snapshot[i].setMaxPriority(pri);
        }
    }

    public final boolean parentOf(ThreadGroup g) {
        for (; g != null; g = g.parent) {
            if (g == this) {
                return true;
            }
        }
        return false;
    }

    public final void checkAccess() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkAccess(this);
        }
    }

    public int activeCount() {
        int result;
        ThreadGroup[] snapshot;
        int n;
        synchronized (this) {
            if (destroyed) {
                return 0;
            }
            result = nthreads;
            n = ngroups;
            snapshot = new ThreadGroup[n];
            if (n > 0) {
                System.arraycopy(groups, 0, snapshot, 0, n);
            }
        }
        for (int i = 0; i < n; i++) {
            result += snapshot[i].activeCount();
        }
        return result;
    }

    public int enumerate(Thread[] list) {
        checkAccess();
        return enumerate(list, 0, true);
    }

    public int enumerate(Thread[] list, boolean recurse) {
        checkAccess();
        return enumerate(list, 0, recurse);
    }

    private int enumerate(Thread[] list, int n, boolean recurse) {
        ThreadGroup[] snapshot = null;
        int ng = 0;
        synchronized (this) {
            if (destroyed) {
                return n;
            }
            for (int i = 0; i < nthreads && n < list.length; i++) {
                if (threads[i].isAlive()) {
                    list[n++] = threads[i];
                }
            }
            if (recurse) {
                ng = ngroups;
                snapshot = new ThreadGroup[ng];
                if (ng > 0) {
                    System.arraycopy(groups, 0, snapshot, 0, ng);
                }
            }
        }
        for (int i = 0; i < ng; i++) {
            n = snapshot[i].enumerate(list, n, true);
        }
        return n;
    }

    public int activeGroupCount() {
        ThreadGroup[] snapshot;
        int n;
        synchronized (this) {
            if (destroyed) {
                return 0;
            }
            n = ngroups;
            snapshot = new ThreadGroup[n];
            if (n > 0) {
                System.arraycopy(groups, 0, snapshot, 0, n);
            }
        }
        int result = n;
        for (int i = 0; i < n; i++) {
            result += snapshot[i].activeGroupCount();
        }
        return result;
    }

    public int enumerate(ThreadGroup[] list) {
        checkAccess();
        return enumerate(list, 0, true);
    }

    public int enumerate(ThreadGroup[] list, boolean recurse) {
        checkAccess();
        return enumerate(list, 0, recurse);
    }

    private int enumerate(ThreadGroup[] list, int n, boolean recurse) {
        ThreadGroup[] snapshot;
        int ng;
        synchronized (this) {
            if (destroyed) {
                return n;
            }
            ng = ngroups;
            snapshot = new ThreadGroup[ng];
            if (ng > 0) {
                System.arraycopy(groups, 0, snapshot, 0, ng);
            }
        }
        for (int i = 0; i < ng && n < list.length; i++) {
            list[n++] = snapshot[i];
            if (recurse) {
                n = snapshot[i].enumerate(list, n, true);
            }
        }
        return n;
    }

    public final void interrupt() {
        ThreadGroup[] gs;
        Thread[] ts;
        int ng;
        int nt;
        synchronized (this) {
            checkAccess();
            nt = nthreads;
            ts = new Thread[nt];
            if (nt > 0) {
                System.arraycopy(threads, 0, ts, 0, nt);
            }
            ng = ngroups;
            gs = new ThreadGroup[ng];
            if (ng > 0) {
                System.arraycopy(groups, 0, gs, 0, ng);
            }
        }
        for (int i = 0; i < nt; i++) {
            ts[i].interrupt();
        }
        for (int i = 0; i < ng; i++) {
            gs[i].interrupt();
        }
    }

    public final void destroy() {
        ThreadGroup[] snapshot;
        int n;
        synchronized (this) {
            checkAccess();
            if (destroyed || nthreads > 0) {
                throw new IllegalThreadStateException();
            }
            n = ngroups;
            snapshot = new ThreadGroup[n];
            if (n > 0) {
                System.arraycopy(groups, 0, snapshot, 0, n);
            }
            if (parent != null) {
                destroyed = true;
                ngroups = 0;
                groups = null;
                nthreads = 0;
                threads = null;
            }
        }
        for (int i = 0; i < n; i++) {
            snapshot[i].destroy();
        }
        if (parent != null) {
            parent.remove(this);
        }
    }

    private synchronized void add(ThreadGroup g) {
        if (destroyed) {
            throw new IllegalThreadStateException();
        }
        if (groups == null) {
            groups = new ThreadGroup[4];
        } else if (ngroups == groups.length) {
            ThreadGroup[] n = new ThreadGroup[ngroups * 2];
            System.arraycopy(groups, 0, n, 0, ngroups);
            groups = n;
        }
        groups[ngroups++] = g;
    }

    private void remove(ThreadGroup g) {
        synchronized (this) {
            if (destroyed) {
                return;
            }
            for (int i = 0; i < ngroups; i++) {
                if (groups[i] == g) {
                    ngroups--;
                    System.arraycopy(groups, i + 1, groups, i, ngroups - i);
                    groups[ngroups] = null;
                    break;
                }
            }
            if (daemon && nthreads == 0 && ngroups == 0) {
                notifyAll();
            } else {
                return;
            }
        }
        if (daemon && parent != null) {
            try {
                destroy();
            } catch (IllegalThreadStateException e) {
                // became non-empty meanwhile
            }
        }
    }

    void add(Thread t) {
        synchronized (this) {
            if (destroyed) {
                throw new IllegalThreadStateException();
            }
            if (threads == null) {
                threads = new Thread[4];
            } else if (nthreads == threads.length) {
                Thread[] n = new Thread[nthreads * 2];
                System.arraycopy(threads, 0, n, 0, nthreads);
                threads = n;
            }
            threads[nthreads++] = t;
        }
    }

    void remove(Thread t) {
        boolean empty = false;
        synchronized (this) {
            if (destroyed) {
                return;
            }
            for (int i = 0; i < nthreads; i++) {
                if (threads[i] == t) {
                    nthreads--;
                    System.arraycopy(threads, i + 1, threads, i, nthreads - i);
                    threads[nthreads] = null;
                    break;
                }
            }
            empty = daemon && nthreads == 0 && ngroups == 0;
            if (nthreads == 0) {
                notifyAll();
            }
        }
        if (empty && parent != null) {
            try {
                destroy();
            } catch (IllegalThreadStateException e) {
                // became non-empty meanwhile
            } catch (SecurityException e) {
                // the group stays
            }
        }
    }

    public void list() {
        PrintStream out = System.out;
        if (out != null) {
            list(out, 0);
        }
    }

    private void list(PrintStream out, int indent) {
        ThreadGroup[] gs;
        Thread[] ts;
        int ng;
        int nt;
        synchronized (this) {
            nt = nthreads;
            ts = new Thread[nt];
            if (nt > 0) {
                System.arraycopy(threads, 0, ts, 0, nt);
            }
            ng = ngroups;
            gs = new ThreadGroup[ng];
            if (ng > 0) {
                System.arraycopy(groups, 0, gs, 0, ng);
            }
        }
        out.println(spaces(indent) + this);
        for (int i = 0; i < nt; i++) {
            out.println(spaces(indent + 4) + ts[i]);
        }
        for (int i = 0; i < ng; i++) {
            gs[i].list(out, indent + 4);
        }
    }

    private static String spaces(int n) {
        StringBuffer sb = new StringBuffer(n);
        for (int i = 0; i < n; i++) {
            sb.append(' ');
        }
        return sb.toString();
    }

    public void uncaughtException(Thread t, Throwable e) {
        if (parent != null) {
            parent.uncaughtException(t, e);
        } else if (!(e instanceof ThreadDeath)) {
            PrintStream err = System.err;
            if (err != null) {
                synchronized (err) {
                    err.print("Exception in thread \"" + t.getName() + "\" ");
                    e.printStackTrace(err);
                }
            }
        }
    }

    public String toString() {
        return getClass().getName() + "[name=" + getName() + ",maxpri=" + maxPriority + "]";
    }
}
