package java.lang;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URL;
import java.security.CodeSource;
import java.security.ProtectionDomain;
import java.security.cert.Certificate;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.Vector;

import ost.misc.Launcher;
import ost.misc.QOR;

/*
 * The VM reads loaderGlobalRoot, parent and noVerification at fixed
 * positions, fills classes through addClass, and calls
 * loadClassInternal, loadBootstrapClass, findNative, checkPackageAccess
 * and checkCerts.
 */
public abstract class ClassLoader {
    private int loaderGlobalRoot;
    private ClassLoader parent;
    private boolean noVerification;

    /* Keeps the classes of this loader reachable as long as the loader. */
    private Vector classes = new Vector();
    private Hashtable packages = new Hashtable();
    private Hashtable package2certs = new Hashtable();
    private Vector nativeLibraries = new Vector();
    private ProtectionDomain defaultDomain;

    /* Programmatic assertion settings, made from the VM's on first use. */
    private boolean assertionsInitialized;
    private boolean defaultAssertionStatus;
    private Hashtable packageAssertionStatus;
    private Hashtable classAssertionStatus;

    private static ClassLoader scl;
    private static boolean sclSet;
    private static Vector systemNativeLibraries = new Vector();
    private static Vector xrunNativeLibraries = new Vector();
    private static Vector loadedLibraryNames = new Vector();

    private static final Certificate[] NO_CERTS = new Certificate[0];

    protected ClassLoader(ClassLoader parent) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkCreateClassLoader();
        }
        this.parent = parent;
        InitializeLoaderGlobalRoot();
    }

    protected ClassLoader() {
        this(getSystemClassLoader());
    }

    private native void InitializeLoaderGlobalRoot();

    // ---- Loading ----

    public Class loadClass(String name) throws ClassNotFoundException {
        return loadClass(name, false);
    }

    protected synchronized Class loadClass(String name, boolean resolve)
            throws ClassNotFoundException {
        Class c = findLoadedClass(name);
        if (c == null) {
            if (parent != null) {
                try {
                    c = parent.loadClass(name, false);
                } catch (ClassNotFoundException e) {
                    c = null;
                }
            } else {
                c = loadBootstrapClass(name);
            }
            if (c == null) {
                c = findClass(name);
            }
        }
        if (resolve) {
            resolveClass(c);
        }
        return c;
    }

    /* Called by the VM, which holds this loader's monitor; dotted name. */
    private Class loadClassInternal(String name) throws ClassNotFoundException {
        return loadClass(name);
    }

    /* Called by the VM for classes of the null loader; null when absent. */
    static Class loadBootstrapClass(String name) {
        Class c;
        try {
            c = loadBootstrapClass0(name);
        } catch (ClassNotFoundException e) {
            return null;
        }
        if (c != null) {
            c.loadSuperClasses();
        }
        return c;
    }

    private static native Class loadBootstrapClass0(String name) throws ClassNotFoundException;

    protected Class findClass(String name) throws ClassNotFoundException {
        throw new ClassNotFoundException(name);
    }

    /** @deprecated */
    protected final Class defineClass(byte[] b, int off, int len) throws ClassFormatError {
        return defineClass(null, b, off, len, null);
    }

    protected final Class defineClass(String name, byte[] b, int off, int len)
            throws ClassFormatError {
        return defineClass(name, b, off, len, null);
    }

    protected final Class defineClass(String name, byte[] b, int off, int len,
                                      ProtectionDomain protectionDomain)
            throws ClassFormatError {
        if (protectionDomain == null) {
            protectionDomain = getDefaultDomain();
        }
        if (name != null) {
            checkName(name);
            checkCerts(name, protectionDomain.getCodeSource());
        }
        Class c = defineClass0(name, b, off, len, protectionDomain);
        c.loadSuperClasses();
        if (name == null) {
            checkCerts(c.getName(), protectionDomain.getCodeSource());
        }
        return c;
    }

    private native Class defineClass0(String name, byte[] b, int off, int len,
                                      ProtectionDomain pd);

    private static void checkName(String name) {
        if (name.startsWith("java.")) {
            int i = name.lastIndexOf('.');
            throw new SecurityException("Prohibited package name: " + name.substring(0, i));
        }
    }

    private synchronized ProtectionDomain getDefaultDomain() {
        if (defaultDomain == null) {
            defaultDomain = new ProtectionDomain(new CodeSource(null, null), null);
        }
        return defaultDomain;
    }

    /*
     * All classes of one package must have the same signers. name may be
     * in dotted or slash form.
     */
    private void checkCerts(String name, CodeSource cs) {
        String n = name.replace('/', '.');
        int i = n.lastIndexOf('.');
        String pname = (i == -1) ? "" : n.substring(0, i);
        Certificate[] certs = (cs == null) ? null : cs.getCertificates();
        if (certs == null) {
            certs = NO_CERTS;
        }
        synchronized (package2certs) {
            Certificate[] pcerts = (Certificate[]) package2certs.get(pname);
            if (pcerts == null) {
                package2certs.put(pname, certs);
            } else if (!sameCerts(pcerts, certs)) {
                throw new SecurityException("class \"" + n + "\"'s signer information does not"
                                            + " match signer information of other classes in"
                                            + " the same package");
            }
        }
    }

    private static boolean sameCerts(Certificate[] a, Certificate[] b) {
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            boolean found = false;
            for (int j = 0; j < b.length && !found; j++) {
                found = a[i].equals(b[j]);
            }
            if (!found) {
                return false;
            }
        }
        return true;
    }

    /* Called by the VM before it caches a class for this loader. */
    private void checkPackageAccess(Class cls, ProtectionDomain pd) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            String name = cls.getName();
            int i = name.lastIndexOf('.');
            if (i != -1) {
                sm.checkPackageAccess(name.substring(0, i));
            }
        }
    }

    /* Called by the VM for every class it creates with this loader. */
    private void addClass(Class c) {
        classes.addElement(c);
    }

    protected final void resolveClass(Class c) {
        resolveClass0(c);
    }

    private native void resolveClass0(Class c);

    protected final Class findSystemClass(String name) throws ClassNotFoundException {
        ClassLoader system = getSystemClassLoader();
        if (system == null) {
            Class c = loadBootstrapClass(name);
            if (c == null) {
                throw new ClassNotFoundException(name);
            }
            return c;
        }
        return system.loadClass(name);
    }

    protected final Class findLoadedClass(String name) {
        return findLoadedClass0(name);
    }

    private native Class findLoadedClass0(String name);

    protected final void setSigners(Class c, Object[] signers) {
        // signers are not recorded
    }

    public final ClassLoader getParent() {
        if (parent == null) {
            return null;
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            ClassLoader ccl = getCallerClassLoader();
            if (ccl != null && !isAncestor(ccl)) {
                sm.checkPermission(new RuntimePermission("getClassLoader"));
            }
        }
        return parent;
    }

    /* Whether cl is this loader or one of its ancestors. */
    boolean isAncestor(ClassLoader cl) {
        for (ClassLoader acl = this; acl != null; acl = acl.parent) {
            if (acl == cl) {
                return true;
            }
        }
        return false;
    }

    static native ClassLoader getCallerClassLoader();

    // ---- The system class loader ----

    public static ClassLoader getSystemClassLoader() {
        initSystemClassLoader();
        ClassLoader s = scl;
        if (s == null) {
            return null;
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            ClassLoader ccl = getCallerClassLoader();
            if (ccl != null && ccl != s && !s.isAncestor(ccl)) {
                sm.checkPermission(new RuntimePermission("getClassLoader"));
            }
        }
        return s;
    }

    private static synchronized void initSystemClassLoader() {
        if (!sclSet) {
            Launcher l = Launcher.getLauncher();
            if (l != null) {
                scl = l.getClassLoader();
            }
            sclSet = true;
            if (scl != null) {
                QOR.setSystemClassLoader(scl);
            }
        }
    }

    /* The system class loader if it exists already, without making it. */
    static ClassLoader peekSystemClassLoader() {
        return scl;
    }

    // ---- Resources ----

    public URL getResource(String name) {
        URL url;
        if (parent != null) {
            url = parent.getResource(name);
        } else {
            url = getBootstrapResource(name);
        }
        if (url == null) {
            url = findResource(name);
        }
        return url;
    }

    public final Enumeration getResources(String name) throws IOException {
        Vector v = new Vector();
        Enumeration e;
        if (parent != null) {
            e = parent.getResources(name);
        } else {
            e = getBootstrapResources(name);
        }
        while (e.hasMoreElements()) {
            v.addElement(e.nextElement());
        }
        e = findResources(name);
        while (e.hasMoreElements()) {
            v.addElement(e.nextElement());
        }
        return v.elements();
    }

    protected Enumeration findResources(String name) throws IOException {
        return new Vector().elements();
    }

    protected URL findResource(String name) {
        return null;
    }

    public static URL getSystemResource(String name) {
        ClassLoader system = getSystemClassLoader();
        if (system == null) {
            return getBootstrapResource(name);
        }
        return system.getResource(name);
    }

    public static Enumeration getSystemResources(String name) throws IOException {
        ClassLoader system = getSystemClassLoader();
        if (system == null) {
            return getBootstrapResources(name);
        }
        return system.getResources(name);
    }

    private static URL getBootstrapResource(String name) {
        return Launcher.findResourceInPath(System.getProperty("ost.boot.class.path"), name);
    }

    private static Enumeration getBootstrapResources(String name) {
        return Launcher.findResourcesInPath(System.getProperty("ost.boot.class.path"), name)
            .elements();
    }

    public InputStream getResourceAsStream(String name) {
        URL url = getResource(name);
        try {
            return (url != null) ? url.openStream() : null;
        } catch (IOException e) {
            return null;
        }
    }

    public static InputStream getSystemResourceAsStream(String name) {
        ClassLoader system = getSystemClassLoader();
        if (system == null) {
            return Launcher.openResourceInPath(System.getProperty("ost.boot.class.path"), name);
        }
        return system.getResourceAsStream(name);
    }

    // ---- Packages ----

    protected Package definePackage(String name, String specTitle, String specVersion,
                                    String specVendor, String implTitle, String implVersion,
                                    String implVendor, URL sealBase)
            throws IllegalArgumentException {
        synchronized (packages) {
            if (getPackage(name) != null) {
                throw new IllegalArgumentException(name);
            }
            Package pkg = new Package(name, specTitle, specVersion, specVendor, implTitle,
                                      implVersion, implVendor, sealBase, this);
            packages.put(name, pkg);
            return pkg;
        }
    }

    protected Package getPackage(String name) {
        synchronized (packages) {
            Package pkg = (Package) packages.get(name);
            if (pkg != null) {
                return pkg;
            }
        }
        if (parent != null) {
            return parent.getPackage(name);
        }
        return Package.getSystemPackage(name);
    }

    protected Package[] getPackages() {
        Package[] pkgs;
        synchronized (packages) {
            pkgs = new Package[packages.size()];
            Enumeration e = packages.elements();
            for (int i = 0; e.hasMoreElements(); i++) {
                pkgs[i] = (Package) e.nextElement();
            }
        }
        Package[] more = (parent != null) ? parent.getPackages() : Package.getSystemPackages();
        Package[] all = new Package[pkgs.length + more.length];
        System.arraycopy(pkgs, 0, all, 0, pkgs.length);
        int n = pkgs.length;
        for (int i = 0; i < more.length; i++) {
            boolean dup = false;
            for (int j = 0; j < pkgs.length && !dup; j++) {
                dup = pkgs[j].getName().equals(more[i].getName());
            }
            if (!dup) {
                all[n++] = more[i];
            }
        }
        Package[] r = new Package[n];
        System.arraycopy(all, 0, r, 0, n);
        return r;
    }

    // ---- Native libraries ----

    protected String findLibrary(String libname) {
        return null;
    }

    /*
     * Loads a library for fromClass. Built-in libraries (property
     * java.library.builtin.<name> = "yes") are already linked. Otherwise the
     * first existing candidate is loaded; when none exists the first one
     * is still handed to the loader, which reports it.
     */
    static void loadLibrary(Class fromClass, String name, boolean isAbsolute) {
        ClassLoader loader = (fromClass == null) ? null : fromClass.getClassLoader0();
        if (isAbsolute) {
            if (loadLibrary0(fromClass, name)) {
                return;
            }
            throw new UnsatisfiedLinkError("Can't load library: " + name);
        }
        if ("yes".equals(System.getProperty("java.library.builtin." + name))) {
            return;
        }
        if (loader != null) {
            String path = loader.findLibrary(name);
            if (path != null) {
                if (loadLibrary0(fromClass, path)) {
                    return;
                }
                throw new UnsatisfiedLinkError("Can't load library: " + path);
            }
        }
        String file = System.mapLibraryName(name);
        Vector candidates = new Vector();
        addCandidates(candidates, System.getProperty("ost.boot.library.path"), file);
        if (loader != null) {
            addCandidates(candidates, System.getProperty("java.library.path"), file);
        }
        for (int i = 0; i < candidates.size(); i++) {
            String path = (String) candidates.elementAt(i);
            if (NativeLibrary.exists(path) && loadLibrary0(fromClass, path)) {
                return;
            }
        }
        if (candidates.size() > 0) {
            loadLibrary0(fromClass, (String) candidates.elementAt(0));
        }
        throw new UnsatisfiedLinkError("no " + name + " in java.library.path");
    }

    private static void addCandidates(Vector v, String path, String file) {
        if (path == null) {
            return;
        }
        String sep = File.pathSeparator;
        int start = 0;
        while (start <= path.length()) {
            int end = path.indexOf(sep, start);
            if (end < 0) {
                end = path.length();
            }
            String dir = path.substring(start, end);
            if (dir.length() == 0) {
                dir = ".";
            }
            v.addElement(new File(dir, file).getPath());
            start = end + sep.length();
        }
    }

    private static boolean loadLibrary0(Class fromClass, String path) {
        ClassLoader loader = (fromClass == null) ? null : fromClass.getClassLoader0();
        Vector libs = (loader != null) ? loader.nativeLibraries : systemNativeLibraries;
        synchronized (libs) {
            for (int i = 0; i < libs.size(); i++) {
                NativeLibrary lib = (NativeLibrary) libs.elementAt(i);
                if (path.equals(lib.name)) {
                    return true;
                }
            }
            synchronized (loadedLibraryNames) {
                if (loadedLibraryNames.contains(path)) {
                    throw new UnsatisfiedLinkError("Native Library " + path
                                                   + " already loaded in another classloader");
                }
            }
            NativeLibrary lib = new NativeLibrary(fromClass, path);
            NativeLibrary.push(lib);
            try {
                lib.load(path);
            } finally {
                NativeLibrary.pop();
            }
            if (lib.handle == 0) {
                return false;
            }
            synchronized (loadedLibraryNames) {
                loadedLibraryNames.addElement(path);
            }
            libs.addElement(lib);
            return true;
        }
    }

    /* The address of a native in loader's libraries, 0 when there is none. */
    private static long findNative(ClassLoader loader, String name) {
        try {
            Vector libs = (loader != null) ? loader.nativeLibraries : systemNativeLibraries;
            synchronized (libs) {
                for (int i = 0; i < libs.size(); i++) {
                    long entry = ((NativeLibrary) libs.elementAt(i)).find(name);
                    if (entry != 0) {
                        return entry;
                    }
                }
            }
        } catch (Throwable t) {
            // a miss never throws
        }
        return 0;
    }

    static class NativeLibrary {
        long handle;
        int jniVersion;
        boolean isXrunLibrary;
        private Class fromClass;
        String name;

        private static NativeLibrary[] context = new NativeLibrary[4];
        private static int depth;

        static {
            initIDs();
        }

        NativeLibrary(Class fromClass, String name) {
            this.fromClass = fromClass;
            this.name = name;
        }

        private static native boolean initIDs();

        native void load(String name);

        native long find(String name);

        native void unload();

        static native boolean exists(String name);

        static synchronized void push(NativeLibrary lib) {
            if (depth == context.length) {
                NativeLibrary[] n = new NativeLibrary[depth * 2];
                System.arraycopy(context, 0, n, 0, depth);
                context = n;
            }
            context[depth++] = lib;
        }

        static synchronized void pop() {
            context[--depth] = null;
        }

        /* The class on whose behalf a library is being loaded, or null. */
        static synchronized Class getFromClass() {
            return (depth == 0) ? null : context[depth - 1].fromClass;
        }
    }

    // ---- Assertion status ----

    public synchronized void setDefaultAssertionStatus(boolean enabled) {
        initAssertionStatus();
        defaultAssertionStatus = enabled;
    }

    public synchronized void setPackageAssertionStatus(String packageName, boolean enabled) {
        initAssertionStatus();
        packageAssertionStatus.put((packageName == null) ? "" : packageName,
                                   enabled ? Boolean.TRUE : Boolean.FALSE);
    }

    public synchronized void setClassAssertionStatus(String className, boolean enabled) {
        initAssertionStatus();
        classAssertionStatus.put(className, enabled ? Boolean.TRUE : Boolean.FALSE);
    }

    public synchronized void clearAssertionStatus() {
        assertionsInitialized = true;
        classAssertionStatus = new Hashtable();
        packageAssertionStatus = new Hashtable();
        defaultAssertionStatus = false;
    }

    /* The command line's settings are the starting point of programmatic ones. */
    private void initAssertionStatus() {
        if (assertionsInitialized) {
            return;
        }
        assertionsInitialized = true;
        classAssertionStatus = new Hashtable();
        packageAssertionStatus = new Hashtable();
        AssertionStatusDirectives d = retrieveDirectives();
        if (d == null) {
            return;
        }
        defaultAssertionStatus = d.deflt;
        if (d.classes != null) {
            for (int i = 0; i < d.classes.length; i++) {
                classAssertionStatus.put(d.classes[i].replace('/', '.'),
                                         d.classEnabled[i] ? Boolean.TRUE : Boolean.FALSE);
            }
        }
        if (d.packages != null) {
            for (int i = 0; i < d.packages.length; i++) {
                packageAssertionStatus.put(d.packages[i].replace('/', '.'),
                                           d.packageEnabled[i] ? Boolean.TRUE : Boolean.FALSE);
            }
        }
    }

    /*
     * 1 or 0 from this loader's programmatic settings, -1 when none were
     * made (the VM's settings then apply).
     */
    synchronized int assertionStatusFor(String className) {
        if (!assertionsInitialized) {
            return -1;
        }
        Boolean b = (Boolean) classAssertionStatus.get(className);
        if (b != null) {
            return b.booleanValue() ? 1 : 0;
        }
        String name = className;
        int i = name.lastIndexOf('.');
        if (i < 0) {
            b = (Boolean) packageAssertionStatus.get("");
            if (b != null) {
                return b.booleanValue() ? 1 : 0;
            }
        }
        while (i > 0) {
            name = name.substring(0, i);
            b = (Boolean) packageAssertionStatus.get(name);
            if (b != null) {
                return b.booleanValue() ? 1 : 0;
            }
            i = name.lastIndexOf('.', i - 1);
        }
        return defaultAssertionStatus ? 1 : 0;
    }

    private static native AssertionStatusDirectives retrieveDirectives();
}
