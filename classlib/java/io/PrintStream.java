package java.io;

public class PrintStream extends FilterOutputStream {
    private final boolean autoFlush;
    private boolean trouble = false;
    private OutputStreamWriter charOut;
    private boolean closing = false;
    private final String lineSeparator;

    public PrintStream(OutputStream out) {
        this(out, false);
    }

    public PrintStream(OutputStream out, boolean autoFlush) {
        super(out);
        if (out == null) {
            throw new NullPointerException("Null output stream");
        }
        this.autoFlush = autoFlush;
        this.charOut = new OutputStreamWriter(out);
        this.lineSeparator = separator();
    }

    public PrintStream(OutputStream out, boolean autoFlush, String encoding)
            throws UnsupportedEncodingException {
        super(out);
        if (out == null) {
            throw new NullPointerException("Null output stream");
        }
        this.autoFlush = autoFlush;
        this.charOut = new OutputStreamWriter(out, encoding);
        this.lineSeparator = separator();
    }

    private static String separator() {
        String s = null;
        try {
            s = System.getProperty("line.separator");
        } catch (SecurityException e) {
            s = null;
        }
        return (s == null) ? "\n" : s;
    }

    private void ensureOpen() throws IOException {
        if (out == null) {
            throw new IOException("Stream closed");
        }
    }

    private void failed(IOException e) {
        if (e instanceof InterruptedIOException) {
            Thread.currentThread().interrupt();
        }
        trouble = true;
    }

    public void flush() {
        synchronized (this) {
            try {
                ensureOpen();
                out.flush();
            } catch (IOException x) {
                failed(x);
            }
        }
    }

    public void close() {
        synchronized (this) {
            if (closing) {
                return;
            }
            closing = true;
            try {
                if (out != null) {
                    charOut.flushBuffer();
                    out.close();
                }
            } catch (IOException x) {
                failed(x);
            }
            out = null;
            charOut = null;
        }
    }

    public boolean checkError() {
        if (out != null) {
            flush();
        }
        return trouble;
    }

    protected void setError() {
        trouble = true;
    }

    public void write(int b) {
        try {
            synchronized (this) {
                ensureOpen();
                out.write(b);
                if ((b == '\n') && autoFlush) {
                    out.flush();
                }
            }
        } catch (IOException x) {
            failed(x);
        }
    }

    public void write(byte[] buf, int off, int len) {
        try {
            synchronized (this) {
                ensureOpen();
                out.write(buf, off, len);
                if (autoFlush) {
                    out.flush();
                }
            }
        } catch (IOException x) {
            failed(x);
        }
    }

    private void writeChars(char[] buf, int off, int len, boolean hasNewline) {
        try {
            synchronized (this) {
                ensureOpen();
                charOut.write(buf, off, len);
                charOut.flushBuffer();
                if (autoFlush && hasNewline) {
                    out.flush();
                }
            }
        } catch (IOException x) {
            failed(x);
        }
    }

    private void writeString(String s) {
        char[] c = s.toCharArray();
        boolean nl = false;
        for (int i = 0; i < c.length; i++) {
            if (c[i] == '\n') {
                nl = true;
                break;
            }
        }
        writeChars(c, 0, c.length, nl);
    }

    private void newLine() {
        writeString(lineSeparator);
        if (autoFlush) {
            flush();
        }
    }

    public void print(boolean b) {
        writeString(b ? "true" : "false");
    }

    public void print(char c) {
        char[] one = new char[1];
        one[0] = c;
        writeChars(one, 0, 1, c == '\n');
    }

    public void print(int i) {
        writeString(String.valueOf(i));
    }

    public void print(long l) {
        writeString(String.valueOf(l));
    }

    public void print(float f) {
        writeString(String.valueOf(f));
    }

    public void print(double d) {
        writeString(String.valueOf(d));
    }

    public void print(char[] s) {
        boolean nl = false;
        for (int i = 0; i < s.length; i++) {
            if (s[i] == '\n') {
                nl = true;
                break;
            }
        }
        writeChars(s, 0, s.length, nl);
    }

    public void print(String s) {
        writeString((s == null) ? "null" : s);
    }

    public void print(Object obj) {
        writeString(String.valueOf(obj));
    }

    public void println() {
        newLine();
    }

    public void println(boolean x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(char x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(int x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(long x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(float x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(double x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(char[] x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(String x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }

    public void println(Object x) {
        synchronized (this) {
            print(x);
            newLine();
        }
    }
}
