//: own qor's file names are ISO 8859-1 (its platform encoding), so a name with a character beyond U+00FF is refused as invalid; OpenJDK encodes names with the locale's charset
//: deleted ?.txt
// File names with characters the platform encoding cannot represent are
// refused, never written with a substitute: "\u65e5.txt" and "\u672c.txt"
// must not both become "?.txt" (the second overwriting the first). Names the
// encoding represents are unchanged.
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.IOException;

public class FileNamesUnrepresentable {
    static void write(String name, String text) {
        try {
            FileOutputStream out = new FileOutputStream(name);
            out.write(text.getBytes());
            out.close();
            System.out.println("wrote " + escaped(name));
        } catch (FileNotFoundException e) {
            System.out.println("refused " + escaped(name) + ": " + e.getMessage());
        } catch (IOException e) {
            System.out.println("failed " + escaped(name) + ": " + e);
        }
    }

    static String escaped(String s) {
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c < 0x80) {
                b.append(c);
            } else {
                b.append("\\u").append(Integer.toHexString(c));
            }
        }
        return b.toString();
    }

    public static void main(String[] args) throws IOException {
        write("\u65e5.txt", "sun\n");
        write("\u672c.txt", "book\n");
        System.out.println("?.txt exists: " + new File("?.txt").exists());
        File day = new File("\u65e5.txt");
        System.out.println("exists " + day.exists() + ", delete " + day.delete() + ", length " + day.length());
        // Latin-1 names are the platform's own: written and read back as they are.
        write("caf\u00e9.txt", "coffee\n");
        FileInputStream in = new FileInputStream("caf\u00e9.txt");
        byte[] b = new byte[16];
        int n = in.read(b);
        in.close();
        System.out.print("read back: " + new String(b, 0, n));
        String[] names = new File(".").list();
        for (int i = 0; i < names.length; i++) {
            if (names[i].endsWith(".txt")) {
                System.out.println("listed " + escaped(names[i]));
            }
        }
        System.out.println("deleted " + new File("caf\u00e9.txt").delete());
    }
}
