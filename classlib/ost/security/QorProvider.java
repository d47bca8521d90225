package ost.security;

import java.security.Provider;

/** The built-in provider: the digests, SHA1PRNG, RSA keys and signatures, X.509. */
public final class QorProvider extends Provider {
    private static final long serialVersionUID = 1L;

    public QorProvider() {
        super("QOR", 1.0, "qor built-in provider (MD5, SHA-1, SHA-256, SHA-384, SHA-512 digests; SHA1PRNG; "
            + "RSA key factory and SHA1withRSA, SHA256withRSA, MD5withRSA signatures; X.509 certificates and CRLs)");
        put("MessageDigest.MD5", "ost.security.MD5");
        put("MessageDigest.SHA-1", "ost.security.SHA1");
        put("Alg.Alias.MessageDigest.SHA", "SHA-1");
        put("Alg.Alias.MessageDigest.SHA1", "SHA-1");
        put("MessageDigest.SHA-256", "ost.security.SHA256");
        put("Alg.Alias.MessageDigest.SHA256", "SHA-256");
        put("MessageDigest.SHA-384", "ost.security.SHA512$SHA384");
        put("Alg.Alias.MessageDigest.SHA384", "SHA-384");
        put("MessageDigest.SHA-512", "ost.security.SHA512");
        put("Alg.Alias.MessageDigest.SHA512", "SHA-512");
        put("SecureRandom.SHA1PRNG", "ost.security.SHA1PRNG");
        put("KeyFactory.RSA", "ost.security.RSAKeyFactory");
        put("Signature.SHA1withRSA", "ost.security.RSASignature$SHA1");
        put("Alg.Alias.Signature.SHA1/RSA", "SHA1withRSA");
        put("Alg.Alias.Signature.1.2.840.113549.1.1.5", "SHA1withRSA");
        put("Signature.SHA256withRSA", "ost.security.RSASignature$SHA256");
        put("Alg.Alias.Signature.1.2.840.113549.1.1.11", "SHA256withRSA");
        put("Signature.MD5withRSA", "ost.security.RSASignature$MD5");
        put("Alg.Alias.Signature.1.2.840.113549.1.1.4", "MD5withRSA");
        put("CertificateFactory.X.509", "ost.security.X509Factory");
        put("Alg.Alias.CertificateFactory.X509", "X.509");
    }
}
