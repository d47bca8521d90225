// The synchronized methods of Vector, its enumeration, Hashtable, Random and
// StringBuffer that the compiler may replace by their simple-sync twins,
// each through its ordinary and its refusing cases, and Vector's shared
// element bodies (elementAt and get, set and setElementAt) at both ends of
// the elements.
import java.util.Enumeration;
import java.util.Hashtable;
import java.util.NoSuchElementException;
import java.util.Random;
import java.util.Vector;

public class SyncedMethods {
    interface Op {
        Object run();
    }

    static void show(String what, Op op) {
        try {
            System.out.println(what + " = " + op.run());
        } catch (RuntimeException e) {
            // Only the class: the messages of some (an index below zero
            // met by the array access) are each VM's own.
            System.out.println(what + " threw " + e.getClass().getName());
        }
    }

    static void vector() {
        final Vector v = new Vector(2);
        show("empty size", new Op() { public Object run() { return new Integer(v.size()); } });
        show("empty isEmpty", new Op() { public Object run() { return Boolean.valueOf(v.isEmpty()); } });
        show("empty capacity", new Op() { public Object run() { return new Integer(v.capacity()); } });
        show("empty firstElement", new Op() { public Object run() { return v.firstElement(); } });
        show("empty lastElement", new Op() { public Object run() { return v.lastElement(); } });
        for (int i = 0; i < 5; i++) {
            v.addElement("e" + i);
        }
        show("size", new Op() { public Object run() { return new Integer(v.size()); } });
        show("isEmpty", new Op() { public Object run() { return Boolean.valueOf(v.isEmpty()); } });
        show("capacity after growth", new Op() { public Object run() { return new Integer(v.capacity()); } });
        show("firstElement", new Op() { public Object run() { return v.firstElement(); } });
        show("lastElement", new Op() { public Object run() { return v.lastElement(); } });
        final int[] indexes = {0, 4, 5, 6, -1};
        for (int k = 0; k < indexes.length; k++) {
            final int i = indexes[k];
            show("elementAt(" + i + ")", new Op() { public Object run() { return v.elementAt(i); } });
            show("get(" + i + ")", new Op() { public Object run() { return v.get(i); } });
        }
        show("elementAt(7) message", new Op() {
            public Object run() {
                try {
                    return v.elementAt(7);
                } catch (ArrayIndexOutOfBoundsException e) {
                    return e.getMessage();
                }
            }
        });
        show("set(1, x)", new Op() { public Object run() { return v.set(1, "x"); } });
        show("set(5, y)", new Op() { public Object run() { return v.set(5, "y"); } });
        show("set(-1, y)", new Op() { public Object run() { return v.set(-1, "y"); } });
        show("setElementAt(z, 4)", new Op() { public Object run() { v.setElementAt("z", 4); return v; } });
        show("setElementAt(z, 5)", new Op() { public Object run() { v.setElementAt("z", 5); return v; } });
        show("setElementAt message", new Op() {
            public Object run() {
                try {
                    v.setElementAt("z", 9);
                    return v;
                } catch (ArrayIndexOutOfBoundsException e) {
                    return e.getMessage();
                }
            }
        });
        final Enumeration en = v.elements();
        StringBuffer seen = new StringBuffer();
        while (en.hasMoreElements()) {
            seen.append(en.nextElement()).append(' ');
        }
        System.out.println("enumerated " + seen);
        show("nextElement past the end", new Op() { public Object run() { return en.nextElement(); } });
        v.removeAllElements();
        show("cleared size", new Op() { public Object run() { return new Integer(v.size()); } });
        show("cleared get(0)", new Op() { public Object run() { return v.get(0); } });
    }

    static void hashtable() {
        Hashtable h = new Hashtable();
        System.out.println("table " + h.size() + " " + h.isEmpty());
        h.put("a", "1");
        h.put("b", "2");
        h.put("a", "3");
        System.out.println("table " + h.size() + " " + h.isEmpty());
        h.remove("a");
        h.remove("b");
        System.out.println("table " + h.size() + " " + h.isEmpty());
    }

    static void random() {
        Random r = new Random(20261228L);
        StringBuffer sb = new StringBuffer();
        for (int i = 0; i < 6; i++) {
            sb.append(r.nextInt()).append(' ');
        }
        sb.append(r.nextInt(1000)).append(' ').append(r.nextLong()).append(' ').append(r.nextBoolean());
        System.out.println("random " + sb);
        r.setSeed(7);
        System.out.println("reseeded " + r.nextInt() + " " + r.nextInt(10));
    }

    static void buffer() {
        final StringBuffer b = new StringBuffer(3);
        show("capacity", new Op() { public Object run() { return new Integer(b.capacity()); } });
        b.append('a').append('b').append('c');
        show("length", new Op() { public Object run() { return new Integer(b.length()); } });
        show("capacity when full", new Op() { public Object run() { return new Integer(b.capacity()); } });
        // Past the capacity, and after toString has shared the characters.
        b.append('d');
        String before = b.toString();
        b.append('e');
        System.out.println("shared " + before + " then " + b + " length " + b.length());
        final int[] indexes = {0, 4, 5, -1};
        for (int k = 0; k < indexes.length; k++) {
            final int i = indexes[k];
            show("charAt(" + i + ")", new Op() { public Object run() { return new Character(b.charAt(i)); } });
        }
        String made = new String(b);
        b.setCharAt(0, 'A');
        System.out.println("string from buffer " + made + " buffer " + b);
    }

    public static void main(String[] args) {
        vector();
        hashtable();
        random();
        buffer();
    }
}
