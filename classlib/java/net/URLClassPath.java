package java.net;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Vector;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.Manifest;

/*
 * The search path of a URLClassLoader: file: directories (URLs ending in '/')
 * and archives (any other URL). Local archives are opened in place; others
 * are read through a jar: connection.
 */
class URLClassPath {
    /* One found resource: its URL and, for classes, its bytes and origin. */
    static final class Resource {
        final URL url;
        final URL codeSourceURL;
        final JarFile jar;
        final JarEntry entry;
        final File file;

        Resource(URL url, URL codeSourceURL, JarFile jar, JarEntry entry, File file) {
            this.url = url;
            this.codeSourceURL = codeSourceURL;
            this.jar = jar;
            this.entry = entry;
            this.file = file;
        }

        Manifest getManifest() throws IOException {
            return (jar == null) ? null : jar.getManifest();
        }

        InputStream getInputStream() throws IOException {
            if (jar != null) {
                return jar.getInputStream(entry);
            }
            if (file != null) {
                return new FileInputStream(file);
            }
            return url.openStream();
        }

        byte[] getBytes() throws IOException {
            InputStream in = getInputStream();
            try {
                ByteArrayOutputStream bo = new ByteArrayOutputStream();
                byte[] b = new byte[4096];
                int n;
                while ((n = in.read(b, 0, b.length)) != -1) {
                    bo.write(b, 0, n);
                }
                return bo.toByteArray();
            } finally {
                in.close();
            }
        }
    }

    private final Vector urls = new Vector();
    /* An open archive per URL position, or null for directories and unopened ones. */
    private final Vector jars = new Vector();

    URLClassPath(URL[] u) {
        for (int i = 0; i < u.length; i++) {
            addURL(u[i]);
        }
    }

    synchronized void addURL(URL url) {
        if (url == null || urls.contains(url)) {
            return;
        }
        urls.addElement(url);
        jars.addElement(null);
    }

    synchronized URL[] getURLs() {
        URL[] u = new URL[urls.size()];
        urls.copyInto(u);
        return u;
    }

    private static boolean isDirectoryURL(URL u) {
        return u.getFile().endsWith("/");
    }

    private static File localFile(URL u) {
        if (!"file".equals(u.getProtocol())) {
            return null;
        }
        String host = u.getHost();
        if (host != null && host.length() != 0 && !host.equalsIgnoreCase("localhost")) {
            return null;
        }
        return new File(URLDecoder.decodePath(u.getPath()).replace('/', File.separatorChar));
    }

    private synchronized JarFile jarAt(int i) {
        JarFile jf = (JarFile) jars.elementAt(i);
        if (jf != null) {
            return jf;
        }
        URL u = (URL) urls.elementAt(i);
        try {
            File f = localFile(u);
            if (f != null) {
                if (!f.isFile()) {
                    return null;
                }
                jf = new JarFile(f);
            } else {
                URL ju = new URL("jar", "", -1, u + "!/");
                jf = ((JarURLConnection) ju.openConnection()).getJarFile();
            }
        } catch (IOException e) {
            return null;
        }
        jars.setElementAt(jf, i);
        return jf;
    }

    /* The resource of the given '/'-separated name in the first entry holding it. */
    Resource getResource(String name, int from) {
        int n;
        synchronized (this) {
            n = urls.size();
        }
        for (int i = from; i < n; i++) {
            Resource r = getResourceAt(i, name);
            if (r != null) {
                return r;
            }
        }
        return null;
    }

    Resource getResourceAt(int i, String name) {
        URL base;
        synchronized (this) {
            if (i >= urls.size()) {
                return null;
            }
            base = (URL) urls.elementAt(i);
        }
        try {
            if (isDirectoryURL(base)) {
                File dir = localFile(base);
                URL u = new URL(base, ParseNames.encodePath(name));
                if (dir != null) {
                    File f = new File(dir, name.replace('/', File.separatorChar));
                    if (!f.isFile()) {
                        return null;
                    }
                    return new Resource(u, base, null, null, f);
                }
                // A remote directory: the resource exists when it can be opened.
                InputStream in = u.openStream();
                in.close();
                return new Resource(u, base, null, null, null);
            }
            JarFile jf = jarAt(i);
            if (jf == null) {
                return null;
            }
            JarEntry je = jf.getJarEntry(name);
            if (je == null) {
                return null;
            }
            URL u = new URL("jar", "", -1, base + "!/" + ParseNames.encodePath(name));
            return new Resource(u, base, jf, je, null);
        } catch (IOException e) {
            return null;
        }
    }

    synchronized int size() {
        return urls.size();
    }
}
