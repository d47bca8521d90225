package java.io;

public class UnsupportedEncodingException extends IOException {
    private static final long serialVersionUID = 6064627122075437076L;

    public UnsupportedEncodingException() {
        super();
    }

    public UnsupportedEncodingException(String s) {
        super(s);
    }
}
