//: deleted doomed1.txt doomed2.txt doomed-dir
// Files registered with deleteOnExit are still there while the program runs
// and are removed when the VM ends normally; a directory emptied before the
// end goes too (its files were registered after it, so they go first).
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;

public class DeleteOnExit {
    public static void main(String[] args) throws IOException {
        new FileOutputStream("doomed1.txt").close();
        new FileOutputStream("doomed2.txt").close();
        new FileOutputStream("kept.txt").close();
        File dir = new File("doomed-dir");
        dir.mkdir();
        dir.deleteOnExit();
        new FileOutputStream("doomed-dir/inner.txt").close();
        new File("doomed-dir/inner.txt").deleteOnExit();
        new File("doomed1.txt").deleteOnExit();
        new File("doomed2.txt").deleteOnExit();
        new File("doomed2.txt").deleteOnExit();
        new File("never-made.txt").deleteOnExit();
        System.out.println("registered; still there: " + new File("doomed1.txt").exists() + " "
                           + new File("doomed2.txt").exists() + " " + dir.isDirectory());
    }
}
