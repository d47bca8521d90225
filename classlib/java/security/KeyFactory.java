package java.security;

import java.security.spec.InvalidKeySpecException;
import java.security.spec.KeySpec;
import ost.security.Engine;

public class KeyFactory {
    private final KeyFactorySpi spi;
    private final Provider provider;
    private final String algorithm;

    protected KeyFactory(KeyFactorySpi keyFacSpi, Provider provider, String algorithm) {
        this.spi = keyFacSpi;
        this.provider = provider;
        this.algorithm = algorithm;
    }

    public static KeyFactory getInstance(String algorithm) throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("KeyFactory", algorithm, (Provider) null);
        return new KeyFactory((KeyFactorySpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static KeyFactory getInstance(String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        Object[] impl = Engine.getInstance("KeyFactory", algorithm, provider);
        return new KeyFactory((KeyFactorySpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static KeyFactory getInstance(String algorithm, Provider provider)
            throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("KeyFactory", algorithm, provider, true);
        return new KeyFactory((KeyFactorySpi) impl[0], (Provider) impl[1], algorithm);
    }

    public final Provider getProvider() {
        return provider;
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    public final PublicKey generatePublic(KeySpec keySpec) throws InvalidKeySpecException {
        return spi.engineGeneratePublic(keySpec);
    }

    public final PrivateKey generatePrivate(KeySpec keySpec) throws InvalidKeySpecException {
        return spi.engineGeneratePrivate(keySpec);
    }

    public final KeySpec getKeySpec(Key key, Class keySpec) throws InvalidKeySpecException {
        return spi.engineGetKeySpec(key, keySpec);
    }

    public final Key translateKey(Key key) throws InvalidKeyException {
        return spi.engineTranslateKey(key);
    }
}
