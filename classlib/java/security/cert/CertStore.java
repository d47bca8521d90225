package java.security.cert;

import java.security.InvalidAlgorithmParameterException;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Provider;
import java.security.Security;
import java.util.Collection;

/** A store of certificates and CRLs; the "Collection" type is carried. */
public class CertStore {
    private final CertStoreSpi spi;
    private final Provider provider;
    private final String type;
    private final CertStoreParameters params;

    protected CertStore(CertStoreSpi storeSpi, Provider provider, String type, CertStoreParameters params) {
        this.spi = storeSpi;
        this.provider = provider;
        this.type = type;
        this.params = params == null ? null : (CertStoreParameters) params.clone();
    }

    public final Collection getCertificates(CertSelector selector) throws CertStoreException {
        return spi.engineGetCertificates(selector);
    }

    public final Collection getCRLs(CRLSelector selector) throws CertStoreException {
        return spi.engineGetCRLs(selector);
    }

    private static CertStore make(String type, CertStoreParameters params, Provider p)
            throws InvalidAlgorithmParameterException, NoSuchAlgorithmException {
        if (!type.equalsIgnoreCase("Collection")) {
            throw new NoSuchAlgorithmException(type + " CertStore not available");
        }
        return new CertStore(new ost.security.CollectionCertStore(params), p, type, params);
    }

    public static CertStore getInstance(String type, CertStoreParameters params)
            throws InvalidAlgorithmParameterException, NoSuchAlgorithmException {
        return make(type, params, Security.getProviders()[0]);
    }

    public static CertStore getInstance(String type, CertStoreParameters params, String provider)
            throws InvalidAlgorithmParameterException, NoSuchAlgorithmException, NoSuchProviderException {
        if (provider == null || provider.length() == 0) {
            throw new IllegalArgumentException("missing provider");
        }
        Provider p = Security.getProvider(provider);
        if (p == null) {
            throw new NoSuchProviderException("no such provider: " + provider);
        }
        if (!(p instanceof ost.security.QorProvider)) {
            throw new NoSuchAlgorithmException(type + " CertStore not available");
        }
        return make(type, params, p);
    }

    public static CertStore getInstance(String type, CertStoreParameters params, Provider provider)
            throws InvalidAlgorithmParameterException, NoSuchAlgorithmException {
        if (provider == null) {
            throw new IllegalArgumentException("missing provider");
        }
        if (!(provider instanceof ost.security.QorProvider)) {
            throw new NoSuchAlgorithmException(type + " CertStore not available");
        }
        return make(type, params, provider);
    }

    public final CertStoreParameters getCertStoreParameters() {
        return params == null ? null : (CertStoreParameters) params.clone();
    }

    public final String getType() {
        return type;
    }

    public final Provider getProvider() {
        return provider;
    }

    public static final String getDefaultType() {
        String t = Security.getProperty("certstore.type");
        return t == null ? "LDAP" : t;
    }
}
