//: deleted left.zip
// Entry streams, inflaters and deflaters a program leaves open when it ends
// (without -XfullShutdown) are no leak: the process ends cleanly, also under
// a leak checker, and the exit status is the program's.
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.zip.Deflater;
import java.util.zip.Inflater;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

public class ZipLeftOpen {
    public static void main(String[] args) throws IOException {
        ZipOutputStream zo = new ZipOutputStream(new FileOutputStream("left.zip"));
        for (int i = 0; i < 2; i++) {
            zo.putNextEntry(new ZipEntry("e" + i));
            for (int k = 0; k < 200; k++) {
                zo.write(("entry " + i + " line " + k + "\n").getBytes());
            }
        }
        zo.close();
        ZipFile zf = new ZipFile("left.zip");
        InputStream a = zf.getInputStream(zf.getEntry("e0"));
        InputStream b = zf.getInputStream(zf.getEntry("e1"));
        System.out.println("first bytes: " + (char) a.read() + (char) b.read());
        Inflater inf = new Inflater(true);
        Deflater def = new Deflater(9);
        def.setInput(new byte[1000]);
        System.out.println("inflater finished " + inf.finished() + ", deflater needs input " + def.needsInput());
        new File("left.zip").deleteOnExit();
        System.exit(4);
    }
}
