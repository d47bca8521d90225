//: options -XfullShutdown
// Archives, entry streams, inflaters and deflaters a program never closes
// are released at the end: with -XfullShutdown the VM runs the finalizers
// and frees everything, and nothing is left behind.
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.zip.Deflater;
import java.util.zip.Inflater;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

public class ZipUnclosed {
    public static void main(String[] args) throws IOException {
        ZipOutputStream zo = new ZipOutputStream(new FileOutputStream("u.zip"));
        for (int i = 0; i < 3; i++) {
            zo.putNextEntry(new ZipEntry("e" + i));
            for (int k = 0; k < 100; k++) {
                zo.write(("line " + k + " of entry " + i + "\n").getBytes());
            }
        }
        zo.close();
        ZipFile zf = new ZipFile("u.zip");
        InputStream a = zf.getInputStream(zf.getEntry("e0"));
        InputStream b = zf.getInputStream(zf.getEntry("e1"));
        System.out.println("read from two open entries: " + (char) a.read() + (char) b.read());
        ZipFile other = new ZipFile("u.zip");
        InputStream c = other.getInputStream(other.getEntry("e2"));
        System.out.println("and from a second ZipFile: " + (char) c.read());
        other.close();
        Inflater inf = new Inflater();
        Deflater def = new Deflater();
        def.setInput(new byte[100]);
        System.out.println("inflater needs input: " + inf.needsInput() + ", deflater "
                           + def.needsInput());
    }
}
