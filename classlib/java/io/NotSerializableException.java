package java.io;

public class NotSerializableException extends ObjectStreamException {
    private static final long serialVersionUID = -1192661458005524200L;

    public NotSerializableException() {
        super();
    }

    public NotSerializableException(String s) {
        super(s);
    }
}
