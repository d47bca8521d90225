package java.io;

public class FileNotFoundException extends IOException {
    private static final long serialVersionUID = -897856973823710492L;

    public FileNotFoundException() {
        super();
    }

    public FileNotFoundException(String s) {
        super(s);
    }

    /* Made by the open natives: the path, and the system's reason or null. */
    FileNotFoundException(String path, String reason) {
        super(reason == null ? path : path + " (" + reason + ")");
    }
}
