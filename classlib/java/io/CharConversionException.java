package java.io;

public class CharConversionException extends IOException {
    private static final long serialVersionUID = -3886069789121931170L;

    public CharConversionException() {
        super();
    }

    public CharConversionException(String s) {
        super(s);
    }
}
