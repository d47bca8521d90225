package java.io;

public class WriteAbortedException extends ObjectStreamException {
    private static final long serialVersionUID = -3326426625597282442L;

    /** The exception that occurred while writing. */
    public Exception detail;

    public WriteAbortedException(String s, Exception ex) {
        super(s);
        detail = ex;
        initCause(null);
    }

    public String getMessage() {
        if (detail == null) {
            return super.getMessage();
        }
        return super.getMessage() + "; " + detail.toString();
    }

    public Throwable getCause() {
        return detail;
    }
}
