package java.lang.ref;

import ost.misc.ThreadRegistry;

/*
 * One Finalizer per finalizable object, registered at its allocation and
 * kept reachable in a list until its finalize method has run.
 */
final class Finalizer extends FinalReference {
    private static final Object listLock = new Object();
    private static final ReferenceQueue queue = new ReferenceQueue();
    private static Finalizer unfinalized;

    private Finalizer nextF;
    private Finalizer prevF;
    private boolean finalized;

    static {
        Thread t = ThreadRegistry.newServiceThread(new FinalizerLoop(), "Finalizer");
        ThreadRegistry.startServiceThread(t, Thread.MAX_PRIORITY - 2);
    }

    private Finalizer(Object finalizee) {
        super(finalizee, queue);
        synchronized (listLock) {
            if (unfinalized != null) {
                nextF = unfinalized;
                unfinalized.prevF = this;
            }
            unfinalized = this;
        }
    }

    /* Called by the VM when a finalizable object is allocated. */
    static void register(Object finalizee) {
        new Finalizer(finalizee);
    }

    private static native void invokeFinalizeMethod(Object o);

    private void runFinalizer() {
        synchronized (listLock) {
            if (finalized) {
                return;
            }
            finalized = true;
            if (unfinalized == this) {
                unfinalized = nextF;
            }
            if (nextF != null) {
                nextF.prevF = prevF;
            }
            if (prevF != null) {
                prevF.nextF = nextF;
            }
            nextF = null;
            prevF = null;
        }
        try {
            Object finalizee = get();
            if (finalizee != null) {
                invokeFinalizeMethod(finalizee);
            }
        } catch (Throwable t) {
            // exceptions of finalize are ignored
        }
        clear();
    }

    /* Runs the finalizers of every object already found unreachable: the
     * references the last collection found are handed to their queues
     * first, so that none waits for the reference handler. */
    static void runFinalization() {
        Reference.handleAllEnqueued();
        Finalizer f;
        while ((f = (Finalizer) queue.poll()) != null) {
            f.runFinalizer();
        }
    }

    /* Runs every pending finalizer, reachable referents included. */
    static void runAllFinalizers() {
        for (;;) {
            Finalizer f;
            synchronized (listLock) {
                f = unfinalized;
            }
            if (f == null) {
                return;
            }
            f.runFinalizer();
        }
    }

    private static final class FinalizerLoop implements Runnable {
        public void run() {
            while (!ThreadRegistry.exitRequested()) {
                try {
                    Finalizer f = (Finalizer) queue.remove();
                    f.runFinalizer();
                } catch (InterruptedException e) {
                    // look at the exit request again
                }
            }
        }
    }
}
