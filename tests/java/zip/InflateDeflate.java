// Deflater and Inflater round trips at every level, with and without the
// zlib wrapper, in small steps; fixed compressed streams; preset
// dictionaries; totals; reset; corrupt input; and the checksums CRC32 and
// Adler32 against known values.
import java.util.zip.Adler32;
import java.util.zip.CRC32;
import java.util.zip.DataFormatException;
import java.util.zip.Deflater;
import java.util.zip.Inflater;

public class InflateDeflate {
    static byte[] input(int n) {
        byte[] b = new byte[n];
        int x = 12345;
        for (int i = 0; i < n; i++) {
            x = x * 1103515245 + 12345;
            b[i] = (i % 3 == 0) ? (byte) ((x >>> 16) & 0x0f) : (byte) "abcabcabd".charAt(i % 9);
        }
        return b;
    }

    static byte[] deflate(Deflater d, byte[] in, int step) {
        byte[] out = new byte[in.length * 2 + 100];
        int n = 0;
        for (int off = 0; off < in.length; off += step) {
            d.setInput(in, off, Math.min(step, in.length - off));
            while (!d.needsInput()) {
                n += d.deflate(out, n, Math.min(step, out.length - n));
            }
        }
        d.finish();
        while (!d.finished()) {
            n += d.deflate(out, n, Math.min(step, out.length - n));
        }
        byte[] r = new byte[n];
        System.arraycopy(out, 0, r, 0, n);
        return r;
    }

    static byte[] inflate(Inflater inf, byte[] in, int size, int step) throws DataFormatException {
        byte[] out = new byte[size + 10];
        int n = 0;
        int off = 0;
        while (!inf.finished()) {
            if (inf.needsInput()) {
                int len = Math.min(step, in.length - off);
                if (len == 0) {
                    break;
                }
                inf.setInput(in, off, len);
                off += len;
            }
            n += inf.inflate(out, n, Math.min(step, out.length - n));
        }
        byte[] r = new byte[n];
        System.arraycopy(out, 0, r, 0, n);
        return r;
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

    static String hex(long v) {
        return Long.toHexString(v);
    }

    public static void main(String[] args) throws DataFormatException {
        byte[] data = input(30000);
        Adler32 ad = new Adler32();
        ad.update(data);
        for (int level = -1; level <= 9; level++) {
            for (int w = 0; w < 2; w++) {
                boolean nowrap = w == 1;
                Deflater d = new Deflater(level, nowrap);
                byte[] c = deflate(d, data, level == 5 ? 1000 : 7777);
                int totalIn = d.getTotalIn();
                int totalOut = d.getTotalOut();
                long dAdler = d.getAdler();
                d.end();
                Inflater inf = new Inflater(nowrap);
                byte[] back = inflate(inf, c, data.length, level == 3 ? 100 : 4096);
                String sizes = level == 0 ? ", stored size " + c.length : ", smaller " + (c.length < data.length / 2);
                System.out.println("level " + level + (nowrap ? " raw" : " zlib") + ": same "
                                   + same(back, data) + sizes + ", totals " + (totalIn == data.length)
                                   + " " + (totalOut == c.length) + " " + (inf.getTotalIn() == c.length)
                                   + " " + inf.getTotalOut() + ", adler " + (nowrap ? "-" : hex(dAdler))
                                   + " " + (nowrap ? "-" : hex(inf.getAdler())) + ", remaining "
                                   + inf.getRemaining());
                inf.end();
            }
        }
        System.out.println("adler of the data: " + hex(ad.getValue()));

        Deflater fs = new Deflater(Deflater.BEST_SPEED);
        fs.setStrategy(Deflater.HUFFMAN_ONLY);
        byte[] huff = deflate(fs, data, 30000);
        fs.end();
        Inflater hi = new Inflater();
        System.out.println("Huffman only: same " + same(inflate(hi, huff, data.length, 30000), data));
        hi.end();

        byte[] fixed = { 120, -100, 43, -52, 47, 42, 28, 124, 8, 0, 121, -81, 66, 5 };
        Inflater fi = new Inflater();
        byte[] out = new byte[200];
        fi.setInput(fixed);
        int n = fi.inflate(out);
        System.out.println("fixed stream: " + n + " bytes, starts " + new String(out, 0, 6)
                           + ", finished " + fi.finished() + ", adler " + hex(fi.getAdler())
                           + ", totals " + fi.getTotalIn() + " " + fi.getTotalOut());
        fi.reset();
        System.out.println("after reset: finished " + fi.finished() + ", needsInput "
                           + fi.needsInput() + ", totals " + fi.getTotalIn() + " " + fi.getTotalOut());
        byte[] fixedPlus = new byte[fixed.length + 3];
        System.arraycopy(fixed, 0, fixedPlus, 0, fixed.length);
        fi.setInput(fixedPlus);
        n = fi.inflate(out, 0, 10);
        System.out.println("again in a small buffer: " + n + ", finished " + fi.finished());
        while (!fi.finished()) {
            n += fi.inflate(out, n, 10);
        }
        System.out.println("all: " + n + ", remaining input " + fi.getRemaining());
        fi.end();

        byte[] dict = "hello world ".getBytes();
        byte[] withDict = { 120, -69, 30, -120, 4, 125, -53, 32, -52, 86, 4, 0, -3, 9, 13, 118 };
        Inflater di = new Inflater();
        di.setInput(withDict);
        n = di.inflate(out);
        System.out.println("needs a dictionary: " + di.needsDictionary() + ", produced " + n
                           + ", its adler " + hex(di.getAdler()) + ", remaining " + di.getRemaining());
        di.setDictionary(dict);
        n = di.inflate(out);
        System.out.println("with the dictionary: " + new String(out, 0, n) + ", finished "
                           + di.finished());
        di.end();
        Deflater dd = new Deflater();
        dd.setDictionary(dict);
        byte[] dc = deflate(dd, "hello world hello world hello world!".getBytes(), 100);
        dd.end();
        Inflater di2 = new Inflater();
        di2.setInput(dc);
        n = di2.inflate(out);
        di2.setDictionary(dict);
        n = di2.inflate(out);
        System.out.println("own dictionary stream: " + new String(out, 0, n));
        di2.end();

        Inflater bad = new Inflater();
        bad.setInput(new byte[] { 1, 2, 3, 4, 5, 6 });
        try {
            bad.inflate(out);
            System.out.println("bad header accepted");
        } catch (DataFormatException e) {
            System.out.println("bad header: " + e.getMessage());
        }
        bad.end();
        Inflater bad2 = new Inflater(true);
        bad2.setInput(new byte[] { (byte) 0xff, 0, 0, 0 });
        try {
            bad2.inflate(out);
            System.out.println("bad block accepted");
        } catch (DataFormatException e) {
            System.out.println("bad block: " + e.getMessage());
        }
        bad2.end();
        Inflater empty = new Inflater();
        System.out.println("no input: " + empty.inflate(out) + ", needsInput " + empty.needsInput());
        empty.end();
        try {
            new Deflater(10);
            System.out.println("level 10 accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("level 10: IllegalArgumentException");
        }

        CRC32 crc = new CRC32();
        crc.update("123456789".getBytes());
        System.out.println("crc32(123456789) = " + hex(crc.getValue()));
        crc.reset();
        System.out.println("crc32 after reset = " + hex(crc.getValue()));
        crc.update(0x141);
        CRC32 crcA = new CRC32();
        crcA.update('A');
        System.out.println("crc32 of 0x141 as a byte = " + hex(crc.getValue()) + ", of A = "
                           + hex(crcA.getValue()));
        crc.reset();
        crc.update(data, 100, 0);
        System.out.println("crc32 of nothing = " + hex(crc.getValue()));
        crc.update(data, 0, 10000);
        crc.update(data, 10000, 20000);
        CRC32 whole = new CRC32();
        whole.update(data);
        System.out.println("crc32 in parts = whole: " + (crc.getValue() == whole.getValue()) + " "
                           + hex(whole.getValue()));
        byte[] allBytes = new byte[256];
        for (int i = 0; i < 256; i++) {
            allBytes[i] = (byte) i;
        }
        crc.reset();
        crc.update(allBytes);
        System.out.println("crc32 of 0..255 = " + hex(crc.getValue()));
        Adler32 a = new Adler32();
        System.out.println("adler32 initial = " + hex(a.getValue()));
        a.update("Wikipedia".getBytes());
        System.out.println("adler32(Wikipedia) = " + hex(a.getValue()));
        a.reset();
        a.update(allBytes);
        a.update(allBytes, 10, 0);
        System.out.println("adler32 of 0..255 = " + hex(a.getValue()));
        a.reset();
        for (int i = 0; i < 6000; i++) {
            a.update(0xff);
        }
        System.out.println("adler32 of 6000 bytes 0xff = " + hex(a.getValue()));
        try {
            crc.update(allBytes, 250, 10);
            System.out.println("crc32 past the array accepted");
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("crc32 past the array: ArrayIndexOutOfBoundsException");
        }
    }
}
