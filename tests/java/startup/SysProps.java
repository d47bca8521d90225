//: skip verifyall it prints java.class.path, which the class-path run sets to the test's class directory
//: own the system properties and their values are qor's own
//: env LC_ALL=C JAVA_FONTS=/f/g
//: args @DATA@/../cli/text/sysprops.txt
// Every system property the VM defines at start-up, in the order it defines
// them. The keys come from the list of expected values (its "key=" parts),
// tests/cli/text/sysprops.txt, which the expected output includes; the start-up
// native, handed a Properties subclass that records its calls, must define
// exactly those of them that have a value, in that order, and no other
// system property may exist. Values that depend on the machine (kernel
// release and machine name, the user, the working directory) are checked
// against what the program can see itself; the install-derived ones against
// the running executable.
import java.io.BufferedReader;
import java.io.File;
import java.io.FileOutputStream;
import java.io.FileReader;
import java.lang.reflect.Method;
import java.util.Enumeration;
import java.util.Properties;
import java.util.Vector;

public class SysProps {
    static class Recorder extends Properties {
        Vector keys = new Vector();

        public Object setProperty(String key, String value) {
            keys.addElement(key);
            return super.setProperty(key, value);
        }
    }

    static Vector listedKeys(String file) throws Exception {
        Vector keys = new Vector();
        BufferedReader in = new BufferedReader(new FileReader(file));
        for (String line = in.readLine(); line != null; line = in.readLine()) {
            keys.addElement(line.substring(0, line.indexOf('=')));
        }
        in.close();
        return keys;
    }

    static Recorder recordInitProperties() throws Exception {
        Recorder r = new Recorder();
        Method init = System.class.getDeclaredMethod("initProperties",
                                                     new Class[] { Properties.class });
        init.setAccessible(true);
        Object result = init.invoke(null, new Object[] { r });
        System.out.println("initProperties returns its argument: " + (result == r));
        return r;
    }

    static String show(String v) {
        if (v == null) {
            return "<absent>";
        }
        StringBuffer b = new StringBuffer("\"");
        for (int i = 0; i < v.length(); i++) {
            char c = v.charAt(i);
            if (c == '\n') {
                b.append("\\n");
            } else if (c < ' ' || c > '~') {
                b.append("\\u").append(Integer.toHexString(c));
            } else {
                b.append(c);
            }
        }
        return b.append('"').toString();
    }

    static String set(String v) {
        return v == null ? "<absent>" : v.length() == 0 ? "<empty>" : "<set>";
    }

    public static void main(String[] args) throws Exception {
        new FileOutputStream("marker").close();
        Vector keys = listedKeys(args[0]);
        Recorder r = recordInitProperties();
        for (int i = 0; i < keys.size(); i++) {
            String k = (String) keys.elementAt(i);
            String v = System.getProperty(k);
            String shown;
            if (k.equals("os.version") || k.equals("os.arch") || k.equals("user.name")) {
                shown = set(v);
            } else if (k.equals("java.vendor.url")) {
                shown = (v != null && v.startsWith("http://") && v.endsWith("/"))
                    ? "<an http URL ending in />" : show(v);
            } else if (k.equals("user.home")) {
                shown = (v != null && (v.equals("?") || new File(v).isDirectory()))
                    ? "<a directory>" : show(v);
            } else if (k.equals("user.dir")) {
                shown = (v != null && v.startsWith("/") && new File(v, "marker").isFile())
                    ? "<the working directory>" : show(v);
            } else {
                shown = show(v);
            }
            System.out.println(k + "=" + shown);
        }
        // The native defines the listed keys that have a value, in the
        // list's order, each with the value the program sees.
        Vector defined = new Vector();
        for (int i = 0; i < keys.size(); i++) {
            if (System.getProperty((String) keys.elementAt(i)) != null) {
                defined.addElement(keys.elementAt(i));
            }
        }
        System.out.println("defined in the listed order: " + r.keys.equals(defined));
        if (!r.keys.equals(defined)) {
            System.out.println("defined: " + r.keys);
        }
        for (int i = 0; i < r.keys.size(); i++) {
            String k = (String) r.keys.elementAt(i);
            if (!String.valueOf(r.getProperty(k)).equals(System.getProperty(k))) {
                System.out.println("differs from the system property: " + k);
            }
        }
        for (Enumeration e = System.getProperties().propertyNames(); e.hasMoreElements();) {
            String k = (String) e.nextElement();
            if (!keys.contains(k)) {
                System.out.println("not listed: " + k);
            }
        }
        Method cldc = System.class.getDeclaredMethod("initCldcMidpProperties",
                                                     new Class[] { Properties.class });
        cldc.setAccessible(true);
        Recorder r2 = new Recorder();
        Object result2 = cldc.invoke(null, new Object[] { r2 });
        System.out.println("initCldcMidpProperties: " + result2 + ", " + r2.keys.size()
                           + " calls, " + r2.size() + " keys");
        String arch = System.getProperty("os.arch");
        System.out.println("os.arch is not an i?86 name: "
                           + !(arch.length() == 4 && arch.charAt(0) == 'i' && arch.endsWith("86")));
        System.out.println("user.dir seen by File: "
                           + new File("marker").getAbsolutePath().equals(
                               System.getProperty("user.dir") + "/marker"));
    }
}
