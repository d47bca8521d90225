package java.security;

public class KeyManagementException extends KeyException {
    public KeyManagementException() {
        super();
    }

    public KeyManagementException(String msg) {
        super(msg);
    }
}
