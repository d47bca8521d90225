//: options -Xverify:none
// A loaded class's native method that nothing binds raises
// UnsatisfiedLinkError when it is called; the class's other methods run.
import loading.fixtures.FixtureLoader;

public class UnboundNative {
    public static void main(String[] args) throws Exception {
        Class c = new FixtureLoader("n").loadClass("NativeUser");
        Object o = c.newInstance();
        System.out.println(c.getMethod("plain", new Class[0]).invoke(o, new Object[0]));
        try {
            c.getMethod("unbound", new Class[] {int.class}).invoke(o, new Object[] {new Integer(1)});
            System.out.println("unbound returned");
        } catch (java.lang.reflect.InvocationTargetException e) {
            System.out.println(e.getTargetException().getClass().getName());
        }
    }
}
