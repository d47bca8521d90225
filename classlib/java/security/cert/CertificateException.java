package java.security.cert;

public class CertificateException extends java.security.GeneralSecurityException {
    public CertificateException() {
        super();
    }

    public CertificateException(String msg) {
        super(msg);
    }
}
