// Reference.isEnqueued through a reference's life: false while active,
// true once on its queue, false again after poll or remove took it off;
// an enqueued reference cannot be enqueued a second time, and a reference
// without a queue is never enqueued.
import java.lang.ref.*;

public class GCReferenceQueues {
    public static void main(String[] args) throws Exception {
        ReferenceQueue q = new ReferenceQueue();
        Object o = new Object();
        WeakReference a = new WeakReference(o, q);
        SoftReference b = new SoftReference(o, q);
        WeakReference none = new WeakReference(o);
        System.out.println("active: " + a.isEnqueued() + " " + b.isEnqueued());
        System.out.println("enqueue a: " + a.enqueue());
        System.out.println("enqueue a again: " + a.enqueue());
        System.out.println("enqueue b: " + b.enqueue());
        System.out.println("queued: " + a.isEnqueued() + " " + b.isEnqueued());
        // The order a queue hands references out in is not fixed.
        Reference first = q.poll();
        Reference other = (first == a) ? (Reference) b : a;
        System.out.println("poll gave one: " + (first == a || first == b));
        System.out.println("after poll: " + first.isEnqueued() + " " + other.isEnqueued());
        Reference second = q.remove(1000);
        System.out.println("remove gave the other: " + (second == other));
        System.out.println("after remove: " + a.isEnqueued() + " " + b.isEnqueued());
        System.out.println("enqueue after poll: " + first.enqueue() + " " + first.isEnqueued());
        System.out.println("queue empty: " + (q.poll() == null));
        System.out.println("no queue: " + none.enqueue() + " " + none.isEnqueued());
        // The collector's own enqueuing.
        WeakReference c = new WeakReference(new Object(), q);
        Reference got = null;
        for (int i = 0; i < 100 && got == null; i++) {
            System.gc();
            got = q.remove(50);
        }
        System.out.println("collected and queued: " + (got == c));
        System.out.println("after remove: " + c.isEnqueued() + " " + (c.get() == null));
        System.out.println(o != null);
    }
}
