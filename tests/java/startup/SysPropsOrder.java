//: own the order in which the start-up native defines the properties is qor's own
//: env LC_ALL=C
// The start-up properties native defines its keys in one fixed order through
// setProperty: a Properties subclass handed to it records the calls.
import java.lang.reflect.Method;
import java.util.Properties;
import java.util.Vector;

public class SysPropsOrder {
    static class Recorder extends Properties {
        Vector keys = new Vector();

        public Object setProperty(String key, String value) {
            keys.addElement(key);
            return super.setProperty(key, value);
        }
    }

    public static void main(String[] args) throws Exception {
        Recorder r = new Recorder();
        Method init = System.class.getDeclaredMethod("initProperties",
                                                     new Class[] { Properties.class });
        init.setAccessible(true);
        Object result = init.invoke(null, new Object[] { r });
        System.out.println("returns its argument: " + (result == r));
        for (int i = 0; i < r.keys.size(); i++) {
            String k = (String) r.keys.elementAt(i);
            System.out.println((i + 1) + " " + k);
        }
        // Every key defined here is also a system property with the same value,
        // except those the command line or the Java side may change.
        int same = 0;
        for (int i = 0; i < r.keys.size(); i++) {
            String k = (String) r.keys.elementAt(i);
            if (String.valueOf(r.getProperty(k)).equals(System.getProperty(k))) {
                same++;
            } else {
                System.out.println("differs from the system property: " + k);
            }
        }
        System.out.println("keys equal to the system properties: " + (same == r.keys.size()));

        Method cldc = System.class.getDeclaredMethod("initCldcMidpProperties",
                                                     new Class[] { Properties.class });
        cldc.setAccessible(true);
        Recorder r2 = new Recorder();
        Object result2 = cldc.invoke(null, new Object[] { r2 });
        System.out.println("initCldcMidpProperties: " + result2 + ", " + r2.keys.size()
                           + " calls, " + r2.size() + " keys");
    }
}
