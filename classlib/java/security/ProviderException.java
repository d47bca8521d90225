package java.security;

public class ProviderException extends RuntimeException {
    public ProviderException() {
        super();
    }

    public ProviderException(String msg) {
        super(msg);
    }
}
