package java.lang.ref;

import ost.misc.ThreadRegistry;

/*
 * referent and next are the first two fields; the collector reads and
 * writes both. next == null means active; a reference found by the
 * collector is put on the pending list, linked through next, the last
 * element pointing at itself. The reference handler moves pending
 * references to their queues; once off the pending list next stays
 * non-null (the reference itself).
 */
public abstract class Reference {
    private Object referent;
    Reference next;
    ReferenceQueue queue;
    /* Link inside a ReferenceQueue; null when not queued. */
    Reference queueNext;

    /* The collector takes this object's monitor before it collects. */
    static Object lock = new Object();
    /* Written by the collector under lock. */
    private static Reference pending;
    /* Set under lock while the handler thread moves a reference it took off
     * the pending list to its queue. */
    private static boolean handling;

    static {
        Thread handler = ThreadRegistry.newServiceThread(new ReferenceHandler(),
                                                         "Reference Handler");
        ThreadRegistry.startServiceThread(handler, Thread.MAX_PRIORITY);
    }

    Reference(Object referent) {
        this(referent, null);
    }

    Reference(Object referent, ReferenceQueue queue) {
        this.referent = referent;
        this.queue = (queue == null) ? ReferenceQueue.NULL : queue;
    }

    public Object get() {
        return referent;
    }

    public void clear() {
        referent = null;
    }

    public boolean isEnqueued() {
        synchronized (this) {
            return queue == ReferenceQueue.ENQUEUED;
        }
    }

    public boolean enqueue() {
        ReferenceQueue q;
        synchronized (this) {
            q = queue;
        }
        return q.enqueue(this);
    }

    /* Takes the next pending reference, or null; allocates nothing under lock. */
    private static Reference takePending() {
        synchronized (lock) {
            Reference r = pending;
            if (r != null) {
                pending = (r.next == r) ? null : r.next;
                r.next = r;
            }
            return r;
        }
    }

    private static void handle(Reference r) {
        ReferenceQueue q;
        synchronized (r) {
            q = r.queue;
        }
        q.enqueue(r);
    }

    /* Hands every pending reference to its queue (full shutdown, and
     * runFinalization), then waits until a reference the handler thread
     * took off the pending list is on its queue too. */
    static void handleAllEnqueued() {
        Reference r;
        while ((r = takePending()) != null) {
            handle(r);
        }
        boolean interrupted = false;
        synchronized (lock) {
            while (handling) {
                try {
                    lock.wait();
                } catch (InterruptedException e) {
                    // keep waiting, the reference is on its way; the
                    // interrupt is kept for the caller
                    interrupted = true;
                }
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private static final class ReferenceHandler implements Runnable {
        public void run() {
            while (!ThreadRegistry.exitRequested()) {
                Reference r;
                synchronized (lock) {
                    r = pending;
                    if (r == null) {
                        try {
                            lock.wait();
                        } catch (InterruptedException e) {
                            // look at the exit request again
                        }
                        continue;
                    }
                    pending = (r.next == r) ? null : r.next;
                    r.next = r;
                    handling = true;
                }
                try {
                    handle(r);
                } finally {
                    synchronized (lock) {
                        handling = false;
                        lock.notifyAll();
                    }
                }
            }
        }
    }
}
