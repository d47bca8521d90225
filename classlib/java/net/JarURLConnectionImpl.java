package java.net;

import java.io.File;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.security.Permission;
import java.util.Hashtable;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.zip.ZipFile;

/* A connection to an entry of a local archive or of one copied from another URL. */
class JarURLConnectionImpl extends JarURLConnection {
    /* Archives opened for connections that use caches, by archive URL. */
    private static final Hashtable cache = new Hashtable();

    private JarFile jarFile;
    private JarEntry jarEntry;

    JarURLConnectionImpl(URL url) throws MalformedURLException, IOException {
        super(url);
        jarFileURLConnection = getJarFileURL().openConnection();
    }

    private static JarFile openJar(URL url, boolean useCaches) throws IOException {
        String key = url.toExternalForm();
        if (useCaches) {
            synchronized (cache) {
                JarFile jf = (JarFile) cache.get(key);
                if (jf != null) {
                    return jf;
                }
            }
        }
        JarFile jf;
        if ("file".equals(url.getProtocol()) && (url.getHost() == null
                || url.getHost().length() == 0 || url.getHost().equals("localhost"))) {
            String path = URLDecoder.decodePath(url.getPath());
            jf = new JarFile(path.replace('/', File.separatorChar));
        } else {
            jf = copyToTemp(url);
        }
        if (useCaches) {
            synchronized (cache) {
                JarFile old = (JarFile) cache.get(key);
                if (old != null) {
                    jf.close();
                    return old;
                }
                cache.put(key, jf);
            }
        }
        return jf;
    }

    /* Copies a remote archive into a temporary file that is deleted once opened. */
    private static JarFile copyToTemp(URL url) throws IOException {
        InputStream in = url.openStream();
        File tmp = null;
        try {
            tmp = File.createTempFile("jar_cache", null);
            OutputStream out = new FileOutputStream(tmp);
            try {
                byte[] buf = new byte[4096];
                int n;
                while ((n = in.read(buf, 0, buf.length)) != -1) {
                    out.write(buf, 0, n);
                }
            } finally {
                out.close();
            }
            JarFile jf = new JarFile(tmp, true, ZipFile.OPEN_READ | ZipFile.OPEN_DELETE);
            tmp = null;
            return jf;
        } finally {
            in.close();
            if (tmp != null) {
                tmp.delete();
            }
        }
    }

    public void connect() throws IOException {
        if (connected) {
            return;
        }
        jarFile = openJar(getJarFileURL(), getUseCaches());
        String entryName = getEntryName();
        if (entryName != null) {
            jarEntry = jarFile.getJarEntry(entryName);
            if (jarEntry == null) {
                if (!getUseCaches()) {
                    jarFile.close();
                }
                throw new FileNotFoundException("JAR entry " + entryName + " not found in "
                        + jarFile.getName());
            }
        }
        connected = true;
    }

    public InputStream getInputStream() throws IOException {
        connect();
        if (jarEntry == null) {
            throw new IOException("no entry name specified");
        }
        InputStream in = jarFile.getInputStream(jarEntry);
        if (getUseCaches()) {
            return in;
        }
        // Without the cache the archive belongs to this stream.
        final JarFile owned = jarFile;
        return new FilterInputStream(in) {
            public void close() throws IOException {
                try {
                    super.close();
                } finally {
                    owned.close();
                }
            }
        };
    }

    public JarFile getJarFile() throws IOException {
        connect();
        return jarFile;
    }

    public JarEntry getJarEntry() throws IOException {
        connect();
        return jarEntry;
    }

    public int getContentLength() {
        try {
            connect();
        } catch (IOException e) {
            return -1;
        }
        if (jarEntry == null) {
            return jarFileURLConnection.getContentLength();
        }
        long size = jarEntry.getSize();
        return (size > Integer.MAX_VALUE) ? -1 : (int) size;
    }

    public String getContentType() {
        String entryName = getEntryName();
        if (entryName == null) {
            return "x-java/jar";
        }
        String t = guessContentTypeFromName(entryName);
        return (t == null) ? "content/unknown" : t;
    }

    public String getHeaderField(String name) {
        return jarFileURLConnection.getHeaderField(name);
    }

    public Permission getPermission() throws IOException {
        return jarFileURLConnection.getPermission();
    }
}
