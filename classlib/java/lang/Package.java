package java.lang;

import java.net.URL;
import java.util.Hashtable;
import java.util.StringTokenizer;

public class Package {
    private final String pkgName;
    private final String specTitle;
    private final String specVersion;
    private final String specVendor;
    private final String implTitle;
    private final String implVersion;
    private final String implVendor;
    private final URL sealBase;

    /* Packages of the null loader, by name. */
    private static Hashtable systemPackages = new Hashtable();

    Package(String name, String spectitle, String specversion, String specvendor,
            String impltitle, String implversion, String implvendor, URL sealbase,
            ClassLoader loader) {
        pkgName = name;
        specTitle = spectitle;
        specVersion = specversion;
        specVendor = specvendor;
        implTitle = impltitle;
        implVersion = implversion;
        implVendor = implvendor;
        sealBase = sealbase;
    }

    public String getName() {
        return pkgName;
    }

    public String getSpecificationTitle() {
        return specTitle;
    }

    public String getSpecificationVersion() {
        return specVersion;
    }

    public String getSpecificationVendor() {
        return specVendor;
    }

    public String getImplementationTitle() {
        return implTitle;
    }

    public String getImplementationVersion() {
        return implVersion;
    }

    public String getImplementationVendor() {
        return implVendor;
    }

    public boolean isSealed() {
        return sealBase != null;
    }

    public boolean isSealed(URL url) {
        return url.equals(sealBase);
    }

    public boolean isCompatibleWith(String desired) throws NumberFormatException {
        if (specVersion == null || specVersion.length() < 1) {
            throw new NumberFormatException("Empty version string");
        }
        int[] sv = parseVersion(specVersion);
        int[] dv = parseVersion(desired);
        int n = Math.max(sv.length, dv.length);
        for (int i = 0; i < n; i++) {
            int d = (i < dv.length) ? dv[i] : 0;
            int s = (i < sv.length) ? sv[i] : 0;
            if (s < d) {
                return false;
            }
            if (s > d) {
                return true;
            }
        }
        return true;
    }

    private static int[] parseVersion(String v) {
        StringTokenizer st = new StringTokenizer(v, ".", true);
        int n = (st.countTokens() + 1) / 2;
        int[] r = new int[n];
        for (int i = 0; i < n; i++) {
            String s = st.nextToken();
            int x = Integer.parseInt(s);
            if (x < 0) {
                throw new NumberFormatException("-" + x);
            }
            r[i] = x;
            if (st.hasMoreTokens()) {
                st.nextToken();
            }
        }
        return r;
    }

    public static Package getPackage(String name) {
        ClassLoader l = ClassLoader.getCallerClassLoader();
        if (l != null) {
            return l.getPackage(name);
        }
        return getSystemPackage(name);
    }

    public static Package[] getPackages() {
        ClassLoader l = ClassLoader.getCallerClassLoader();
        if (l != null) {
            return l.getPackages();
        }
        return getSystemPackages();
    }

    static Package getPackage(Class c) {
        String name = c.getName();
        int i = name.lastIndexOf('.');
        if (i == -1) {
            return null;
        }
        name = name.substring(0, i);
        ClassLoader cl = c.getClassLoader0();
        if (cl != null) {
            return cl.getPackage(name);
        }
        return getSystemPackage(name);
    }

    public int hashCode() {
        return pkgName.hashCode();
    }

    public String toString() {
        String spec = specTitle;
        String ver = specVersion;
        if (spec != null && spec.length() > 0) {
            spec = ", " + spec;
        } else {
            spec = "";
        }
        if (ver != null && ver.length() > 0) {
            ver = ", version " + ver;
        } else {
            ver = "";
        }
        return "package " + pkgName + spec + ver;
    }

    /* System package names from the VM keep '/' and a trailing '/'. */
    static Package getSystemPackage(String name) {
        synchronized (systemPackages) {
            Package pkg = (Package) systemPackages.get(name);
            if (pkg == null) {
                String location = getSystemPackage0(name.replace('.', '/') + "/");
                if (location != null) {
                    pkg = defineSystemPackage(name, location);
                }
            }
            return pkg;
        }
    }

    static Package[] getSystemPackages() {
        String[] names = getSystemPackages0();
        synchronized (systemPackages) {
            Package[] pkgs = new Package[names.length];
            for (int i = 0; i < names.length; i++) {
                String n = names[i];
                if (n.endsWith("/")) {
                    n = n.substring(0, n.length() - 1);
                }
                n = n.replace('/', '.');
                Package pkg = (Package) systemPackages.get(n);
                if (pkg == null) {
                    pkg = defineSystemPackage(n, getSystemPackage0(names[i]));
                }
                pkgs[i] = pkg;
            }
            return pkgs;
        }
    }

    private static Package defineSystemPackage(String name, String location) {
        Package pkg = new Package(name, null, null, null, null, null, null, null, null);
        systemPackages.put(name, pkg);
        return pkg;
    }

    private static native String[] getSystemPackages0();

    private static native String getSystemPackage0(String name);
}
