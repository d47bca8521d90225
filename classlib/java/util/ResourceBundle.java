package java.util;

import java.io.IOException;
import java.io.InputStream;

public abstract class ResourceBundle {
    protected ResourceBundle parent = null;

    private Locale locale = null;

    /* Loaded bundles by loader, name and locale; a miss is kept as NOT_FOUND. */
    private static final Hashtable cache = new Hashtable();
    private static final Object NOT_FOUND = new Object();

    public ResourceBundle() {
    }

    public final String getString(String key) {
        return (String) getObject(key);
    }

    public final String[] getStringArray(String key) {
        return (String[]) getObject(key);
    }

    public final Object getObject(String key) {
        Object obj = handleGetObject(key);
        if (obj == null) {
            if (parent != null) {
                obj = parent.getObject(key);
            }
            if (obj == null) {
                throw new MissingResourceException("Can't find resource for bundle "
                        + this.getClass().getName() + ", key " + key,
                        this.getClass().getName(), key);
            }
        }
        return obj;
    }

    public Locale getLocale() {
        return locale;
    }

    protected void setParent(ResourceBundle parent) {
        this.parent = parent;
    }

    protected abstract Object handleGetObject(String key);

    public abstract Enumeration getKeys();

    /* The classes of the calling frames: element 0 is the caller of this method. */
    private static native Class[] getClassContext();

    /* The loader of the class that called getBundle; called only by the getBundle methods. */
    private static ClassLoader getLoader() {
        Class[] stack = getClassContext();
        // stack[0] is this method, stack[1] the getBundle method, stack[2] its caller.
        Class c = (stack != null && stack.length > 2) ? stack[2] : null;
        ClassLoader cl = (c == null) ? null : c.getClassLoader();
        if (cl == null) {
            cl = ClassLoader.getSystemClassLoader();
        }
        return cl;
    }

    public static final ResourceBundle getBundle(String baseName) {
        return getBundleImpl(baseName, Locale.getDefault(), getLoader());
    }

    public static final ResourceBundle getBundle(String baseName, Locale locale) {
        return getBundleImpl(baseName, locale, getLoader());
    }

    public static ResourceBundle getBundle(String baseName, Locale locale, ClassLoader loader) {
        if (loader == null) {
            throw new NullPointerException();
        }
        return getBundleImpl(baseName, locale, loader);
    }

    /*
     * Tries the names of the requested locale, then those of the default
     * locale, then the base name alone; each bundle found gets the bundle of
     * the next shorter name as its parent.
     */
    private static ResourceBundle getBundleImpl(String baseName, Locale locale,
            ClassLoader loader) {
        if (baseName == null || locale == null) {
            throw new NullPointerException();
        }
        ResourceBundle b = findChain(baseName, locale, loader, true);
        if (b == null && !locale.equals(Locale.getDefault())) {
            b = findChain(baseName, Locale.getDefault(), loader, true);
        }
        if (b == null) {
            b = findChain(baseName, locale, loader, false);
        }
        if (b == null) {
            throw new MissingResourceException("Can't find bundle for base name " + baseName
                    + ", locale " + locale, baseName + "_" + locale, "");
        }
        return b;
    }

    /* The most specific bundle of the locale's names (or of the base name alone). */
    private static ResourceBundle findChain(String baseName, Locale locale, ClassLoader loader,
            boolean localized) {
        Vector names = new Vector();
        names.addElement(baseName);
        if (localized) {
            String lang = locale.getLanguage();
            String country = locale.getCountry();
            String variant = locale.getVariant();
            if (lang.length() > 0) {
                names.addElement(baseName + "_" + lang);
            }
            if (country.length() > 0 || (variant.length() > 0 && lang.length() > 0)) {
                names.addElement(baseName + "_" + lang + "_" + country);
            }
            if (variant.length() > 0) {
                names.addElement(baseName + "_" + lang + "_" + country + "_" + variant);
            }
        }
        ResourceBundle parent = null;
        ResourceBundle best = null;
        int first = localized ? 1 : 0;
        if (localized) {
            parent = loadBundle(baseName, loader, null);
        }
        for (int i = first; i < names.size(); i++) {
            String name = (String) names.elementAt(i);
            ResourceBundle b = loadBundle(name, loader, parent);
            if (b != null) {
                parent = b;
                best = b;
            }
        }
        return best;
    }

    private static ResourceBundle loadBundle(String name, ClassLoader loader,
            ResourceBundle parent) {
        Vector key = new Vector(2);
        key.addElement(loader);
        key.addElement(name);
        Object cached;
        synchronized (cache) {
            cached = cache.get(key);
        }
        if (cached == NOT_FOUND) {
            return null;
        }
        ResourceBundle b = (ResourceBundle) cached;
        if (b == null) {
            b = instantiate(name, loader);
            synchronized (cache) {
                Object again = cache.get(key);
                if (again instanceof ResourceBundle) {
                    b = (ResourceBundle) again;
                } else {
                    cache.put(key, (b == null) ? NOT_FOUND : (Object) b);
                }
            }
            if (b != null && b.parent == null && parent != null) {
                b.setParent(parent);
            }
        }
        return b;
    }

    private static ResourceBundle instantiate(String name, ClassLoader loader) {
        try {
            Class c = loader.loadClass(name);
            if (ResourceBundle.class.isAssignableFrom(c)) {
                ResourceBundle b = (ResourceBundle) c.newInstance();
                b.locale = localeOf(name);
                return b;
            }
        } catch (ClassNotFoundException e) {
            // Try a properties file of that name.
        } catch (InstantiationException e) {
            // Try a properties file of that name.
        } catch (IllegalAccessException e) {
            // Try a properties file of that name.
        } catch (LinkageError e) {
            // Try a properties file of that name.
        }
        String resName = name.replace('.', '/') + ".properties";
        InputStream in = loader.getResourceAsStream(resName);
        if (in == null) {
            return null;
        }
        try {
            ResourceBundle b = new PropertyResourceBundle(in);
            b.locale = localeOf(name);
            return b;
        } catch (IOException e) {
            return null;
        } finally {
            try {
                in.close();
            } catch (IOException e) {
                // Nothing more to read.
            }
        }
    }

    /* The locale named by the suffix of a bundle name ("base_en_US" gives en_US). */
    private static Locale localeOf(String name) {
        int dot = name.lastIndexOf('.');
        String simple = name.substring(dot + 1);
        int u = simple.indexOf('_');
        if (u < 0) {
            return new Locale("", "", "");
        }
        StringTokenizer st = new StringTokenizer(simple.substring(u + 1), "_", true);
        String[] parts = new String[3];
        parts[0] = "";
        parts[1] = "";
        parts[2] = "";
        int k = 0;
        while (st.hasMoreTokens() && k < 3) {
            String t = st.nextToken();
            if (t.equals("_")) {
                k++;
            } else {
                parts[k] = t;
            }
        }
        return new Locale(parts[0], parts[1], parts[2]);
    }
}
