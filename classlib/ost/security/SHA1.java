package ost.security;

/** SHA-1 (FIPS 180-2). */
public final class SHA1 extends BlockDigest {
    private int[] h = new int[5];
    private final int[] w = new int[80];

    public SHA1() {
        super("SHA-1", 20, true);
        resetState();
    }

    void resetState() {
        h[0] = 0x67452301;
        h[1] = 0xefcdab89;
        h[2] = 0x98badcfe;
        h[3] = 0x10325476;
        h[4] = 0xc3d2e1f0;
    }

    void output(byte[] out) {
        words32(h, out);
    }

    void compress(byte[] b, int off) {
        for (int i = 0; i < 16; i++) {
            w[i] = be32(b, off + 4 * i);
        }
        for (int i = 16; i < 80; i++) {
            int t = w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16];
            w[i] = (t << 1) | (t >>> 31);
        }
        int a = h[0];
        int bb = h[1];
        int c = h[2];
        int d = h[3];
        int e = h[4];
        for (int i = 0; i < 80; i++) {
            int f;
            int k;
            if (i < 20) {
                f = (bb & c) | (~bb & d);
                k = 0x5a827999;
            } else if (i < 40) {
                f = bb ^ c ^ d;
                k = 0x6ed9eba1;
            } else if (i < 60) {
                f = (bb & c) | (bb & d) | (c & d);
                k = 0x8f1bbcdc;
            } else {
                f = bb ^ c ^ d;
                k = 0xca62c1d6;
            }
            int t = ((a << 5) | (a >>> 27)) + f + e + k + w[i];
            e = d;
            d = c;
            c = (bb << 30) | (bb >>> 2);
            bb = a;
            a = t;
        }
        h[0] += a;
        h[1] += bb;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }

    public Object clone() throws CloneNotSupportedException {
        SHA1 s = (SHA1) super.clone();
        s.h = (int[]) h.clone();
        return s;
    }
}
