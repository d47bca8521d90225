package java.security.cert;

public class CertificateEncodingException extends CertificateException {
    private static final long serialVersionUID = 6219492851589449162L;

    public CertificateEncodingException() {
        super();
    }

    public CertificateEncodingException(String msg) {
        super(msg);
    }
}
