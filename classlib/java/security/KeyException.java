package java.security;

public class KeyException extends GeneralSecurityException {
    private static final long serialVersionUID = -7483676942812432108L;

    public KeyException() {
        super();
    }

    public KeyException(String msg) {
        super(msg);
    }
}
