package java.security.cert;

import java.security.GeneralSecurityException;

public class CertStoreException extends GeneralSecurityException {
    public CertStoreException() {
        super();
    }

    public CertStoreException(String msg) {
        super(msg);
    }

    public CertStoreException(Throwable cause) {
        super(cause == null ? null : cause.toString());
        initCause(cause);
    }

    public CertStoreException(String msg, Throwable cause) {
        super(msg);
        initCause(cause);
    }
}
