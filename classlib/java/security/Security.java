package java.security;

import java.util.Enumeration;
import java.util.HashSet;
import java.util.Iterator;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.Vector;

/** The installed providers, in order of preference, and the security properties. */
public final class Security {
    private static Vector providers;
    private static Properties props;

    private Security() {
    }

    private static synchronized void init() {
        if (providers == null) {
            providers = new Vector();
            providers.addElement(new ost.security.QorProvider());
            props = new Properties();
            props.put("securerandom.source", "file:/dev/urandom");
            props.put("policy.provider", "ost.security.DefaultPolicy");
        }
    }

    private static void check(String what) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkSecurityAccess(what);
        }
    }

    /** @deprecated */
    public static String getAlgorithmProperty(String algName, String propName) {
        Provider[] ps = getProviders();
        for (int i = 0; i < ps.length; i++) {
            String v = ps[i].getProperty("Alg." + propName + "." + algName);
            if (v != null) {
                return v;
            }
        }
        return null;
    }

    public static synchronized int insertProviderAt(Provider provider, int position) {
        init();
        check("insertProvider." + provider.getName());
        if (getProvider(provider.getName()) != null) {
            return -1;
        }
        int n = providers.size();
        if (position < 1 || position > n + 1) {
            position = n + 1;
        }
        providers.insertElementAt(provider, position - 1);
        return position;
    }

    public static int addProvider(Provider provider) {
        return insertProviderAt(provider, 0);
    }

    public static synchronized void removeProvider(String name) {
        init();
        check("removeProvider." + name);
        Provider p = getProvider(name);
        if (p != null) {
            providers.removeElement(p);
        }
    }

    public static synchronized Provider[] getProviders() {
        init();
        Provider[] r = new Provider[providers.size()];
        providers.copyInto(r);
        return r;
    }

    public static synchronized Provider getProvider(String name) {
        init();
        for (int i = 0; i < providers.size(); i++) {
            Provider p = (Provider) providers.elementAt(i);
            if (p.getName().equals(name)) {
                return p;
            }
        }
        return null;
    }

    /* "Type.Algorithm" or "Type.Algorithm attribute:value" against one provider. */
    private static boolean matches(Provider p, String key, String value) {
        String alg = ost.security.Engine.standardName(p, key);
        if (alg == null) {
            return false;
        }
        if (value == null || value.length() == 0) {
            return true;
        }
        String attr = p.getProperty(alg + " " + value.substring(0, Math.max(value.indexOf(':'), 0)).trim());
        if (attr == null) {
            // a filter "Type.Algorithm Attribute:Value" carries its attribute in the key
            return false;
        }
        return attr.equalsIgnoreCase(value.substring(value.indexOf(':') + 1).trim());
    }

    private static String[] splitFilter(String filter) {
        int colon = filter.indexOf(':');
        if (colon < 0) {
            if (filter.indexOf('.') <= 0 || filter.indexOf(' ') >= 0) {
                throw new InvalidParameterException("Invalid filter");
            }
            return new String[] { filter, null };
        }
        int space = filter.indexOf(' ');
        if (space < 0 || space > colon) {
            throw new InvalidParameterException("Invalid filter");
        }
        return new String[] { filter.substring(0, space).trim(), filter.substring(space + 1).trim() };
    }

    public static Provider[] getProviders(String filter) {
        String[] kv = splitFilter(filter);
        Vector out = new Vector();
        Provider[] ps = getProviders();
        for (int i = 0; i < ps.length; i++) {
            if (matches(ps[i], kv[0], kv[1])) {
                out.addElement(ps[i]);
            }
        }
        if (out.isEmpty()) {
            return null;
        }
        Provider[] r = new Provider[out.size()];
        out.copyInto(r);
        return r;
    }

    public static Provider[] getProviders(Map filter) {
        Vector out = new Vector();
        Provider[] ps = getProviders();
        for (int i = 0; i < ps.length; i++) {
            boolean all = true;
            for (Iterator it = filter.entrySet().iterator(); it.hasNext() && all;) {
                Map.Entry e = (Map.Entry) it.next();
                String key = (String) e.getKey();
                String value = (String) e.getValue();
                int space = key.indexOf(' ');
                if (space > 0) {
                    all = matches(ps[i], key.substring(0, space), key.substring(space + 1) + ":" + value);
                } else {
                    if (key.indexOf('.') <= 0) {
                        throw new InvalidParameterException("Invalid filter");
                    }
                    all = matches(ps[i], key, null);
                }
            }
            if (all) {
                out.addElement(ps[i]);
            }
        }
        if (out.isEmpty()) {
            return null;
        }
        Provider[] r = new Provider[out.size()];
        out.copyInto(r);
        return r;
    }

    public static String getProperty(String key) {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new SecurityPermission("getProperty." + key));
        }
        init();
        return props.getProperty(key);
    }

    public static void setProperty(String key, String datum) {
        check("setProperty." + key);
        init();
        props.put(key, datum);
    }

    public static Set getAlgorithms(String serviceName) {
        Set out = new HashSet();
        if (serviceName == null || serviceName.length() == 0 || serviceName.endsWith(".")) {
            return out;
        }
        String prefix = serviceName.toUpperCase() + ".";
        Provider[] ps = getProviders();
        for (int i = 0; i < ps.length; i++) {
            for (Enumeration en = ps[i].keys(); en.hasMoreElements();) {
                String k = (String) en.nextElement();
                if (k.toUpperCase().startsWith(prefix) && k.indexOf(' ') < 0) {
                    out.add(k.substring(prefix.length()).toUpperCase());
                }
            }
        }
        return out;
    }
}
