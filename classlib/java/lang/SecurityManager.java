package java.lang;

import java.io.FileDescriptor;
import java.io.FilePermission;
import java.net.InetAddress;
import java.net.SocketPermission;
import java.security.AccessControlContext;
import java.security.AccessController;
import java.security.AllPermission;
import java.security.Permission;
import java.security.SecurityPermission;
import java.util.PropertyPermission;

public class SecurityManager {
    /* Read by getClassContext's native, by name. */
    private boolean initialized;

    public SecurityManager() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new RuntimePermission("createSecurityManager"));
        }
        initialized = true;
    }

    protected native Class[] getClassContext();

    public Object getSecurityContext() {
        return AccessController.getContext();
    }

    public void checkPermission(Permission perm) {
        AccessController.checkPermission(perm);
    }

    public void checkPermission(Permission perm, Object context) {
        if (context instanceof AccessControlContext) {
            ((AccessControlContext) context).checkPermission(perm);
        } else {
            throw new SecurityException();
        }
    }

    public void checkCreateClassLoader() {
        checkPermission(new RuntimePermission("createClassLoader"));
    }

    public void checkAccess(Thread t) {
        if (t == null) {
            throw new NullPointerException("thread can't be null");
        }
        ThreadGroup g = t.getThreadGroup();
        if (g != null && g.parentGroup() == null) {
            checkPermission(new RuntimePermission("modifyThread"));
        }
    }

    public void checkAccess(ThreadGroup g) {
        if (g == null) {
            throw new NullPointerException("thread group can't be null");
        }
        if (g.parentGroup() == null) {
            checkPermission(new RuntimePermission("modifyThreadGroup"));
        }
    }

    public void checkExit(int status) {
        checkPermission(new RuntimePermission("exitVM"));
    }

    public void checkExec(String cmd) {
        FilePermission p;
        if (cmd.indexOf('/') >= 0) {
            p = new FilePermission(cmd, "execute");
        } else {
            p = new FilePermission("<<ALL FILES>>", "execute");
        }
        checkPermission(p);
    }

    public void checkLink(String lib) {
        if (lib == null) {
            throw new NullPointerException("library can't be null");
        }
        checkPermission(new RuntimePermission("loadLibrary." + lib));
    }

    public void checkRead(FileDescriptor fd) {
        if (fd == null) {
            throw new NullPointerException("file descriptor can't be null");
        }
        checkPermission(new RuntimePermission("readFileDescriptor"));
    }

    public void checkRead(String file) {
        checkPermission(new FilePermission(file, "read"));
    }

    public void checkRead(String file, Object context) {
        checkPermission(new FilePermission(file, "read"), context);
    }

    public void checkWrite(FileDescriptor fd) {
        if (fd == null) {
            throw new NullPointerException("file descriptor can't be null");
        }
        checkPermission(new RuntimePermission("writeFileDescriptor"));
    }

    public void checkWrite(String file) {
        checkPermission(new FilePermission(file, "write"));
    }

    public void checkDelete(String file) {
        checkPermission(new FilePermission(file, "delete"));
    }

    public void checkConnect(String host, int port) {
        if (host == null) {
            throw new NullPointerException("host can't be null");
        }
        if (port == -1) {
            checkPermission(new SocketPermission(host, "resolve"));
        } else {
            checkPermission(new SocketPermission(host + ":" + port, "connect"));
        }
    }

    public void checkConnect(String host, int port, Object context) {
        if (host == null) {
            throw new NullPointerException("host can't be null");
        }
        if (port == -1) {
            checkPermission(new SocketPermission(host, "resolve"), context);
        } else {
            checkPermission(new SocketPermission(host + ":" + port, "connect"), context);
        }
    }

    public void checkListen(int port) {
        if (port == 0) {
            checkPermission(new SocketPermission("localhost:1024-", "listen"));
        } else {
            checkPermission(new SocketPermission("localhost:" + port, "listen"));
        }
    }

    public void checkAccept(String host, int port) {
        if (host == null) {
            throw new NullPointerException("host can't be null");
        }
        checkPermission(new SocketPermission(host + ":" + port, "accept"));
    }

    public void checkMulticast(InetAddress maddr) {
        checkPermission(new SocketPermission(maddr.getHostAddress(), "accept,connect"));
    }

    /** @deprecated */
    public void checkMulticast(InetAddress maddr, byte ttl) {
        checkMulticast(maddr);
    }

    public void checkPropertiesAccess() {
        checkPermission(new PropertyPermission("*", "read,write"));
    }

    public void checkPropertyAccess(String key) {
        if (key == null) {
            throw new NullPointerException("key can't be null");
        }
        if (key.length() == 0) {
            throw new IllegalArgumentException("key can't be empty");
        }
        checkPermission(new PropertyPermission(key, "read"));
    }

    public void checkPackageAccess(String pkg) {
        if (pkg == null) {
            throw new NullPointerException("package name can't be null");
        }
        if (pkg.startsWith("ost.")) {
            checkPermission(new RuntimePermission("accessClassInPackage." + pkg));
        }
    }

    public void checkPackageDefinition(String pkg) {
        if (pkg == null) {
            throw new NullPointerException("package name can't be null");
        }
        if (pkg.startsWith("java.") || pkg.startsWith("ost.")) {
            checkPermission(new RuntimePermission("defineClassInPackage." + pkg));
        }
    }

    public void checkSetFactory() {
        checkPermission(new RuntimePermission("setFactory"));
    }

    public void checkMemberAccess(Class clazz, int which) {
        if (clazz == null) {
            throw new NullPointerException("class can't be null");
        }
        if (which != java.lang.reflect.Member.PUBLIC) {
            Class[] stack = getClassContext();
            if (stack == null || stack.length < 4
                    || stack[3].getClassLoader0() != clazz.getClassLoader0()) {
                checkPermission(new RuntimePermission("accessDeclaredMembers"));
            }
        }
    }

    public void checkPrintJobAccess() {
        checkPermission(new RuntimePermission("queuePrintJob"));
    }

    public void checkSecurityAccess(String target) {
        checkPermission(new SecurityPermission(target));
    }

    public ThreadGroup getThreadGroup() {
        return Thread.currentThread().getThreadGroup();
    }

    static boolean isAllPermission(Permission p) {
        return p instanceof AllPermission;
    }
}
