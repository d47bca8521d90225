package ost.security;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.security.SecureRandomSpi;

/**
 * The SHA1PRNG generator: a 160-bit state; each output block is SHA-1 of
 * the state, and the state then advances by the block plus one.  Seeds are
 * mixed into the state by hashing.  A generator that nobody seeded before
 * its first output seeds itself from the platform (/dev/urandom).
 */
public final class SHA1PRNG extends SecureRandomSpi {
    private static final long serialVersionUID = 3581829991155417889L;

    private byte[] state;
    private byte[] remainder;
    private int remCount;

    public SHA1PRNG() {
    }

    /** numBytes bytes from the platform's entropy source. */
    public static byte[] platformSeed(int numBytes) {
        if (numBytes < 0) {
            throw new NegativeArraySizeException();
        }
        byte[] b = new byte[numBytes];
        InputStream in = null;
        try {
            in = new FileInputStream("/dev/urandom");
            int n = 0;
            while (n < numBytes) {
                int r = in.read(b, n, numBytes - n);
                if (r < 0) {
                    throw new IOException("end of entropy source");
                }
                n += r;
            }
        } catch (IOException e) {
            throw new InternalError("no entropy source: " + e.getMessage());
        } finally {
            if (in != null) {
                try {
                    in.close();
                } catch (IOException e) {
                    // the bytes are read
                }
            }
        }
        return b;
    }

    protected synchronized void engineSetSeed(byte[] seed) {
        SHA1 sha = new SHA1();
        if (state != null) {
            sha.update(state);
        }
        sha.update(seed);
        state = sha.digest();
        remCount = 0;
    }

    protected synchronized void engineNextBytes(byte[] bytes) {
        if (state == null) {
            engineSetSeed(platformSeed(20));
        }
        int pos = 0;
        while (pos < bytes.length && remCount > 0) {
            bytes[pos++] = remainder[20 - remCount];
            remCount--;
        }
        SHA1 sha = new SHA1();
        while (pos < bytes.length) {
            sha.update(state);
            byte[] out = sha.digest();
            advance(out);
            int n = Math.min(20, bytes.length - pos);
            System.arraycopy(out, 0, bytes, pos, n);
            pos += n;
            if (n < 20) {
                remainder = out;
                remCount = 20 - n;
            }
        }
    }

    /* state = state + out + 1 (mod 2^160), big-endian. */
    private void advance(byte[] out) {
        int carry = 1;
        for (int i = 19; i >= 0; i--) {
            int t = (state[i] & 0xff) + (out[i] & 0xff) + carry;
            state[i] = (byte) t;
            carry = t >> 8;
        }
    }

    protected byte[] engineGenerateSeed(int numBytes) {
        return platformSeed(numBytes);
    }
}
