import java.lang.ref.PhantomReference;
import java.lang.ref.Reference;
import java.lang.ref.ReferenceQueue;
import java.lang.ref.SoftReference;
import java.lang.ref.WeakReference;

// Weak and phantom references to unreachable objects are cleared (weak) and
// enqueued; a weak reference to a strongly reachable object keeps it and
// follows it; references with a null referent stay as they are; a soft
// reference is cleared before an allocation fails with OutOfMemoryError.
public class GCReferences {
    static final class Thing {
        final int id;
        Thing(int id) {
            this.id = id;
        }
    }

    static void churn() {
        Object[] junk = new Object[2000];
        for (int j = 0; j < junk.length; j++)
            junk[j] = new int[10];
    }

    static int drain(ReferenceQueue q, int expected) throws InterruptedException {
        int n = 0;
        long deadline = System.currentTimeMillis() + 20000;
        while (n < expected && System.currentTimeMillis() < deadline) {
            Reference r = q.remove(200);
            if (r != null)
                n++;
            else
                System.gc();
        }
        return n;
    }

    public static void main(String[] args) throws Exception {
        ReferenceQueue q = new ReferenceQueue();
        Thing kept = new Thing(1);
        WeakReference keptRef = new WeakReference(kept, q);
        WeakReference[] weak = new WeakReference[50];
        for (int i = 0; i < weak.length; i++)
            weak[i] = new WeakReference(new Thing(100 + i), q);
        WeakReference nullRef = new WeakReference(null, q);
        churn();
        System.gc();
        int cleared = 0;
        for (int i = 0; i < weak.length; i++)
            if (weak[i].get() == null)
                cleared++;
        System.out.println("weak cleared: " + cleared);
        System.out.println("weak enqueued: " + drain(q, weak.length));
        System.out.println("strongly reachable kept: " + (keptRef.get() == kept) + " " + ((Thing) keptRef.get()).id);
        System.out.println("null referent: " + (nullRef.get() == null) + " " + nullRef.isEnqueued());

        ReferenceQueue pq = new ReferenceQueue();
        PhantomReference[] phantom = new PhantomReference[20];
        for (int i = 0; i < phantom.length; i++)
            phantom[i] = new PhantomReference(new Thing(200 + i), pq);
        churn();
        System.gc();
        System.out.println("phantom enqueued: " + drain(pq, phantom.length));
        System.out.println("phantom get: " + (phantom[0].get() == null));

        SoftReference soft = new SoftReference(new int[100000]);
        boolean failed = false;
        try {
            long[] huge = new long[Integer.MAX_VALUE - 16];
            huge[0] = 1;
        } catch (OutOfMemoryError e) {
            failed = true;
        }
        System.out.println("allocation failed: " + failed);
        System.out.println("soft cleared: " + (soft.get() == null));
        System.out.println("kept still reachable: " + kept.id);
    }
}
