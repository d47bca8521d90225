//: own the ZipException messages are qor's own
// Damaged or foreign files given to ZipFile fail with a ZipException that
// names the problem, and the program goes on; a damaged entry fails when it
// is read. The reader reports a central directory that stops early with a
// count line on standard error, never in the program's own output.
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Enumeration;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

import zip.ZipBuilder;

public class ZipCorrupt {
    static ZipBuilder twoEntries() {
        ZipBuilder zb = new ZipBuilder();
        zb.add("one.txt", ZipBuilder.text("one ", 50), false);
        zb.add("two.txt", ZipBuilder.text("two ", 500), true);
        return zb;
    }

    static void open(String what, byte[] bytes) {
        try {
            ZipBuilder.write("bad.zip", bytes);
            ZipFile zf = new ZipFile("bad.zip");
            System.out.println(what + ": opened, " + zf.size() + " entries");
            zf.close();
        } catch (ZipException e) {
            System.out.println(what + ": ZipException: " + e.getMessage());
        } catch (IOException e) {
            System.out.println(what + ": " + e);
        }
    }

    static void put32(byte[] b, int at, int v) {
        b[at] = (byte) v;
        b[at + 1] = (byte) (v >> 8);
        b[at + 2] = (byte) (v >> 16);
        b[at + 3] = (byte) (v >> 24);
    }

    public static void main(String[] args) throws IOException {
        byte[] good = twoEntries().toBytes();
        int cen = ZipBuilder.cenOffset(good);
        int end = good.length - 22;

        open("good archive", good);
        open("empty file", new byte[0]);
        open("text file", ZipBuilder.text("not an archive ", 20));
        byte[] cut = new byte[good.length - 10];
        System.arraycopy(good, 0, cut, 0, cut.length);
        open("end record cut off", cut);

        byte[] b = (byte[]) good.clone();
        b[cen] = 'X';
        open("bad central header signature", b);
        b = (byte[]) good.clone();
        b[cen + 10] = 12;
        open("unknown compression method", b);
        b = (byte[]) good.clone();
        b[cen + 8] = 1;
        open("encrypted entry", b);
        b = (byte[]) good.clone();
        b[end + 10] = 40;
        open("more entries announced than the directory holds", b);
        b = (byte[]) good.clone();
        b[cen + 46 + 7] = 'X';
        open("second central header damaged", b);
        b = (byte[]) good.clone();
        put32(b, end + 12, end + 1);
        open("directory larger than the archive", b);
        b = (byte[]) good.clone();
        put32(b, end + 16, cen + 1);
        open("directory offset past its start", b);
        b = (byte[]) good.clone();
        int nameLength = (b[cen + 28] & 0xff) | (b[cen + 29] & 0xff) << 8;
        b[cen + 28] = (byte) (nameLength + 200);
        open("name running past the directory", b);
        try {
            new ZipFile("no-such.zip");
            System.out.println("missing archive opened");
        } catch (IOException e) {
            System.out.println("missing archive: " + e.getClass().getName() + ": " + e.getMessage());
        }

        // A damaged local header: the archive opens, the entry cannot be had.
        b = (byte[]) good.clone();
        b[0] = 'X';
        ZipBuilder.write("badloc.zip", b);
        ZipFile zf = new ZipFile("badloc.zip");
        System.out.println("bad local header: opened, " + zf.size() + " entries; one.txt: "
                           + zf.getEntry("one.txt") + "; two.txt: " + zf.getEntry("two.txt"));
        try {
            Enumeration en = zf.entries();
            while (en.hasMoreElements()) {
                System.out.println("enumerated " + en.nextElement());
            }
        } catch (InternalError e) {
            System.out.println("enumeration: InternalError naming the reader's message: "
                               + (e.getMessage().indexOf("invalid LOC header (bad signature)") >= 0));
        }
        zf.close();

        // Damaged compressed data: the deflated entry fails when read.
        ZipBuilder zb = twoEntries();
        ZipBuilder.Entry two = (ZipBuilder.Entry) zb.entries.elementAt(1);
        two.stored = (byte[]) two.stored.clone();
        two.stored[0] = (byte) 0xff;
        ZipBuilder.write("baddata.zip", zb.toBytes());
        zf = new ZipFile("baddata.zip");
        InputStream in = zf.getInputStream(zf.getEntry("two.txt"));
        try {
            ByteArrayOutputStream o = new ByteArrayOutputStream();
            int c;
            while ((c = in.read()) != -1) {
                o.write(c);
            }
            System.out.println("damaged data read: " + o.size() + " bytes");
        } catch (ZipException e) {
            System.out.println("damaged data: ZipException: " + e.getMessage());
        } finally {
            in.close();
        }
        in = zf.getInputStream(zf.getEntry("one.txt"));
        int n = 0;
        while (in.read() != -1) {
            n++;
        }
        in.close();
        System.out.println("the stored entry still reads: " + n + " bytes");
        zf.close();

        // Compressed data that ends early.
        zb = twoEntries();
        two = (ZipBuilder.Entry) zb.entries.elementAt(1);
        byte[] shortData = new byte[two.stored.length / 2];
        System.arraycopy(two.stored, 0, shortData, 0, shortData.length);
        two.stored = shortData;
        ZipBuilder.write("short.zip", zb.toBytes());
        zf = new ZipFile("short.zip");
        in = zf.getInputStream(zf.getEntry("two.txt"));
        try {
            byte[] buf = new byte[100];
            n = 0;
            int r;
            while ((r = in.read(buf)) != -1) {
                n += r;
            }
            System.out.println("short data read: " + n + " bytes");
        } catch (IOException e) {
            System.out.println("short data: " + e.getClass().getName() + ": " + e.getMessage());
        } finally {
            in.close();
        }
        zf.close();
        System.out.println("done");
    }
}
