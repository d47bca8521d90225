// MessageDigest MD5, SHA-1, SHA-256, SHA-384 and SHA-512 over known vectors and seeded random
// data in every chunking; clones, resets, digest into a buffer, the digest
// streams, isEqual; unknown algorithms and providers give the documented
// exceptions.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.security.DigestException;
import java.security.DigestInputStream;
import java.security.DigestOutputStream;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.security.NoSuchProviderException;
import java.security.Provider;
import java.util.Random;

public class DigestVectors {
    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            sb.append(Integer.toHexString((b[i] >> 4) & 15)).append(Integer.toHexString(b[i] & 15));
        }
        return sb.toString();
    }

    static byte[] ascii(String s) {
        byte[] b = new byte[s.length()];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) s.charAt(i);
        }
        return b;
    }

    public static void main(String[] args) throws Exception {
        String[] algs = { "MD5", "SHA-1", "SHA-256", "SHA-384", "SHA-512", "SHA", "md5", "sha-256", "sha-512" };
        StringBuffer million = new StringBuffer();
        for (int i = 0; i < 100000; i++) {
            million.append('a');
        }
        String[] vectors = { "", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
            "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            million.toString() };
        for (int a = 0; a < algs.length; a++) {
            MessageDigest md = MessageDigest.getInstance(algs[a]);
            System.out.println(algs[a] + " alg=" + md.getAlgorithm() + " len=" + md.getDigestLength());
            for (int v = 0; v < vectors.length; v++) {
                System.out.println("  " + v + " " + hex(md.digest(ascii(vectors[v]))));
            }
        }
        // random data, chunked every way: all chunkings agree
        Random rnd = new Random(42);
        int[] sizes = { 0, 1, 55, 56, 57, 63, 64, 65, 111, 112, 113, 119, 120, 127, 128, 129, 239, 240, 1000, 4097 };
        for (int a = 0; a < 5; a++) {
            MessageDigest md = MessageDigest.getInstance(algs[a]);
            for (int s = 0; s < sizes.length; s++) {
                byte[] data = new byte[sizes[s]];
                rnd.nextBytes(data);
                byte[] whole = md.digest(data);
                int[] steps = { 1, 7, 63, 64, 65, 127, 128, 129 };
                boolean same = true;
                for (int k = 0; k < steps.length; k++) {
                    for (int off = 0; off < data.length; off += steps[k]) {
                        int n = Math.min(steps[k], data.length - off);
                        if (n == 1) {
                            md.update(data[off]);
                        } else {
                            md.update(data, off, n);
                        }
                    }
                    same &= MessageDigest.isEqual(whole, md.digest());
                }
                System.out.println(algs[a] + " random " + sizes[s] + " " + hex(whole) + " chunks " + same);
            }
            // clone in the middle
            md.update(ascii("hello "));
            MessageDigest copy = (MessageDigest) md.clone();
            md.update(ascii("world"));
            copy.update(ascii("there"));
            System.out.println(algs[a] + " clone " + hex(md.digest()) + " " + hex(copy.digest()));
            md.update(ascii("discarded"));
            md.reset();
            System.out.println(algs[a] + " reset " + hex(md.digest()));
            byte[] buf = new byte[72];
            md.update(ascii("abc"));
            int n = md.digest(buf, 4, 68);
            System.out.println(algs[a] + " into " + n + " " + hex(buf));
            try {
                md.digest(buf, 0, md.getDigestLength() - 1);
                System.out.println("short: none");
            } catch (DigestException e) {
                System.out.println("short: " + e.getClass().getName());
            }
            try {
                md.update(buf, 30, 20);
                System.out.println("range: none");
            } catch (IllegalArgumentException e) {
                System.out.println("range: " + e.getClass().getName());
            }
            md.reset();
        }
        // streams
        byte[] data = new byte[3000];
        new Random(5).nextBytes(data);
        MessageDigest sha = MessageDigest.getInstance("SHA-1");
        DigestInputStream in = new DigestInputStream(new ByteArrayInputStream(data), sha);
        byte[] b = new byte[700];
        in.read();
        in.read(b, 0, 100);
        in.on(false);
        in.read(b, 0, 500);
        in.on(true);
        while (in.read(b, 0, b.length) > 0) {
        }
        System.out.println("in " + hex(in.getMessageDigest().digest()) + " " + (in.getMessageDigest() == sha));
        ByteArrayOutputStream bo = new ByteArrayOutputStream();
        DigestOutputStream out = new DigestOutputStream(bo, MessageDigest.getInstance("MD5"));
        out.write(data, 0, 1000);
        out.on(false);
        out.write(7);
        out.on(true);
        out.write(data, 1000, 2000);
        out.write(9);
        out.flush();
        System.out.println("out " + hex(out.getMessageDigest().digest()) + " " + bo.size());
        System.out.println("isEqual " + MessageDigest.isEqual(new byte[] { 1, 2 }, new byte[] { 1, 2 })
            + MessageDigest.isEqual(new byte[] { 1, 2 }, new byte[] { 1, 3 })
            + MessageDigest.isEqual(new byte[] { 1 }, new byte[] { 1, 0 }));
        Provider p = MessageDigest.getInstance("SHA-256").getProvider();
        System.out.println("provider " + (p != null) + " " + (MessageDigest.getInstance("SHA-256", p).getProvider() == p)
            + " " + (MessageDigest.getInstance("MD5", p.getName()).getProvider() == p));
        String[] bad = { "SHA-999", "FOO", "" };
        for (int i = 0; i < bad.length; i++) {
            try {
                MessageDigest.getInstance(bad[i]);
                System.out.println("bad " + bad[i] + " none");
            } catch (NoSuchAlgorithmException e) {
                System.out.println("bad " + bad[i] + " " + e.getClass().getName());
            }
        }
        try {
            MessageDigest.getInstance("MD5", "NoSuchProviderAnywhere");
        } catch (NoSuchProviderException e) {
            System.out.println("provider " + e.getClass().getName());
        }
        try {
            MessageDigest.getInstance("MD5", "");
        } catch (IllegalArgumentException e) {
            System.out.println("empty provider " + e.getClass().getName());
        }
        try {
            MessageDigest.getInstance("MD5", (Provider) null);
        } catch (IllegalArgumentException e) {
            System.out.println("null provider " + e.getClass().getName());
        }
        try {
            MessageDigest.getInstance("FOO", p);
        } catch (NoSuchAlgorithmException e) {
            System.out.println("not in provider " + e.getClass().getName());
        }
    }
}
