package ost.security;

import java.math.BigInteger;
import java.security.InvalidKeyException;
import java.security.InvalidParameterException;
import java.security.MessageDigest;
import java.security.PrivateKey;
import java.security.PublicKey;
import java.security.Signature;
import java.security.SignatureException;
import java.security.interfaces.RSAPrivateCrtKey;
import java.security.interfaces.RSAPrivateKey;
import java.security.interfaces.RSAPublicKey;

/**
 * RSA signatures of PKCS #1 v1.5: the encoded message
 * 00 01 FF..FF 00 DigestInfo.  Verification rebuilds the whole expected
 * encoding and compares it byte for byte, so no padding variant passes.
 */
public abstract class RSASignature extends Signature {
    private final MessageDigest md;
    private final byte[] digestInfoPrefix;
    private BigInteger n;
    private BigInteger exp;
    private RSAPrivateCrtKey crt;

    RSASignature(String name, MessageDigest md, byte[] digestInfoPrefix) {
        super(name);
        this.md = md;
        this.digestInfoPrefix = digestInfoPrefix;
    }

    private static byte[] prefix(String oid, int len) {
        byte[] alg = Der.encode(Der.SEQUENCE, Der.concat(new byte[][] { Der.encodeOid(oid), new byte[] { Der.NULL, 0 } }));
        byte[] whole = Der.encode(Der.SEQUENCE, Der.concat(new byte[][] { alg, Der.encode(Der.OCTET_STRING, new byte[len]) }));
        byte[] p = new byte[whole.length - len];
        System.arraycopy(whole, 0, p, 0, p.length);
        return p;
    }

    public static final class SHA1 extends RSASignature {
        public SHA1() {
            super("SHA1withRSA", new ost.security.SHA1(), prefix("1.3.14.3.2.26", 20));
        }
    }

    public static final class SHA256 extends RSASignature {
        public SHA256() {
            super("SHA256withRSA", new ost.security.SHA256(), prefix("2.16.840.1.101.3.4.2.1", 32));
        }
    }

    public static final class MD5 extends RSASignature {
        public MD5() {
            super("MD5withRSA", new ost.security.MD5(), prefix("1.2.840.113549.2.5", 16));
        }
    }

    private static int byteLength(BigInteger n) {
        return (n.bitLength() + 7) / 8;
    }

    protected void engineInitVerify(PublicKey publicKey) throws InvalidKeyException {
        if (!(publicKey instanceof RSAPublicKey)) {
            throw new InvalidKeyException("not an RSA public key");
        }
        RSAPublicKey k = (RSAPublicKey) publicKey;
        check(k.getModulus());
        n = k.getModulus();
        exp = k.getPublicExponent();
        crt = null;
        md.reset();
    }

    protected void engineInitSign(PrivateKey privateKey) throws InvalidKeyException {
        if (!(privateKey instanceof RSAPrivateKey)) {
            throw new InvalidKeyException("not an RSA private key");
        }
        RSAPrivateKey k = (RSAPrivateKey) privateKey;
        check(k.getModulus());
        n = k.getModulus();
        exp = k.getPrivateExponent();
        crt = k instanceof RSAPrivateCrtKey ? (RSAPrivateCrtKey) k : null;
        md.reset();
    }

    private void check(BigInteger modulus) throws InvalidKeyException {
        if (modulus == null || modulus.signum() <= 0) {
            throw new InvalidKeyException("bad RSA modulus");
        }
        if (byteLength(modulus) < digestInfoPrefix.length + md.getDigestLength() + 11) {
            throw new InvalidKeyException("key is too short for this signature algorithm");
        }
    }

    protected void engineUpdate(byte b) {
        md.update(b);
    }

    protected void engineUpdate(byte[] b, int off, int len) {
        md.update(b, off, len);
    }

    /* 00 01 FF..FF 00 DigestInfo(hash), k bytes. */
    private byte[] encoded() {
        byte[] hash = md.digest();
        int k = byteLength(n);
        byte[] em = new byte[k];
        int t = digestInfoPrefix.length + hash.length;
        em[1] = 1;
        for (int i = 2; i < k - t - 1; i++) {
            em[i] = (byte) 0xff;
        }
        System.arraycopy(digestInfoPrefix, 0, em, k - t, digestInfoPrefix.length);
        System.arraycopy(hash, 0, em, k - hash.length, hash.length);
        return em;
    }

    private static byte[] toBytes(BigInteger v, int k) {
        byte[] b = v.toByteArray();
        if (b.length == k) {
            return b;
        }
        byte[] r = new byte[k];
        if (b.length > k) {
            System.arraycopy(b, b.length - k, r, 0, k);
        } else {
            System.arraycopy(b, 0, r, k - b.length, b.length);
        }
        return r;
    }

    protected byte[] engineSign() throws SignatureException {
        byte[] em = encoded();
        BigInteger m = new BigInteger(1, em);
        BigInteger s;
        if (crt != null) {
            BigInteger p = crt.getPrimeP();
            BigInteger q = crt.getPrimeQ();
            BigInteger s1 = m.modPow(crt.getPrimeExponentP(), p);
            BigInteger s2 = m.modPow(crt.getPrimeExponentQ(), q);
            BigInteger h = s1.subtract(s2).multiply(crt.getCrtCoefficient()).mod(p);
            s = s2.add(h.multiply(q));
            // a fault in the CRT halves must not leak a factor
            if (!s.modPow(crt.getPublicExponent(), n).equals(m)) {
                s = m.modPow(exp, n);
            }
        } else {
            s = m.modPow(exp, n);
        }
        return toBytes(s, em.length);
    }

    protected boolean engineVerify(byte[] sigBytes) throws SignatureException {
        int k = byteLength(n);
        byte[] expected = encoded();
        if (sigBytes.length != k) {
            throw new SignatureException("Signature length not correct: got " + sigBytes.length
                + " but was expecting " + k);
        }
        BigInteger s = new BigInteger(1, sigBytes);
        if (s.compareTo(n) >= 0) {
            return false;
        }
        byte[] em = toBytes(s.modPow(exp, n), k);
        return MessageDigest.isEqual(em, expected);
    }

    protected void engineSetParameter(String param, Object value) throws InvalidParameterException {
        throw new UnsupportedOperationException("setParameter() not supported");
    }

    protected Object engineGetParameter(String param) throws InvalidParameterException {
        throw new UnsupportedOperationException("getParameter() not supported");
    }
}
