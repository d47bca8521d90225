package java.net;

public class UnknownServiceException extends java.io.IOException {
    private static final long serialVersionUID = -639345589007562171L;

    public UnknownServiceException() {
        super();
    }

    public UnknownServiceException(String msg) {
        super(msg);
    }
}
