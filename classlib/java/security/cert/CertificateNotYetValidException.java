package java.security.cert;

public class CertificateNotYetValidException extends CertificateException {
    public CertificateNotYetValidException() {
        super();
    }

    public CertificateNotYetValidException(String message) {
        super(message);
    }
}
