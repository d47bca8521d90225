package java.security.cert;

import java.security.InvalidAlgorithmParameterException;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Provider;
import java.security.Security;
import ost.security.Engine;

public class CertPathValidator {
    private final CertPathValidatorSpi spi;
    private final Provider provider;
    private final String algorithm;

    protected CertPathValidator(CertPathValidatorSpi spi, Provider provider, String algorithm) {
        this.spi = spi;
        this.provider = provider;
        this.algorithm = algorithm;
    }

    public static CertPathValidator getInstance(String algorithm) throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("CertPathValidator", algorithm, (Provider) null);
        return new CertPathValidator((CertPathValidatorSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static CertPathValidator getInstance(String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        Object[] impl = Engine.getInstance("CertPathValidator", algorithm, provider);
        return new CertPathValidator((CertPathValidatorSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static CertPathValidator getInstance(String algorithm, Provider provider) throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("CertPathValidator", algorithm, provider, true);
        return new CertPathValidator((CertPathValidatorSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public final Provider getProvider() {
        return provider;
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    public final CertPathValidatorResult validate(CertPath certPath, CertPathParameters params) throws CertPathValidatorException, InvalidAlgorithmParameterException {
        return spi.engineValidate(certPath, params);
    }

    public static final String getDefaultType() {
        String t = Security.getProperty("certpathvalidator.type");
        return t == null ? "PKIX" : t;
    }
}
