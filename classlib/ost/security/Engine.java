package ost.security;

import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Provider;
import java.security.Security;
import java.util.Enumeration;

/** Finds the implementation of an algorithm among the installed providers. */
public final class Engine {
    private Engine() {
    }

    /**
     * The provider key ("Type.Name") of an algorithm key given in any case
     * or as an alias, or null when the provider does not carry it.
     */
    public static String standardName(Provider p, String key) {
        int dot = key.indexOf('.');
        if (dot <= 0) {
            return null;
        }
        String type = key.substring(0, dot);
        String alg = key.substring(dot + 1);
        String found = find(p, type + "." + alg);
        if (found != null) {
            return found;
        }
        String alias = find(p, "Alg.Alias." + type + "." + alg);
        if (alias != null) {
            return find(p, type + "." + p.getProperty(alias));
        }
        return null;
    }

    private static String find(Provider p, String key) {
        if (p.getProperty(key) != null) {
            return key;
        }
        for (Enumeration en = p.keys(); en.hasMoreElements();) {
            String k = (String) en.nextElement();
            if (k.equalsIgnoreCase(key)) {
                return k;
            }
        }
        return null;
    }

    /** {implementation, provider} of the algorithm, from any provider when provider is null. */
    public static Object[] getInstance(String type, String algorithm, Provider provider)
            throws NoSuchAlgorithmException {
        if (algorithm == null) {
            throw new NullPointerException();
        }
        Provider[] ps = provider != null ? new Provider[] { provider } : Security.getProviders();
        for (int i = 0; i < ps.length; i++) {
            String key = standardName(ps[i], type + "." + algorithm);
            if (key == null) {
                continue;
            }
            String cls = ps[i].getProperty(key);
            try {
                Class c = Class.forName(cls);
                return new Object[] { c.newInstance(), ps[i] };
            } catch (ClassNotFoundException e) {
                throw new NoSuchAlgorithmException("class " + cls + " of " + algorithm + " not found");
            } catch (InstantiationException e) {
                throw new NoSuchAlgorithmException(cls + " cannot be instantiated");
            } catch (IllegalAccessException e) {
                throw new NoSuchAlgorithmException(cls + " is not accessible");
            }
        }
        throw new NoSuchAlgorithmException(algorithm + " " + type + " not available");
    }

    public static Object[] getInstance(String type, String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        if (provider == null || provider.length() == 0) {
            throw new IllegalArgumentException("missing provider");
        }
        Provider p = Security.getProvider(provider);
        if (p == null) {
            throw new NoSuchProviderException("no such provider: " + provider);
        }
        return getInstance(type, algorithm, p);
    }

    public static Object[] getInstance(String type, String algorithm, Provider provider, boolean named)
            throws NoSuchAlgorithmException {
        if (provider == null) {
            throw new IllegalArgumentException("missing provider");
        }
        return getInstance(type, algorithm, provider);
    }
}
