// Object streams: a graph of primitives, arrays of every type, non-ASCII
// strings, shared and cyclic references, writeObject/readObject hooks with
// extra data, serialPersistentFields with PutField/GetField, writeReplace
// and readResolve, Externalizable, transient fields and a non-serializable
// superclass. The stream bytes print in hex, so they must equal what OpenJDK
// writes; then the stream is read back and the objects print.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.Externalizable;
import java.io.IOException;
import java.io.ObjectInput;
import java.io.ObjectInputStream;
import java.io.ObjectOutput;
import java.io.ObjectOutputStream;
import java.io.ObjectStreamClass;
import java.io.ObjectStreamField;
import java.io.Serializable;

class Base {
    int baseValue = 7;

    Base() {
        baseValue = 11;
    }
}

class Prims extends Base implements Serializable {
    private static final long serialVersionUID = 1L;
    boolean z = true;
    byte b = -5;
    char c = '\u00e9';
    short s = -300;
    int i = 123456789;
    long j = -1234567890123L;
    float f = 1.5f;
    double d = -0.1;
    float nan = Float.NaN;
    transient int skipped = 99;
    String text = "gr\u00fc\u00dfe \u65e5\u672c \u0000 end";

    public String toString() {
        return z + " " + b + " " + (int) c + " " + s + " " + i + " " + j + " " + f + " " + d + " " + nan + " "
               + skipped + " " + baseValue + " [" + SerialGraphs.codes(text) + "]";
    }
}

class Arrays1 implements Serializable {
    private static final long serialVersionUID = 2L;
    boolean[] za = { true, false };
    byte[] ba = { 1, -1, 127 };
    char[] ca = { 'a', '\uffff' };
    short[] sa = { -1, 2 };
    int[] ia = { Integer.MIN_VALUE, 0, Integer.MAX_VALUE };
    long[] ja = { Long.MIN_VALUE, 5 };
    float[] fa = { -0.0f, Float.POSITIVE_INFINITY };
    double[] da = { Double.MIN_VALUE, Double.NaN };
    String[] strs = { "x", null, "x" };
    int[][] grid = { { 1, 2 }, {}, null };
    Object[] mixed = { new Integer(3), "s", new int[] { 9 } };
}

class Node implements Serializable {
    private static final long serialVersionUID = 3L;
    String name;
    Node next;
    Node other;

    Node(String name) {
        this.name = name;
    }
}

class Hooked implements Serializable {
    private static final long serialVersionUID = 4L;
    int kept = 5;
    transient String derived;

    private void writeObject(ObjectOutputStream out) throws IOException {
        out.defaultWriteObject();
        out.writeInt(kept * 10);
        out.writeUTF("extra");
        out.writeObject(new Integer(kept + 1));
    }

    private void readObject(ObjectInputStream in) throws IOException, ClassNotFoundException {
        in.defaultReadObject();
        int x = in.readInt();
        String e = in.readUTF();
        Object o = in.readObject();
        derived = x + "/" + e + "/" + o;
    }
}

class Persistent implements Serializable {
    private static final long serialVersionUID = 5L;
    private static final ObjectStreamField[] serialPersistentFields = {
        new ObjectStreamField("count", Integer.TYPE), new ObjectStreamField("label", String.class) };
    int n = 41;
    String l = "lbl";

    private void writeObject(ObjectOutputStream out) throws IOException {
        ObjectOutputStream.PutField pf = out.putFields();
        pf.put("count", n + 1);
        pf.put("label", l + "!");
        out.writeFields();
    }

    private void readObject(ObjectInputStream in) throws IOException, ClassNotFoundException {
        ObjectInputStream.GetField gf = in.readFields();
        n = gf.get("count", -1);
        l = (String) gf.get("label", null);
    }
}

class Replaced implements Serializable {
    private static final long serialVersionUID = 6L;
    int v;

    Replaced(int v) {
        this.v = v;
    }

    private Object writeReplace() {
        return new Proxy(v);
    }
}

class Proxy implements Serializable {
    private static final long serialVersionUID = 7L;
    int pv;

    Proxy(int v) {
        pv = v;
    }

    private Object readResolve() {
        return new Integer(pv * 2);
    }
}

class Ext implements Externalizable {
    private static final long serialVersionUID = 8L;
    int a;
    String b;

    public Ext() {
    }

    Ext(int a, String b) {
        this.a = a;
        this.b = b;
    }

    public void writeExternal(ObjectOutput out) throws IOException {
        out.writeInt(a);
        out.writeObject(b);
        out.writeDouble(2.25);
    }

    public void readExternal(ObjectInput in) throws IOException, ClassNotFoundException {
        a = in.readInt();
        b = (String) in.readObject();
        in.readDouble();
    }
}

public class SerialGraphs {
    static String hex(byte[] b) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < b.length; i++) {
            if (i % 32 == 0 && i > 0) {
                sb.append('\n');
            }
            String h = Integer.toHexString(b[i] & 0xFF);
            sb.append(h.length() < 2 ? "0" + h : h);
        }
        return sb.toString();
    }

    static String codes(String s) {
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= 0x20 && c < 0x7f) {
                sb.append(c);
            } else {
                sb.append("\\u").append(Integer.toHexString(c));
            }
        }
        return sb.toString();
    }

    static String show(Object o) {
        if (o == null) {
            return "null";
        }
        if (o instanceof Object[]) {
            Object[] a = (Object[]) o;
            StringBuffer sb = new StringBuffer("[");
            for (int i = 0; i < a.length; i++) {
                sb.append(i > 0 ? ", " : "").append(show(a[i]));
            }
            return sb.append("]").toString();
        }
        if (o instanceof int[]) {
            int[] a = (int[]) o;
            StringBuffer sb = new StringBuffer("I[");
            for (int i = 0; i < a.length; i++) {
                sb.append(i > 0 ? "," : "").append(a[i]);
            }
            return sb.append("]").toString();
        }
        return o.toString();
    }

    public static void main(String[] args) throws Exception {
        Node a = new Node("a");
        Node b = new Node("b\u20ac");
        a.next = b;
        b.next = a;
        a.other = a;
        Arrays1 arr = new Arrays1();
        Object[] roots = { new Prims(), arr, a, new Hooked(), new Persistent(), new Replaced(21),
                           new Ext(4, "ext"), "plain", null, new Integer(-8), int[].class, Prims.class };

        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        ObjectOutputStream out = new ObjectOutputStream(bytes);
        for (int i = 0; i < roots.length; i++) {
            out.writeObject(roots[i]);
        }
        out.writeInt(77);
        out.writeUTF("tail");
        out.writeObject(b);
        out.close();
        System.out.println(hex(bytes.toByteArray()));

        ObjectInputStream in = new ObjectInputStream(new ByteArrayInputStream(bytes.toByteArray()));
        System.out.println(in.readObject());
        Arrays1 ra = (Arrays1) in.readObject();
        System.out.println(ra.za[0] + " " + ra.za[1] + " " + ra.ba[1] + " " + (int) ra.ca[1] + " " + ra.sa[0] + " "
                           + ra.ia[0] + " " + ra.ja[0] + " " + ra.fa[0] + " " + ra.fa[1] + " " + ra.da[0] + " "
                           + ra.da[1] + " " + show(ra.strs) + " " + (ra.strs[0] == ra.strs[2]) + " "
                           + show(ra.grid[0]) + " " + ra.grid[1].length + " " + ra.grid[2] + " " + show(ra.mixed));
        Node ra2 = (Node) in.readObject();
        System.out.println(ra2.name + " " + codes(ra2.next.name) + " " + (ra2.next.next == ra2) + " " + (ra2.other == ra2));
        Hooked h = (Hooked) in.readObject();
        System.out.println(h.kept + " " + h.derived);
        Persistent p = (Persistent) in.readObject();
        System.out.println(p.n + " " + p.l);
        System.out.println(in.readObject());
        Ext e = (Ext) in.readObject();
        System.out.println(e.a + " " + e.b);
        System.out.println(in.readObject() + " " + in.readObject() + " " + in.readObject() + " " + in.readObject()
                           + " " + in.readObject());
        System.out.println(in.readInt() + " " + in.readUTF());
        Node again = (Node) in.readObject();
        System.out.println(codes(again.name) + " " + (again.next == ra2));
        try {
            in.readObject();
        } catch (java.io.EOFException x) {
            System.out.println("end: EOFException");
        }

        Class[] classes = { Prims.class, Node.class, Base.class, SerialGraphs.class, String.class, Integer.class,
                            Number.class, int[].class, String[].class, Object[].class, java.util.Vector.class,
                            java.util.Hashtable.class, java.util.HashMap.class, java.util.ArrayList.class,
                            java.util.Date.class, Exception.class, RuntimeException.class,
                            IllegalArgumentException.class, Boolean.class, Character.class, Long.class,
                            Double.class, Float.class, Byte.class, Short.class, Throwable.class,
                            java.io.IOException.class, StringBuffer.class, java.util.Random.class,
                            java.util.LinkedList.class, java.util.TreeMap.class, java.util.HashSet.class };
        for (int i = 0; i < classes.length; i++) {
            ObjectStreamClass d = ObjectStreamClass.lookup(classes[i]);
            System.out.println(classes[i].getName() + " " + (d == null ? "not serializable" : d.getSerialVersionUID()
                               + " " + d.getFields().length));
        }
    }
}
