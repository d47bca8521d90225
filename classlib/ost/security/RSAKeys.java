package ost.security;

import java.math.BigInteger;
import java.security.interfaces.RSAPrivateCrtKey;
import java.security.interfaces.RSAPrivateKey;
import java.security.interfaces.RSAPublicKey;

/** The RSA key classes and their X.509 and PKCS#8 encodings. */
public final class RSAKeys {
    static final String RSA_OID = "1.2.840.113549.1.1.1";

    private RSAKeys() {
    }

    static byte[] algorithmId() {
        return Der.encode(Der.SEQUENCE, Der.concat(new byte[][] {
            Der.encodeOid(RSA_OID), new byte[] { Der.NULL, 0 } }));
    }

    /** The public key of an X.509 SubjectPublicKeyInfo. */
    public static RSAPublicKey parsePublic(byte[] encoded) {
        Der d = new Der(encoded).sub(Der.SEQUENCE);
        Der alg = d.sub(Der.SEQUENCE);
        String oid = alg.oid();
        if (!oid.equals(RSA_OID)) {
            throw new Der.Error("not an RSA key: " + oid);
        }
        Der key = new Der(d.bitStringBytes()).sub(Der.SEQUENCE);
        BigInteger n = key.integer();
        BigInteger e = key.integer();
        if (key.hasMore() || d.hasMore()) {
            throw new Der.Error("extra data in the key");
        }
        return new Public(n, e);
    }

    public static RSAPrivateKey parsePrivate(byte[] encoded) {
        Der d = new Der(encoded).sub(Der.SEQUENCE);
        if (d.integer().signum() != 0) {
            throw new Der.Error("unknown PKCS#8 version");
        }
        Der alg = d.sub(Der.SEQUENCE);
        String oid = alg.oid();
        if (!oid.equals(RSA_OID)) {
            throw new Der.Error("not an RSA key: " + oid);
        }
        Der key = d.sub(Der.OCTET_STRING).sub(Der.SEQUENCE);
        if (key.integer().signum() != 0) {
            throw new Der.Error("multi-prime RSA keys are not supported");
        }
        BigInteger[] v = new BigInteger[8];
        for (int i = 0; i < 8; i++) {
            v[i] = key.integer();
        }
        return new PrivateCrt(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }

    public static final class Public implements RSAPublicKey {
        private static final long serialVersionUID = 1L;
        private final BigInteger n;
        private final BigInteger e;

        public Public(BigInteger n, BigInteger e) {
            this.n = n;
            this.e = e;
        }

        public BigInteger getModulus() {
            return n;
        }

        public BigInteger getPublicExponent() {
            return e;
        }

        public String getAlgorithm() {
            return "RSA";
        }

        public String getFormat() {
            return "X.509";
        }

        public byte[] getEncoded() {
            byte[] key = Der.encode(Der.SEQUENCE, Der.concat(new byte[][] {
                Der.encodeInteger(n), Der.encodeInteger(e) }));
            byte[] bits = new byte[key.length + 1];
            System.arraycopy(key, 0, bits, 1, key.length);
            return Der.encode(Der.SEQUENCE, Der.concat(new byte[][] {
                algorithmId(), Der.encode(Der.BIT_STRING, bits) }));
        }

        public boolean equals(Object o) {
            if (!(o instanceof RSAPublicKey)) {
                return false;
            }
            RSAPublicKey k = (RSAPublicKey) o;
            return n.equals(k.getModulus()) && e.equals(k.getPublicExponent());
        }

        public int hashCode() {
            return n.hashCode() ^ e.hashCode();
        }

        public String toString() {
            return "RSA public key, " + n.bitLength() + " bits, modulus " + n.toString(16)
                + ", public exponent " + e;
        }
    }

    public static class Private implements RSAPrivateKey {
        private static final long serialVersionUID = 1L;
        final BigInteger n;
        final BigInteger d;

        public Private(BigInteger n, BigInteger d) {
            this.n = n;
            this.d = d;
        }

        public BigInteger getModulus() {
            return n;
        }

        public BigInteger getPrivateExponent() {
            return d;
        }

        public String getAlgorithm() {
            return "RSA";
        }

        public String getFormat() {
            return "PKCS#8";
        }

        byte[][] fields() {
            BigInteger z = BigInteger.ZERO;
            return new byte[][] { Der.encodeInteger(z), Der.encodeInteger(n), Der.encodeInteger(z),
                Der.encodeInteger(d), Der.encodeInteger(z), Der.encodeInteger(z), Der.encodeInteger(z),
                Der.encodeInteger(z), Der.encodeInteger(z) };
        }

        public byte[] getEncoded() {
            byte[] key = Der.encode(Der.SEQUENCE, Der.concat(fields()));
            return Der.encode(Der.SEQUENCE, Der.concat(new byte[][] {
                Der.encodeInteger(BigInteger.ZERO), algorithmId(), Der.encode(Der.OCTET_STRING, key) }));
        }

        public boolean equals(Object o) {
            if (!(o instanceof RSAPrivateKey)) {
                return false;
            }
            RSAPrivateKey k = (RSAPrivateKey) o;
            return n.equals(k.getModulus()) && d.equals(k.getPrivateExponent());
        }

        public int hashCode() {
            return n.hashCode() ^ d.hashCode();
        }

        public String toString() {
            return "RSA private key, " + n.bitLength() + " bits";
        }
    }

    public static final class PrivateCrt extends Private implements RSAPrivateCrtKey {
        private static final long serialVersionUID = 1L;
        private final BigInteger e;
        private final BigInteger p;
        private final BigInteger q;
        private final BigInteger dp;
        private final BigInteger dq;
        private final BigInteger qinv;

        public PrivateCrt(BigInteger n, BigInteger e, BigInteger d, BigInteger p, BigInteger q,
                BigInteger dp, BigInteger dq, BigInteger qinv) {
            super(n, d);
            this.e = e;
            this.p = p;
            this.q = q;
            this.dp = dp;
            this.dq = dq;
            this.qinv = qinv;
        }

        public BigInteger getPublicExponent() {
            return e;
        }

        public BigInteger getPrimeP() {
            return p;
        }

        public BigInteger getPrimeQ() {
            return q;
        }

        public BigInteger getPrimeExponentP() {
            return dp;
        }

        public BigInteger getPrimeExponentQ() {
            return dq;
        }

        public BigInteger getCrtCoefficient() {
            return qinv;
        }

        byte[][] fields() {
            return new byte[][] { Der.encodeInteger(BigInteger.ZERO), Der.encodeInteger(n), Der.encodeInteger(e),
                Der.encodeInteger(d), Der.encodeInteger(p), Der.encodeInteger(q), Der.encodeInteger(dp),
                Der.encodeInteger(dq), Der.encodeInteger(qinv) };
        }
    }
}
