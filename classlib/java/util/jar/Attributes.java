package java.util.jar;

import java.io.DataOutputStream;
import java.io.IOException;
import java.util.Collection;
import java.util.HashMap;
import java.util.Iterator;
import java.util.Map;
import java.util.Set;

public class Attributes implements Map, Cloneable {
    protected Map map;

    public Attributes() {
        this(11);
    }

    public Attributes(int size) {
        map = new HashMap(size);
    }

    public Attributes(Attributes attr) {
        map = new HashMap(attr);
    }

    public Object get(Object name) {
        return map.get(name);
    }

    public String getValue(String name) {
        return (String) get(new Name(name));
    }

    public String getValue(Name name) {
        return (String) get(name);
    }

    public Object put(Object name, Object value) {
        return map.put((Name) name, (String) value);
    }

    public String putValue(String name, String value) {
        return (String) put(new Name(name), value);
    }

    public Object remove(Object name) {
        return map.remove(name);
    }

    public boolean containsValue(Object value) {
        return map.containsValue(value);
    }

    public boolean containsKey(Object name) {
        return map.containsKey(name);
    }

    public void putAll(Map attr) {
        if (!(attr instanceof Attributes)) {
            throw new ClassCastException();
        }
        Iterator it = attr.entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            put(e.getKey(), e.getValue());
        }
    }

    public void clear() {
        map.clear();
    }

    public int size() {
        return map.size();
    }

    public boolean isEmpty() {
        return map.isEmpty();
    }

    public Set keySet() {
        return map.keySet();
    }

    public Collection values() {
        return map.values();
    }

    public Set entrySet() {
        return map.entrySet();
    }

    public boolean equals(Object o) {
        return map.equals(o);
    }

    public int hashCode() {
        return map.hashCode();
    }

    public Object clone() {
        return new Attributes(this);
    }

    /* Writes "name: value" lines, each ended by CR LF and folded at 72 bytes. */
    void write(DataOutputStream os) throws IOException {
        Iterator it = entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            writeLine(os, ((Name) e.getKey()).toString(), (String) e.getValue());
        }
        os.writeBytes("\r\n");
    }

    /* Writes the main section: Manifest-Version or Signature-Version first. */
    void writeMain(DataOutputStream out) throws IOException {
        String vername = Name.MANIFEST_VERSION.toString();
        String version = getValue(vername);
        if (version == null) {
            vername = Name.SIGNATURE_VERSION.toString();
            version = getValue(vername);
        }
        if (version != null) {
            writeLine(out, vername, version);
        }
        Iterator it = entrySet().iterator();
        while (it.hasNext()) {
            Map.Entry e = (Map.Entry) it.next();
            String name = ((Name) e.getKey()).toString();
            if ((version != null) && !name.equalsIgnoreCase(vername)) {
                writeLine(out, name, (String) e.getValue());
            } else if (version == null) {
                writeLine(out, name, (String) e.getValue());
            }
        }
        out.writeBytes("\r\n");
    }

    static void writeLine(DataOutputStream out, String name, String value)
            throws IOException {
        byte[] b = utf8(name + ": " + value);
        int col = 0;
        for (int i = 0; i < b.length; i++) {
            if (col == 72) {
                out.writeBytes("\r\n ");
                col = 1;
            }
            out.write(b[i]);
            col++;
        }
        out.writeBytes("\r\n");
    }

    static byte[] utf8(String s) {
        java.io.ByteArrayOutputStream bo = new java.io.ByteArrayOutputStream(s.length() + 8);
        for (int i = 0; i < s.length(); i++) {
            int ch = s.charAt(i);
            if (ch < 0x80) {
                bo.write(ch);
            } else if (ch < 0x800) {
                bo.write(0xC0 | (ch >> 6));
                bo.write(0x80 | (ch & 0x3F));
            } else {
                bo.write(0xE0 | (ch >> 12));
                bo.write(0x80 | ((ch >> 6) & 0x3F));
                bo.write(0x80 | (ch & 0x3F));
            }
        }
        return bo.toByteArray();
    }

    public static class Name {
        private String name;
        private int hashCode = -1;

        public Name(String name) {
            if (name == null) {
                throw new NullPointerException("name");
            }
            if (!isValid(name)) {
                throw new IllegalArgumentException(name);
            }
            this.name = name;
        }

        private static boolean isValid(String name) {
            int len = name.length();
            if (len > 70 || len == 0) {
                return false;
            }
            for (int i = 0; i < len; i++) {
                char c = name.charAt(i);
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                        || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
                    return false;
                }
            }
            return true;
        }

        public boolean equals(Object o) {
            if (o instanceof Name) {
                return name.equalsIgnoreCase(((Name) o).name);
            }
            return false;
        }

        public int hashCode() {
            if (hashCode == -1) {
                int h = 0;
                for (int i = 0; i < name.length(); i++) {
                    char c = name.charAt(i);
                    if (c >= 'A' && c <= 'Z') {
                        c = (char) (c + ('a' - 'A'));
                    }
                    h = 31 * h + c;
                }
                hashCode = h;
            }
            return hashCode;
        }

        public String toString() {
            return name;
        }

        public static final Name MANIFEST_VERSION = new Name("Manifest-Version");
        public static final Name SIGNATURE_VERSION = new Name("Signature-Version");
        public static final Name CONTENT_TYPE = new Name("Content-Type");
        public static final Name CLASS_PATH = new Name("Class-Path");
        public static final Name MAIN_CLASS = new Name("Main-Class");
        public static final Name SEALED = new Name("Sealed");
        public static final Name EXTENSION_LIST = new Name("Extension-List");
        public static final Name EXTENSION_NAME = new Name("Extension-Name");
        public static final Name EXTENSION_INSTALLATION = new Name("Extension-Installation");
        public static final Name IMPLEMENTATION_TITLE = new Name("Implementation-Title");
        public static final Name IMPLEMENTATION_VERSION = new Name("Implementation-Version");
        public static final Name IMPLEMENTATION_VENDOR = new Name("Implementation-Vendor");
        public static final Name IMPLEMENTATION_VENDOR_ID = new Name("Implementation-Vendor-Id");
        public static final Name IMPLEMENTATION_URL = new Name("Implementation-URL");
        public static final Name SPECIFICATION_TITLE = new Name("Specification-Title");
        public static final Name SPECIFICATION_VERSION = new Name("Specification-Version");
        public static final Name SPECIFICATION_VENDOR = new Name("Specification-Vendor");
    }
}
