package ost.security;

import java.security.DigestException;
import java.security.MessageDigest;

/**
 * The Merkle-Damgard frame shared by MD5, the SHA-1 and the SHA-2 digests:
 * 64-byte blocks with a 64-bit bit length, or 128-byte blocks with a 128-bit
 * one (SHA-384, SHA-512); padding with 0x80, zeros and the bit length
 * (little-endian for MD5, big-endian for the SHA family).
 */
abstract class BlockDigest extends MessageDigest implements Cloneable {
    private byte[] block;
    private int fill;
    private long bytes;
    private final int length;
    private final boolean bigEndian;
    private final int blockSize;

    BlockDigest(String algorithm, int length, boolean bigEndian) {
        this(algorithm, length, bigEndian, 64);
    }

    BlockDigest(String algorithm, int length, boolean bigEndian, int blockSize) {
        super(algorithm);
        this.length = length;
        this.bigEndian = bigEndian;
        this.blockSize = blockSize;
        this.block = new byte[blockSize];
    }

    abstract void compress(byte[] b, int off);

    abstract void resetState();

    /* Writes the digest's length bytes of the state into out. */
    abstract void output(byte[] out);

    /* The 32-bit state words, written out in the digest's byte order. */
    final void words32(int[] s, byte[] out) {
        for (int i = 0; i < out.length; i++) {
            int shift = bigEndian ? 24 - 8 * (i & 3) : 8 * (i & 3);
            out[i] = (byte) (s[i >> 2] >>> shift);
        }
    }

    protected int engineGetDigestLength() {
        return length;
    }

    protected void engineUpdate(byte input) {
        block[fill++] = input;
        bytes++;
        if (fill == blockSize) {
            compress(block, 0);
            fill = 0;
        }
    }

    protected void engineUpdate(byte[] input, int offset, int len) {
        bytes += len;
        if (fill > 0) {
            int n = Math.min(blockSize - fill, len);
            System.arraycopy(input, offset, block, fill, n);
            fill += n;
            offset += n;
            len -= n;
            if (fill < blockSize) {
                return;
            }
            compress(block, 0);
            fill = 0;
        }
        while (len >= blockSize) {
            compress(input, offset);
            offset += blockSize;
            len -= blockSize;
        }
        System.arraycopy(input, offset, block, 0, len);
        fill = len;
    }

    protected byte[] engineDigest() {
        // The length field is an eighth of the block. The byte count fits 64
        // bits, so the upper half of a 128-bit bit length holds only its top
        // three bits.
        int lengthAt = blockSize - blockSize / 8;
        long bits = bytes << 3;
        block[fill++] = (byte) 0x80;
        if (fill > lengthAt) {
            while (fill < blockSize) {
                block[fill++] = 0;
            }
            compress(block, 0);
            fill = 0;
        }
        while (fill < blockSize - 8) {
            block[fill++] = 0;
        }
        if (blockSize == 128) {
            for (int i = 0; i < 8; i++) {
                block[lengthAt + i] = (byte) ((bytes >>> 61) >>> (56 - 8 * i));
            }
        }
        for (int i = 0; i < 8; i++) {
            int shift = bigEndian ? 56 - 8 * i : 8 * i;
            block[blockSize - 8 + i] = (byte) (bits >>> shift);
        }
        compress(block, 0);
        byte[] out = new byte[length];
        output(out);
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
