package java.io;

import java.security.Permission;
import java.security.PermissionCollection;
import java.util.Enumeration;
import java.util.Vector;

public final class FilePermission extends Permission implements Serializable {
    private static final long serialVersionUID = 7930732926638008763L;

    private static final int EXECUTE = 0x1;
    private static final int WRITE = 0x2;
    private static final int READ = 0x4;
    private static final int DELETE = 0x8;

    private static final String ALL_FILES = "<<ALL FILES>>";

    private transient int mask;
    /* Set for a name ending in "/-" (everything below) or "/*" (the directory's files). */
    private transient boolean recursive;
    private transient boolean directory;
    private transient boolean allFiles;
    /* The absolute path, without the trailing "-" or "*" of a directory name. */
    private transient String cpath;
    private String actions;

    public FilePermission(String path, String actions) {
        super(path);
        mask = getMask(actions);
        init(path);
    }

    private void init(String path) {
        if (path.equals(ALL_FILES)) {
            allFiles = true;
            directory = true;
            recursive = true;
            cpath = "";
            return;
        }
        String p = path;
        int len = p.length();
        char last = (len > 0) ? p.charAt(len - 1) : 0;
        if (last == '-' && (len == 1 || p.charAt(len - 2) == File.separatorChar)) {
            directory = true;
            recursive = true;
            p = p.substring(0, len - 1);
        } else if (last == '*' && (len == 1 || p.charAt(len - 2) == File.separatorChar)) {
            directory = true;
            recursive = false;
            p = p.substring(0, len - 1);
        }
        if (p.length() == 0) {
            p = ".";
        }
        String abs;
        try {
            abs = new File(p).getCanonicalPath();
        } catch (IOException e) {
            abs = new File(p).getAbsolutePath();
        }
        if (directory && !abs.endsWith(File.separator)) {
            abs = abs + File.separator;
        }
        cpath = abs;
    }

    private static int getMask(String actions) {
        if (actions == null) {
            throw new IllegalArgumentException("invalid actions mask");
        }
        int m = 0;
        java.util.StringTokenizer st = new java.util.StringTokenizer(actions, ",");
        while (st.hasMoreTokens()) {
            String a = st.nextToken().trim();
            if (a.equalsIgnoreCase("read")) {
                m |= READ;
            } else if (a.equalsIgnoreCase("write")) {
                m |= WRITE;
            } else if (a.equalsIgnoreCase("execute")) {
                m |= EXECUTE;
            } else if (a.equalsIgnoreCase("delete")) {
                m |= DELETE;
            } else {
                throw new IllegalArgumentException("invalid permission: " + actions);
            }
        }
        if (m == 0) {
            throw new IllegalArgumentException("invalid actions mask");
        }
        return m;
    }

    int getMask() {
        return mask;
    }

    public boolean implies(Permission p) {
        if (!(p instanceof FilePermission)) {
            return false;
        }
        FilePermission that = (FilePermission) p;
        return ((this.mask & that.mask) == that.mask) && impliesIgnoreMask(that);
    }

    /* Whether this permission's name covers that one's, whatever the actions. */
    boolean impliesIgnoreMask(FilePermission that) {
        if (this.allFiles) {
            return true;
        }
        if (that.allFiles) {
            return false;
        }
        if (this.directory) {
            if (this.recursive) {
                if (that.directory) {
                    return that.cpath.length() >= this.cpath.length()
                            && that.cpath.startsWith(this.cpath);
                }
                return (that.cpath.length() > this.cpath.length())
                        && that.cpath.startsWith(this.cpath);
            }
            if (that.directory) {
                return !that.recursive && that.cpath.equals(this.cpath);
            }
            int last = that.cpath.lastIndexOf(File.separatorChar);
            if (last == -1) {
                return false;
            }
            return this.cpath.equals(that.cpath.substring(0, last + 1));
        }
        return !that.directory && this.cpath.equals(that.cpath);
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof FilePermission)) {
            return false;
        }
        FilePermission that = (FilePermission) obj;
        return (this.mask == that.mask) && this.cpath.equals(that.cpath)
                && (this.directory == that.directory) && (this.recursive == that.recursive)
                && (this.allFiles == that.allFiles);
    }

    public int hashCode() {
        return cpath.hashCode();
    }

    public String getActions() {
        if (actions == null) {
            StringBuffer sb = new StringBuffer();
            if ((mask & READ) != 0) {
                sb.append("read");
            }
            if ((mask & WRITE) != 0) {
                sb.append(sb.length() > 0 ? ",write" : "write");
            }
            if ((mask & EXECUTE) != 0) {
                sb.append(sb.length() > 0 ? ",execute" : "execute");
            }
            if ((mask & DELETE) != 0) {
                sb.append(sb.length() > 0 ? ",delete" : "delete");
            }
            actions = sb.toString();
        }
        return actions;
    }

    public PermissionCollection newPermissionCollection() {
        return new FilePermissionCollection();
    }

    /* Answers for a path the union of the actions of every permission covering it. */
    static final class FilePermissionCollection extends PermissionCollection
            implements Serializable {
        private static final long serialVersionUID = -1831258612425880930L;

        private final Vector perms = new Vector();

        public void add(Permission permission) {
            if (!(permission instanceof FilePermission)) {
                throw new IllegalArgumentException("invalid permission: " + permission);
            }
            if (isReadOnly()) {
                throw new SecurityException(
                        "attempt to add a Permission to a readonly PermissionCollection");
            }
            perms.addElement(permission);
        }

        public boolean implies(Permission permission) {
            if (!(permission instanceof FilePermission)) {
                return false;
            }
            FilePermission fp = (FilePermission) permission;
            int desired = fp.getMask();
            int effective = 0;
            synchronized (perms) {
                for (int i = 0; i < perms.size(); i++) {
                    FilePermission x = (FilePermission) perms.elementAt(i);
                    if (((desired & x.getMask()) != 0) && x.impliesIgnoreMask(fp)) {
                        effective |= x.getMask();
                        if ((effective & desired) == desired) {
                            return true;
                        }
                    }
                }
            }
            return false;
        }

        public Enumeration elements() {
            return perms.elements();
        }
    }
}
