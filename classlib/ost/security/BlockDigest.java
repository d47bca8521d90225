package ost.security;

import java.security.DigestException;
import java.security.MessageDigest;

/**
 * The Merkle-Damgard frame shared by MD5, SHA-1 and SHA-256: 64-byte
 * blocks, padding with 0x80, zeros and the bit length (little-endian for
 * MD5, big-endian for the SHA family).
 */
abstract class BlockDigest extends MessageDigest implements Cloneable {
    private byte[] block = new byte[64];
    private int fill;
    private long bytes;
    private final int length;
    private final boolean bigEndian;

    BlockDigest(String algorithm, int length, boolean bigEndian) {
        super(algorithm);
        this.length = length;
        this.bigEndian = bigEndian;
    }

    abstract void compress(byte[] b, int off);

    abstract void resetState();

    /* The state words, written out in the digest's byte order. */
    abstract int[] state();

    protected int engineGetDigestLength() {
        return length;
    }

    protected void engineUpdate(byte input) {
        block[fill++] = input;
        bytes++;
        if (fill == 64) {
            compress(block, 0);
            fill = 0;
        }
    }

    protected void engineUpdate(byte[] input, int offset, int len) {
        bytes += len;
        if (fill > 0) {
            int n = Math.min(64 - fill, len);
            System.arraycopy(input, offset, block, fill, n);
            fill += n;
            offset += n;
            len -= n;
            if (fill < 64) {
                return;
            }
            compress(block, 0);
            fill = 0;
        }
        while (len >= 64) {
            compress(input, offset);
            offset += 64;
            len -= 64;
        }
        System.arraycopy(input, offset, block, 0, len);
        fill = len;
    }

    protected byte[] engineDigest() {
        long bits = bytes << 3;
        block[fill++] = (byte) 0x80;
        if (fill > 56) {
            while (fill < 64) {
                block[fill++] = 0;
            }
            compress(block, 0);
            fill = 0;
        }
        while (fill < 56) {
            block[fill++] = 0;
        }
        for (int i = 0; i < 8; i++) {
            int shift = bigEndian ? 56 - 8 * i : 8 * i;
            block[56 + i] = (byte) (bits >>> shift);
        }
        compress(block, 0);
        int[] s = state();
        byte[] out = new byte[length];
        for (int i = 0; i < length; i++) {
            int w = s[i >> 2];
            int shift = bigEndian ? 24 - 8 * (i & 3) : 8 * (i & 3);
            out[i] = (byte) (w >>> shift);
        }
        engineReset();
        return out;
    }

    protected int engineDigest(byte[] buf, int offset, int len) throws DigestException {
        if (len < length) {
            throw new DigestException("partial digests not returned");
        }
        if (buf.length - offset < length) {
            throw new DigestException("insufficient space in the output buffer to store the digest");
        }
        byte[] d = engineDigest();
        System.arraycopy(d, 0, buf, offset, length);
        return length;
    }

    protected void engineReset() {
        fill = 0;
        bytes = 0;
        resetState();
    }

    public Object clone() throws CloneNotSupportedException {
        BlockDigest d = (BlockDigest) super.clone();
        d.block = (byte[]) block.clone();
        return d;
    }

    static int be32(byte[] b, int off) {
        return (b[off] << 24) | ((b[off + 1] & 0xff) << 16) | ((b[off + 2] & 0xff) << 8) | (b[off + 3] & 0xff);
    }

    static int le32(byte[] b, int off) {
        return (b[off] & 0xff) | ((b[off + 1] & 0xff) << 8) | ((b[off + 2] & 0xff) << 16) | (b[off + 3] << 24);
    }
}
