package java.io;

import java.net.MalformedURLException;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.URL;
import java.util.Random;
import java.util.Vector;

public class File implements Serializable, Comparable {
    private static final long serialVersionUID = 301077366599181567L;

    /* The one file-system object of the process. */
    private static final FileSystem fs = FileSystem.getFileSystem();

    public static final char separatorChar = fs.getSeparator();
    public static final String separator = "" + separatorChar;
    public static final char pathSeparatorChar = fs.getPathSeparator();
    public static final String pathSeparator = "" + pathSeparatorChar;

    /* The normalised path; read by the file-system natives. */
    private String path;

    private transient int prefixLength;

    private File(String pathname, int prefixLength) {
        this.path = pathname;
        this.prefixLength = prefixLength;
    }

    private File(String child, File parent) {
        this.path = fs.resolve(parent.path, child);
        this.prefixLength = parent.prefixLength;
    }

    public File(String pathname) {
        if (pathname == null) {
            throw new NullPointerException();
        }
        this.path = fs.normalize(pathname);
        this.prefixLength = fs.prefixLength(this.path);
    }

    public File(String parent, String child) {
        if (child == null) {
            throw new NullPointerException();
        }
        if (parent != null) {
            if (parent.equals("")) {
                this.path = fs.resolve(fs.getDefaultParent(), fs.normalize(child));
            } else {
                this.path = fs.resolve(fs.normalize(parent), fs.normalize(child));
            }
        } else {
            this.path = fs.normalize(child);
        }
        this.prefixLength = fs.prefixLength(this.path);
    }

    /* The file of an absolute, hierarchical "file:" URI with a path and nothing else. */
    public File(URI uri) {
        if (!uri.isAbsolute()) {
            throw new IllegalArgumentException("URI is not absolute");
        }
        if (uri.isOpaque()) {
            throw new IllegalArgumentException("URI is not hierarchical");
        }
        String scheme = uri.getScheme();
        if (scheme == null || !scheme.equalsIgnoreCase("file")) {
            throw new IllegalArgumentException("URI scheme is not \"file\"");
        }
        if (uri.getRawAuthority() != null) {
            throw new IllegalArgumentException("URI has an authority component");
        }
        if (uri.getRawFragment() != null) {
            throw new IllegalArgumentException("URI has a fragment component");
        }
        if (uri.getRawQuery() != null) {
            throw new IllegalArgumentException("URI has a query component");
        }
        String p = uri.getPath();
        if (p.equals("")) {
            throw new IllegalArgumentException("URI path component is empty");
        }
        if (p.length() > 1 && p.endsWith("/")) {
            p = p.substring(0, p.length() - 1);
        }
        if (separatorChar != '/') {
            p = p.replace('/', separatorChar);
        }
        this.path = fs.normalize(p);
        this.prefixLength = fs.prefixLength(this.path);
    }

    public File(File parent, String child) {
        if (child == null) {
            throw new NullPointerException();
        }
        if (parent != null) {
            if (parent.path.equals("")) {
                this.path = fs.resolve(fs.getDefaultParent(), fs.normalize(child));
            } else {
                this.path = fs.resolve(parent.path, fs.normalize(child));
            }
        } else {
            this.path = fs.normalize(child);
        }
        this.prefixLength = fs.prefixLength(this.path);
    }

    int getPrefixLength() {
        return prefixLength;
    }

    public String getName() {
        int index = path.lastIndexOf(separatorChar);
        if (index < prefixLength) {
            return path.substring(prefixLength);
        }
        return path.substring(index + 1);
    }

    public String getParent() {
        int index = path.lastIndexOf(separatorChar);
        if (index < prefixLength) {
            if ((prefixLength > 0) && (path.length() > prefixLength)) {
                return path.substring(0, prefixLength);
            }
            return null;
        }
        return path.substring(0, index);
    }

    public File getParentFile() {
        String p = this.getParent();
        if (p == null) {
            return null;
        }
        return new File(p, this.prefixLength);
    }

    public String getPath() {
        return path;
    }

    public boolean isAbsolute() {
        return fs.isAbsolute(this);
    }

    public String getAbsolutePath() {
        return fs.resolve(this);
    }

    public File getAbsoluteFile() {
        String absPath = getAbsolutePath();
        return new File(absPath, fs.prefixLength(absPath));
    }

    public String getCanonicalPath() throws IOException {
        return fs.canonicalize(fs.resolve(this));
    }

    public File getCanonicalFile() throws IOException {
        String canonPath = getCanonicalPath();
        return new File(canonPath, fs.prefixLength(canonPath));
    }

    private static String slashify(String path, boolean isDirectory) {
        String p = path;
        if (separatorChar != '/') {
            p = p.replace(separatorChar, '/');
        }
        if (!p.startsWith("/")) {
            p = "/" + p;
        }
        if (!p.endsWith("/") && isDirectory) {
            p = p + "/";
        }
        return p;
    }

    public URI toURI() {
        try {
            String p = slashify(getAbsoluteFile().getPath(), isDirectory());
            if (p.startsWith("//")) {
                p = "//" + p;
            }
            return new URI("file", null, p, null);
        } catch (URISyntaxException e) {
            throw new Error(e.getMessage());
        }
    }

    public URL toURL() throws MalformedURLException {
        return new URL("file", "", slashify(getAbsolutePath(), isDirectory()));
    }

    private static void checkRead(String p) {
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkRead(p);
        }
    }

    private static void checkWrite(String p) {
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkWrite(p);
        }
    }

    public boolean canRead() {
        checkRead(path);
        return fs.checkAccess(this, false);
    }

    public boolean canWrite() {
        checkWrite(path);
        return fs.checkAccess(this, true);
    }

    public boolean exists() {
        checkRead(path);
        return ((fs.getBooleanAttributes(this) & FileSystem.BA_EXISTS) != 0);
    }

    public boolean isDirectory() {
        checkRead(path);
        return ((fs.getBooleanAttributes(this) & FileSystem.BA_DIRECTORY) != 0);
    }

    public boolean isFile() {
        checkRead(path);
        return ((fs.getBooleanAttributes(this) & FileSystem.BA_REGULAR) != 0);
    }

    public boolean isHidden() {
        checkRead(path);
        return ((fs.getBooleanAttributes(this) & FileSystem.BA_HIDDEN) != 0);
    }

    public long lastModified() {
        checkRead(path);
        return fs.getLastModifiedTime(this);
    }

    public long length() {
        checkRead(path);
        return fs.getLength(this);
    }

    public boolean createNewFile() throws IOException {
        checkWrite(path);
        return fs.createFileExclusively(path);
    }

    public boolean delete() {
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkDelete(path);
        }
        return fs.delete(this);
    }

    public void deleteOnExit() {
        SecurityManager security = System.getSecurityManager();
        if (security != null) {
            security.checkDelete(path);
        }
        fs.deleteOnExit(this);
    }

    public String[] list() {
        checkRead(path);
        return fs.list(this);
    }

    public String[] list(FilenameFilter filter) {
        String[] names = list();
        if ((names == null) || (filter == null)) {
            return names;
        }
        Vector v = new Vector();
        for (int i = 0; i < names.length; i++) {
            if (filter.accept(this, names[i])) {
                v.addElement(names[i]);
            }
        }
        String[] result = new String[v.size()];
        v.copyInto(result);
        return result;
    }

    public File[] listFiles() {
        String[] ss = list();
        if (ss == null) {
            return null;
        }
        int n = ss.length;
        File[] fs = new File[n];
        for (int i = 0; i < n; i++) {
            fs[i] = new File(ss[i], this);
        }
        return fs;
    }

    public File[] listFiles(FilenameFilter filter) {
        String[] ss = list();
        if (ss == null) {
            return null;
        }
        Vector v = new Vector();
        for (int i = 0; i < ss.length; i++) {
            if ((filter == null) || filter.accept(this, ss[i])) {
                v.addElement(new File(ss[i], this));
            }
        }
        File[] result = new File[v.size()];
        v.copyInto(result);
        return result;
    }

    public File[] listFiles(FileFilter filter) {
        String[] ss = list();
        if (ss == null) {
            return null;
        }
        Vector v = new Vector();
        for (int i = 0; i < ss.length; i++) {
            File f = new File(ss[i], this);
            if ((filter == null) || filter.accept(f)) {
                v.addElement(f);
            }
        }
        File[] result = new File[v.size()];
        v.copyInto(result);
        return result;
    }

    public boolean mkdir() {
        checkWrite(path);
        return fs.createDirectory(this);
    }

    public boolean mkdirs() {
        if (exists()) {
            return false;
        }
        if (mkdir()) {
            return true;
        }
        File canonFile = null;
        try {
            canonFile = getCanonicalFile();
        } catch (IOException e) {
            return false;
        }
        File parent = canonFile.getParentFile();
        return (parent != null && (parent.mkdirs() || parent.exists()) && canonFile.mkdir());
    }

    public boolean renameTo(File dest) {
        checkWrite(path);
        checkWrite(dest.path);
        return fs.rename(this, dest);
    }

    public boolean setLastModified(long time) {
        if (time < 0) {
            throw new IllegalArgumentException("Negative time");
        }
        checkWrite(path);
        return fs.setLastModifiedTime(this, time);
    }

    public boolean setReadOnly() {
        checkWrite(path);
        return fs.setReadOnly(this);
    }

    public static File[] listRoots() {
        return fs.listRoots();
    }

    private static final Object tmpLock = new Object();
    private static Random tmpRandom;
    private static String tmpdir;

    private static File generateFile(String prefix, String suffix, File dir) {
        if (tmpRandom == null) {
            tmpRandom = new Random();
        }
        int n = tmpRandom.nextInt() & 0x7fffffff;
        return new File(dir, prefix + n + suffix);
    }

    private static String getTempDir() {
        if (tmpdir == null) {
            String t = System.getProperty("java.io.tmpdir");
            tmpdir = (t == null) ? "/tmp" : t;
        }
        return tmpdir;
    }

    public static File createTempFile(String prefix, String suffix, File directory)
            throws IOException {
        if (prefix == null) {
            throw new NullPointerException();
        }
        if (prefix.length() < 3) {
            throw new IllegalArgumentException("Prefix string too short");
        }
        String s = (suffix == null) ? ".tmp" : suffix;
        synchronized (tmpLock) {
            File dir = directory;
            if (dir == null) {
                dir = new File(getTempDir());
            }
            File f;
            do {
                f = generateFile(prefix, s, dir);
                checkWrite(f.getPath());
            } while (!fs.createFileExclusively(f.getPath()));
            return f;
        }
    }

    public static File createTempFile(String prefix, String suffix) throws IOException {
        return createTempFile(prefix, suffix, null);
    }

    public int compareTo(File pathname) {
        return fs.compare(this, pathname);
    }

    public int compareTo(Object o) {
        return compareTo((File) o);
    }

    public boolean equals(Object obj) {
        if ((obj != null) && (obj instanceof File)) {
            return compareTo((File) obj) == 0;
        }
        return false;
    }

    public int hashCode() {
        return fs.hashCode(this);
    }

    public String toString() {
        return getPath();
    }
}
