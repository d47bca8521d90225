package java.lang;

import java.io.InputStream;
import java.io.Serializable;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Member;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.security.AllPermission;
import java.security.Permissions;
import java.security.ProtectionDomain;

import ost.misc.QOR;

/*
 * Instances are made by the VM. The first field holds the class block and
 * the second the defining loader; there are no other instance fields and
 * no statics, because Class objects of the built-in image are not traced
 * by the collector.
 */
public final class Class implements Serializable {
    private static final long serialVersionUID = 3206093459760846163L;

    private final transient int classBlock;
    private final ClassLoader loader;

    private Class() {
        classBlock = 0;
        loader = null;
    }

    public String toString() {
        if (isPrimitive()) {
            return getName();
        }
        return (isInterface() ? "interface " : "class ") + getName();
    }

    public static Class forName(String className) throws ClassNotFoundException {
        return forName0(className, true, ClassLoader.getCallerClassLoader());
    }

    public static Class forName(String name, boolean initialize, ClassLoader loader)
            throws ClassNotFoundException {
        if (loader == null) {
            SecurityManager sm = System.getSecurityManager();
            if (sm != null) {
                ClassLoader ccl = ClassLoader.getCallerClassLoader();
                if (ccl != null) {
                    sm.checkPermission(new RuntimePermission("getClassLoader"));
                }
            }
        }
        return forName0(name, initialize, loader);
    }

    private static native Class forName0(String name, boolean initialize, ClassLoader loader)
            throws ClassNotFoundException;

    public Object newInstance() throws InstantiationException, IllegalAccessException {
        // The access check of the constructor call must see our caller.
        QOR.setContextArtificial();
        if (isPrimitive() || isArray() || isInterface()
                || (getModifiers() & Modifier.ABSTRACT) != 0) {
            throw new InstantiationException(getName());
        }
        Constructor c;
        try {
            c = getConstructor0(null, Member.DECLARED);
        } catch (NoSuchMethodException e) {
            throw new InstantiationException(getName());
        }
        try {
            return c.newInstance(null);
        } catch (InvocationTargetException e) {
            // The constructor's own exception propagates unchanged.
            throw QOR.rethrow(e.getTargetException());
        } catch (IllegalArgumentException e) {
            throw new InstantiationException(getName());
        }
    }

    public native boolean isInstance(Object obj);

    public native boolean isAssignableFrom(Class cls);

    public boolean isInterface() {
        return (getModifiers() & Modifier.INTERFACE) != 0;
    }

    public native boolean isArray();

    public native boolean isPrimitive();

    public native String getName();

    public ClassLoader getClassLoader() {
        ClassLoader cl = getClassLoader0();
        if (cl == null) {
            return null;
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            ClassLoader ccl = ClassLoader.getCallerClassLoader();
            if (ccl != null && ccl != cl && !cl.isAncestor(ccl)) {
                sm.checkPermission(new RuntimePermission("getClassLoader"));
            }
        }
        return cl;
    }

    native ClassLoader getClassLoader0();

    public native Class getSuperclass();

    public Package getPackage() {
        return Package.getPackage(this);
    }

    public native Class[] getInterfaces();

    public native Class getComponentType();

    public native int getModifiers();

    public Object[] getSigners() {
        return null;
    }

    public native Class getDeclaringClass();

    public Class[] getClasses() {
        checkMemberAccess(Member.PUBLIC);
        Class[] result = new Class[0];
        for (Class c = this; c != null; c = c.getSuperclass()) {
            Class[] d = c.getDeclaredClasses0();
            int n = 0;
            for (int i = 0; i < d.length; i++) {
                if ((d[i].getModifiers() & Modifier.PUBLIC) != 0) {
                    n++;
                }
            }
            if (n == 0) {
                continue;
            }
            Class[] r = new Class[result.length + n];
            System.arraycopy(result, 0, r, 0, result.length);
            int j = result.length;
            for (int i = 0; i < d.length; i++) {
                if ((d[i].getModifiers() & Modifier.PUBLIC) != 0) {
                    r[j++] = d[i];
                }
            }
            result = r;
        }
        return result;
    }

    public Field[] getFields() {
        checkMemberAccess(Member.PUBLIC);
        return getFields0(Member.PUBLIC);
    }

    public Method[] getMethods() {
        checkMemberAccess(Member.PUBLIC);
        return getMethods0(Member.PUBLIC);
    }

    public Constructor[] getConstructors() {
        checkMemberAccess(Member.PUBLIC);
        return getConstructors0(Member.PUBLIC);
    }

    public Field getField(String name) throws NoSuchFieldException {
        checkMemberAccess(Member.PUBLIC);
        return getField0(name, Member.PUBLIC);
    }

    public Method getMethod(String name, Class[] parameterTypes) throws NoSuchMethodException {
        checkMemberAccess(Member.PUBLIC);
        return getMethod0(name, parameterTypes, Member.PUBLIC);
    }

    public Constructor getConstructor(Class[] parameterTypes) throws NoSuchMethodException {
        checkMemberAccess(Member.PUBLIC);
        return getConstructor0(parameterTypes, Member.PUBLIC);
    }

    public Class[] getDeclaredClasses() {
        checkMemberAccess(Member.DECLARED);
        return getDeclaredClasses0();
    }

    public Field[] getDeclaredFields() {
        checkMemberAccess(Member.DECLARED);
        return getFields0(Member.DECLARED);
    }

    public Method[] getDeclaredMethods() {
        checkMemberAccess(Member.DECLARED);
        return getMethods0(Member.DECLARED);
    }

    public Constructor[] getDeclaredConstructors() {
        checkMemberAccess(Member.DECLARED);
        return getConstructors0(Member.DECLARED);
    }

    public Field getDeclaredField(String name) throws NoSuchFieldException {
        checkMemberAccess(Member.DECLARED);
        return getField0(name, Member.DECLARED);
    }

    public Method getDeclaredMethod(String name, Class[] parameterTypes)
            throws NoSuchMethodException {
        checkMemberAccess(Member.DECLARED);
        return getMethod0(name, parameterTypes, Member.DECLARED);
    }

    public Constructor getDeclaredConstructor(Class[] parameterTypes)
            throws NoSuchMethodException {
        checkMemberAccess(Member.DECLARED);
        return getConstructor0(parameterTypes, Member.DECLARED);
    }

    public InputStream getResourceAsStream(String name) {
        name = resolveName(name);
        ClassLoader cl = getClassLoader0();
        if (cl == null) {
            return ClassLoader.getSystemResourceAsStream(name);
        }
        return cl.getResourceAsStream(name);
    }

    public URL getResource(String name) {
        name = resolveName(name);
        ClassLoader cl = getClassLoader0();
        if (cl == null) {
            return ClassLoader.getSystemResource(name);
        }
        return cl.getResource(name);
    }

    private String resolveName(String name) {
        if (name == null) {
            return name;
        }
        if (name.startsWith("/")) {
            return name.substring(1);
        }
        Class c = this;
        while (c.isArray()) {
            c = c.getComponentType();
        }
        String base = c.getName();
        int index = base.lastIndexOf('.');
        if (index != -1) {
            name = base.substring(0, index).replace('.', '/') + "/" + name;
        }
        return name;
    }

    public ProtectionDomain getProtectionDomain() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new RuntimePermission("getProtectionDomain"));
        }
        ProtectionDomain pd = getProtectionDomain0();
        if (pd == null) {
            Permissions perms = new Permissions();
            perms.add(new AllPermission());
            pd = new ProtectionDomain(null, perms);
        }
        return pd;
    }

    private native ProtectionDomain getProtectionDomain0();

    public boolean desiredAssertionStatus() {
        ClassLoader cl = getClassLoader0();
        if (cl != null) {
            int s = cl.assertionStatusFor(getName());
            if (s >= 0) {
                return s != 0;
            }
        }
        return desiredAssertionStatus0(this);
    }

    private static native boolean desiredAssertionStatus0(Class cls);

    static native Class getPrimitiveClass(String name);

    private void checkMemberAccess(int which) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkMemberAccess(this, which);
        }
    }

    private native Method getMethod0(String name, Class[] parameterTypes, int which)
            throws NoSuchMethodException;

    private native Method[] getMethods0(int which);

    private native Constructor getConstructor0(Class[] parameterTypes, int which)
            throws NoSuchMethodException;

    private native Constructor[] getConstructors0(int which);

    private native Field getField0(String name, int which) throws NoSuchFieldException;

    private native Field[] getFields0(int which);

    private native Class[] getDeclaredClasses0();

    // ---- Loading and initialisation support ----

    private native int getClassTypeID();

    private native int getSuperClassTypeID();

    private native int getNumInterfaces();

    private native int getInterfaceTypeID(int index);

    private native String getSuperClassName(ClassLoader loader);

    private native String getInterfaceName(int index, ClassLoader loader);

    private native boolean superClassesLoaded();

    private native void clearSuperClassesLoadedFlag();

    private native void linkSuperClasses();

    private native void notifyClassLoaded();

    private native void addToLoaderCache(ClassLoader loader);

    private native boolean checkInitializedFlag();

    private native boolean checkErrorFlag();

    private native boolean checkInitializingFlag(boolean self);

    private native void setInitializingFlag();

    private native void clearInitializingFlag();

    private native void setInitializedFlag();

    private native void setErrorFlag();

    /*
     * Loads the superclass and the direct interfaces through this class's
     * own loader, then links them to this class. Called after every
     * definition of a class.
     */
    void loadSuperClasses() {
        if (superClassesLoaded()) {
            return;
        }
        ClassLoader l = loader;
        // The defining loader knows the class from now on: a second
        // definition of the name by it fails with LinkageError.
        addToLoaderCache(l);
        try {
            String superName = getSuperClassName(l);
            if (superName != null) {
                loadSuperClass(l, superName);
            }
            int n = getNumInterfaces();
            for (int i = 0; i < n; i++) {
                String name = getInterfaceName(i, l);
                if (name != null) {
                    loadSuperClass(l, name);
                }
            }
        } catch (RuntimeException e) {
            // A class whose supertypes cannot be loaded counts as absent in
            // the loader cache, so a later definition of the name can work.
            setErrorFlag();
            throw e;
        } catch (Error e) {
            setErrorFlag();
            throw e;
        }
        linkSuperClasses();
        notifyClassLoaded();
    }

    private static void loadSuperClass(ClassLoader l, String name) {
        Class c;
        if (l == null) {
            c = ClassLoader.loadBootstrapClass(name);
        } else {
            try {
                c = l.loadClass(name);
            } catch (ClassNotFoundException e) {
                c = null;
            }
        }
        if (c == null) {
            throw new NoClassDefFoundError(name.replace('.', '/'));
        }
    }

    /*
     * Runs the static initialiser of this class once, serialised on this
     * Class object: other threads wait until the initialising thread has
     * finished, a recursive request from that thread returns at once, and a
     * failed initialisation makes every later request fail.
     */
    void runStaticInitializers() {
        QOR.disableRemoteExceptions();
        boolean unmask = !QOR.maskInterrupts();
        try {
            synchronized (this) {
                while (checkInitializingFlag(false)) {
                    try {
                        wait(0);
                    } catch (InterruptedException e) {
                        // keep waiting
                    }
                }
                if (checkInitializingFlag(true) || checkInitializedFlag()) {
                    return;
                }
                if (checkErrorFlag()) {
                    throw new NoClassDefFoundError(getName());
                }
                setInitializingFlag();
            }
            Class s = getSuperclass();
            if (s != null && !s.checkInitializedFlag()) {
                try {
                    s.runStaticInitializers();
                } catch (Throwable t) {
                    synchronized (this) {
                        clearInitializingFlag();
                        setErrorFlag();
                        notifyAll();
                    }
                    throw QOR.rethrow(t);
                }
            }
            Throwable failure = null;
            try {
                QOR.runClinit(this);
            } catch (Throwable t) {
                failure = t;
            }
            QOR.releaseClinit(this);
            if (failure == null) {
                synchronized (this) {
                    clearInitializingFlag();
                    setInitializedFlag();
                    notifyAll();
                }
                return;
            }
            if (!(failure instanceof Error)) {
                try {
                    failure = new ExceptionInInitializerError(failure);
                } catch (Throwable t) {
                    failure = t;
                }
            }
            synchronized (this) {
                clearInitializingFlag();
                setErrorFlag();
                notifyAll();
            }
            throw QOR.rethrow(failure);
        } finally {
            if (unmask) {
                QOR.unmaskInterrupts();
            }
            QOR.enableRemoteExceptions();
        }
    }
}
