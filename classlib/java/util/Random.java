package java.util;

import ost.misc.QOR;

public class Random implements java.io.Serializable {
    static final long serialVersionUID = 3905348978240129619L;

    private long seed;

    private static final long multiplier = 0x5DEECE66DL;
    private static final long addend = 0xBL;
    private static final long mask = (1L << 48) - 1;

    private static long seedUniquifier = 8682522807148012L;

    private double nextNextGaussian;
    private boolean haveNextNextGaussian = false;

    public Random() {
        this(nextUniquifier() + System.currentTimeMillis());
    }

    /* Makes two generators created in the same millisecond differ. */
    private static synchronized long nextUniquifier() {
        seedUniquifier = seedUniquifier * 181783497276652981L;
        return seedUniquifier;
    }

    public Random(long seed) {
        setSeed(seed);
    }

    public synchronized void setSeed(long seed) {
        this.seed = (seed ^ multiplier) & mask;
        haveNextNextGaussian = false;
    }

    protected synchronized int next(int bits) {
        long nextseed = (seed * multiplier + addend) & mask;
        seed = nextseed;
        return (int) (nextseed >>> (48 - bits));
    }

    /*
     * nextSimpleSync is the compiler's unsynchronized twin of next: it
     * inlines the twin where next is called.
     * A twin runs its method's body only while it holds the simple-sync lock
     * word and this object's monitor is free (QOR.simpleLockGrab); the body
     * then neither throws nor calls out, so the word is always given back.
     * Otherwise the twin calls the synchronized method, which is all the
     * interpreter ever does (its simpleLockGrab never succeeds).
     */
    final int nextSimpleSync(int bits) {
        if (QOR.simpleLockGrab(this)) {
            long nextseed = (seed * multiplier + addend) & mask;
            seed = nextseed;
            QOR.simpleLockRelease(this);
            return (int) (nextseed >>> (48 - bits));
        }
        return next(bits);
    }

    public void nextBytes(byte[] bytes) {
        int numRequested = bytes.length;
        int numGot = 0;
        int rnd = 0;
        while (true) {
            for (int i = 0; i < 4; i++) {
                if (numGot == numRequested) {
                    return;
                }
                rnd = (i == 0 ? next(32) : rnd >> 8);
                bytes[numGot++] = (byte) rnd;
            }
        }
    }

    public int nextInt() {
        return next(32);
    }

    public int nextInt(int n) {
        if (n <= 0) {
            throw new IllegalArgumentException("n must be positive");
        }
        if ((n & -n) == n) {
            return (int) ((n * (long) next(31)) >> 31);
        }
        int bits;
        int val;
        do {
            bits = next(31);
            val = bits % n;
        } while (bits - val + (n - 1) < 0);
        return val;
    }

    public long nextLong() {
        return ((long) (next(32)) << 32) + next(32);
    }

    public boolean nextBoolean() {
        return next(1) != 0;
    }

    public float nextFloat() {
        int i = next(24);
        return i / ((float) (1 << 24));
    }

    public double nextDouble() {
        long l = ((long) (next(26)) << 27) + next(27);
        return l / (double) (1L << 53);
    }

    public synchronized double nextGaussian() {
        if (haveNextNextGaussian) {
            haveNextNextGaussian = false;
            return nextNextGaussian;
        }
        double v1;
        double v2;
        double s;
        do {
            v1 = 2 * nextDouble() - 1;
            v2 = 2 * nextDouble() - 1;
            s = v1 * v1 + v2 * v2;
        } while (s >= 1 || s == 0);
        double multiplier = StrictMath.sqrt(-2 * StrictMath.log(s) / s);
        nextNextGaussian = v2 * multiplier;
        haveNextNextGaussian = true;
        return v1 * multiplier;
    }
}
