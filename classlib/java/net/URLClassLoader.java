package java.net;

import java.io.IOException;
import java.io.InputStream;
import java.security.CodeSource;
import java.security.SecureClassLoader;
import java.security.cert.Certificate;
import java.util.Enumeration;
import java.util.NoSuchElementException;
import java.util.jar.Attributes;
import java.util.jar.Manifest;

public class URLClassLoader extends SecureClassLoader {
    /* The search path; cleared by the VM when the loader's application ends. */
    private URLClassPath ucp;

    public URLClassLoader(URL[] urls, ClassLoader parent) {
        super(parent);
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkCreateClassLoader();
        }
        ucp = new URLClassPath(urls);
    }

    public URLClassLoader(URL[] urls) {
        super();
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkCreateClassLoader();
        }
        ucp = new URLClassPath(urls);
    }

    public URLClassLoader(URL[] urls, ClassLoader parent, URLStreamHandlerFactory factory) {
        this(urls, parent);
    }

    protected void addURL(URL url) {
        URLClassPath cp = ucp;
        if (cp != null) {
            cp.addURL(url);
        }
    }

    public URL[] getURLs() {
        URLClassPath cp = ucp;
        return (cp == null) ? new URL[0] : cp.getURLs();
    }

    protected Class findClass(final String name) throws ClassNotFoundException {
        URLClassPath cp = ucp;
        if (cp == null || name == null) {
            throw new ClassNotFoundException(name);
        }
        String path = name.replace('.', '/') + ".class";
        URLClassPath.Resource res = cp.getResource(path, 0);
        if (res == null) {
            throw new ClassNotFoundException(name);
        }
        try {
            return defineClass(name, res);
        } catch (IOException e) {
            throw new ClassNotFoundException(name + " (" + e.getMessage() + ")");
        }
    }

    private Class defineClass(String name, URLClassPath.Resource res) throws IOException {
        int i = name.lastIndexOf('.');
        if (i != -1) {
            String pkgname = name.substring(0, i);
            if (getPackage(pkgname) == null) {
                Manifest man = res.getManifest();
                try {
                    if (man != null) {
                        definePackage(pkgname, man, res.codeSourceURL);
                    } else {
                        definePackage(pkgname, null, null, null, null, null, null, null);
                    }
                } catch (IllegalArgumentException e) {
                    // Another thread defined the package first.
                    if (getPackage(pkgname) == null) {
                        throw new AssertionError("Cannot find package " + pkgname);
                    }
                }
            }
        }
        byte[] b = res.getBytes();
        CodeSource cs = new CodeSource(res.codeSourceURL, (Certificate[]) null);
        return defineClass(name, b, 0, b.length, cs);
    }

    protected Package definePackage(String name, Manifest man, URL url)
            throws IllegalArgumentException {
        String path = name.replace('.', '/').concat("/");
        String specTitle = null;
        String specVersion = null;
        String specVendor = null;
        String implTitle = null;
        String implVersion = null;
        String implVendor = null;
        String sealed = null;
        URL sealBase = null;
        Attributes attr = man.getAttributes(path);
        if (attr != null) {
            specTitle = attr.getValue(Attributes.Name.SPECIFICATION_TITLE);
            specVersion = attr.getValue(Attributes.Name.SPECIFICATION_VERSION);
            specVendor = attr.getValue(Attributes.Name.SPECIFICATION_VENDOR);
            implTitle = attr.getValue(Attributes.Name.IMPLEMENTATION_TITLE);
            implVersion = attr.getValue(Attributes.Name.IMPLEMENTATION_VERSION);
            implVendor = attr.getValue(Attributes.Name.IMPLEMENTATION_VENDOR);
            sealed = attr.getValue(Attributes.Name.SEALED);
        }
        attr = man.getMainAttributes();
        if (attr != null) {
            if (specTitle == null) {
                specTitle = attr.getValue(Attributes.Name.SPECIFICATION_TITLE);
            }
            if (specVersion == null) {
                specVersion = attr.getValue(Attributes.Name.SPECIFICATION_VERSION);
            }
            if (specVendor == null) {
                specVendor = attr.getValue(Attributes.Name.SPECIFICATION_VENDOR);
            }
            if (implTitle == null) {
                implTitle = attr.getValue(Attributes.Name.IMPLEMENTATION_TITLE);
            }
            if (implVersion == null) {
                implVersion = attr.getValue(Attributes.Name.IMPLEMENTATION_VERSION);
            }
            if (implVendor == null) {
                implVendor = attr.getValue(Attributes.Name.IMPLEMENTATION_VENDOR);
            }
            if (sealed == null) {
                sealed = attr.getValue(Attributes.Name.SEALED);
            }
        }
        if ("true".equalsIgnoreCase(sealed)) {
            sealBase = url;
        }
        return definePackage(name, specTitle, specVersion, specVendor, implTitle,
                implVersion, implVendor, sealBase);
    }

    public URL findResource(final String name) {
        URLClassPath cp = ucp;
        if (cp == null) {
            return null;
        }
        URLClassPath.Resource res = cp.getResource(name, 0);
        return (res != null) ? res.url : null;
    }

    public Enumeration findResources(final String name) throws IOException {
        final URLClassPath cp = ucp;
        return new Enumeration() {
            private int index = 0;
            private URL next;

            private boolean advance() {
                if (next != null) {
                    return true;
                }
                if (cp == null) {
                    return false;
                }
                while (index < cp.size()) {
                    URLClassPath.Resource res = cp.getResourceAt(index++, name);
                    if (res != null) {
                        next = res.url;
                        return true;
                    }
                }
                return false;
            }

            public boolean hasMoreElements() {
                return advance();
            }

            public Object nextElement() {
                if (!advance()) {
                    throw new NoSuchElementException();
                }
                URL u = next;
                next = null;
                return u;
            }
        };
    }

    public InputStream getResourceAsStream(String name) {
        URL url = getResource(name);
        try {
            return (url != null) ? url.openStream() : null;
        } catch (IOException e) {
            return null;
        }
    }

    public static URLClassLoader newInstance(final URL[] urls, final ClassLoader parent) {
        return new URLClassLoader(urls, parent);
    }

    public static URLClassLoader newInstance(final URL[] urls) {
        return new URLClassLoader(urls);
    }
}
