package java.io;

public class StreamCorruptedException extends ObjectStreamException {
    private static final long serialVersionUID = 980520999747214748L;

    public StreamCorruptedException() {
        super();
    }

    public StreamCorruptedException(String s) {
        super(s);
    }
}
