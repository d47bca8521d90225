package java.security;

public abstract class KeyStoreSpi {
    public KeyStoreSpi() {
    }

    public abstract Key engineGetKey(String alias, char[] password) throws NoSuchAlgorithmException, UnrecoverableKeyException;

    public abstract java.security.cert.Certificate[] engineGetCertificateChain(String alias);

    public abstract java.security.cert.Certificate engineGetCertificate(String alias);

    public abstract java.util.Date engineGetCreationDate(String alias);

    public abstract void engineSetKeyEntry(String alias, Key key, char[] password, java.security.cert.Certificate[] chain) throws KeyStoreException;

    public abstract void engineSetKeyEntry(String alias, byte[] key, java.security.cert.Certificate[] chain) throws KeyStoreException;

    public abstract void engineSetCertificateEntry(String alias, java.security.cert.Certificate cert) throws KeyStoreException;

    public abstract void engineDeleteEntry(String alias) throws KeyStoreException;

    public abstract java.util.Enumeration engineAliases();

    public abstract boolean engineContainsAlias(String alias);

    public abstract int engineSize();

    public abstract boolean engineIsKeyEntry(String alias);

    public abstract boolean engineIsCertificateEntry(String alias);

    public abstract String engineGetCertificateAlias(java.security.cert.Certificate cert);

    public abstract void engineStore(java.io.OutputStream stream, char[] password) throws java.io.IOException, NoSuchAlgorithmException, java.security.cert.CertificateException;

    public abstract void engineLoad(java.io.InputStream stream, char[] password) throws java.io.IOException, NoSuchAlgorithmException, java.security.cert.CertificateException;
}
