package java.util.zip;

public class DataFormatException extends Exception {
    private static final long serialVersionUID = 1256341082819423992L;

    public DataFormatException() {
        super();
    }

    public DataFormatException(String s) {
        super(s);
    }
}
