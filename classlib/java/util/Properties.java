package java.util;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.PrintStream;
import java.io.PrintWriter;

public class Properties extends Hashtable {
    private static final long serialVersionUID = 4112578634029874840L;

    protected Properties defaults;

    public Properties() {
        this(null);
    }

    public Properties(Properties defaults) {
        this.defaults = defaults;
    }

    public synchronized Object setProperty(String key, String value) {
        return put(key, value);
    }

    /* One line of the input: the logical line with its continuations joined. */
    private static final class LineReader {
        private final InputStream in;
        private final byte[] buf = new byte[8192];
        private int pos;
        private int limit;
        private char[] line = new char[256];

        LineReader(InputStream in) {
            this.in = in;
        }

        private int readByte() throws IOException {
            if (pos >= limit) {
                limit = in.read(buf, 0, buf.length);
                pos = 0;
                if (limit <= 0) {
                    limit = 0;
                    return -1;
                }
            }
            return buf[pos++] & 0xff;
        }

        private void append(int len, char c) {
            if (len == line.length) {
                char[] n = new char[line.length * 2];
                System.arraycopy(line, 0, n, 0, len);
                line = n;
            }
            line[len] = c;
        }

        /*
         * Reads the next logical line without its comment and blank lines:
         * answers its length in `line`, or -1 at the end of the input. A line
         * that ends in an odd number of backslashes continues on the next one,
         * whose leading white space is dropped.
         */
        int readLine() throws IOException {
            int len = 0;
            boolean skipWhite = true;
            boolean isComment = false;
            boolean isNewLine = true;
            boolean appendedLineBegin = false;
            boolean precedingBackslash = false;
            boolean skipLF = false;
            for (;;) {
                int b = readByte();
                if (b < 0) {
                    if (isComment || len == 0) {
                        return -1;
                    }
                    if (precedingBackslash) {
                        len--;
                    }
                    return len;
                }
                char c = (char) b;
                if (skipLF) {
                    skipLF = false;
                    if (c == '\n') {
                        continue;
                    }
                }
                if (skipWhite) {
                    if (c == ' ' || c == '\t' || c == '\f') {
                        continue;
                    }
                    if (!appendedLineBegin && (c == '\r' || c == '\n')) {
                        continue;
                    }
                    skipWhite = false;
                    appendedLineBegin = false;
                }
                if (isNewLine) {
                    isNewLine = false;
                    if (c == '#' || c == '!') {
                        isComment = true;
                        continue;
                    }
                }
                if (c != '\n' && c != '\r') {
                    if (!isComment) {
                        append(len++, c);
                    }
                    if (c == '\\') {
                        precedingBackslash = !precedingBackslash;
                    } else {
                        precedingBackslash = false;
                    }
                    continue;
                }
                // End of a physical line.
                if (c == '\r') {
                    skipLF = true;
                }
                if (isComment || len == 0) {
                    isComment = false;
                    isNewLine = true;
                    skipWhite = true;
                    precedingBackslash = false;
                    len = 0;
                    continue;
                }
                if (precedingBackslash) {
                    len--;
                    skipWhite = true;
                    appendedLineBegin = true;
                    precedingBackslash = false;
                    continue;
                }
                return len;
            }
        }
    }

    /* Turns the escapes of in[off..off+len) into characters. */
    private static String unescape(char[] in, int off, int len) {
        StringBuffer out = new StringBuffer(len);
        int end = off + len;
        while (off < end) {
            char c = in[off++];
            if (c != '\\' || off >= end) {
                out.append(c);
                continue;
            }
            c = in[off++];
            if (c == 'u') {
                int value = 0;
                for (int i = 0; i < 4; i++) {
                    if (off >= end) {
                        throw new IllegalArgumentException("Malformed \\uxxxx encoding.");
                    }
                    c = in[off++];
                    int d = Character.digit(c, 16);
                    if (d < 0) {
                        throw new IllegalArgumentException("Malformed \\uxxxx encoding.");
                    }
                    value = (value << 4) + d;
                }
                out.append((char) value);
            } else if (c == 't') {
                out.append('\t');
            } else if (c == 'r') {
                out.append('\r');
            } else if (c == 'n') {
                out.append('\n');
            } else if (c == 'f') {
                out.append('\f');
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    public synchronized void load(InputStream inStream) throws IOException {
        LineReader lr = new LineReader(inStream);
        int limit;
        while ((limit = lr.readLine()) >= 0) {
            char[] line = lr.line;
            int keyLen = 0;
            int valueStart = limit;
            boolean hasSep = false;
            boolean precedingBackslash = false;
            while (keyLen < limit) {
                char c = line[keyLen];
                if ((c == '=' || c == ':') && !precedingBackslash) {
                    valueStart = keyLen + 1;
                    hasSep = true;
                    break;
                } else if ((c == ' ' || c == '\t' || c == '\f') && !precedingBackslash) {
                    valueStart = keyLen + 1;
                    break;
                }
                if (c == '\\') {
                    precedingBackslash = !precedingBackslash;
                } else {
                    precedingBackslash = false;
                }
                keyLen++;
            }
            while (valueStart < limit) {
                char c = line[valueStart];
                if (c != ' ' && c != '\t' && c != '\f') {
                    if (!hasSep && (c == '=' || c == ':')) {
                        hasSep = true;
                    } else {
                        break;
                    }
                }
                valueStart++;
            }
            String key = unescape(line, 0, keyLen);
            String value = unescape(line, valueStart, limit - valueStart);
            put(key, value);
        }
    }

    private static final char[] HEX = {
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'
    };

    /* The stored form of a key or value: escapes for specials and non-ASCII. */
    private static String escape(String s, boolean isKey) {
        int len = s.length();
        StringBuffer out = new StringBuffer(len * 2);
        for (int i = 0; i < len; i++) {
            char c = s.charAt(i);
            if (c > 61 && c < 127) {
                if (c == '\\') {
                    out.append('\\');
                    out.append('\\');
                } else {
                    out.append(c);
                }
                continue;
            }
            switch (c) {
            case ' ':
                if (i == 0 || isKey) {
                    out.append('\\');
                }
                out.append(' ');
                break;
            case '\t':
                out.append('\\');
                out.append('t');
                break;
            case '\n':
                out.append('\\');
                out.append('n');
                break;
            case '\r':
                out.append('\\');
                out.append('r');
                break;
            case '\f':
                out.append('\\');
                out.append('f');
                break;
            case '=':
            case ':':
            case '#':
            case '!':
                out.append('\\');
                out.append(c);
                break;
            default:
                if ((c < 0x0020) || (c > 0x007e)) {
                    out.append('\\');
                    out.append('u');
                    out.append(HEX[(c >> 12) & 0xF]);
                    out.append(HEX[(c >> 8) & 0xF]);
                    out.append(HEX[(c >> 4) & 0xF]);
                    out.append(HEX[c & 0xF]);
                } else {
                    out.append(c);
                }
                break;
            }
        }
        return out.toString();
    }

    /** @deprecated does not report I/O errors; use store. */
    public synchronized void save(OutputStream out, String header) {
        try {
            store(out, header);
        } catch (IOException e) {
            // save reports nothing by definition.
        }
    }

    public synchronized void store(OutputStream out, String header) throws IOException {
        BufferedWriter awriter = new BufferedWriter(new OutputStreamWriter(out, "8859_1"));
        if (header != null) {
            awriter.write("#" + header);
            awriter.newLine();
        }
        awriter.write("#" + new Date().toString());
        awriter.newLine();
        for (Enumeration e = keys(); e.hasMoreElements();) {
            String key = (String) e.nextElement();
            String val = (String) get(key);
            awriter.write(escape(key, true) + "=" + escape(val, false));
            awriter.newLine();
        }
        awriter.flush();
    }

    public String getProperty(String key) {
        Object oval = super.get(key);
        String sval = (oval instanceof String) ? (String) oval : null;
        return ((sval == null) && (defaults != null)) ? defaults.getProperty(key) : sval;
    }

    public String getProperty(String key, String defaultValue) {
        String val = getProperty(key);
        return (val == null) ? defaultValue : val;
    }

    public Enumeration propertyNames() {
        Hashtable h = new Hashtable();
        enumerate(h);
        return h.keys();
    }

    public void list(PrintStream out) {
        out.println("-- listing properties --");
        Hashtable h = new Hashtable();
        enumerate(h);
        for (Enumeration e = h.keys(); e.hasMoreElements();) {
            String key = (String) e.nextElement();
            String val = (String) h.get(key);
            if (val.length() > 40) {
                val = val.substring(0, 37) + "...";
            }
            out.println(key + "=" + val);
        }
    }

    public void list(PrintWriter out) {
        out.println("-- listing properties --");
        Hashtable h = new Hashtable();
        enumerate(h);
        for (Enumeration e = h.keys(); e.hasMoreElements();) {
            String key = (String) e.nextElement();
            String val = (String) h.get(key);
            if (val.length() > 40) {
                val = val.substring(0, 37) + "...";
            }
            out.println(key + "=" + val);
        }
    }

    private synchronized void enumerate(Hashtable h) {
        if (defaults != null) {
            defaults.enumerate(h);
        }
        for (Enumeration e = keys(); e.hasMoreElements();) {
            Object key = e.nextElement();
            h.put(key, get(key));
        }
    }
}
