package java.security;

import ost.security.Engine;

/** Keys and certificates by alias, from a provider's KeyStoreSpi; loading is required before use. */
public class KeyStore {
    private final KeyStoreSpi spi;
    private final Provider provider;
    private final String type;
    private boolean initialized;

    protected KeyStore(KeyStoreSpi keyStoreSpi, Provider provider, String type) {
        this.spi = keyStoreSpi;
        this.provider = provider;
        this.type = type;
    }

    public static KeyStore getInstance(String type) throws KeyStoreException {
        try {
            Object[] impl = Engine.getInstance("KeyStore", type, (Provider) null);
            return new KeyStore((KeyStoreSpi) impl[0], (Provider) impl[1], type);
        } catch (NoSuchAlgorithmException e) {
            throw new KeyStoreException(type + " not found");
        }
    }

    public static KeyStore getInstance(String type, String provider) throws KeyStoreException, NoSuchProviderException {
        try {
            Object[] impl = Engine.getInstance("KeyStore", type, provider);
            return new KeyStore((KeyStoreSpi) impl[0], (Provider) impl[1], type);
        } catch (NoSuchAlgorithmException e) {
            throw new KeyStoreException(type + " not found");
        }
    }

    public static KeyStore getInstance(String type, Provider provider) throws KeyStoreException {
        try {
            Object[] impl = Engine.getInstance("KeyStore", type, provider, true);
            return new KeyStore((KeyStoreSpi) impl[0], (Provider) impl[1], type);
        } catch (NoSuchAlgorithmException e) {
            throw new KeyStoreException(type + " not found");
        }
    }

    public static final String getDefaultType() {
        String t = Security.getProperty("keystore.type");
        return t == null ? "jks" : t;
    }

    public final Provider getProvider() {
        return provider;
    }

    public final String getType() {
        return type;
    }

    private void check() throws KeyStoreException {
        if (!initialized) {
            throw new KeyStoreException("Uninitialized keystore");
        }
    }

    public final Key getKey(String alias, char[] password) throws KeyStoreException, NoSuchAlgorithmException, UnrecoverableKeyException {
        check();
        return spi.engineGetKey(alias, password);
    }

    public final java.security.cert.Certificate[] getCertificateChain(String alias) throws KeyStoreException {
        check();
        return spi.engineGetCertificateChain(alias);
    }

    public final java.security.cert.Certificate getCertificate(String alias) throws KeyStoreException {
        check();
        return spi.engineGetCertificate(alias);
    }

    public final java.util.Date getCreationDate(String alias) throws KeyStoreException {
        check();
        return spi.engineGetCreationDate(alias);
    }

    public final void setKeyEntry(String alias, Key key, char[] password, java.security.cert.Certificate[] chain) throws KeyStoreException {
        check();
        spi.engineSetKeyEntry(alias, key, password, chain);
    }

    public final void setKeyEntry(String alias, byte[] key, java.security.cert.Certificate[] chain) throws KeyStoreException {
        check();
        spi.engineSetKeyEntry(alias, key, chain);
    }

    public final void setCertificateEntry(String alias, java.security.cert.Certificate cert) throws KeyStoreException {
        check();
        spi.engineSetCertificateEntry(alias, cert);
    }

    public final void deleteEntry(String alias) throws KeyStoreException {
        check();
        spi.engineDeleteEntry(alias);
    }

    public final java.util.Enumeration aliases() throws KeyStoreException {
        check();
        return spi.engineAliases();
    }

    public final boolean containsAlias(String alias) throws KeyStoreException {
        check();
        return spi.engineContainsAlias(alias);
    }

    public final int size() throws KeyStoreException {
        check();
        return spi.engineSize();
    }

    public final boolean isKeyEntry(String alias) throws KeyStoreException {
        check();
        return spi.engineIsKeyEntry(alias);
    }

    public final boolean isCertificateEntry(String alias) throws KeyStoreException {
        check();
        return spi.engineIsCertificateEntry(alias);
    }

    public final String getCertificateAlias(java.security.cert.Certificate cert) throws KeyStoreException {
        check();
        return spi.engineGetCertificateAlias(cert);
    }

    public final void store(java.io.OutputStream stream, char[] password) throws KeyStoreException, NoSuchAlgorithmException, java.io.IOException, java.security.cert.CertificateException {
        check();
        spi.engineStore(stream, password);
    }

    public final void load(java.io.InputStream stream, char[] password)
            throws java.io.IOException, NoSuchAlgorithmException, java.security.cert.CertificateException {
        spi.engineLoad(stream, password);
        initialized = true;
    }
}
