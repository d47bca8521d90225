package java.lang.reflect;

import java.io.Serializable;
import java.util.Hashtable;

import ost.misc.QOR;

/*
 * Dynamic proxy classes: generated class files (ProxyGenerator) defined
 * in the given loader, one class per loader and interface list.
 */
public class Proxy implements Serializable {
    private static final long serialVersionUID = -2222568056686623797L;

    protected InvocationHandler h;

    /* Loader (or NULL_LOADER) -> (interface names -> proxy class). */
    private static final Hashtable loaderToCache = new Hashtable();
    private static final Hashtable proxyClasses = new Hashtable();
    private static final Object NULL_LOADER = new Object();
    private static int nextUniqueNumber;

    private Proxy() {
    }

    protected Proxy(InvocationHandler h) {
        this.h = h;
    }

    public static Class getProxyClass(ClassLoader loader, Class[] interfaces)
            throws IllegalArgumentException {
        if (interfaces.length > 65535) {
            throw new IllegalArgumentException("interface limit exceeded");
        }
        StringBuffer key = new StringBuffer();
        String proxyPkg = null;
        for (int i = 0; i < interfaces.length; i++) {
            Class intf = interfaces[i];
            String name = intf.getName();
            Class visible;
            try {
                visible = Class.forName(name, false, loader);
            } catch (ClassNotFoundException e) {
                visible = null;
            }
            if (visible != intf) {
                throw new IllegalArgumentException(intf + " is not visible from class loader");
            }
            if (!intf.isInterface()) {
                throw new IllegalArgumentException(name + " is not an interface");
            }
            for (int j = 0; j < i; j++) {
                if (interfaces[j] == intf) {
                    throw new IllegalArgumentException("repeated interface: " + name);
                }
            }
            if (!Modifier.isPublic(intf.getModifiers())) {
                int n = name.lastIndexOf('.');
                String pkg = (n == -1) ? "" : name.substring(0, n + 1);
                if (proxyPkg == null) {
                    proxyPkg = pkg;
                } else if (!pkg.equals(proxyPkg)) {
                    throw new IllegalArgumentException("non-public interfaces from different"
                                                       + " packages");
                }
            }
            key.append(name).append(';');
        }
        Object loaderKey = (loader == null) ? NULL_LOADER : (Object) loader;
        synchronized (loaderToCache) {
            Hashtable cache = (Hashtable) loaderToCache.get(loaderKey);
            if (cache == null) {
                cache = new Hashtable();
                loaderToCache.put(loaderKey, cache);
            }
            Class c = (Class) cache.get(key.toString());
            if (c != null) {
                return c;
            }
            if (proxyPkg == null) {
                proxyPkg = "";
            }
            String name = proxyPkg + "$Proxy" + nextUniqueNumber++;
            byte[] b = ProxyGenerator.generate(name, interfaces);
            try {
                c = defineClass0(loader, name, b, 0, b.length);
            } catch (ClassFormatError e) {
                throw new IllegalArgumentException(e.toString());
            }
            QOR.loadSuperClasses(c);
            cache.put(key.toString(), c);
            proxyClasses.put(c, Boolean.TRUE);
            return c;
        }
    }

    public static Object newProxyInstance(ClassLoader loader, Class[] interfaces,
                                          InvocationHandler h)
            throws IllegalArgumentException {
        if (h == null) {
            throw new NullPointerException();
        }
        Class cl = getProxyClass(loader, interfaces);
        try {
            Class[] params = { InvocationHandler.class };
            Constructor cons = cl.getConstructor(params);
            Object[] args = { h };
            return cons.newInstance(args);
        } catch (NoSuchMethodException e) {
            throw new InternalError(e.toString());
        } catch (IllegalAccessException e) {
            throw new InternalError(e.toString());
        } catch (InstantiationException e) {
            throw new InternalError(e.toString());
        } catch (InvocationTargetException e) {
            throw new InternalError(e.toString());
        }
    }

    public static boolean isProxyClass(Class cl) {
        if (cl == null) {
            throw new NullPointerException();
        }
        return proxyClasses.containsKey(cl);
    }

    public static InvocationHandler getInvocationHandler(Object proxy)
            throws IllegalArgumentException {
        if (!isProxyClass(proxy.getClass())) {
            throw new IllegalArgumentException("not a proxy instance");
        }
        return ((Proxy) proxy).h;
    }

    private static native Class defineClass0(ClassLoader loader, String name, byte[] b,
                                             int off, int len);
}
