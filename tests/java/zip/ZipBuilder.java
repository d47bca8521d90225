// Builds small ZIP archives byte by byte for the zip tests: stored and
// deflated entries with local headers, a central directory and the end
// record, with hooks to damage any part of the result. The CRC is computed
// here, independently of java.util.zip.
package zip;

import java.io.ByteArrayOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.util.Vector;
import java.util.zip.Deflater;

public class ZipBuilder {
    public static class Entry {
        public String name;
        public byte[] data;
        public byte[] stored;
        public int method;
        public int crc;
        public int dosTime;
        public byte[] extra;
        public String comment;
        public int offset;
    }

    public final Vector entries = new Vector();
    public String comment = "";

    public static int crc32(byte[] b, int off, int len) {
        int c = 0xffffffff;
        for (int i = off; i < off + len; i++) {
            c ^= b[i] & 0xff;
            for (int k = 0; k < 8; k++) {
                c = (c & 1) != 0 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
            }
        }
        return ~c;
    }

    public static byte[] deflate(byte[] data) {
        Deflater d = new Deflater(Deflater.DEFAULT_COMPRESSION, true);
        d.setInput(data);
        d.finish();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buf = new byte[256];
        while (!d.finished()) {
            int n = d.deflate(buf);
            out.write(buf, 0, n);
        }
        d.end();
        return out.toByteArray();
    }

    public Entry add(String name, byte[] data, boolean deflated) {
        Entry e = new Entry();
        e.name = name;
        e.data = data;
        e.method = deflated ? 8 : 0;
        e.stored = deflated ? deflate(data) : data;
        e.crc = crc32(data, 0, data.length);
        // 2009-02-13 23:31:30 in MS-DOS form
        e.dosTime = ((2009 - 1980) << 25) | (2 << 21) | (13 << 16) | (23 << 11) | (31 << 5) | 15;
        entries.addElement(e);
        return e;
    }

    static void u16(ByteArrayOutputStream o, int v) {
        o.write(v & 0xff);
        o.write((v >>> 8) & 0xff);
    }

    static void u32(ByteArrayOutputStream o, int v) {
        u16(o, v & 0xffff);
        u16(o, v >>> 16);
    }

    /* The bytes of s in UTF-8 (characters up to U+07FF). */
    public static byte[] ascii(String s) {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x80) {
                o.write(c);
            } else {
                o.write(0xc0 | (c >> 6));
                o.write(0x80 | (c & 0x3f));
            }
        }
        return o.toByteArray();
    }

    public byte[] toBytes() {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        for (int i = 0; i < entries.size(); i++) {
            Entry e = (Entry) entries.elementAt(i);
            e.offset = o.size();
            byte[] name = ascii(e.name);
            u32(o, 0x04034b50);
            u16(o, e.method == 8 ? 20 : 10);
            u16(o, 0);
            u16(o, e.method);
            u32(o, e.dosTime);
            u32(o, e.crc);
            u32(o, e.stored.length);
            u32(o, e.data.length);
            u16(o, name.length);
            u16(o, 0);
            o.write(name, 0, name.length);
            o.write(e.stored, 0, e.stored.length);
        }
        int cenStart = o.size();
        for (int i = 0; i < entries.size(); i++) {
            Entry e = (Entry) entries.elementAt(i);
            byte[] name = ascii(e.name);
            byte[] extra = e.extra == null ? new byte[0] : e.extra;
            byte[] comment = ascii(e.comment == null ? "" : e.comment);
            u32(o, 0x02014b50);
            u16(o, 20);
            u16(o, e.method == 8 ? 20 : 10);
            u16(o, 0);
            u16(o, e.method);
            u32(o, e.dosTime);
            u32(o, e.crc);
            u32(o, e.stored.length);
            u32(o, e.data.length);
            u16(o, name.length);
            u16(o, extra.length);
            u16(o, comment.length);
            u16(o, 0);
            u16(o, 0);
            u32(o, 0);
            u32(o, e.offset);
            o.write(name, 0, name.length);
            o.write(extra, 0, extra.length);
            o.write(comment, 0, comment.length);
        }
        int cenSize = o.size() - cenStart;
        byte[] c = ascii(comment);
        u32(o, 0x06054b50);
        u16(o, 0);
        u16(o, 0);
        u16(o, entries.size());
        u16(o, entries.size());
        u32(o, cenSize);
        u32(o, cenStart);
        u16(o, c.length);
        o.write(c, 0, c.length);
        return o.toByteArray();
    }

    /* Offset of the central directory in bytes made by toBytes. */
    public static int cenOffset(byte[] zip) {
        int end = zip.length - 22;
        while (end >= 0 && !(zip[end] == 0x50 && zip[end + 1] == 0x4b && zip[end + 2] == 5
                             && zip[end + 3] == 6)) {
            end--;
        }
        return (zip[end + 16] & 0xff) | (zip[end + 17] & 0xff) << 8 | (zip[end + 18] & 0xff) << 16
            | (zip[end + 19] & 0xff) << 24;
    }

    public static void write(String file, byte[] bytes) throws IOException {
        FileOutputStream out = new FileOutputStream(file);
        out.write(bytes);
        out.close();
    }

    public static byte[] text(String s, int repeat) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < repeat; i++) {
            b.append(s).append(i).append('\n');
        }
        return ascii(b.toString());
    }
}
