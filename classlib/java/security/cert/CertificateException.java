package java.security.cert;

public class CertificateException extends java.security.GeneralSecurityException {
    private static final long serialVersionUID = 3192535253797119798L;

    public CertificateException() {
        super();
    }

    public CertificateException(String msg) {
        super(msg);
    }
}
