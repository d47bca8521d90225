// File streams: write, read back in every form, append, skip, available,
// the end of the file, bad ranges and the FileNotFoundException messages.
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;

public class FileStreams {
    static void open(String what, String path, boolean write) {
        try {
            if (write) {
                new FileOutputStream(path).close();
            } else {
                new FileInputStream(path).close();
            }
            System.out.println(what + ": opened");
        } catch (FileNotFoundException e) {
            System.out.println(what + ": FileNotFoundException: " + e.getMessage());
        } catch (IOException e) {
            System.out.println(what + ": " + e);
        }
    }

    public static void main(String[] args) throws IOException {
        byte[] data = new byte[300];
        for (int i = 0; i < data.length; i++) {
            data[i] = (byte) (i * 7);
        }
        FileOutputStream out = new FileOutputStream("data.bin");
        out.write(data, 0, 100);
        out.write(data[100]);
        out.write(data, 101, 199);
        out.write(data, 0, 0);
        out.close();
        out.close();
        System.out.println("length: " + new File("data.bin").length());
        FileOutputStream synced = new FileOutputStream("synced.bin");
        synced.write(1);
        java.io.FileDescriptor fd = synced.getFD();
        fd.sync();
        System.out.println("descriptor valid while open: " + fd.valid());
        synced.close();
        System.out.println("descriptor valid after close: " + fd.valid());
        try {
            fd.sync();
            System.out.println("sync after close succeeded");
        } catch (java.io.SyncFailedException e) {
            System.out.println("sync after close: SyncFailedException " + e.getMessage());
        }
        System.out.println("standard descriptors valid: " + java.io.FileDescriptor.in.valid() + " "
                           + java.io.FileDescriptor.out.valid() + " "
                           + java.io.FileDescriptor.err.valid());

        FileInputStream in = new FileInputStream(new File("data.bin"));
        System.out.println("available: " + in.available());
        System.out.println("first bytes: " + in.read() + " " + in.read() + " " + in.read());
        byte[] b = new byte[50];
        int n = in.read(b, 10, 20);
        System.out.println("read(b, 10, 20): " + n + ", b[10] = " + b[10] + ", b[29] = " + b[29]
                           + ", b[30] = " + b[30]);
        System.out.println("skip(100): " + in.skip(100) + ", available " + in.available());
        System.out.println("read(b, 0, 0): " + in.read(b, 0, 0));
        System.out.println("read(b, 50, 0): " + in.read(b, 50, 0));
        try {
            in.read(b, 40, 11);
            System.out.println("read past the array accepted");
        } catch (IndexOutOfBoundsException e) {
            System.out.println("read past the array: IndexOutOfBoundsException");
        }
        try {
            in.read(b, -1, 2);
            System.out.println("negative offset accepted");
        } catch (IndexOutOfBoundsException e) {
            System.out.println("negative offset: IndexOutOfBoundsException");
        }
        try {
            in.read(null, 0, 1);
            System.out.println("null array accepted");
        } catch (NullPointerException e) {
            System.out.println("null array: NullPointerException");
        }
        int total = 0;
        int sum = 0;
        while ((n = in.read(b)) > 0) {
            for (int i = 0; i < n; i++) {
                sum += b[i] & 0xff;
            }
            total += n;
        }
        System.out.println("rest: " + total + " bytes, sum " + sum + ", then " + n + " and "
                           + in.read());
        in.close();

        FileOutputStream ff = new FileOutputStream("ff.bin");
        ff.write(0xff);
        ff.write(0x180);
        ff.write(-1);
        ff.close();
        in = new FileInputStream("ff.bin");
        System.out.println("unsigned bytes: " + in.read() + " " + in.read() + " " + in.read() + " "
                           + in.read());
        in.close();

        out = new FileOutputStream("text.txt");
        out.write("first\n".getBytes());
        out.close();
        out = new FileOutputStream("text.txt", true);
        out.write("appended\n".getBytes());
        out.close();
        out = new FileOutputStream(new File("text.txt"), true);
        out.write("again\n".getBytes());
        out.close();
        System.out.print(readAll("text.txt"));
        out = new FileOutputStream("text.txt");
        out.write("truncated\n".getBytes());
        out.close();
        System.out.print(readAll("text.txt"));

        byte[] large = new byte[20000];
        for (int i = 0; i < large.length; i++) {
            large[i] = (byte) (i % 251);
        }
        out = new FileOutputStream("large.bin");
        out.write(large);
        out.close();
        in = new FileInputStream("large.bin");
        byte[] back = new byte[20000];
        int got = 0;
        while (got < back.length && (n = in.read(back, got, back.length - got)) > 0) {
            got += n;
        }
        in.close();
        boolean same = got == large.length;
        for (int i = 0; same && i < got; i++) {
            same = back[i] == large[i];
        }
        System.out.println("large transfer: " + got + " bytes, same: " + same);

        for (int size = 8191; size <= 8193; size++) {
            byte[] exact = new byte[size];
            exact[0] = 1;
            exact[size - 1] = 2;
            out = new FileOutputStream("edge.bin");
            out.write(exact);
            out.close();
            in = new FileInputStream("edge.bin");
            byte[] into = new byte[size + 10];
            n = in.read(into, 5, size);
            System.out.println("transfer of " + size + " bytes: " + new File("edge.bin").length()
                               + " written, " + n + " read, ends " + into[5] + " " + into[4 + size]
                               + ", then " + in.read());
            in.close();
        }
        in = new FileInputStream("edge.bin");
        in.close();
        System.out.println("read of no bytes after close: " + in.read(new byte[2], 0, 0));

        new File("adir").mkdir();
        open("missing file", "missing.txt", false);
        open("missing directory", "nodir/x.txt", true);
        open("file used as a directory", "text.txt/x", false);
        open("directory for writing", "adir", true);
        open("empty name", "", false);
        try {
            new FileInputStream((String) null);
            System.out.println("null name accepted");
        } catch (NullPointerException e) {
            System.out.println("null name: NullPointerException");
        }
    }

    static String readAll(String name) throws IOException {
        FileInputStream in = new FileInputStream(name);
        StringBuffer s = new StringBuffer();
        int c;
        while ((c = in.read()) != -1) {
            s.append((char) c);
        }
        in.close();
        return s.toString();
    }
}
