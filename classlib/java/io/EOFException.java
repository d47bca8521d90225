package java.io;

public class EOFException extends IOException {
    private static final long serialVersionUID = 7746506555030159076L;

    public EOFException() {
        super();
    }

    public EOFException(String s) {
        super(s);
    }
}
