package java.io;

public class LineNumberReader extends BufferedReader {
    private int lineNumber = 0;
    private int markedLineNumber;
    private boolean skipLF;
    private boolean markedSkipLF;

    public LineNumberReader(Reader in) {
        super(in);
    }

    public LineNumberReader(Reader in, int sz) {
        super(in, sz);
    }

    public void setLineNumber(int lineNumber) {
        this.lineNumber = lineNumber;
    }

    public int getLineNumber() {
        return lineNumber;
    }

    public int read() throws IOException {
        synchronized (lock) {
            int c = super.read();
            if (skipLF) {
                if (c == '\n') {
                    c = super.read();
                }
                skipLF = false;
            }
            switch (c) {
            case '\r':
                skipLF = true;
                lineNumber++;
                return '\n';
            case '\n':
                lineNumber++;
                return '\n';
            default:
                return c;
            }
        }
    }

    public int read(char[] cbuf, int off, int len) throws IOException {
        synchronized (lock) {
            int n = super.read(cbuf, off, len);
            for (int i = off; i < off + n; i++) {
                int c = cbuf[i];
                if (skipLF) {
                    skipLF = false;
                    if (c == '\n') {
                        continue;
                    }
                }
                switch (c) {
                case '\r':
                    skipLF = true;
                    lineNumber++;
                    break;
                case '\n':
                    lineNumber++;
                    break;
                default:
                    break;
                }
            }
            return n;
        }
    }

    public String readLine() throws IOException {
        synchronized (lock) {
            if (skipLF) {
                // read() returned a '\r' last: the '\n' of a "\r\n" pair
                // belongs to that line ending.
                skipLF = false;
                int c = super.read();
                if (c == -1) {
                    return null;
                }
                if (c == '\r') {
                    skipLF = true;
                    lineNumber++;
                    return "";
                }
                if (c != '\n') {
                    String rest = super.readLine();
                    lineNumber++;
                    return (rest == null) ? String.valueOf((char) c) : ((char) c) + rest;
                }
            }
            String l = super.readLine();
            if (l != null) {
                lineNumber++;
            }
            return l;
        }
    }

    public long skip(long n) throws IOException {
        if (n < 0) {
            throw new IllegalArgumentException("skip() value is negative");
        }
        synchronized (lock) {
            long r = n;
            while (r > 0) {
                if (read() == -1) {
                    break;
                }
                r--;
            }
            return n - r;
        }
    }

    public void mark(int readAheadLimit) throws IOException {
        synchronized (lock) {
            super.mark(readAheadLimit + 1);
            markedLineNumber = lineNumber;
            markedSkipLF = skipLF;
        }
    }

    public void reset() throws IOException {
        synchronized (lock) {
            super.reset();
            lineNumber = markedLineNumber;
            skipLF = markedSkipLF;
        }
    }
}
