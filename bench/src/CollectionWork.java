// Collections of the class library: Vector, Hashtable, HashMap and
// ArrayList with Integer and String keys: adds, lookups, removals and
// iteration. The checksum does not depend on the order of iteration, which
// depends on each library's table sizes.
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.HashMap;
import java.util.Hashtable;
import java.util.Iterator;
import java.util.Map;
import java.util.Vector;

public class CollectionWork {
    public static void main(String[] args) {
        int n = args.length > 0 ? Integer.parseInt(args[0]) : 10;
        long start = System.currentTimeMillis();
        long sum = run(n);
        long ms = System.currentTimeMillis() - start;
        System.out.println("checksum " + sum);
        System.out.println("ms " + ms);
    }

    static long run(int n) {
        long acc = 0;
        for (int i = 0; i < n; i++) {
            Vector v = new Vector();
            for (int k = 0; k < 500; k++) {
                v.addElement(new Integer(k * 3 + i));
            }
            for (int k = 0; k < v.size(); k += 5) {
                v.removeElementAt(k);
            }
            for (Enumeration e = v.elements(); e.hasMoreElements();) {
                acc += ((Integer) e.nextElement()).intValue();
            }
            acc += v.indexOf(new Integer(300 + i));

            Hashtable h = new Hashtable();
            for (int k = 0; k < 300; k++) {
                h.put("key" + k, new Integer(k + i));
            }
            for (int k = 0; k < 600; k += 2) {
                Object o = h.get("key" + k);
                if (o != null) {
                    acc += ((Integer) o).intValue();
                } else {
                    acc += 7;
                }
            }
            for (Enumeration e = h.keys(); e.hasMoreElements();) {
                acc += ((String) e.nextElement()).length();
            }

            HashMap m = new HashMap();
            for (int k = 0; k < 400; k++) {
                m.put(new Integer(k * 17), new Integer(k));
            }
            for (int k = 0; k < 400; k += 3) {
                m.remove(new Integer(k * 17));
            }
            for (Iterator it = m.entrySet().iterator(); it.hasNext();) {
                Map.Entry en = (Map.Entry) it.next();
                acc += ((Integer) en.getKey()).intValue() ^ ((Integer) en.getValue()).intValue();
            }
            acc += m.size();
            if (m.containsKey(new Integer(17))) {
                acc += 11;
            }

            ArrayList list = new ArrayList();
            for (int k = 0; k < 300; k++) {
                list.add(wordOf(k));
            }
            for (int k = 0; k < list.size(); k++) {
                acc += ((String) list.get(k)).charAt(0);
            }
            acc += list.indexOf("w17");
        }
        return acc;
    }

    static String wordOf(int k) {
        return "w" + (k % 50);
    }
}
