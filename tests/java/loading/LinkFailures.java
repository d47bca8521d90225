//: options -Xverify:none
// Classes whose linking fails, each with the standard error: a superclass
// that is missing, an interface or a subclass of the class itself, and an
// interface that extends itself through another.
import loading.fixtures.FixtureLoader;

public class LinkFailures {
    static void load(String name) {
        FixtureLoader l = new FixtureLoader(name);
        try {
            Class c = l.loadClass(name);
            System.out.println(name + ": " + c.newInstance());
        } catch (Throwable t) {
            System.out.println(name + ": " + t.getClass().getName());
        }
    }

    public static void main(String[] args) {
        load("MissingSuper");
        load("IfaceSuper");
        load("CircA");
        load("CycI1");
    }
}
