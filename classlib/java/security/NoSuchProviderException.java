package java.security;

public class NoSuchProviderException extends GeneralSecurityException {
    public NoSuchProviderException() {
        super();
    }

    public NoSuchProviderException(String msg) {
        super(msg);
    }
}
