package java.io;

public class NotActiveException extends ObjectStreamException {
    private static final long serialVersionUID = -8583001594626783838L;

    public NotActiveException() {
        super();
    }

    public NotActiveException(String s) {
        super(s);
    }
}
