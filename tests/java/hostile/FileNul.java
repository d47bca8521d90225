//: deleted victim
// A NUL in a file name never cuts the name short: no operation reaches the
// file whose name is the part before the NUL ("victim"), and each fails as
// for a file that does not exist.
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.RandomAccessFile;

public class FileNul {
    static void report(String what, Object result) {
        System.out.println(what + ": " + result);
    }

    static void fails(String what, Opener o) {
        try {
            o.open();
            System.out.println(what + ": opened");
        } catch (IOException e) {
            System.out.println(what + ": " + e.getClass().getName() + ": " + e.getMessage());
        }
    }

    interface Opener {
        void open() throws IOException;
    }

    public static void main(String[] args) throws IOException {
        FileOutputStream setUp = new FileOutputStream("victim");
        setUp.write("precious\n".getBytes());
        setUp.close();
        final String name = "victim\u0000.txt";
        final File f = new File(name);
        fails("FileInputStream", new Opener() {
            public void open() throws IOException {
                new FileInputStream(name).close();
            }
        });
        fails("FileOutputStream", new Opener() {
            public void open() throws IOException {
                new FileOutputStream(name).close();
            }
        });
        fails("FileOutputStream append", new Opener() {
            public void open() throws IOException {
                new FileOutputStream(name, true).close();
            }
        });
        fails("RandomAccessFile", new Opener() {
            public void open() throws IOException {
                new RandomAccessFile(f, "rw").close();
            }
        });
        fails("createNewFile", new Opener() {
            public void open() throws IOException {
                System.out.println("createNewFile answered " + f.createNewFile());
            }
        });
        fails("getCanonicalPath", new Opener() {
            public void open() throws IOException {
                System.out.println("canonical " + f.getCanonicalPath());
            }
        });
        report("exists", Boolean.valueOf(f.exists()));
        report("isFile", Boolean.valueOf(f.isFile()));
        report("length", new Long(f.length()));
        report("lastModified", new Long(f.lastModified()));
        report("canRead", Boolean.valueOf(f.canRead()));
        report("list", f.list());
        report("mkdir", Boolean.valueOf(f.mkdir()));
        report("setReadOnly", Boolean.valueOf(f.setReadOnly()));
        report("setLastModified", Boolean.valueOf(f.setLastModified(1000)));
        report("renameTo", Boolean.valueOf(f.renameTo(new File("elsewhere"))));
        report("delete", Boolean.valueOf(f.delete()));
        File victim = new File("victim");
        report("victim still there", Boolean.valueOf(victim.exists()));
        report("victim's length", new Long(victim.length()));
        report("elsewhere exists", Boolean.valueOf(new File("elsewhere").exists()));
        victim.delete();
    }
}
