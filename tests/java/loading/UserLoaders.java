//: options -Xverify:none
// Classes defined from bytes by user class loaders: the loader is theirs,
// delegation reaches the built-in classes, and run-time resolution works on
// them: 300-word field offsets, a volatile long, interface and private
// calls, super calls, constants, class literals, static initialisers; two
// loaders' classes of one name are distinct, with their own statics.
import loading.fixtures.FixtureLoader;

public class UserLoaders {
    public static void main(String[] args) throws Exception {
        FixtureLoader one = new FixtureLoader("one");
        Class wide = one.loadClass("Wide");
        System.out.println(wide.getName() + " by " + wide.getClassLoader());
        System.out.println(wide.newInstance());
        System.out.println("super: " + wide.getSuperclass().getName() + " " + (wide.getSuperclass().getClassLoader() == null));

        Class square = one.loadClass("Square");
        Object sq = square.getConstructor(new Class[] {int.class}).newInstance(new Object[] {new Integer(7)});
        Class shape = one.loadClass("Shape");
        System.out.println("interface: " + shape.isInterface() + " " + shape.isInstance(sq));
        System.out.println(sq);
        Object area = square.getMethod("area", new Class[0]).invoke(sq, new Object[0]);
        Object name = shape.getMethod("name", new Class[0]).invoke(sq, new Object[0]);
        System.out.println(area + " " + name);
        System.out.println("SIDES " + square.getField("SIDES").getInt(null) + " KIND " + square.getField("KIND").get(null));

        Class derived = one.loadClass("Derived");
        System.out.println(derived.getMethod("hello", new Class[0]).invoke(derived.newInstance(), new Object[0]));

        FixtureLoader two = new FixtureLoader("two");
        Class c1 = one.loadClass("Counter");
        Class c2 = two.loadClass("Counter");
        System.out.println("same name, same class: " + (c1 == c2));
        Object n1 = c1.getMethod("next", new Class[0]).invoke(null, new Object[0]);
        Object n1b = c1.getMethod("next", new Class[0]).invoke(null, new Object[0]);
        Object n2 = c2.getMethod("next", new Class[0]).invoke(null, new Object[0]);
        System.out.println("counters " + n1 + " " + n1b + " " + n2);
        System.out.println("Base defined once by one: " + (one.loadClass("Base") == derived.getSuperclass()));
        System.out.println("definitions " + one.definitions + " " + two.definitions);
    }
}
