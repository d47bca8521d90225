package java.security;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/** @deprecated replaced by java.security.cert.Certificate */
public interface Certificate {
    Principal getGuarantor();

    Principal getPrincipal();

    PublicKey getPublicKey();

    void encode(OutputStream stream) throws KeyException, IOException;

    void decode(InputStream stream) throws KeyException, IOException;

    String getFormat();

    String toString(boolean detailed);
}
