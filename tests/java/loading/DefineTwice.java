//: options -Xverify:none
// A loader that defines a class of a name it already defined gets a
// LinkageError; another loader may define the same bytes again.
import loading.fixtures.Fixtures;

public class DefineTwice extends ClassLoader {
    Class define(String name) {
        byte[] b = Fixtures.get(name);
        return defineClass(name, b, 0, b.length);
    }

    public static void main(String[] args) {
        DefineTwice l = new DefineTwice();
        Class first = l.define("Item");
        System.out.println("first: " + first.getName());
        try {
            l.define("Item");
            System.out.println("second: defined");
        } catch (LinkageError e) {
            System.out.println("second: " + e.getClass().getName());
        }
        Class other = new DefineTwice().define("Item");
        System.out.println("other loader: " + other.getName() + " " + (other != first));
    }
}
