package java.io;

public class UTFDataFormatException extends IOException {
    private static final long serialVersionUID = -5266581951337149900L;

    public UTFDataFormatException() {
        super();
    }

    public UTFDataFormatException(String s) {
        super(s);
    }
}
