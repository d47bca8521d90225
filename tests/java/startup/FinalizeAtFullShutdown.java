//: own qor runs every pending finalizer at a full shutdown (-XfullShutdown, a qor option)
//: options -XfullShutdown
// At a full shutdown every pending finalizer runs, also those of objects
// still reachable from static fields, each once and after the hooks (the
// newest object first); runFinalizersOnExit is not needed for that. The
// service threads (reference handler, finalizer) are stopped and waited
// for, and the VM ends with status 0.
public class FinalizeAtFullShutdown {
    static FinalizeAtFullShutdown kept;
    static FinalizeAtFullShutdown alsoKept;
    static int count;
    final String name;

    FinalizeAtFullShutdown(String name) {
        this.name = name;
    }

    protected void finalize() {
        synchronized (FinalizeAtFullShutdown.class) {
            count++;
            System.out.println("finalize " + name + " (" + count + ")");
        }
    }

    public static void main(String[] args) {
        kept = new FinalizeAtFullShutdown("kept in a static field");
        alsoKept = new FinalizeAtFullShutdown("made second");
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook: nothing finalized yet: " + (count == 0));
            }
        });
        System.out.println("main ends");
    }
}
