//: own qor limits file positions to 2 GiB - 1
// File positions are limited to 2 GiB - 1: a seek, a length or a skip beyond
// it is refused with an IOException and leaves the file as it was.
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.RandomAccessFile;

public class LargeOffsets {
    static final long LIMIT = 0x7fffffffL;

    public static void main(String[] args) throws IOException {
        RandomAccessFile f = new RandomAccessFile("big.bin", "rw");
        f.write(new byte[10]);
        f.seek(4);
        try {
            f.seek(LIMIT + 1);
            System.out.println("seek(2^31) accepted");
        } catch (IOException e) {
            System.out.println("seek(2^31): " + e.getMessage() + ", pointer " + f.getFilePointer());
        }
        try {
            f.seek(1L << 32);
            System.out.println("seek(2^32) accepted");
        } catch (IOException e) {
            System.out.println("seek(2^32): " + e.getMessage() + ", pointer " + f.getFilePointer());
        }
        f.seek(LIMIT);
        System.out.println("seek(2^31 - 1): pointer " + f.getFilePointer());
        f.seek(4);
        try {
            f.setLength(LIMIT + 1);
            System.out.println("setLength(2^31) accepted");
        } catch (IOException e) {
            System.out.println("setLength(2^31): " + e.getMessage() + ", length " + f.length()
                               + ", pointer " + f.getFilePointer());
        }
        try {
            f.setLength(-1);
            System.out.println("setLength(-1) accepted");
        } catch (IOException e) {
            System.out.println("setLength(-1): " + e.getMessage() + ", length " + f.length());
        }
        f.setLength(LIMIT);
        System.out.println("setLength(2^31 - 1): length " + f.length() + ", pointer "
                           + f.getFilePointer());
        f.setLength(10);
        System.out.println("back to 10: length " + f.length());
        f.close();

        FileInputStream in = new FileInputStream("big.bin");
        System.out.println("skip(3): " + in.skip(3));
        try {
            in.skip(LIMIT);
            System.out.println("skip(2^31 - 1) from 3 accepted");
        } catch (IOException e) {
            System.out.println("skip(2^31 - 1) from 3: " + e.getMessage());
        }
        System.out.println("next byte: " + in.read() + ", available " + in.available());
        System.out.println("skip(-2): " + in.skip(-2) + ", available " + in.available());
        in.close();
        FileOutputStream out = new FileOutputStream("big.bin", true);
        out.write(1);
        out.close();
    }
}
