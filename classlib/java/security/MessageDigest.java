package java.security;

import ost.security.Engine;

public abstract class MessageDigest extends MessageDigestSpi {
    private static final int INITIAL = 0;
    private static final int IN_PROGRESS = 1;

    private String algorithm;
    private Provider provider;
    private int state = INITIAL;

    protected MessageDigest(String algorithm) {
        this.algorithm = algorithm;
    }

    private static MessageDigest wrap(Object[] impl, String algorithm) {
        MessageDigest md;
        if (impl[0] instanceof MessageDigest) {
            md = (MessageDigest) impl[0];
        } else {
            md = new Delegate((MessageDigestSpi) impl[0], algorithm);
        }
        md.provider = (Provider) impl[1];
        md.algorithm = algorithm;
        return md;
    }

    public static MessageDigest getInstance(String algorithm) throws NoSuchAlgorithmException {
        return wrap(Engine.getInstance("MessageDigest", algorithm, (Provider) null), algorithm);
    }

    public static MessageDigest getInstance(String algorithm, String provider)
            throws NoSuchAlgorithmException, NoSuchProviderException {
        return wrap(Engine.getInstance("MessageDigest", algorithm, provider), algorithm);
    }

    public static MessageDigest getInstance(String algorithm, Provider provider)
            throws NoSuchAlgorithmException {
        return wrap(Engine.getInstance("MessageDigest", algorithm, provider, true), algorithm);
    }

    public final Provider getProvider() {
        return provider;
    }

    public void update(byte input) {
        engineUpdate(input);
        state = IN_PROGRESS;
    }

    public void update(byte[] input, int offset, int len) {
        if (input == null) {
            throw new IllegalArgumentException("No input buffer given");
        }
        if (offset < 0 || len < 0 || offset > input.length - len) {
            throw new IllegalArgumentException("Bad arguments");
        }
        engineUpdate(input, offset, len);
        state = IN_PROGRESS;
    }

    public void update(byte[] input) {
        engineUpdate(input, 0, input.length);
        state = IN_PROGRESS;
    }

    public byte[] digest() {
        byte[] d = engineDigest();
        state = INITIAL;
        return d;
    }

    public int digest(byte[] buf, int offset, int len) throws DigestException {
        if (buf == null) {
            throw new IllegalArgumentException("No output buffer given");
        }
        if (offset < 0 || len < 0 || offset > buf.length - len) {
            throw new IllegalArgumentException("Output buffer too small for specified offset and length");
        }
        int n = engineDigest(buf, offset, len);
        state = INITIAL;
        return n;
    }

    public byte[] digest(byte[] input) {
        update(input);
        return digest();
    }

    public String toString() {
        return algorithm + " Message Digest from " + (provider == null ? "(none)" : provider.getName())
            + ", " + (state == INITIAL ? "<initialized>" : "<in progress>");
    }

    public static boolean isEqual(byte[] digesta, byte[] digestb) {
        if (digesta == digestb) {
            return true;
        }
        if (digesta == null || digestb == null || digesta.length != digestb.length) {
            return false;
        }
        int diff = 0;
        for (int i = 0; i < digesta.length; i++) {
            diff |= digesta[i] ^ digestb[i];
        }
        return diff == 0;
    }

    public void reset() {
        engineReset();
        state = INITIAL;
    }

    public final String getAlgorithm() {
        return algorithm;
    }

    public final int getDigestLength() {
        int n = engineGetDigestLength();
        if (n == 0) {
            try {
                MessageDigest copy = (MessageDigest) clone();
                return copy.digest().length;
            } catch (CloneNotSupportedException e) {
                return 0;
            }
        }
        return n;
    }

    public Object clone() throws CloneNotSupportedException {
        if (this instanceof Cloneable) {
            return super.clone();
        }
        throw new CloneNotSupportedException();
    }

    /* A MessageDigest over a provider's MessageDigestSpi. */
    static final class Delegate extends MessageDigest implements Cloneable {
        private MessageDigestSpi spi;

        Delegate(MessageDigestSpi spi, String algorithm) {
            super(algorithm);
            this.spi = spi;
        }

        public Object clone() throws CloneNotSupportedException {
            if (!(spi instanceof Cloneable)) {
                throw new CloneNotSupportedException();
            }
            Delegate d = (Delegate) super.clone();
            d.spi = (MessageDigestSpi) spi.clone();
            return d;
        }

        protected int engineGetDigestLength() {
            return spi.engineGetDigestLength();
        }

        protected void engineUpdate(byte input) {
            spi.engineUpdate(input);
        }

        protected void engineUpdate(byte[] input, int offset, int len) {
            spi.engineUpdate(input, offset, len);
        }

        protected byte[] engineDigest() {
            return spi.engineDigest();
        }

        protected int engineDigest(byte[] buf, int offset, int len) throws DigestException {
            return spi.engineDigest(buf, offset, len);
        }

        protected void engineReset() {
            spi.engineReset();
        }
    }
}
