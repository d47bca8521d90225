package java.util.jar;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.HashMap;
import java.util.Iterator;
import java.util.Map;

public class Manifest implements Cloneable {
    private Attributes attr = new Attributes();
    private Map entries = new HashMap();

    public Manifest() {
    }

    public Manifest(InputStream is) throws IOException {
        read(is);
    }

    public Manifest(Manifest man) {
        attr.putAll(man.getMainAttributes());
        Iterator it = man.getEntries().entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            entries.put(e.getKey(), new Attributes((Attributes) e.getValue()));
        }
    }

    public Attributes getMainAttributes() {
        return attr;
    }

    public Map getEntries() {
        return entries;
    }

    public Attributes getAttributes(String name) {
        return (Attributes) getEntries().get(name);
    }

    public void clear() {
        attr.clear();
        entries.clear();
    }

    public void write(OutputStream out) throws IOException {
        DataOutputStream dos = new DataOutputStream(out);
        attr.writeMain(dos);
        Iterator it = entries.entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            Attributes.writeLine(dos, "Name", (String) e.getKey());
            ((Attributes) e.getValue()).write(dos);
        }
        dos.flush();
    }

    /*
     * Reads sections of "name: value" lines separated by blank lines; a line
     * starting with a space continues the previous one. The first section holds
     * the main attributes, each later one starts with "Name: <entry>".
     */
    public void read(InputStream is) throws IOException {
        ByteArrayOutputStream bo = new ByteArrayOutputStream();
        byte[] b = new byte[512];
        int n;
        while ((n = is.read(b, 0, b.length)) != -1) {
            bo.write(b, 0, n);
        }
        byte[] data = bo.toByteArray();
        int pos = 0;
        Attributes current = attr;
        boolean sectionStart = false;
        String pendingName = null;
        StringBuffer pendingValue = null;
        ByteArrayOutputStream lineBytes = new ByteArrayOutputStream();
        while (pos <= data.length) {
            // One physical line, without its end.
            int start = pos;
            while (pos < data.length && data[pos] != '\n' && data[pos] != '\r') {
                pos++;
            }
            int end = pos;
            boolean atEnd = (pos >= data.length);
            if (!atEnd) {
                if (data[pos] == '\r' && pos + 1 < data.length && data[pos + 1] == '\n') {
                    pos += 2;
                } else {
                    pos++;
                }
            } else {
                pos = data.length + 1;
            }
            if (end > start && data[start] == ' ') {
                if (pendingName == null) {
                    throw new IOException("invalid manifest format");
                }
                lineBytes.reset();
                lineBytes.write(data, start + 1, end - start - 1);
                pendingValue.append(decode(lineBytes.toByteArray()));
                continue;
            }
            if (pendingName != null) {
                current = store(current, pendingName, pendingValue.toString(), sectionStart);
                sectionStart = false;
                pendingName = null;
            }
            if (end == start) {
                // A blank line ends the section.
                sectionStart = true;
                if (atEnd) {
                    break;
                }
                continue;
            }
            int colon = -1;
            for (int i = start; i < end; i++) {
                if (data[i] == ':') {
                    colon = i;
                    break;
                }
            }
            if (colon <= start || (colon + 1 < end && data[colon + 1] != ' ')) {
                throw new IOException("invalid header field");
            }
            lineBytes.reset();
            lineBytes.write(data, start, colon - start);
            pendingName = decode(lineBytes.toByteArray());
            lineBytes.reset();
            int vstart = Math.min(colon + 2, end);
            lineBytes.write(data, vstart, end - vstart);
            pendingValue = new StringBuffer(decode(lineBytes.toByteArray()));
            if (atEnd) {
                break;
            }
        }
        if (pendingName != null) {
            store(current, pendingName, pendingValue.toString(), sectionStart);
        }
    }

    /* Stores one attribute; answers the section that later attributes go to. */
    private Attributes store(Attributes current, String name, String value,
            boolean sectionStart) throws IOException {
        if (sectionStart) {
            if (!name.equalsIgnoreCase("Name")) {
                throw new IOException("invalid manifest format");
            }
            Attributes a = (Attributes) entries.get(value);
            if (a == null) {
                a = new Attributes();
                entries.put(value, a);
            }
            return a;
        }
        try {
            current.putValue(name, value);
        } catch (IllegalArgumentException e) {
            throw new IOException("invalid header field name: " + name);
        }
        return current;
    }

    private static String decode(byte[] b) {
        char[] cs = new char[b.length];
        int n = 0;
        int i = 0;
        while (i < b.length) {
            int c = b[i++] & 0xff;
            if (c < 0x80) {
                cs[n++] = (char) c;
            } else if ((c & 0xE0) == 0xC0 && i < b.length && (b[i] & 0xC0) == 0x80) {
                cs[n++] = (char) (((c & 0x1F) << 6) | (b[i++] & 0x3F));
            } else if ((c & 0xF0) == 0xE0 && i + 1 < b.length && (b[i] & 0xC0) == 0x80
                    && (b[i + 1] & 0xC0) == 0x80) {
                cs[n++] = (char) (((c & 0x0F) << 12) | ((b[i] & 0x3F) << 6)
                        | (b[i + 1] & 0x3F));
                i += 2;
            } else {
                cs[n++] = '\uFFFD';
            }
        }
        return new String(cs, 0, n);
    }

    public boolean equals(Object o) {
        if (o instanceof Manifest) {
            Manifest m = (Manifest) o;
            return attr.equals(m.getMainAttributes()) && entries.equals(m.getEntries());
        }
        return false;
    }

    public int hashCode() {
        return attr.hashCode() + entries.hashCode();
    }

    public Object clone() {
        return new Manifest(this);
    }
}
