//: options -XfullShutdown
//: deleted f.zip
// With -XfullShutdown the VM waits for its threads and frees everything it
// made at the end: a program that used threads, monitors, files, archives
// and compression ends normally and leaks nothing.
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.util.Hashtable;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

public class FullShutdown {
    public static void main(String[] args) throws Exception {
        final Hashtable table = new Hashtable();
        Thread[] ts = new Thread[4];
        for (int i = 0; i < ts.length; i++) {
            final int k = i;
            ts[i] = new Thread() {
                public void run() {
                    for (int j = 0; j < 200; j++) {
                        table.put(k + "/" + j, new byte[64]);
                    }
                }
            };
            ts[i].start();
        }
        for (int i = 0; i < ts.length; i++) {
            ts[i].join();
        }
        System.out.println("table: " + table.size());

        ZipOutputStream zo = new ZipOutputStream(new FileOutputStream("f.zip"));
        zo.putNextEntry(new ZipEntry("x.txt"));
        zo.write("compressed text compressed text compressed text".getBytes());
        zo.close();
        ZipFile zf = new ZipFile("f.zip");
        FileInputStream unclosed = new FileInputStream("f.zip");
        System.out.println("entry size: " + zf.getEntry("x.txt").getSize() + ", first byte "
                           + unclosed.read());
        new File("f.zip").deleteOnExit();
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("hook");
            }
        });
        Thread lingering = new Thread() {
            public void run() {
                try {
                    Thread.sleep(300);
                } catch (InterruptedException e) {
                    // ends early
                }
                System.out.println("the last user thread ends");
            }
        };
        lingering.start();
        System.out.println("main ends");
    }
}
