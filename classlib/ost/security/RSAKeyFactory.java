package ost.security;

import java.security.InvalidKeyException;
import java.security.Key;
import java.security.KeyFactorySpi;
import java.security.PrivateKey;
import java.security.PublicKey;
import java.security.interfaces.RSAPrivateCrtKey;
import java.security.interfaces.RSAPrivateKey;
import java.security.interfaces.RSAPublicKey;
import java.security.spec.InvalidKeySpecException;
import java.security.spec.KeySpec;
import java.security.spec.PKCS8EncodedKeySpec;
import java.security.spec.RSAPrivateCrtKeySpec;
import java.security.spec.RSAPrivateKeySpec;
import java.security.spec.RSAPublicKeySpec;
import java.security.spec.X509EncodedKeySpec;

/** RSA keys from X.509 and PKCS#8 encodings and from their numbers. */
public final class RSAKeyFactory extends KeyFactorySpi {
    public RSAKeyFactory() {
    }

    protected PublicKey engineGeneratePublic(KeySpec keySpec) throws InvalidKeySpecException {
        if (keySpec instanceof X509EncodedKeySpec) {
            try {
                return RSAKeys.parsePublic(((X509EncodedKeySpec) keySpec).getEncoded());
            } catch (Der.Error e) {
                throw new InvalidKeySpecException(e.getMessage());
            }
        }
        if (keySpec instanceof RSAPublicKeySpec) {
            RSAPublicKeySpec s = (RSAPublicKeySpec) keySpec;
            return new RSAKeys.Public(s.getModulus(), s.getPublicExponent());
        }
        throw new InvalidKeySpecException("Only RSAPublicKeySpec and X509EncodedKeySpec supported for RSA public keys");
    }

    protected PrivateKey engineGeneratePrivate(KeySpec keySpec) throws InvalidKeySpecException {
        if (keySpec instanceof PKCS8EncodedKeySpec) {
            try {
                return RSAKeys.parsePrivate(((PKCS8EncodedKeySpec) keySpec).getEncoded());
            } catch (Der.Error e) {
                throw new InvalidKeySpecException(e.getMessage());
            }
        }
        if (keySpec instanceof RSAPrivateCrtKeySpec) {
            RSAPrivateCrtKeySpec s = (RSAPrivateCrtKeySpec) keySpec;
            return new RSAKeys.PrivateCrt(s.getModulus(), s.getPublicExponent(), s.getPrivateExponent(),
                s.getPrimeP(), s.getPrimeQ(), s.getPrimeExponentP(), s.getPrimeExponentQ(), s.getCrtCoefficient());
        }
        if (keySpec instanceof RSAPrivateKeySpec) {
            RSAPrivateKeySpec s = (RSAPrivateKeySpec) keySpec;
            return new RSAKeys.Private(s.getModulus(), s.getPrivateExponent());
        }
        throw new InvalidKeySpecException("Only RSAPrivate(Crt)KeySpec and PKCS8EncodedKeySpec supported for RSA private keys");
    }

    protected KeySpec engineGetKeySpec(Key key, Class keySpec) throws InvalidKeySpecException {
        if (key instanceof RSAPublicKey) {
            RSAPublicKey k = (RSAPublicKey) key;
            if (keySpec.isAssignableFrom(RSAPublicKeySpec.class)) {
                return new RSAPublicKeySpec(k.getModulus(), k.getPublicExponent());
            }
            if (keySpec.isAssignableFrom(X509EncodedKeySpec.class)) {
                return new X509EncodedKeySpec(k.getEncoded());
            }
            throw new InvalidKeySpecException("KeySpec must be RSAPublicKeySpec or X509EncodedKeySpec for RSA public keys");
        }
        if (key instanceof RSAPrivateKey) {
            RSAPrivateKey k = (RSAPrivateKey) key;
            if (keySpec.isAssignableFrom(PKCS8EncodedKeySpec.class)) {
                return new PKCS8EncodedKeySpec(k.getEncoded());
            }
            if (keySpec.isAssignableFrom(RSAPrivateCrtKeySpec.class)) {
                if (k instanceof RSAPrivateCrtKey) {
                    RSAPrivateCrtKey c = (RSAPrivateCrtKey) k;
                    return new RSAPrivateCrtKeySpec(c.getModulus(), c.getPublicExponent(), c.getPrivateExponent(),
                        c.getPrimeP(), c.getPrimeQ(), c.getPrimeExponentP(), c.getPrimeExponentQ(),
                        c.getCrtCoefficient());
                }
                throw new InvalidKeySpecException("RSAPrivateCrtKeySpec can only be used with CRT keys");
            }
            if (keySpec.isAssignableFrom(RSAPrivateKeySpec.class)) {
                return new RSAPrivateKeySpec(k.getModulus(), k.getPrivateExponent());
            }
            throw new InvalidKeySpecException("KeySpec must be RSAPrivate(Crt)KeySpec or PKCS8EncodedKeySpec for RSA private keys");
        }
        throw new InvalidKeySpecException("Neither public nor private key");
    }

    protected Key engineTranslateKey(Key key) throws InvalidKeyException {
        if (key == null) {
            throw new InvalidKeyException("Key must not be null");
        }
        if (!"RSA".equals(key.getAlgorithm())) {
            throw new InvalidKeyException("Not an RSA key: " + key.getAlgorithm());
        }
        try {
            if (key instanceof RSAPublicKey) {
                RSAPublicKey k = (RSAPublicKey) key;
                return new RSAKeys.Public(k.getModulus(), k.getPublicExponent());
            }
            if (key instanceof RSAPrivateCrtKey) {
                return RSAKeys.parsePrivate(key.getEncoded());
            }
            if (key instanceof RSAPrivateKey) {
                RSAPrivateKey k = (RSAPrivateKey) key;
                return new RSAKeys.Private(k.getModulus(), k.getPrivateExponent());
            }
            if (key instanceof PublicKey && "X.509".equals(key.getFormat())) {
                return RSAKeys.parsePublic(key.getEncoded());
            }
            if (key instanceof PrivateKey && "PKCS#8".equals(key.getFormat())) {
                return RSAKeys.parsePrivate(key.getEncoded());
            }
        } catch (Der.Error e) {
            throw new InvalidKeyException(e.getMessage());
        }
        throw new InvalidKeyException("Neither public nor private key");
    }
}
