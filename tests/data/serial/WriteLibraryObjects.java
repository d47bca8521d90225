// Writes library-objects.bytes, the stream that tests/java/serial/SerialLibrary
// reads as its standard input: library objects serialized by OpenJDK 17.
// Regenerate with: java WriteLibraryObjects.java > library-objects.bytes
import java.io.ObjectOutputStream;
import java.util.ArrayList;
import java.util.Date;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Hashtable;
import java.util.LinkedHashSet;
import java.util.LinkedList;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.Collections;
import java.util.Vector;

public class WriteLibraryObjects {
    public static void main(String[] args) throws Exception {
        ObjectOutputStream out = new ObjectOutputStream(System.out);
        HashMap m = new HashMap();
        Hashtable t = new Hashtable();
        for (int i = 0; i < 40; i++) {
            m.put("k" + i, new Integer(i * i));
            t.put(new Integer(i), "v" + i);
        }
        m.put(null, "null key");
        ArrayList l = new ArrayList();
        for (int i = 0; i < 30; i++) {
            l.add(i % 3 == 0 ? null : new Long(i));
        }
        Vector v = new Vector();
        v.add("one");
        v.add(new Double(2.5));
        v.add(v);
        out.writeObject(m);
        out.writeObject(t);
        out.writeObject(l);
        out.writeObject(v);
        out.writeObject(new Date(1234567890123L));
        out.writeObject(new Object[] { new Boolean(true), new Character('\u20ac'), new Byte((byte) -1),
                                       new Short((short) 300), new Float(1.25f), "text" });
        out.writeObject(new IllegalStateException("a message"));
        LinkedList ll = new LinkedList();
        TreeMap tm = new TreeMap(Collections.reverseOrder());
        TreeSet ts = new TreeSet();
        HashSet hs = new HashSet();
        LinkedHashSet lhs = new LinkedHashSet();
        for (int i = 0; i < 25; i++) {
            ll.add("e" + i);
            tm.put(new Integer(i * 7 % 25), "t" + i);
            ts.add("s" + (i * 3 % 25));
            hs.add(new Integer(i * 11));
            lhs.add("l" + (25 - i));
        }
        out.writeObject(ll);
        out.writeObject(tm);
        out.writeObject(ts);
        out.writeObject(hs);
        out.writeObject(lhs);
        out.close();
    }
}
