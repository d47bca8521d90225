package java.security.cert;

import java.security.GeneralSecurityException;

public class CRLException extends GeneralSecurityException {
    public CRLException() {
        super();
    }

    public CRLException(String message) {
        super(message);
    }
}
