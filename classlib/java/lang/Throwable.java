package java.lang;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.io.PrintWriter;
import java.io.Serializable;

/*
 * The VM stores the recorded frames into backtrace and the throwers store
 * the message into detailMessage directly, so both keep their places as
 * the first two fields. An instance made without a constructor has all
 * fields zero: no stack trace and no cause set.
 */
public class Throwable implements Serializable {
    private static final long serialVersionUID = -3042686055658047285L;

    private transient Object[] backtrace;
    private String detailMessage;
    private Throwable cause;
    private boolean causeSet;
    private StackTraceElement[] stackTrace;

    /* Longest cause chain that printStackTrace follows. */
    private static final int MAX_CAUSES = 1024;

    public Throwable() {
        fillInStackTrace();
    }

    public Throwable(String message) {
        fillInStackTrace();
        detailMessage = message;
    }

    public Throwable(String message, Throwable cause) {
        fillInStackTrace();
        detailMessage = message;
        this.cause = cause;
        causeSet = true;
    }

    public Throwable(Throwable cause) {
        fillInStackTrace();
        detailMessage = (cause == null) ? null : cause.toString();
        this.cause = cause;
        causeSet = true;
    }

    public String getMessage() {
        return detailMessage;
    }

    public String getLocalizedMessage() {
        return getMessage();
    }

    public Throwable getCause() {
        return cause;
    }

    public synchronized Throwable initCause(Throwable cause) {
        if (causeSet) {
            throw new IllegalStateException("Can't overwrite cause");
        }
        if (cause == this) {
            throw new IllegalArgumentException("Self-causation not permitted");
        }
        this.cause = cause;
        causeSet = true;
        return this;
    }

    public String toString() {
        String s = getClass().getName();
        String message = getLocalizedMessage();
        return (message != null) ? (s + ": " + message) : s;
    }

    public void printStackTrace() {
        PrintStream err = System.err;
        if (err == null) {
            // Before System.err exists (start-up): straight to descriptor 2.
            try {
                err = new PrintStream(new FileOutputStream(FileDescriptor.err), true);
            } catch (Throwable t) {
                return;
            }
        }
        printStackTrace(err);
    }

    public void printStackTrace(PrintStream s) {
        synchronized (s) {
            s.println(this);
            StackTraceElement[] trace = getOurStackTrace();
            for (int i = 0; i < trace.length; i++) {
                s.println("\tat " + trace[i]);
            }
            Throwable[] seen = new Throwable[8];
            seen[0] = this;
            int nSeen = 1;
            StackTraceElement[] enclosing = trace;
            Throwable c = getCause();
            while (c != null && nSeen <= MAX_CAUSES && !contains(seen, nSeen, c)) {
                if (nSeen == seen.length) {
                    Throwable[] n = new Throwable[nSeen * 2];
                    System.arraycopy(seen, 0, n, 0, nSeen);
                    seen = n;
                }
                seen[nSeen++] = c;
                StackTraceElement[] ct = c.getOurStackTrace();
                int same = framesInCommon(ct, enclosing);
                s.println("Caused by: " + c);
                for (int i = 0; i < ct.length - same; i++) {
                    s.println("\tat " + ct[i]);
                }
                if (same != 0) {
                    s.println("\t... " + same + " more");
                }
                enclosing = ct;
                c = c.getCause();
            }
        }
    }

    public void printStackTrace(PrintWriter s) {
        synchronized (s) {
            s.println(this);
            StackTraceElement[] trace = getOurStackTrace();
            for (int i = 0; i < trace.length; i++) {
                s.println("\tat " + trace[i]);
            }
            Throwable[] seen = new Throwable[8];
            seen[0] = this;
            int nSeen = 1;
            StackTraceElement[] enclosing = trace;
            Throwable c = getCause();
            while (c != null && nSeen <= MAX_CAUSES && !contains(seen, nSeen, c)) {
                if (nSeen == seen.length) {
                    Throwable[] n = new Throwable[nSeen * 2];
                    System.arraycopy(seen, 0, n, 0, nSeen);
                    seen = n;
                }
                seen[nSeen++] = c;
                StackTraceElement[] ct = c.getOurStackTrace();
                int same = framesInCommon(ct, enclosing);
                s.println("Caused by: " + c);
                for (int i = 0; i < ct.length - same; i++) {
                    s.println("\tat " + ct[i]);
                }
                if (same != 0) {
                    s.println("\t... " + same + " more");
                }
                enclosing = ct;
                c = c.getCause();
            }
        }
    }

    /* A cause chain may loop: printing stops at a throwable already printed. */
    private static boolean contains(Throwable[] seen, int n, Throwable t) {
        for (int i = 0; i < n; i++) {
            if (seen[i] == t) {
                return true;
            }
        }
        return false;
    }

    private static int framesInCommon(StackTraceElement[] trace,
                                      StackTraceElement[] enclosing) {
        int m = trace.length - 1;
        int n = enclosing.length - 1;
        while (m >= 0 && n >= 0 && trace[m].equals(enclosing[n])) {
            m--;
            n--;
        }
        return trace.length - 1 - m;
    }

    public synchronized native Throwable fillInStackTrace();

    public StackTraceElement[] getStackTrace() {
        StackTraceElement[] t = getOurStackTrace();
        StackTraceElement[] copy = new StackTraceElement[t.length];
        System.arraycopy(t, 0, copy, 0, t.length);
        return copy;
    }

    private synchronized StackTraceElement[] getOurStackTrace() {
        if (stackTrace == null) {
            int depth = (backtrace == null) ? 0 : getStackTraceDepth();
            StackTraceElement[] t = new StackTraceElement[depth];
            for (int i = 0; i < depth; i++) {
                t[i] = getStackTraceElement(i);
            }
            stackTrace = t;
        }
        return stackTrace;
    }

    public void setStackTrace(StackTraceElement[] stackTrace) {
        StackTraceElement[] copy = new StackTraceElement[stackTrace.length];
        for (int i = 0; i < copy.length; i++) {
            if (stackTrace[i] == null) {
                throw new NullPointerException("stackTrace[" + i + "]");
            }
            copy[i] = stackTrace[i];
        }
        synchronized (this) {
            this.stackTrace = copy;
        }
    }

    private native int getStackTraceDepth();

    private native StackTraceElement getStackTraceElement(int index);
}
