//: own the exception messages are qor's own, and a huge array that OpenJDK tries to allocate fails here before any allocation
// Bad and hostile object streams: each must end in an IOException of the
// right kind (or ClassNotFoundException for an unknown class), never in a
// crash, a wrong object or exhausting the heap.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.io.Serializable;

class Cell implements Serializable {
    private static final long serialVersionUID = 1L;
    int v = 3;
    Object ref;
}

public class SerialCorrupt {
    static byte[] bytes(String hex) {
        byte[] b = new byte[hex.length() / 2];
        for (int i = 0; i < b.length; i++) {
            b[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        }
        return b;
    }

    static void attempt(String label, byte[] data) {
        try {
            ObjectInputStream in = new ObjectInputStream(new ByteArrayInputStream(data));
            Object o = in.readObject();
            System.out.println(label + ": read " + (o == null ? "null" : o.getClass().getName()));
        } catch (Throwable t) {
            System.out.println(label + ": " + t.getClass().getName() + (t.getMessage() == null ? "" : ": " + t.getMessage()));
        }
    }

    public static void main(String[] args) throws Exception {
        ByteArrayOutputStream bo = new ByteArrayOutputStream();
        ObjectOutputStream out = new ObjectOutputStream(bo);
        Cell c = new Cell();
        c.ref = new int[] { 1, 2, 3 };
        out.writeObject(c);
        out.close();
        byte[] good = bo.toByteArray();
        attempt("good", good);
        for (int n = 0; n < good.length; n += 7) {
            byte[] cut = new byte[n];
            System.arraycopy(good, 0, cut, 0, n);
            attempt("truncated " + n, cut);
        }
        attempt("bad magic", bytes("abcd0005"));
        attempt("bad version", bytes("aced0004"));
        attempt("bad type code", bytes("aced000569"));
        attempt("block data where an object belongs", bytes("aced0005770101"));
        attempt("end block data", bytes("aced000578"));
        attempt("reference to nothing", bytes("aced0005717e0005"));
        attempt("negative handle", bytes("aced000571ff000000"));
        attempt("object with a reference to no descriptor", bytes("aced00057371007e0000"));
        attempt("unknown class", bytes("aced0005737200084e6f53756368436c00000000000000010200007870"));
        // Cell's descriptor with a wrong serialVersionUID.
        byte[] wrong = (byte[]) good.clone();
        int at = indexOf(wrong, "Cell".getBytes()) + 4;
        wrong[at + 7] ^= 1;
        attempt("wrong serialVersionUID", wrong);
        // Field type codes that are no type.
        byte[] tc = (byte[]) good.clone();
        tc[at + 11] = (byte) 'X';
        attempt("bad field type code", tc);
        // Arrays and strings that claim far more than the stream holds.
        attempt("huge int array", bytes("aced0005757200025b494dba602676eab2a502000078707fffffff00000001"));
        attempt("huge byte array", bytes("aced0005757200025b42acf317f8060854e00200007870" + "7ffffff0" + "0102"));
        attempt("huge object array", bytes("aced000575720013" + hex("[Ljava.lang.Object;")
                                          + "90ce589f1073296c020000787006ffffff70"));
        attempt("negative array length", bytes("aced0005757200025b494dba602676eab2a502000078708000000000000001"));
        attempt("huge long string", bytes("aced00057c7fffffffffffffff4142"));
        attempt("long string beyond data", bytes("aced00057c00000000ffffffff4142"));
        attempt("bad utf", bytes("aced00057400027ff0"));
        attempt("negative field count", bytes("aced000573720004436f6c6c00000000000000010280007870"));
    }

    static String hex(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            String h = Integer.toHexString(s.charAt(i));
            sb.append(h.length() < 2 ? "0" + h : h);
        }
        return sb.toString();
    }

    static int indexOf(byte[] hay, byte[] needle) {
        for (int i = 0; i + needle.length <= hay.length; i++) {
            boolean ok = true;
            for (int j = 0; j < needle.length && ok; j++) {
                ok = hay[i + j] == needle[j];
            }
            if (ok) {
                return i;
            }
        }
        return -1;
    }
}
