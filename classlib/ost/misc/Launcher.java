package ost.misc;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.MalformedURLException;
import java.net.URL;
import java.security.CodeSource;
import java.security.SecureClassLoader;
import java.security.cert.Certificate;
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.StringTokenizer;
import java.util.Vector;
import java.util.jar.Attributes;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.Manifest;

/*
 * Owner of the system class loader, which searches the application class
 * path through the VM and delegates everything else to the null loader.
 * Also the class-path resource search shared by the loaders.
 */
public class Launcher {
    private static Launcher launcher = new Launcher();
    /* Archives opened for resource lookups, by path. */
    private static Hashtable jars = new Hashtable();

    private ClassLoader loader;

    public Launcher() {
        loader = new AppClassLoader();
    }

    public static Launcher getLauncher() {
        return launcher;
    }

    public ClassLoader getClassLoader() {
        return loader;
    }

    /* The file: URL of a class path entry (a directory URL ends with '/'). */
    public static URL getFileURL(File file) {
        String path;
        try {
            path = file.getCanonicalPath();
        } catch (IOException e) {
            path = file.getAbsolutePath();
        }
        if (File.separatorChar != '/') {
            path = path.replace(File.separatorChar, '/');
        }
        if (!path.startsWith("/")) {
            path = "/" + path;
        }
        if (!path.endsWith("/") && file.isDirectory()) {
            path = path + "/";
        }
        try {
            return new URL("file", "", path);
        } catch (MalformedURLException e) {
            throw new InternalError("bad file URL: " + path);
        }
    }

    // ---- Class path resources ----

    static String[] splitPath(String path) {
        if (path == null) {
            return new String[0];
        }
        Vector v = new Vector();
        String sep = File.pathSeparator;
        int start = 0;
        while (start <= path.length()) {
            int end = path.indexOf(sep, start);
            if (end < 0) {
                end = path.length();
            }
            String e = path.substring(start, end);
            v.addElement((e.length() == 0) ? "." : e);
            start = end + sep.length();
        }
        String[] r = new String[v.size()];
        v.copyInto(r);
        return r;
    }

    static JarFile openJar(String path) {
        synchronized (jars) {
            Object o = jars.get(path);
            if (o instanceof JarFile) {
                return (JarFile) o;
            }
            if (o != null) {
                return null;
            }
            JarFile jf = null;
            try {
                File f = new File(path);
                if (f.isFile()) {
                    jf = new JarFile(f);
                }
            } catch (IOException e) {
                jf = null;
            }
            jars.put(path, (jf != null) ? (Object) jf : (Object) Boolean.FALSE);
            return jf;
        }
    }

    private static URL resourceURL(String entry, String name) {
        File dir = new File(entry);
        if (dir.isDirectory()) {
            File f = new File(dir, name);
            return f.isFile() ? getFileURL(f) : null;
        }
        JarFile jf = openJar(entry);
        if (jf == null || jf.getEntry(name) == null) {
            return null;
        }
        try {
            return new URL("jar:" + getFileURL(new File(entry)) + "!/" + name);
        } catch (MalformedURLException e) {
            return null;
        }
    }

    public static URL findResourceInPath(String path, String name) {
        if (name == null) {
            return null;
        }
        String[] entries = splitPath(path);
        for (int i = 0; i < entries.length; i++) {
            URL u = resourceURL(entries[i], name);
            if (u != null) {
                return u;
            }
        }
        return null;
    }

    public static Vector findResourcesInPath(String path, String name) {
        Vector v = new Vector();
        if (name == null) {
            return v;
        }
        String[] entries = splitPath(path);
        for (int i = 0; i < entries.length; i++) {
            URL u = resourceURL(entries[i], name);
            if (u != null) {
                v.addElement(u);
            }
        }
        return v;
    }

    public static InputStream openResourceInPath(String path, String name) {
        if (name == null) {
            return null;
        }
        String[] entries = splitPath(path);
        for (int i = 0; i < entries.length; i++) {
            InputStream in = openResource(entries[i], name);
            if (in != null) {
                return in;
            }
        }
        return null;
    }

    private static InputStream openResource(String entry, String name) {
        File dir = new File(entry);
        try {
            if (dir.isDirectory()) {
                File f = new File(dir, name);
                return f.isFile() ? new FileInputStream(f) : null;
            }
            JarFile jf = openJar(entry);
            if (jf == null) {
                return null;
            }
            JarEntry je = jf.getJarEntry(name);
            return (je == null) ? null : jf.getInputStream(je);
        } catch (IOException e) {
            return null;
        }
    }

    static byte[] readAll(InputStream in) throws IOException {
        try {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] buf = new byte[4096];
            int n;
            while ((n = in.read(buf, 0, buf.length)) > 0) {
                out.write(buf, 0, n);
            }
            return out.toByteArray();
        } finally {
            in.close();
        }
    }

    // ---- The system class loader ----

    static class AppClassLoader extends SecureClassLoader {
        /* Set when an archive of the class path has a Class-Path manifest. */
        private static boolean extInfo;
        /* Archives named by Class-Path manifests, found on first need. */
        private String[] extraJars;

        AppClassLoader() {
            super(null);
        }

        /* Called by the VM when the class path has Class-Path manifests. */
        private static void setExtInfo() {
            extInfo = true;
        }

        private native ClassContainer findContainer(String name) throws ClassNotFoundException;

        protected Class findClass(String name) throws ClassNotFoundException {
            // Classes of the image's packages never come from the class path.
            if (name.startsWith("java.") || name.startsWith("ost.")) {
                throw new ClassNotFoundException(name);
            }
            ClassContainer cc;
            try {
                cc = findContainer(name);
            } catch (ClassNotFoundException e) {
                cc = null;
            }
            if (cc == null) {
                Class c = findInExtraJars(name);
                if (c == null) {
                    throw new ClassNotFoundException(name);
                }
                return c;
            }
            definePackageFor(name, cc.jar, cc.url);
            Class c = cc.clazz;
            if (c != null) {
                QOR.loadSuperClasses(c);
                return c;
            }
            // A signed entry: its certificates are known once it is read.
            try {
                JarEntry je = cc.jar.getJarEntry(cc.entryName);
                if (je == null) {
                    throw new ClassNotFoundException(name);
                }
                byte[] b = readAll(cc.jar.getInputStream(je));
                Certificate[] certs = je.getCertificates();
                return defineClass(name, b, 0, b.length, new CodeSource(cc.url, certs));
            } catch (IOException e) {
                throw new ClassNotFoundException(name, e);
            }
        }

        private void definePackageFor(String name, JarFile jar, URL url) {
            int i = name.lastIndexOf('.');
            if (i < 0) {
                return;
            }
            String pkg = name.substring(0, i);
            synchronized (this) {
                if (getPackage(pkg) != null) {
                    return;
                }
                String specTitle = null;
                String specVersion = null;
                String specVendor = null;
                String implTitle = null;
                String implVersion = null;
                String implVendor = null;
                URL sealBase = null;
                if (jar != null) {
                    try {
                        Manifest m = jar.getManifest();
                        if (m != null) {
                            Attributes a = m.getMainAttributes();
                            Attributes p = m.getAttributes(pkg.replace('.', '/') + "/");
                            specTitle = attr(p, a, Attributes.Name.SPECIFICATION_TITLE);
                            specVersion = attr(p, a, Attributes.Name.SPECIFICATION_VERSION);
                            specVendor = attr(p, a, Attributes.Name.SPECIFICATION_VENDOR);
                            implTitle = attr(p, a, Attributes.Name.IMPLEMENTATION_TITLE);
                            implVersion = attr(p, a, Attributes.Name.IMPLEMENTATION_VERSION);
                            implVendor = attr(p, a, Attributes.Name.IMPLEMENTATION_VENDOR);
                            if ("true".equalsIgnoreCase(attr(p, a, Attributes.Name.SEALED))) {
                                sealBase = url;
                            }
                        }
                    } catch (IOException e) {
                        // no package information
                    }
                }
                definePackage(pkg, specTitle, specVersion, specVendor, implTitle, implVersion,
                              implVendor, sealBase);
            }
        }

        private static String attr(Attributes own, Attributes main, Attributes.Name n) {
            String v = (own == null) ? null : own.getValue(n);
            return (v != null) ? v : main.getValue(n);
        }

        private synchronized String[] extraJars() {
            if (extraJars != null) {
                return extraJars;
            }
            Vector found = new Vector();
            if (extInfo) {
                String[] entries = splitPath(System.getProperty("java.class.path"));
                for (int i = 0; i < entries.length; i++) {
                    addClassPathJars(entries[i], found, entries, 0);
                }
            }
            extraJars = new String[found.size()];
            found.copyInto(extraJars);
            return extraJars;
        }

        /* Follows Class-Path attributes, relative to the naming archive. */
        private static void addClassPathJars(String jarPath, Vector found, String[] classPath,
                                             int depth) {
            if (depth > 8) {
                return;
            }
            JarFile jf = openJar(jarPath);
            if (jf == null) {
                return;
            }
            String cp;
            try {
                Manifest m = jf.getManifest();
                cp = (m == null) ? null
                    : m.getMainAttributes().getValue(Attributes.Name.CLASS_PATH);
            } catch (IOException e) {
                cp = null;
            }
            if (cp == null) {
                return;
            }
            File base = new File(jarPath).getAbsoluteFile().getParentFile();
            StringTokenizer st = new StringTokenizer(cp);
            while (st.hasMoreTokens()) {
                String t = st.nextToken();
                if (t.startsWith("file:")) {
                    t = t.substring(5);
                }
                File f = new File(t);
                if (!f.isAbsolute()) {
                    f = new File(base, t.replace('/', File.separatorChar));
                }
                String p = f.getPath();
                boolean known = found.contains(p);
                for (int i = 0; i < classPath.length && !known; i++) {
                    known = classPath[i].equals(p);
                }
                if (!known && f.isFile()) {
                    found.addElement(p);
                    addClassPathJars(p, found, classPath, depth + 1);
                }
            }
        }

        private Class findInExtraJars(String name) throws ClassNotFoundException {
            String[] extra = extraJars();
            String entryName = name.replace('.', '/') + ".class";
            for (int i = 0; i < extra.length; i++) {
                JarFile jf = openJar(extra[i]);
                if (jf == null) {
                    continue;
                }
                JarEntry je = jf.getJarEntry(entryName);
                if (je == null) {
                    continue;
                }
                try {
                    byte[] b = readAll(jf.getInputStream(je));
                    URL url = getFileURL(new File(extra[i]));
                    definePackageFor(name, jf, url);
                    return defineClass(name, b, 0, b.length,
                                       new CodeSource(url, je.getCertificates()));
                } catch (IOException e) {
                    throw new ClassNotFoundException(name, e);
                }
            }
            return null;
        }

        protected URL findResource(String name) {
            URL u = findResourceInPath(System.getProperty("java.class.path"), name);
            if (u == null) {
                String[] extra = extraJars();
                for (int i = 0; i < extra.length && u == null; i++) {
                    u = resourceURL(extra[i], name);
                }
            }
            return u;
        }

        protected Enumeration findResources(String name) throws IOException {
            Vector v = findResourcesInPath(System.getProperty("java.class.path"), name);
            String[] extra = extraJars();
            for (int i = 0; i < extra.length; i++) {
                URL u = resourceURL(extra[i], name);
                if (u != null) {
                    v.addElement(u);
                }
            }
            return v.elements();
        }

        /* Opens resources directly, without going through URL handlers. */
        public InputStream getResourceAsStream(String name) {
            InputStream in = openResourceInPath(System.getProperty("ost.boot.class.path"), name);
            if (in == null) {
                in = openResourceInPath(System.getProperty("java.class.path"), name);
            }
            if (in == null) {
                String[] extra = extraJars();
                for (int i = 0; i < extra.length && in == null; i++) {
                    in = openResource(extra[i], name);
                }
            }
            return in;
        }
    }

    /* Where the VM found a class of the application class path. */
    static class ClassContainer {
        URL url;
        Class clazz;
        String entryName;
        JarFile jar;

        ClassContainer(URL url, String entryName, JarFile jar) {
            this(url, null, entryName, jar);
        }

        ClassContainer(URL url, Class clazz, String entryName, JarFile jar) {
            this.url = url;
            this.clazz = clazz;
            this.entryName = entryName;
            this.jar = jar;
        }
    }
}
