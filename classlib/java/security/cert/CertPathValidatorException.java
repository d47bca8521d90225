package java.security.cert;

import java.security.GeneralSecurityException;

public class CertPathValidatorException extends GeneralSecurityException {
    private int index = -1;
    private CertPath certPath;

    public CertPathValidatorException() {
        super();
    }

    public CertPathValidatorException(String msg) {
        super(msg);
    }

    public CertPathValidatorException(Throwable cause) {
        super(cause == null ? null : cause.toString());
        initCause(cause);
    }

    public CertPathValidatorException(String msg, Throwable cause) {
        super(msg);
        initCause(cause);
    }

    public CertPathValidatorException(String msg, Throwable cause, CertPath certPath, int index) {
        super(msg);
        initCause(cause);
        if (certPath == null && index != -1) {
            throw new IllegalArgumentException();
        }
        if (certPath != null && (index < -1 || index >= certPath.getCertificates().size())) {
            throw new IndexOutOfBoundsException();
        }
        this.certPath = certPath;
        this.index = index;
    }

    public CertPath getCertPath() {
        return certPath;
    }

    public int getIndex() {
        return index;
    }
}
