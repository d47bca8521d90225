//: options -Xverify:none
//: cp defining/quick
// Classes of a class-path folder (not of the image) resolved and quickened
// at run time: field offsets of 300 words and more, volatile fields, the
// invokespecial cases, interface calls, string, number and class constants,
// static initialisers, and references to a class that is not there.
import java.lang.reflect.InvocationTargetException;

public class Quickening {
    public static void main(String[] args) throws Exception {
        ClassLoader system = ClassLoader.getSystemClassLoader();
        Class main = Class.forName("q.Main", true, system);
        System.out.println("loaded by the system class loader: " + (main.getClassLoader() == system));
        try {
            main.getMethod("main", new Class[] {String[].class}).invoke(null, new Object[] {args});
        } catch (InvocationTargetException e) {
            System.out.println("q.Main failed: " + e.getTargetException());
        }
    }
}
