package java.io;

public class IOException extends Exception {
    private static final long serialVersionUID = 6982311573344568790L;

    public IOException() {
        super();
    }

    public IOException(String s) {
        super(s);
    }
}
