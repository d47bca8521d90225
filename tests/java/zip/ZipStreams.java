// ZipOutputStream writes an archive (stored and deflated entries, a comment),
// ZipFile and ZipInputStream read it back.
import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.zip.CRC32;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;

public class ZipStreams {
    static byte[] data(int n, int seed) {
        byte[] b = new byte[n];
        for (int i = 0; i < n; i++) {
            b[i] = (byte) ("the quick brown fox ".charAt((i + seed) % 20) + (i / 997));
        }
        return b;
    }

    static String digest(byte[] b, int n) {
        CRC32 c = new CRC32();
        c.update(b, 0, n);
        return n + " bytes, crc " + Long.toHexString(c.getValue());
    }

    static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream o = new ByteArrayOutputStream();
        byte[] buf = new byte[333];
        int n;
        while ((n = in.read(buf)) != -1) {
            o.write(buf, 0, n);
        }
        return o.toByteArray();
    }

    static byte[] readAndClose(InputStream in) throws IOException {
        try {
            return readAll(in);
        } finally {
            in.close();
        }
    }

    public static void main(String[] args) throws IOException {
        ZipOutputStream zo = new ZipOutputStream(new FileOutputStream("out.zip"));
        zo.setComment("written by ZipStreams");
        byte[] a = data(5000, 1);
        zo.putNextEntry(new ZipEntry("a/deflated.txt"));
        zo.write(a, 0, 2000);
        zo.write(a, 2000, 3000);
        zo.closeEntry();
        byte[] b = data(700, 3);
        ZipEntry stored = new ZipEntry("b/stored.bin");
        stored.setMethod(ZipEntry.STORED);
        stored.setSize(b.length);
        CRC32 crc = new CRC32();
        crc.update(b);
        stored.setCrc(crc.getValue());
        zo.putNextEntry(stored);
        zo.write(b);
        zo.closeEntry();
        zo.setLevel(9);
        byte[] c = data(100000, 7);
        zo.putNextEntry(new ZipEntry("c/big.txt"));
        zo.write(c);
        zo.putNextEntry(new ZipEntry("d/empty"));
        try {
            zo.putNextEntry(new ZipEntry("a/deflated.txt"));
            System.out.println("duplicate entry accepted");
        } catch (IOException e) {
            System.out.println("duplicate entry: " + e.getClass().getName());
        }
        zo.close();

        ZipFile zf = new ZipFile("out.zip");
        System.out.println("entries: " + zf.size());
        String[] names = { "a/deflated.txt", "b/stored.bin", "c/big.txt", "d/empty" };
        for (int i = 0; i < names.length; i++) {
            ZipEntry e = zf.getEntry(names[i]);
            byte[] got = readAndClose(zf.getInputStream(e));
            System.out.println(names[i] + ": method " + e.getMethod() + ", size " + e.getSize()
                               + ", crc " + Long.toHexString(e.getCrc()) + ", data "
                               + digest(got, got.length));
        }
        zf.close();

        ZipInputStream zi = new ZipInputStream(new FileInputStream("out.zip"));
        ZipEntry e;
        while ((e = zi.getNextEntry()) != null) {
            byte[] got = readAll(zi);
            System.out.println("stream " + e.getName() + ": " + digest(got, got.length)
                               + ", crc after reading " + Long.toHexString(e.getCrc()));
        }
        zi.close();
        System.out.println("expected: " + digest(a, a.length) + "; " + digest(b, b.length) + "; "
                           + digest(c, c.length));
    }
}
