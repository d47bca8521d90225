// RandomAccessFile: modes, seek and file pointer, length and setLength,
// typed reads and writes, reads at the end and the errors of bad use.
import java.io.EOFException;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.RandomAccessFile;

public class RandomAccess {
    public static void main(String[] args) throws IOException {
        RandomAccessFile f = new RandomAccessFile("raf.bin", "rw");
        System.out.println("new file: length " + f.length() + ", pointer " + f.getFilePointer());
        f.writeInt(0x12345678);
        f.writeLong(-2L);
        f.writeShort(0xBEEF);
        f.writeByte(0x80);
        f.writeBoolean(true);
        f.writeChar('Q');
        f.writeDouble(2.5);
        f.writeFloat(-0.5f);
        f.writeUTF("h\u00e9llo");
        f.write(new byte[] { 1, 2, 3, 4, 5 }, 1, 3);
        System.out.println("written: length " + f.length() + ", pointer " + f.getFilePointer());
        f.seek(0);
        System.out.println("readInt: " + Integer.toHexString(f.readInt()));
        System.out.println("readLong: " + f.readLong());
        System.out.println("readUnsignedShort: " + Integer.toHexString(f.readUnsignedShort()));
        System.out.println("readByte: " + f.readByte());
        System.out.println("readBoolean: " + f.readBoolean());
        System.out.println("readChar: " + f.readChar());
        System.out.println("readDouble: " + f.readDouble());
        System.out.println("readFloat: " + f.readFloat());
        System.out.println("readUTF: " + f.readUTF().length());
        System.out.println("bytes: " + f.read() + " " + f.read() + " " + f.read() + " " + f.read());
        byte[] b = new byte[8];
        System.out.println("read at the end: " + f.read(b) + ", pointer " + f.getFilePointer());
        try {
            f.readInt();
            System.out.println("readInt at the end succeeded");
        } catch (EOFException e) {
            System.out.println("readInt at the end: EOFException");
        }
        f.seek(100);
        System.out.println("seek past the end: pointer " + f.getFilePointer() + ", length "
                           + f.length() + ", read " + f.read());
        f.write(7);
        System.out.println("written past the end: length " + f.length());
        f.seek(98);
        System.out.println("gap byte: " + f.read() + ", then " + f.read());
        f.seek(50);
        f.setLength(20);
        System.out.println("shortened below the pointer: length " + f.length() + ", pointer "
                           + f.getFilePointer());
        f.seek(5);
        f.setLength(40);
        System.out.println("lengthened: length " + f.length() + ", pointer " + f.getFilePointer());
        System.out.println("skipBytes(10): " + f.skipBytes(10) + ", pointer " + f.getFilePointer());
        f.seek(0);
        byte[] all = new byte[40];
        f.readFully(all);
        System.out.println("readFully: " + all[0] + " " + all[19] + " " + all[20] + " " + all[39]);
        try {
            f.readFully(new byte[1]);
            System.out.println("readFully at the end succeeded");
        } catch (EOFException e) {
            System.out.println("readFully at the end: EOFException");
        }
        try {
            f.seek(-1);
            System.out.println("seek(-1) accepted");
        } catch (IOException e) {
            System.out.println("seek(-1): " + e.getMessage() + ", pointer " + f.getFilePointer());
        }
        f.close();
        f.close();

        RandomAccessFile r = new RandomAccessFile("raf.bin", "r");
        System.out.println("read-only: length " + r.length() + ", first " + r.read());
        try {
            r.write(1);
            System.out.println("write on read-only accepted");
        } catch (IOException e) {
            System.out.println("write on read-only: " + e.getMessage());
        }
        r.close();
        try {
            new RandomAccessFile("missing.bin", "r");
            System.out.println("missing file opened");
        } catch (FileNotFoundException e) {
            System.out.println("missing file: " + e.getMessage());
        }
        try {
            new RandomAccessFile("raf.bin/x", "rw");
            System.out.println("file as a directory opened");
        } catch (FileNotFoundException e) {
            System.out.println("file as a directory: " + e.getMessage());
        }
        try {
            new RandomAccessFile(".", "rw");
            System.out.println("directory opened");
        } catch (FileNotFoundException e) {
            System.out.println("directory: " + e.getMessage());
        }
        try {
            new RandomAccessFile("raf.bin", "w");
            System.out.println("mode w accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("mode w: IllegalArgumentException");
        }
    }
}
