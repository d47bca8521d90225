package java.io;

public class SyncFailedException extends IOException {
    private static final long serialVersionUID = -5883594959759527090L;

    public SyncFailedException(String desc) {
        super(desc);
    }
}
