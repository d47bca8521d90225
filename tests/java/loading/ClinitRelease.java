//: own qor frees the code of a static initialiser once the class is initialised; a test native reads the method record
//: options -Xverify:none
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;

// A class defined at run time from class-file bytes: its static initialiser
// runs once (the static field shows its effect), and afterwards the
// initialiser's code is released; a class of the image keeps the code.
public class ClinitRelease {
    static int imageStatic = compute();

    static int compute() {
        return 7;
    }

    static native boolean codeReleased(Class c);

    static final class Loader extends ClassLoader {
        Class define(byte[] b) {
            return defineClass("Gen", b, 0, b.length);
        }
    }

    // class Gen { public static int v; static { v = 42; } }
    static byte[] genClass() throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream d = new DataOutputStream(bytes);
        d.writeInt(0xCAFEBABE);
        d.writeShort(0);
        d.writeShort(46);
        d.writeShort(12);
        d.writeByte(1); d.writeUTF("Gen");               // 1
        d.writeByte(7); d.writeShort(1);                 // 2 class Gen
        d.writeByte(1); d.writeUTF("java/lang/Object");  // 3
        d.writeByte(7); d.writeShort(3);                 // 4 class Object
        d.writeByte(1); d.writeUTF("v");                 // 5
        d.writeByte(1); d.writeUTF("I");                 // 6
        d.writeByte(12); d.writeShort(5); d.writeShort(6); // 7 v:I
        d.writeByte(9); d.writeShort(2); d.writeShort(7);  // 8 Gen.v
        d.writeByte(1); d.writeUTF("<clinit>");          // 9
        d.writeByte(1); d.writeUTF("()V");               // 10
        d.writeByte(1); d.writeUTF("Code");              // 11
        d.writeShort(0x0021);
        d.writeShort(2);
        d.writeShort(4);
        d.writeShort(0);
        d.writeShort(1);
        d.writeShort(0x0009); d.writeShort(5); d.writeShort(6); d.writeShort(0);
        d.writeShort(1);
        d.writeShort(0x0008); d.writeShort(9); d.writeShort(10); d.writeShort(1);
        d.writeShort(11); d.writeInt(18);
        d.writeShort(1); d.writeShort(0); d.writeInt(6);
        d.write(new byte[] {0x10, 42, (byte) 0xb3, 0, 8, (byte) 0xb1});
        d.writeShort(0); d.writeShort(0);
        d.writeShort(0);
        d.flush();
        return bytes.toByteArray();
    }

    public static void main(String[] args) throws Exception {
        Class gen = new Loader().define(genClass());
        System.out.println("v = " + gen.getField("v").getInt(null));
        System.out.println("after initialisation, code released: " + codeReleased(gen));
        System.out.println("v again = " + gen.getField("v").getInt(null));
        System.out.println("image class " + imageStatic + ", code released: " + codeReleased(ClinitRelease.class));
    }
}
