package java.security.spec;

import java.math.BigInteger;

public class RSAOtherPrimeInfo {
    private final BigInteger prime;
    private final BigInteger exponent;
    private final BigInteger crtCoefficient;

    public RSAOtherPrimeInfo(BigInteger prime, BigInteger exponent, BigInteger crtCoefficient) {
        this.prime = prime;
        this.exponent = exponent;
        this.crtCoefficient = crtCoefficient;
    }

    public BigInteger getPrime() {
        return prime;
    }

    public BigInteger getExponent() {
        return exponent;
    }

    public BigInteger getCrtCoefficient() {
        return crtCoefficient;
    }
}
