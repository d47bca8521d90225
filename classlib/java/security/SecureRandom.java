package java.security;

import java.util.Random;
import ost.security.Engine;

/**
 * A cryptographically strong generator.  Unless the caller seeds it before
 * its first use, the implementation seeds itself from the platform's
 * entropy source.
 */
public class SecureRandom extends Random {
    private static final long serialVersionUID = 4940670005562187L;

    private SecureRandomSpi spi;
    private Provider provider;
    private String algorithm;

    public SecureRandom() {
        super(0);
        Object[] impl = defaultImpl();
        this.spi = (SecureRandomSpi) impl[0];
        this.provider = (Provider) impl[1];
        this.algorithm = "SHA1PRNG";
    }

    public SecureRandom(byte[] seed) {
        this();
        spi.engineSetSeed(seed);
    }

    protected SecureRandom(SecureRandomSpi secureRandomSpi, Provider provider) {
        this(secureRandomSpi, provider, null);
    }

    private SecureRandom(SecureRandomSpi spi, Provider provider, String algorithm) {
        super(0);
        this.spi = spi;
        this.provider = provider;
        this.algorithm = algorithm;
    }

    private static Object[] defaultImpl() {
        try {
            return Engine.getInstance("SecureRandom", "SHA1PRNG", (Provider) null);
        } catch (NoSuchAlgorithmException e) {
            throw new InternalError("no SHA1PRNG");
        }
    }

    public static SecureRandom getInstance(String algorithm) throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("SecureRandom", algorithm, (Provider) null);
        return new SecureRandom((SecureRandomSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static SecureRandom getInstance(String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        Object[] impl = Engine.getInstance("SecureRandom", algorithm, provider);
        return new SecureRandom((SecureRandomSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public static SecureRandom getInstance(String algorithm, Provider provider)
            throws NoSuchAlgorithmException {
        Object[] impl = Engine.getInstance("SecureRandom", algorithm, provider, true);
        return new SecureRandom((SecureRandomSpi) impl[0], (Provider) impl[1], algorithm);
    }

    public final Provider getProvider() {
        return provider;
    }

    public String toString() {
        return "SecureRandom " + (algorithm == null ? "" : algorithm);
    }

    public synchronized void setSeed(byte[] seed) {
        spi.engineSetSeed(seed);
    }

    public void setSeed(long seed) {
        // Random's constructor calls this before the generator exists
        if (spi != null) {
            byte[] b = new byte[8];
            for (int i = 0; i < 8; i++) {
                b[i] = (byte) (seed >>> (56 - 8 * i));
            }
            spi.engineSetSeed(b);
        }
    }

    public synchronized void nextBytes(byte[] bytes) {
        spi.engineNextBytes(bytes);
    }

    protected final int next(int numBits) {
        int numBytes = (numBits + 7) / 8;
        byte[] b = new byte[numBytes];
        nextBytes(b);
        int next = 0;
        for (int i = 0; i < numBytes; i++) {
            next = (next << 8) | (b[i] & 0xff);
        }
        return next >>> (numBytes * 8 - numBits);
    }

    public static byte[] getSeed(int numBytes) {
        return ost.security.SHA1PRNG.platformSeed(numBytes);
    }

    public byte[] generateSeed(int numBytes) {
        return spi.engineGenerateSeed(numBytes);
    }
}
