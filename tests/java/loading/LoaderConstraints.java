//: options -Xverify:none
// Two loaders that must agree on a class name: a subclass overriding a
// method whose signature names Item, where the subclass's loader and the
// superclass's loader each define their own Item, cannot be linked; with
// one shared Item it can.
import loading.fixtures.FixtureLoader;

public class LoaderConstraints {
    static void tryMake(String label, ClassLoader l) {
        try {
            Object h = l.loadClass("SubHolder").newInstance();
            System.out.println(label + ": " + h.getClass().getMethod("make", new Class[0]).invoke(h, new Object[0]));
        } catch (Throwable t) {
            System.out.println(label + ": " + t.getClass().getName());
        }
    }

    public static void main(String[] args) throws Exception {
        FixtureLoader base = new FixtureLoader("base");
        base.loadClass("Item");
        FixtureLoader own = new FixtureLoader("own", base, new String[] {"Holder"});
        own.loadClass("Item");
        tryMake("own Item", own);
        FixtureLoader shared = new FixtureLoader("shared", base, new String[] {"Holder", "Item"});
        tryMake("shared Item", shared);
    }
}
