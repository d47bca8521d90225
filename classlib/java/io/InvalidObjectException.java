package java.io;

public class InvalidObjectException extends ObjectStreamException {
    private static final long serialVersionUID = 2477197549029092176L;

    public InvalidObjectException(String reason) {
        super(reason);
    }
}
