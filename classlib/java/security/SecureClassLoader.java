package java.security;

import java.util.Hashtable;

public class SecureClassLoader extends ClassLoader {
    private Hashtable pdcache = new Hashtable(11);

    protected SecureClassLoader(ClassLoader parent) {
        super(parent);
    }

    protected SecureClassLoader() {
        super();
    }

    protected final Class defineClass(String name, byte[] b, int off, int len, CodeSource cs) {
        if (cs == null) {
            return defineClass(name, b, off, len);
        }
        return defineClass(name, b, off, len, getProtectionDomain(cs));
    }

    protected PermissionCollection getPermissions(CodeSource codesource) {
        return new Permissions();
    }

    /* One domain per code source; the VM calls this for class path entries. */
    private ProtectionDomain getProtectionDomain(CodeSource cs) {
        if (cs == null) {
            return null;
        }
        synchronized (pdcache) {
            ProtectionDomain pd = (ProtectionDomain) pdcache.get(cs);
            if (pd == null) {
                pd = new ProtectionDomain(cs, getPermissions(cs));
                pdcache.put(cs, pd);
            }
            return pd;
        }
    }
}
