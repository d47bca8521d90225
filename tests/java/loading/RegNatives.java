//: own its natives exist only in qor's test image
//: options -Xverify:none
//: cp defining/natives
// RegisterNatives and UnregisterNatives (tests/java/natives/defining.cpp) on
// NativeHost, a class of the class path, and on a second NativeHost that a
// user class loader defines from the same bytes: natives unbound until
// registered, static and instance natives of several signatures, refused
// records that change nothing, binding again after a call site has run,
// unbinding; and on this class of the image, whose natives stay as the
// image binds them.
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;

public class RegNatives {
    static native String register(Class c, String table);
    static native String unregister(Class c);
    static native int imageNative();

    // Defines NativeHost itself from the class file of the class path.
    static class CopyLoader extends ClassLoader {
        protected synchronized Class loadClass(String name, boolean resolve) throws ClassNotFoundException {
            if (!name.equals("NativeHost")) {
                return super.loadClass(name, resolve);
            }
            Class c = findLoadedClass(name);
            if (c == null) {
                byte[] b = read(getSystemResourceAsStream("NativeHost.class"));
                c = defineClass(name, b, 0, b.length);
            }
            if (resolve) {
                resolveClass(c);
            }
            return c;
        }

        static byte[] read(InputStream in) throws ClassNotFoundException {
            try {
                ByteArrayOutputStream out = new ByteArrayOutputStream();
                byte[] buf = new byte[512];
                for (int n; (n = in.read(buf)) > 0;) {
                    out.write(buf, 0, n);
                }
                in.close();
                return out.toByteArray();
            } catch (Exception e) {
                throw new ClassNotFoundException("NativeHost: " + e);
            }
        }
    }

    static Object call(Object target, Class c, String name, Class[] types, Object[] args) {
        try {
            Method m = c.getMethod(name, types);
            return m.invoke(target, args);
        } catch (InvocationTargetException e) {
            return e.getTargetException().toString();
        } catch (Exception e) {
            return "reflection failed: " + e;
        }
    }

    static final Class[] NONE = new Class[0];
    static final Class[] TWO_INTS = new Class[] {int.class, int.class};
    static final Object[] TWO_THREE = new Object[] {new Integer(2), new Integer(3)};

    static void show(String what, Object result) {
        System.out.println(what + ": " + result);
    }

    static void host(String label, Class h) throws Exception {
        Object o = h.getConstructor(new Class[] {int.class}).newInstance(new Object[] {new Integer(10)});
        System.out.println("-- " + label);
        show("plain", call(o, h, "plain", NONE, null));
        show("calls before registering", call(o, h, "calls", NONE, null));
        show("loadLibrary", call(null, h, "load", new Class[] {String.class}, new Object[] {"NativeHost"}));
        java.io.File file = new java.io.File(h.getClassLoader().getResource("NativeHost.class").getFile());
        show("load an existing file", call(null, h, "loadFile", new Class[] {String.class},
                                            new Object[] {file.getAbsolutePath()}));
        show("file exists", new Boolean(file.isFile()));
        show("calls after loading", call(o, h, "calls", NONE, null));
        show("unknown name", register(h, "unknownName"));
        show("wrong signature", register(h, "badSignature"));
        show("not native", register(h, "notNative"));
        show("inherited native", register(h, "inherited"));
        show("good and bad record", register(h, "partial"));
        show("echo after the refused records",
             call(null, h, "echo", new Class[] {String.class}, new Object[] {"x"}));
        show("no records", register(h, "none"));
        show("register", register(h, "all"));
        show("calls", call(o, h, "calls", NONE, null));
        show("addTwice", call(null, h, "addTwice", TWO_INTS, TWO_THREE));
        show("never registered", call(o, h, "callUnbound", NONE, null));
        show("register another function", register(h, "mul"));
        show("addTwice", call(null, h, "addTwice", TWO_INTS, TWO_THREE));
        show("unregister", unregister(h));
        show("addTwice", call(null, h, "addTwice", TWO_INTS, TWO_THREE));
        show("plusBase", call(o, h, "plusBase", new Class[] {int.class}, new Object[] {new Integer(1)}));
        show("register again", register(h, "all"));
        show("addTwice", call(null, h, "addTwice", TWO_INTS, TWO_THREE));
        show("plusBase", call(o, h, "plusBase", new Class[] {int.class}, new Object[] {new Integer(1)}));
        show("calls", call(o, h, "calls", NONE, null));
    }

    public static void main(String[] args) throws Exception {
        ClassLoader system = ClassLoader.getSystemClassLoader();
        Class h = Class.forName("NativeHost", true, system);
        System.out.println("NativeHost by the system class loader: " + (h.getClassLoader() == system));
        host("class path", h);

        Class copy = new CopyLoader().loadClass("NativeHost");
        System.out.println("a second NativeHost: " + (copy != h) + " " + copy.getName());
        host("user class loader", copy);
        show("the first still bound", call(null, h, "addTwice", TWO_INTS, TWO_THREE));

        System.out.println("-- image");
        show("image native", new Integer(imageNative()));
        show("register", register(RegNatives.class, "image"));
        show("image native", new Integer(imageNative()));
        show("good and bad record", register(RegNatives.class, "imageBad"));
        show("unregister", unregister(RegNatives.class));
        show("image native", new Integer(imageNative()));
    }
}
