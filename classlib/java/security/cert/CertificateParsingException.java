package java.security.cert;

public class CertificateParsingException extends CertificateException {
    public CertificateParsingException() {
        super();
    }

    public CertificateParsingException(String message) {
        super(message);
    }
}
