package java.security.cert;

import java.security.InvalidAlgorithmParameterException;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Provider;
import java.security.Security;
import ost.security.Engine;

public class CertPathBuilder {
    private final CertPathBuilderSpi spi;
    private final Provider provider;
    private final String algorithm;

    protected CertPathBuilder(CertPathBuilderSpi spi, Provider provider, String algorithm) {
        this.spi = spi;
        this.provider = provider;
        this.algorithm = algorithm;
    }

    public static CertPathBuilder getInstance(String algorithm) throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("CertPathBuilder", algorithm, (Provider) null);
        return new CertPathBuilder((CertPathBuilderSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static CertPathBuilder getInstance(String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        Object[] impl = Engine.getInstance("CertPathBuilder", algorithm, provider);
        return new CertPathBuilder((CertPathBuilderSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static CertPathBuilder getInstance(String algorithm, Provider provider) throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("CertPathBuilder", algorithm, provider, true);
        return new CertPathBuilder((CertPathBuilderSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public final Provider getProvider() {
        return provider;
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    public final CertPathBuilderResult build(CertPathParameters params) throws CertPathBuilderException, InvalidAlgorithmParameterException {
        return spi.engineBuild(params);
    }

    public static final String getDefaultType() {
        String t = Security.getProperty("certpathbuilder.type");
        return t == null ? "PKIX" : t;
    }
}
