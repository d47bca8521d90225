//: own the limits of qor's archive reader
// The reader's limits: an archive comment of up to 65,513 bytes is found
// behind the end record, a longer one hides the record; an archive of 65,534
// entries is read, one of 65,535 is refused.
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

import zip.ZipBuilder;

public class ZipLimits {
    static void u16(OutputStream o, int v) throws IOException {
        o.write(v & 0xff);
        o.write((v >>> 8) & 0xff);
    }

    static void u32(OutputStream o, int v) throws IOException {
        u16(o, v & 0xffff);
        u16(o, v >>> 16);
    }

    /* count empty stored entries named e00000, e00001, ... */
    static void writeMany(String file, int count) throws IOException {
        OutputStream o = new BufferedOutputStream(new FileOutputStream(file), 65536);
        byte[] loc = new byte[36];
        byte[] cen = new byte[52];
        int[] l = { 0x50, 0x4b, 3, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0 };
        for (int i = 0; i < l.length; i++) {
            loc[i] = (byte) l[i];
        }
        int[] c = { 0x50, 0x4b, 1, 2, 20, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0 };
        for (int i = 0; i < c.length; i++) {
            cen[i] = (byte) c[i];
        }
        loc[30] = cen[46] = 'e';
        for (int i = 0; i < count; i++) {
            name(loc, 31, i);
            o.write(loc);
        }
        for (int i = 0; i < count; i++) {
            int offset = i * 36;
            cen[42] = (byte) offset;
            cen[43] = (byte) (offset >> 8);
            cen[44] = (byte) (offset >> 16);
            cen[45] = (byte) (offset >> 24);
            name(cen, 47, i);
            o.write(cen);
        }
        u32(o, 0x06054b50);
        u16(o, 0);
        u16(o, 0);
        u16(o, count);
        u16(o, count);
        u32(o, count * 52);
        u32(o, count * 36);
        u16(o, 0);
        o.close();
    }

    static void name(byte[] b, int at, int n) {
        for (int k = 4; k >= 0; k--) {
            b[at + k] = (byte) ('0' + n % 10);
            n /= 10;
        }
    }

    static void open(String what, String file) {
        try {
            ZipFile zf = new ZipFile(file);
            System.out.println(what + ": " + zf.size() + " entries, last found "
                               + (zf.getEntry("e" + (zf.size() - 1 + 100000 + "").substring(1)) != null));
            zf.close();
        } catch (ZipException e) {
            System.out.println(what + ": ZipException: " + e.getMessage());
        } catch (IOException e) {
            System.out.println(what + ": " + e);
        }
    }

    public static void main(String[] args) throws IOException {
        for (int extra = 0; extra <= 1; extra++) {
            ZipBuilder zb = new ZipBuilder();
            zb.add("e00000", new byte[0], false);
            StringBuffer comment = new StringBuffer();
            for (int i = 0; i < 65513 + extra; i++) {
                comment.append((char) ('a' + i % 26));
            }
            zb.comment = comment.toString();
            ZipBuilder.write("comment.zip", zb.toBytes());
            open("comment of " + comment.length() + " bytes", "comment.zip");
        }
        writeMany("many.zip", 65534);
        open("65534 entries", "many.zip");
        writeMany("many.zip", 65535);
        open("65535 entries", "many.zip");
    }
}
