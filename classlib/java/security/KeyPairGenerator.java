package java.security;

import java.security.spec.AlgorithmParameterSpec;
import ost.security.Engine;

public abstract class KeyPairGenerator extends KeyPairGeneratorSpi {
    private final String algorithm;
    private Provider provider;

    protected KeyPairGenerator(String algorithm) {
        this.algorithm = algorithm;
    }

    public String getAlgorithm() {
        return algorithm;
    }

    private static KeyPairGenerator wrap(Object[] impl, String algorithm) {
        KeyPairGenerator g;
        if (impl[0] instanceof KeyPairGenerator) {
            g = (KeyPairGenerator) impl[0];
        } else {
            g = new Delegate((KeyPairGeneratorSpi) impl[0], algorithm);
        }
        g.provider = (Provider) impl[1];
        return g;
    }

    public static KeyPairGenerator getInstance(String algorithm) throws NoSuchAlgorithmException {
        return wrap(Engine.getInstance("KeyPairGenerator", algorithm, (Provider) null), algorithm);
    }

    public static KeyPairGenerator getInstance(String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        return wrap(Engine.getInstance("KeyPairGenerator", algorithm, provider), algorithm);
    }

    public static KeyPairGenerator getInstance(String algorithm, Provider provider)
            throws NoSuchAlgorithmException {
        return wrap(Engine.getInstance("KeyPairGenerator", algorithm, provider, true), algorithm);
    }

    public final Provider getProvider() {
        return provider;
    }

    public void initialize(int keysize) {
        initialize(keysize, new SecureRandom());
    }

    public void initialize(int keysize, SecureRandom random) {
    }

    public void initialize(AlgorithmParameterSpec params) throws InvalidAlgorithmParameterException {
        initialize(params, new SecureRandom());
    }

    public void initialize(AlgorithmParameterSpec params, SecureRandom random)
            throws InvalidAlgorithmParameterException {
    }

    public final KeyPair genKeyPair() {
        return generateKeyPair();
    }

    public KeyPair generateKeyPair() {
        return null;
    }

    /* A KeyPairGenerator over a provider's KeyPairGeneratorSpi. */
    static final class Delegate extends KeyPairGenerator {
        private final KeyPairGeneratorSpi spi;

        Delegate(KeyPairGeneratorSpi spi, String algorithm) {
            super(algorithm);
            this.spi = spi;
        }

        public void initialize(int keysize, SecureRandom random) {
            spi.initialize(keysize, random);
        }

        public void initialize(AlgorithmParameterSpec params, SecureRandom random)
                throws InvalidAlgorithmParameterException {
            spi.initialize(params, random);
        }

        public KeyPair generateKeyPair() {
            return spi.generateKeyPair();
        }
    }
}
