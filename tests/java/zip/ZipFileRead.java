// ZipFile over an archive built byte by byte: stored and deflated entries,
// names, sizes, methods, CRCs, times, comments and extra data, lookups by
// name, enumeration in directory order and reading the data back.
import java.io.IOException;
import java.io.InputStream;
import java.util.Calendar;
import java.util.Date;
import java.util.Enumeration;
import java.util.TimeZone;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

import zip.ZipBuilder;

public class ZipFileRead {
    static byte[] readAll(InputStream in, int chunk) throws IOException {
        byte[] buf = new byte[100000];
        int n = 0;
        int r;
        while ((r = in.read(buf, n, Math.min(chunk, buf.length - n))) > 0) {
            n += r;
        }
        in.close();
        byte[] out = new byte[n];
        System.arraycopy(buf, 0, out, 0, n);
        return out;
    }

    static boolean same(byte[] a, byte[] b) {
        if (a.length != b.length) {
            return false;
        }
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    public static void main(String[] args) throws IOException {
        ZipBuilder zb = new ZipBuilder();
        zb.add("stored.txt", ZipBuilder.text("stored line ", 20), false);
        zb.add("dir/", new byte[0], false);
        ZipBuilder.Entry d = zb.add("dir/deflated.txt", ZipBuilder.text("deflated line ", 3000), true);
        d.comment = "an entry comment";
        d.extra = new byte[] { (byte) 0xfe, (byte) 0xca, 2, 0, 9, 8 };
        zb.add("empty.bin", new byte[0], false);
        byte[] binary = new byte[9000];
        for (int i = 0; i < binary.length; i++) {
            binary[i] = (byte) (i * 31 + (i >> 7));
        }
        zb.add("binary.bin", binary, true);
        zb.comment = "archive comment";
        ZipBuilder.write("t.zip", zb.toBytes());

        ZipFile zf = new ZipFile("t.zip");
        System.out.println("name ends with t.zip: " + zf.getName().endsWith("t.zip"));
        System.out.println("size: " + zf.size());
        Enumeration en = zf.entries();
        while (en.hasMoreElements()) {
            ZipEntry e = (ZipEntry) en.nextElement();
            System.out.println(e.getName() + ": size " + e.getSize() + ", method " + e.getMethod()
                               + ", crc " + Long.toHexString(e.getCrc()) + ", directory "
                               + e.isDirectory() + ", compressed smaller "
                               + (e.getCompressedSize() < e.getSize()));
        }
        ZipEntry e = zf.getEntry("dir/deflated.txt");
        System.out.println("comment: " + e.getComment());
        byte[] extra = e.getExtra();
        System.out.println("extra: " + (extra == null ? "null" : extra.length + " bytes, last " + extra[5]));
        System.out.println("stored entry compressed size equals size: "
                           + (zf.getEntry("stored.txt").getCompressedSize()
                              == zf.getEntry("stored.txt").getSize()));
        Calendar c = Calendar.getInstance();
        c.setTime(new Date(e.getTime()));
        System.out.println("time: " + c.get(Calendar.YEAR) + "-" + (c.get(Calendar.MONTH) + 1) + "-"
                           + c.get(Calendar.DAY_OF_MONTH) + " " + c.get(Calendar.HOUR_OF_DAY) + ":"
                           + c.get(Calendar.MINUTE) + ":" + c.get(Calendar.SECOND));
        System.out.println("missing entry: " + zf.getEntry("nothing.txt"));

        for (int k = 0; k < zb.entries.size(); k++) {
            ZipBuilder.Entry be = (ZipBuilder.Entry) zb.entries.elementAt(k);
            ZipEntry ze = zf.getEntry(be.name);
            byte[] got = readAll(zf.getInputStream(ze), 1000);
            byte[] small = readAll(zf.getInputStream(ze), 7);
            System.out.println("data of " + be.name + ": " + got.length + " bytes, same "
                               + same(got, be.data) + ", in small reads " + same(small, be.data));
        }
        InputStream in = zf.getInputStream(zf.getEntry("stored.txt"));
        System.out.println("single bytes: " + (char) in.read() + (char) in.read() + ", skip(5) "
                           + in.skip(5) + ", then " + (char) in.read());
        in.close();
        in = zf.getInputStream(zf.getEntry("empty.bin"));
        System.out.println("empty entry read: " + in.read());
        in.close();
        ZipFile second = new ZipFile("t.zip");
        System.out.println("a second ZipFile of the same archive: " + second.size());
        second.close();
        System.out.println("first still readable: "
                           + readAll(zf.getInputStream(zf.getEntry("binary.bin")), 4096).length);
        zf.close();
        try {
            zf.getEntry("stored.txt");
            System.out.println("getEntry after close succeeded");
        } catch (IllegalStateException ex) {
            System.out.println("getEntry after close: IllegalStateException");
        }
    }
}
