package java.lang;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.PrintStream;
import java.util.Properties;

public final class System {
    /* Written by setIn0, setOut0 and setErr0 although final. */
    public static final InputStream in = nullInputStream();
    public static final PrintStream out = nullPrintStream();
    public static final PrintStream err = nullPrintStream();

    private static SecurityManager security;
    /* null until initializeSystemClass: getProperty answers null then. */
    private static Properties props;

    private System() {
    }

    private static InputStream nullInputStream() {
        return null;
    }

    private static PrintStream nullPrintStream() {
        return null;
    }

    /*
     * Called once by the VM at start-up: the system properties, then the
     * standard streams over descriptors 0, 1 and 2.
     */
    private static void initializeSystemClass() {
        Properties p = new Properties();
        props = p;
        initProperties(p);
        FileInputStream fdIn = new FileInputStream(FileDescriptor.in);
        FileOutputStream fdOut = new FileOutputStream(FileDescriptor.out);
        FileOutputStream fdErr = new FileOutputStream(FileDescriptor.err);
        setIn0(new BufferedInputStream(fdIn));
        setOut0(new PrintStream(new BufferedOutputStream(fdOut, 128), true));
        setErr0(new PrintStream(new BufferedOutputStream(fdErr, 128), true));
    }

    private static native Properties initProperties(Properties props);

    private static native Properties initCldcMidpProperties(Properties props);

    public static void setIn(InputStream in) {
        checkIO();
        setIn0(in);
    }

    public static void setOut(PrintStream out) {
        checkIO();
        setOut0(out);
    }

    public static void setErr(PrintStream err) {
        checkIO();
        setErr0(err);
    }

    private static void checkIO() {
        SecurityManager sm = security;
        if (sm != null) {
            sm.checkPermission(new RuntimePermission("setIO"));
        }
    }

    private static native void setIn0(InputStream in);

    private static native void setOut0(PrintStream out);

    private static native void setErr0(PrintStream err);

    public static void setSecurityManager(SecurityManager s) {
        synchronized (System.class) {
            SecurityManager sm = security;
            if (sm != null) {
                sm.checkPermission(new RuntimePermission("setSecurityManager"));
            }
            security = s;
        }
    }

    public static SecurityManager getSecurityManager() {
        return security;
    }

    public static native long currentTimeMillis();

    public static native void arraycopy(Object src, int srcPos, Object dest, int destPos,
                                        int length);

    public static native int identityHashCode(Object x);

    static native Class getCallerClass();

    public static Properties getProperties() {
        SecurityManager sm = security;
        if (sm != null) {
            sm.checkPropertiesAccess();
        }
        return props;
    }

    public static void setProperties(Properties p) {
        SecurityManager sm = security;
        if (sm != null) {
            sm.checkPropertiesAccess();
        }
        if (p == null) {
            p = new Properties();
            initProperties(p);
        }
        props = p;
    }

    public static String getProperty(String key) {
        checkKey(key);
        SecurityManager sm = security;
        if (sm != null) {
            sm.checkPropertyAccess(key);
        }
        Properties p = props;
        return (p == null) ? null : p.getProperty(key);
    }

    public static String getProperty(String key, String def) {
        checkKey(key);
        SecurityManager sm = security;
        if (sm != null) {
            sm.checkPropertyAccess(key);
        }
        Properties p = props;
        return (p == null) ? def : p.getProperty(key, def);
    }

    public static String setProperty(String key, String value) {
        checkKey(key);
        SecurityManager sm = security;
        if (sm != null) {
            sm.checkPermission(new java.util.PropertyPermission(key, "write"));
        }
        return (String) props.setProperty(key, value);
    }

    private static void checkKey(String key) {
        if (key == null) {
            throw new NullPointerException("key can't be null");
        }
        if (key.length() == 0) {
            throw new IllegalArgumentException("key can't be empty");
        }
    }

    /** @deprecated */
    public static String getenv(String name) {
        throw new Error("getenv no longer supported, use properties and -D instead: " + name);
    }

    public static void exit(int status) {
        Runtime.getRuntime().exit(status);
    }

    public static void gc() {
        Runtime.getRuntime().gc();
    }

    public static void runFinalization() {
        Runtime.getRuntime().runFinalization();
    }

    /** @deprecated */
    public static void runFinalizersOnExit(boolean value) {
        Runtime.runFinalizersOnExit(value);
    }

    public static void load(String filename) {
        Runtime.getRuntime().load0(getCallerClass(), filename);
    }

    public static void loadLibrary(String libname) {
        Runtime.getRuntime().loadLibrary0(getCallerClass(), libname);
    }

    public static native String mapLibraryName(String libname);
}
