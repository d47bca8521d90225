package java.io;

/* The file system behind java.io.File; one instance, kept by File. */
abstract class FileSystem {
    /* Makes a new file-system object: call once and keep the result. */
    public static native FileSystem getFileSystem();

    public static final int BA_EXISTS = 0x01;
    public static final int BA_REGULAR = 0x02;
    public static final int BA_DIRECTORY = 0x04;
    public static final int BA_HIDDEN = 0x08;

    public abstract char getSeparator();

    public abstract char getPathSeparator();

    /* The normal form of a path: no repeated or trailing separators. */
    public abstract String normalize(String path);

    /* Length of the root part of a normalised path. */
    public abstract int prefixLength(String path);

    public abstract String resolve(String parent, String child);

    public abstract String getDefaultParent();

    public abstract boolean isAbsolute(File f);

    /* The absolute form of a file's path. */
    public abstract String resolve(File f);

    public abstract String canonicalize(String path) throws IOException;

    public abstract int getBooleanAttributes(File f);

    public abstract boolean checkAccess(File f, boolean write);

    public abstract long getLastModifiedTime(File f);

    public abstract long getLength(File f);

    public abstract boolean createFileExclusively(String pathname) throws IOException;

    public abstract boolean delete(File f);

    public abstract boolean deleteOnExit(File f);

    public abstract String[] list(File f);

    public abstract boolean createDirectory(File f);

    public abstract boolean rename(File f1, File f2);

    public abstract boolean setLastModifiedTime(File f, long time);

    public abstract boolean setReadOnly(File f);

    public abstract File[] listRoots();

    public abstract int compare(File f1, File f2);

    public abstract int hashCode(File f);
}
