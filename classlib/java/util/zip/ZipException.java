package java.util.zip;

import java.io.IOException;

public class ZipException extends IOException {
    private static final long serialVersionUID = -5078259890254829720L;

    public ZipException() {
        super();
    }

    public ZipException(String s) {
        super(s);
    }
}
