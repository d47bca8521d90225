package java.security;

public class KeyException extends GeneralSecurityException {
    public KeyException() {
        super();
    }

    public KeyException(String msg) {
        super(msg);
    }
}
