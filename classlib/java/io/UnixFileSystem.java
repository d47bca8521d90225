package java.io;

class UnixFileSystem extends FileSystem {
    static {
        initIDs();
    }

    private final char slash = '/';
    private final char colon = ':';

    public UnixFileSystem() {
    }

    public char getSeparator() {
        return slash;
    }

    public char getPathSeparator() {
        return colon;
    }

    public String normalize(String pathname) {
        int n = pathname.length();
        char prev = 0;
        for (int i = 0; i < n; i++) {
            char c = pathname.charAt(i);
            if ((prev == '/') && (c == '/')) {
                return normalize(pathname, n, i - 1);
            }
            prev = c;
        }
        if (prev == '/' && n > 1) {
            return normalize(pathname, n, n - 1);
        }
        return pathname;
    }

    /* Normalises from position off on, which is known to need it. */
    private String normalize(String pathname, int len, int off) {
        if (len == 0) {
            return pathname;
        }
        int n = len;
        while ((n > 0) && (pathname.charAt(n - 1) == '/')) {
            n--;
        }
        if (n == 0) {
            return "/";
        }
        StringBuffer sb = new StringBuffer(pathname.length());
        if (off > 0) {
            sb.append(pathname.substring(0, off));
        }
        char prev = 0;
        for (int i = off; i < n; i++) {
            char c = pathname.charAt(i);
            if ((prev == '/') && (c == '/')) {
                continue;
            }
            sb.append(c);
            prev = c;
        }
        return sb.toString();
    }

    public int prefixLength(String pathname) {
        if (pathname.length() == 0) {
            return 0;
        }
        return (pathname.charAt(0) == '/') ? 1 : 0;
    }

    public String resolve(String parent, String child) {
        if (child.equals("")) {
            return parent;
        }
        if (child.charAt(0) == '/') {
            if (parent.equals("/")) {
                return child;
            }
            return parent + child;
        }
        if (parent.equals("/")) {
            return parent + child;
        }
        return parent + '/' + child;
    }

    public String getDefaultParent() {
        return "/";
    }

    public boolean isAbsolute(File f) {
        return f.getPrefixLength() != 0;
    }

    public String resolve(File f) {
        if (isAbsolute(f)) {
            return f.getPath();
        }
        String dir = System.getProperty("user.dir");
        if (dir == null) {
            dir = "";
        }
        return resolve(dir, f.getPath());
    }

    public String canonicalize(String path) throws IOException {
        return canonicalize0(path);
    }

    private native String canonicalize0(String path) throws IOException;

    private native int getBooleanAttributes0(File f);

    public int getBooleanAttributes(File f) {
        int rv = getBooleanAttributes0(f);
        String name = f.getName();
        boolean hidden = (name.length() > 0) && (name.charAt(0) == '.');
        return rv | (hidden ? BA_HIDDEN : 0);
    }

    public native boolean checkAccess(File f, boolean write);

    public native long getLastModifiedTime(File f);

    public native long getLength(File f);

    public native boolean createFileExclusively(String path) throws IOException;

    private native boolean delete0(File f);

    public boolean delete(File f) {
        return delete0(f);
    }

    public synchronized native boolean deleteOnExit(File f);

    public native String[] list(File f);

    public native boolean createDirectory(File f);

    private native boolean rename0(File f1, File f2);

    public boolean rename(File f1, File f2) {
        return rename0(f1, f2);
    }

    public native boolean setLastModifiedTime(File f, long time);

    public native boolean setReadOnly(File f);

    public File[] listRoots() {
        File[] roots = new File[1];
        roots[0] = new File("/");
        return roots;
    }

    public int compare(File f1, File f2) {
        return f1.getPath().compareTo(f2.getPath());
    }

    public int hashCode(File f) {
        return f.getPath().hashCode() ^ 1234321;
    }

    private static native void initIDs();
}
