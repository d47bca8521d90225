package java.security.cert;

public class CertificateExpiredException extends CertificateException {
    public CertificateExpiredException() {
        super();
    }

    public CertificateExpiredException(String message) {
        super(message);
    }
}
