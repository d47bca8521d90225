package java.security;

public class InvalidAlgorithmParameterException extends GeneralSecurityException {
    public InvalidAlgorithmParameterException() {
        super();
    }

    public InvalidAlgorithmParameterException(String msg) {
        super(msg);
    }
}
