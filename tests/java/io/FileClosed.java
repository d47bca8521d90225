//: own qor's IOException messages give the system's reason for a closed descriptor
// Streams used after close: the descriptor is gone, so reads, writes, skips
// and queries fail with the system's reason, while transfers of no bytes
// and a second close do nothing.
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.RandomAccessFile;

public class FileClosed {
    interface Op {
        Object run() throws IOException;
    }

    static void attempt(String what, Op op) {
        try {
            System.out.println(what + ": " + op.run());
        } catch (IOException e) {
            System.out.println(what + ": " + e.getClass().getName() + ": " + e.getMessage());
        }
    }

    public static void main(String[] args) throws IOException {
        final FileOutputStream out = new FileOutputStream("c.bin");
        out.write(new byte[] { 1, 2, 3 });
        out.close();
        out.close();
        attempt("write after close", new Op() {
            public Object run() throws IOException {
                out.write(9);
                return "written";
            }
        });
        attempt("write of no bytes after close", new Op() {
            public Object run() throws IOException {
                out.write(new byte[4], 2, 0);
                return "nothing written";
            }
        });
        final FileInputStream in = new FileInputStream("c.bin");
        in.close();
        in.close();
        attempt("read after close", new Op() {
            public Object run() throws IOException {
                return new Integer(in.read());
            }
        });
        attempt("read of no bytes after close", new Op() {
            public Object run() throws IOException {
                return new Integer(in.read(new byte[4], 0, 0));
            }
        });
        attempt("read of bytes after close", new Op() {
            public Object run() throws IOException {
                return new Integer(in.read(new byte[4], 0, 4));
            }
        });
        attempt("skip after close", new Op() {
            public Object run() throws IOException {
                return new Long(in.skip(1));
            }
        });
        attempt("available after close", new Op() {
            public Object run() throws IOException {
                return new Integer(in.available());
            }
        });
        final RandomAccessFile raf = new RandomAccessFile("c.bin", "rw");
        raf.close();
        raf.close();
        attempt("length after close", new Op() {
            public Object run() throws IOException {
                return new Long(raf.length());
            }
        });
        attempt("getFilePointer after close", new Op() {
            public Object run() throws IOException {
                return new Long(raf.getFilePointer());
            }
        });
        attempt("seek after close", new Op() {
            public Object run() throws IOException {
                raf.seek(1);
                return "moved";
            }
        });
        attempt("setLength after close", new Op() {
            public Object run() throws IOException {
                raf.setLength(1);
                return "set";
            }
        });
        FileInputStream again = new FileInputStream("c.bin");
        System.out.println("the file is intact: " + again.read() + again.read() + again.read()
                           + " " + again.read());
        again.close();
    }
}
