package java.security.cert;

import java.io.InputStream;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Provider;
import java.util.Collection;
import java.util.Iterator;
import java.util.List;
import ost.security.Engine;

public class CertificateFactory {
    private final CertificateFactorySpi spi;
    private final Provider provider;
    private final String type;

    protected CertificateFactory(CertificateFactorySpi certFacSpi, Provider provider, String type) {
        this.spi = certFacSpi;
        this.provider = provider;
        this.type = type;
    }

    private static CertificateException noType(String type, Exception e) {
        return new CertificateException(type + " not found: " + e.getMessage());
    }

    public static final CertificateFactory getInstance(String type) throws CertificateException {
        try {
            Object[] impl = Engine.getInstance("CertificateFactory", type, (Provider) null);
            return new CertificateFactory((CertificateFactorySpi) impl[0], (Provider) impl[1], type);
        } catch (NoSuchAlgorithmException e) {
            throw noType(type, e);
        }
    }

    public static final CertificateFactory getInstance(String type, String provider)
            throws CertificateException, NoSuchProviderException {
        try {
            Object[] impl = Engine.getInstance("CertificateFactory", type, provider);
            return new CertificateFactory((CertificateFactorySpi) impl[0], (Provider) impl[1], type);
        } catch (NoSuchAlgorithmException e) {
            throw noType(type, e);
        }
    }

    public static final CertificateFactory getInstance(String type, Provider provider)
            throws CertificateException {
        try {
            Object[] impl = Engine.getInstance("CertificateFactory", type, provider, true);
            return new CertificateFactory((CertificateFactorySpi) impl[0], (Provider) impl[1], type);
        } catch (NoSuchAlgorithmException e) {
            throw noType(type, e);
        }
    }

    public final Provider getProvider() {
        return provider;
    }

    public final String getType() {
        return type;
    }

    public final Certificate generateCertificate(InputStream inStream) throws CertificateException {
        return spi.engineGenerateCertificate(inStream);
    }

    public final Iterator getCertPathEncodings() {
        return spi.engineGetCertPathEncodings();
    }

    public final CertPath generateCertPath(InputStream inStream) throws CertificateException {
        return spi.engineGenerateCertPath(inStream);
    }

    public final CertPath generateCertPath(InputStream inStream, String encoding) throws CertificateException {
        return spi.engineGenerateCertPath(inStream, encoding);
    }

    public final CertPath generateCertPath(List certificates) throws CertificateException {
        return spi.engineGenerateCertPath(certificates);
    }

    public final Collection generateCertificates(InputStream inStream) throws CertificateException {
        return spi.engineGenerateCertificates(inStream);
    }

    public final CRL generateCRL(InputStream inStream) throws CRLException {
        return spi.engineGenerateCRL(inStream);
    }

    public final Collection generateCRLs(InputStream inStream) throws CRLException {
        return spi.engineGenerateCRLs(inStream);
    }
}
