package java.net;

public class ProtocolException extends java.io.IOException {
    private static final long serialVersionUID = -8571675375283977191L;

    public ProtocolException() {
        super();
    }

    public ProtocolException(String msg) {
        super(msg);
    }
}
