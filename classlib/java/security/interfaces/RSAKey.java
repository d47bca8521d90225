package java.security.interfaces;

import java.math.BigInteger;

public interface RSAKey {
    BigInteger getModulus();
}
