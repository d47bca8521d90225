//: options -Xverify:none
// A loaded class calls a method that the class it names no longer has: the
// call raises NoSuchMethodError, after the call before it has run.
import loading.fixtures.FixtureLoader;

public class MissingMethod {
    public static void main(String[] args) throws Exception {
        Class c = new FixtureLoader("m").loadClass("Caller");
        Object o = c.newInstance();
        try {
            System.out.println(o.toString());
        } catch (NoSuchMethodError e) {
            System.out.println("NoSuchMethodError");
        }
    }
}
