//: options -Xverify:none
// The classes of a user loader that is no longer reachable are unloaded by
// a collection: the weak reference to one of them is cleared. A loader that
// stays reachable keeps its classes.
import java.lang.ref.WeakReference;
import loading.fixtures.FixtureLoader;

public class Unloading {
    static WeakReference loadAndDrop() throws Exception {
        FixtureLoader l = new FixtureLoader("dropped");
        Class c = l.loadClass("Counter");
        c.getMethod("next", new Class[0]).invoke(null, new Object[0]);
        return new WeakReference(c);
    }

    public static void main(String[] args) throws Exception {
        FixtureLoader kept = new FixtureLoader("kept");
        WeakReference keptClass = new WeakReference(kept.loadClass("Derived"));
        WeakReference dropped = loadAndDrop();
        for (int i = 0; i < 10 && dropped.get() != null; i++) {
            System.gc();
        }
        System.out.println("dropped loader's class unloaded: " + (dropped.get() == null));
        System.out.println("kept loader's class alive: " + (keptClass.get() != null));
        Class again = kept.loadClass("Derived");
        System.out.println("same class again: " + (again == keptClass.get()));
        Object o = again.newInstance();
        System.out.println(again.getMethod("hello", new Class[0]).invoke(o, new Object[0]));
    }
}
