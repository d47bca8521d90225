//: skip verifyall it prints java.class.path, which the class-path run sets to the test's class directory
//: own the system properties and their values are qor's own
//: env LC_ALL=C JAVA_FONTS=/f/g
// Every system property the VM defines at start-up, in the order it defines
// them. Values that depend on the machine (kernel release and machine name,
// the user, the working directory) are checked against what the program can
// see itself; the install-derived ones against the running executable.
import java.io.File;
import java.io.FileOutputStream;

public class SysProps {
    static final String[] KEYS = {
        "java.specification.version", "java.specification.name", "java.specification.vendor",
        "java.version", "java.vendor", "java.vendor.url", "java.class.version",
        "ost.misc.product", "os.name", "os.version", "os.arch", "file.separator",
        "path.separator", "line.separator", "user.language", "file.encoding", "user.region",
        "file.encoding.pkg", "ost.io.unicode.encoding", "ost.cpu.isalist", "ost.cpu.endian",
        "java.awt.printerjob", "java.awt.graphicsenv", "java.awt.fonts", "java.io.tmpdir",
        "user.name", "user.home", "user.timezone", "user.dir", "microedition.configuration",
        "microedition.platform", "microedition.encoding", "microedition.profiles",
        "microedition.locale", "microedition.commports", "java.vm.specification.version",
        "java.vm.specification.name", "java.vm.specification.vendor", "java.vm.version",
        "java.vm.name", "java.vm.vendor", "java.vm.info", "com.ost.package.spec.version",
        "ost.boot.class.path", "java.class.path", "java.home", "ost.boot.library.path",
        "java.library.path", "java.ext.dirs", "java.library.builtin.net",
        "java.library.builtin.math", "java.library.builtin.zip",
    };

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
        for (int i = 0; i < KEYS.length; i++) {
            String k = KEYS[i];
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
        String arch = System.getProperty("os.arch");
        System.out.println("os.arch is not an i?86 name: "
                           + !(arch.length() == 4 && arch.charAt(0) == 'i' && arch.endsWith("86")));
        System.out.println("user.dir seen by File: "
                           + new File("marker").getAbsolutePath().equals(
                               System.getProperty("user.dir") + "/marker"));
    }
}
