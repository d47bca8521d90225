package java.security;

public class SignatureException extends GeneralSecurityException {
    private static final long serialVersionUID = 7509989324975124438L;

    public SignatureException() {
        super();
    }

    public SignatureException(String msg) {
        super(msg);
    }
}
