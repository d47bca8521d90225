package java.security.cert;

public class CertificateEncodingException extends CertificateException {
    public CertificateEncodingException() {
        super();
    }

    public CertificateEncodingException(String msg) {
        super(msg);
    }
}
