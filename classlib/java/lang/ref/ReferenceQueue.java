package java.lang.ref;

public class ReferenceQueue {
    /* The queue of references made without one. */
    static final ReferenceQueue NULL = new Null();
    /* The queue field of a reference that has been enqueued. */
    static final ReferenceQueue ENQUEUED = new Null();

    private Reference head;
    private Reference tail;
    private final Object lock = new Object();

    public ReferenceQueue() {
    }

    boolean enqueue(Reference r) {
        synchronized (r) {
            if (r.queue != this) {
                return false;
            }
            synchronized (lock) {
                r.queue = ENQUEUED;
                if (r.next == null) {
                    r.next = r;
                }
                r.queueNext = null;
                if (tail == null) {
                    head = r;
                } else {
                    tail.queueNext = r;
                }
                tail = r;
                lock.notifyAll();
                return true;
            }
        }
    }

    /* Takes the head off the queue; a reference taken off is no longer
     * enqueued and can never be enqueued again. */
    private Reference reallyPoll() {
        Reference r = head;
        if (r != null) {
            head = r.queueNext;
            if (head == null) {
                tail = null;
            }
            r.queueNext = null;
            r.queue = NULL;
        }
        return r;
    }

    public Reference poll() {
        synchronized (lock) {
            return reallyPoll();
        }
    }

    public Reference remove(long timeout) throws IllegalArgumentException, InterruptedException {
        if (timeout < 0) {
            throw new IllegalArgumentException("Negative timeout value");
        }
        synchronized (lock) {
            Reference r = reallyPoll();
            if (r != null) {
                return r;
            }
            long start = (timeout == 0) ? 0 : System.currentTimeMillis();
            for (;;) {
                lock.wait(timeout);
                r = reallyPoll();
                if (r != null) {
                    return r;
                }
                if (timeout != 0) {
                    long now = System.currentTimeMillis();
                    timeout -= now - start;
                    if (timeout <= 0) {
                        return null;
                    }
                    start = now;
                }
            }
        }
    }

    public Reference remove() throws InterruptedException {
        return remove(0);
    }

    private static final class Null extends ReferenceQueue {
        boolean enqueue(Reference r) {
            return false;
        }
    }
}
