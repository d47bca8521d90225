//: options -Xverify:none
//: variants default smallheap
// Many class loaders, one after another, each defining its own copy of a
// class and then dropped: every copy runs its own static initialiser, and the
// dropped loaders' classes are unloaded, so the churn runs in a small heap
// for as long as it goes on.
import java.lang.ref.WeakReference;
import loading.fixtures.FixtureLoader;

public class LoaderChurn {
    public static void main(String[] args) throws Exception {
        int loaders = 1500;
        WeakReference[] classes = new WeakReference[loaders];
        int fresh = 0;
        for (int i = 0; i < loaders; i++) {
            FixtureLoader l = new FixtureLoader("churn" + i);
            Class c = l.loadClass("Counter");
            Object first = c.getMethod("next", new Class[0]).invoke(null, new Object[0]);
            if (first.equals(new Integer(101))) {
                fresh++;
            }
            classes[i] = new WeakReference(c);
        }
        System.out.println("loaders: " + loaders + ", classes with fresh statics: " + fresh);
        int alive = loaders;
        for (int round = 0; round < 10 && alive > 0; round++) {
            System.gc();
            alive = 0;
            for (int i = 0; i < loaders; i++) {
                if (classes[i].get() != null) {
                    alive++;
                }
            }
        }
        System.out.println("classes still alive after collections: " + alive);
    }
}
