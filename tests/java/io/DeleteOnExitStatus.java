//: deleted gone.txt
// Files registered with deleteOnExit are removed also when the program ends
// with System.exit.
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;

public class DeleteOnExitStatus {
    public static void main(String[] args) throws IOException {
        new FileOutputStream("gone.txt").close();
        new File("gone.txt").deleteOnExit();
        System.out.println("exists before exit: " + new File("gone.txt").exists());
        System.exit(2);
    }
}
