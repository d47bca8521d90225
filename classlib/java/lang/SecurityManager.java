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

    /** @deprecated a check of the old style is under way. */
    protected boolean inCheck;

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

    /** @deprecated */
    public boolean getInCheck() {
        return inCheck;
    }

    /*
     * The members of the older, stack-based style of security manager. A
     * "non-system" class is one whose loader is neither the system class
     * loader nor one of its ancestors; a caller holding AllPermission is
     * treated as having no such class on its stack. Depth 0 is the method
     * that called the query.
     */

    /** @deprecated */
    protected ClassLoader currentClassLoader() {
        Class[] stack = getClassContext();
        int d = nonSystemDepth(stack);
        return (d < 0) ? null : stack[d + 1].getClassLoader0();
    }

    /** @deprecated */
    protected Class currentLoadedClass() {
        Class[] stack = getClassContext();
        int d = nonSystemDepth(stack);
        return (d < 0) ? null : stack[d + 1];
    }

    /** @deprecated */
    protected int classDepth(String name) {
        Class[] stack = getClassContext();
        for (int i = 1; i < stack.length; i++) {
            if (stack[i].getName().equals(name)) {
                return i - 1;
            }
        }
        return -1;
    }

    /** @deprecated */
    protected int classLoaderDepth() {
        return nonSystemDepth(getClassContext());
    }

    /** @deprecated */
    protected boolean inClass(String name) {
        Class[] stack = getClassContext();
        for (int i = 1; i < stack.length; i++) {
            if (stack[i].getName().equals(name)) {
                return true;
            }
        }
        return false;
    }

    /** @deprecated */
    protected boolean inClassLoader() {
        return nonSystemDepth(getClassContext()) >= 0;
    }

    /*
     * The depth below the query (stack[0]) of the first frame whose class a
     * non-system loader defined, or -1.
     */
    private int nonSystemDepth(Class[] stack) {
        try {
            checkPermission(new AllPermission());
            return -1;
        } catch (SecurityException e) {
            // not fully trusted: look at the stack
        }
        ClassLoader sys = systemLoader();
        for (int i = 1; i < stack.length; i++) {
            ClassLoader l = stack[i].getClassLoader0();
            if (l != null && !isSystemOrAncestor(l, sys)) {
                return i - 1;
            }
        }
        return -1;
    }

    private static ClassLoader systemLoader() {
        return (ClassLoader) AccessController.doPrivileged(new java.security.PrivilegedAction() {
            public Object run() {
                return ClassLoader.getSystemClassLoader();
            }
        });
    }

    private static boolean isSystemOrAncestor(ClassLoader l, ClassLoader sys) {
        for (ClassLoader p = sys; p != null; p = p.getParent()) {
            if (p == l) {
                return true;
            }
        }
        return false;
    }

    /*
     * The window, clipboard and event-queue checks ask for the permissions
     * of java.awt.AWTPermission. This library has no such class, so a grant
     * naming it stays unresolved and only AllPermission implies them: they
     * are checked as unresolved permissions of that type.
     */
    public boolean checkTopLevelWindow(Object window) {
        if (window == null) {
            throw new NullPointerException("window can't be null");
        }
        try {
            checkPermission(awtPermission("showWindowWithoutWarningBanner"));
            return true;
        } catch (SecurityException e) {
            return false;
        }
    }

    public void checkSystemClipboardAccess() {
        checkPermission(awtPermission("accessClipboard"));
    }

    public void checkAwtEventQueueAccess() {
        checkPermission(awtPermission("accessEventQueue"));
    }

    private static Permission awtPermission(String name) {
        return new java.security.UnresolvedPermission("java.awt.AWTPermission", name, null, null);
    }

    static boolean isAllPermission(Permission p) {
        return p instanceof AllPermission;
    }
}
