//: own its natives exist only in qor's test image
//: options -Xverify:none
//: cp defining/define
// JNI DefineClass (tests/java/natives/defining.cpp) beyond tests/java/jni's
// JniDefine: a class into the boot loader, a class without a name given, a
// boot-loader class whose superclass only the class path has, the messages
// of a truncated file, of bad magic, of a wrong name and of a duplicate, and
// a NULL buffer.
import java.io.ByteArrayOutputStream;
import java.io.InputStream;

public class DefineMore {
    static native Class define(String name, ClassLoader loader, byte[] bytes, int length);

    static byte[] bytes(String name) throws Exception {
        InputStream in = ClassLoader.getSystemResourceAsStream(name + ".class");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buf = new byte[512];
        for (int n; (n = in.read(buf)) > 0;) {
            out.write(buf, 0, n);
        }
        in.close();
        return out.toByteArray();
    }

    // The class file with every occurrence of one name replaced by another
    // of the same length.
    static byte[] rename(byte[] b, String from, String to) {
        byte[] f = from.getBytes();
        byte[] t = to.getBytes();
        for (int i = 0; i + f.length <= b.length; i++) {
            boolean match = true;
            for (int j = 0; j < f.length && match; j++) {
                match = b[i + j] == f[j];
            }
            if (match) {
                System.arraycopy(t, 0, b, i, t.length);
            }
        }
        return b;
    }

    static Class attempt(String what, String name, ClassLoader loader, byte[] b, int length) {
        try {
            Class c = define(name, loader, b, length);
            System.out.println(what + ": defined " + c.getName() + ", boot loader " + (c.getClassLoader() == null)
                               + ", system loader " + (c.getClassLoader() == ClassLoader.getSystemClassLoader()));
            return c;
        } catch (Throwable t) {
            System.out.println(what + ": " + t);
            return null;
        }
    }

    public static void main(String[] args) throws Exception {
        ClassLoader system = ClassLoader.getSystemClassLoader();

        Class boot = attempt("boot loader", "DefBoot", null, bytes("DefBoot"), -1);
        System.out.println("hello " + boot.getMethod("hello", null).invoke(null, null));
        System.out.println("found by the boot loader " + (Class.forName("DefBoot", false, null) == boot));
        System.out.println("found through the system loader " + (Class.forName("DefBoot", false, system) == boot));
        attempt("boot loader again", "DefBoot", null, bytes("DefBoot"), -1);

        Class sys = attempt("no name given", null, system, bytes("DefSys"), -1);
        System.out.println("answer " + sys.getMethod("answer", null).invoke(null, null));
        ((Runnable) sys.newInstance()).run();
        System.out.println("found by name " + (Class.forName("DefSys", false, system) == sys));
        attempt("again", "DefSys", system, bytes("DefSys"), -1);

        attempt("superclass missing for the boot loader", "DefChild", null, bytes("DefChild"), -1);

        ClassLoader mine = new ClassLoader() {};
        Class minesParent = define("DefParent", mine, bytes("DefParent"), -1);
        Class minesChild = define("DefChild", mine, bytes("DefChild"), -1);
        System.out.println("a user loader: " + (minesParent.getClassLoader() == mine) + " "
                           + (mine.loadClass("DefParent") == minesParent) + " "
                           + (minesChild.getSuperclass() == minesParent) + " "
                           + (minesParent != Class.forName("DefParent", false, system)) + " "
                           + minesChild.getMethod("who", null).invoke(minesChild.newInstance(), null));

        attempt("truncated", "DefParent", system, bytes("DefParent"), 20);
        attempt("empty", "DefParent", system, new byte[0], -1);
        byte[] bad = bytes("DefParent");
        bad[3] = 0;
        attempt("bad magic", "DefParent", system, bad, -1);
        attempt("bad magic, no name", null, system, bad, -1);
        attempt("wrong name", "Other", system, bytes("DefParent"), -1);
        attempt("wrong package", "p/DefParent", system, bytes("DefParent"), -1);
        byte[] image = rename(bytes("DefSys"), "DefSys", "Shifts");
        attempt("a class of the image, boot loader", "Shifts", null, image, -1);
        attempt("a class of the image, system loader", "Shifts", system, image, -1);
        attempt("null buffer", "DefParent", system, null, -1);
        attempt("null buffer with a length", "DefParent", system, null, 16);
        Class parent = Class.forName("DefParent", false, system);
        System.out.println("DefParent from the class path afterwards: " + (parent.getClassLoader() == system));
    }
}
