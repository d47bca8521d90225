//: stdin serial/library-objects.bytes
// The library's serializable classes in the API's serial form: a stream that
// OpenJDK wrote (tests/data/serial/WriteLibraryObjects.java) is read from
// standard input; then the same objects are written here, read back, and
// the stream of the deterministic ones prints in hex.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.ObjectInputStream;
import java.io.ObjectOutputStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Date;
import java.util.HashMap;
import java.util.Hashtable;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.Vector;

public class SerialLibrary {
    static String sorted(Map m) {
        List keys = new ArrayList();
        for (Iterator i = m.entrySet().iterator(); i.hasNext();) {
            Map.Entry e = (Map.Entry) i.next();
            keys.add(e.getKey() + "=" + e.getValue());
        }
        Collections.sort(keys);
        return m.getClass().getName() + " " + m.size() + " " + keys;
    }

    static void show(Object[] objs) {
        System.out.println(sorted((Map) objs[0]));
        System.out.println(sorted((Map) objs[1]));
        System.out.println(objs[2]);
        Vector v = (Vector) objs[3];
        System.out.println(v.size() + " " + v.get(0) + " " + v.get(1) + " " + (v.get(2) == v));
        System.out.println(((Date) objs[4]).getTime());
        Object[] boxes = (Object[]) objs[5];
        for (int i = 0; i < boxes.length; i++) {
            Object b = boxes[i];
            System.out.println(b.getClass().getName() + " "
                               + (b instanceof Character ? "" + (int) ((Character) b).charValue() : b.toString()));
        }
        Throwable t = (Throwable) objs[6];
        System.out.println(t.getClass().getName() + " " + t.getMessage());
        System.out.println(objs[7].getClass().getName() + " " + objs[7]);
        System.out.println(objs[8].getClass().getName() + " " + objs[8]);
        System.out.println(((java.util.TreeMap) objs[8]).firstKey());
        System.out.println(objs[9].getClass().getName() + " " + objs[9]);
        List hs = new ArrayList((java.util.Set) objs[10]);
        Collections.sort(hs);
        System.out.println(objs[10].getClass().getName() + " " + hs);
        System.out.println(objs[11].getClass().getName() + " " + objs[11]);
    }

    static Object[] readAll(ObjectInputStream in) throws Exception {
        Object[] objs = new Object[12];
        for (int i = 0; i < objs.length; i++) {
            objs[i] = in.readObject();
        }
        return objs;
    }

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

    public static void main(String[] args) throws Exception {
        Object[] fromOpenJdk = readAll(new ObjectInputStream(System.in));
        show(fromOpenJdk);

        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        ObjectOutputStream out = new ObjectOutputStream(bytes);
        for (int i = 0; i < fromOpenJdk.length; i++) {
            out.writeObject(fromOpenJdk[i]);
        }
        out.close();
        show(readAll(new ObjectInputStream(new ByteArrayInputStream(bytes.toByteArray()))));

        // Objects whose stream does not depend on hashing or stack traces.
        HashMap one = new HashMap();
        one.put("k", "v");
        Hashtable two = new Hashtable();
        two.put("a", new Integer(1));
        ArrayList list = new ArrayList();
        list.add("x");
        list.add(null);
        Vector v = new Vector();
        v.add(new Long(-1));
        java.util.LinkedList linked = new java.util.LinkedList();
        linked.add("a");
        java.util.TreeMap tree = new java.util.TreeMap();
        tree.put("b", "c");
        java.util.TreeSet treeSet = new java.util.TreeSet();
        treeSet.add("d");
        java.util.HashSet hashSet = new java.util.HashSet();
        hashSet.add("e");
        Object[] fixed = { one, two, list, v, linked, tree, treeSet, hashSet, new Date(987654321L), new Integer(5), new Long(6), new Double(-0.5),
                           new Float(3f), new Short((short) 7), new Byte((byte) 8), new Character('c'),
                           new Boolean(false) };
        ByteArrayOutputStream b2 = new ByteArrayOutputStream();
        ObjectOutputStream o2 = new ObjectOutputStream(b2);
        o2.writeObject(fixed);
        o2.close();
        System.out.println(hex(b2.toByteArray()));
    }
}
