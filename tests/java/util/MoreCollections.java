// The collections the Collections test leaves out: LinkedHashMap in
// insertion and access order with an eldest-entry limit, IdentityHashMap's
// identity keys, TreeMap and TreeSet with a comparator and live sub-views,
// the wrappers and algorithms of Collections (unmodifiable, synchronized,
// singletons, nCopies, reverseOrder, shuffle with a seeded Random, rotate,
// swap, sub-list searches, min/max, fill, copy), and Arrays' fixed-size
// lists, fills, comparisons and searches.
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collection;
import java.util.Collections;
import java.util.Comparator;
import java.util.IdentityHashMap;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.LinkedList;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.Set;
import java.util.SortedMap;
import java.util.SortedSet;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.Vector;

public class MoreCollections {
    static final Comparator BY_LENGTH = new Comparator() {
        public int compare(Object a, Object b) {
            String x = (String) a;
            String y = (String) b;
            return (x.length() != y.length()) ? x.length() - y.length() : x.compareTo(y);
        }
    };

    static String tryEdit(String name, Runnable r) {
        try {
            r.run();
            return name + " ok";
        } catch (UnsupportedOperationException e) {
            return name + " unsupported";
        } catch (RuntimeException e) {
            return name + " " + e.getClass().getName();
        }
    }

    public static void main(String[] args) {
        // LinkedHashMap
        LinkedHashMap ins = new LinkedHashMap();
        LinkedHashMap acc = new LinkedHashMap(16, 0.75f, true);
        LinkedHashMap lru = new LinkedHashMap(4, 0.75f, true) {
            protected boolean removeEldestEntry(Map.Entry eldest) {
                return size() > 3;
            }
        };
        String[] keys = { "d", "a", "c", "b", "a", "e", "d", "f" };
        for (int i = 0; i < keys.length; i++) {
            Map[] maps = { ins, acc, lru };
            for (int m = 0; m < maps.length; m++) {
                maps[m].put(keys[i], new Integer(i));
                maps[m].get("c");
            }
        }
        System.out.println("insertion " + ins + " access " + acc + " lru " + lru);
        ins.remove("a");
        ins.put("a", "again");
        Iterator it = ins.entrySet().iterator();
        it.next();
        it.remove();
        System.out.println("edited " + ins + " keys " + ins.keySet() + " values " + ins.values()
                           + " has " + ins.containsValue("again"));

        // IdentityHashMap
        IdentityHashMap id = new IdentityHashMap();
        String k1 = new String("k");
        String k2 = new String("k");
        id.put(k1, "one");
        id.put(k2, "two");
        id.put(null, "null");
        System.out.println("identity size " + id.size() + " " + id.get(k1) + " " + id.get(k2) + " " + id.get("k")
                           + " " + id.get(null) + " containsKey " + id.containsKey(new String("k")));
        IdentityHashMap copy = new IdentityHashMap(id);
        System.out.println("identity copy equal " + copy.equals(id) + " remove " + copy.remove(k1) + " "
                           + copy.size() + " " + copy.equals(id));

        // TreeMap and TreeSet with a comparator
        TreeMap tm = new TreeMap(BY_LENGTH);
        String[] words = { "pear", "fig", "banana", "kiwi", "apple", "date", "plum", "cherry", "lime", "grape" };
        for (int i = 0; i < words.length; i++) {
            tm.put(words[i], new Integer(i));
        }
        System.out.println("tree " + tm + " first " + tm.firstKey() + " last " + tm.lastKey());
        SortedMap head = tm.headMap("kiwi");
        SortedMap tail = tm.tailMap("lime");
        SortedMap sub = tm.subMap("date", "apple");
        System.out.println("head " + head + " tail " + tail + " sub " + sub);
        tm.put("nut", "n");
        tm.remove("date");
        System.out.println("views follow: head " + head + " sub " + sub + " sub.first " + sub.firstKey());
        final SortedMap view = sub;
        System.out.println(tryEdit("sub put outside", new Runnable() {
            public void run() {
                view.put("zucchini", "z");
            }
        }));
        TreeSet ts = new TreeSet(Arrays.asList(words));
        SortedSet hs = ts.headSet("grape");
        ts.add("avocado");
        System.out.println("set " + ts + " head " + hs + " tail " + ts.tailSet("lime") + " sub "
                           + ts.subSet("c", "g") + " comparator " + ts.comparator());
        TreeSet rev = new TreeSet(Collections.reverseOrder());
        rev.addAll(ts);
        System.out.println("reversed " + rev + " first " + rev.first());

        // Collections' wrappers
        final List base = new ArrayList(Arrays.asList(new String[] { "x", "y", "z" }));
        final List un = Collections.unmodifiableList(base);
        final Map unMap = Collections.unmodifiableMap(tm);
        final Set unSet = Collections.unmodifiableSet(ts);
        System.out.println(tryEdit("list add", new Runnable() { public void run() { un.add("w"); } }) + "; "
            + tryEdit("list set", new Runnable() { public void run() { un.set(0, "w"); } }) + "; "
            + tryEdit("iterator remove", new Runnable() { public void run() { Iterator i = un.iterator(); i.next(); i.remove(); } }) + "; "
            + tryEdit("map put", new Runnable() { public void run() { unMap.put("q", "q"); } }) + "; "
            + tryEdit("entry set", new Runnable() { public void run() { ((Map.Entry) unMap.entrySet().iterator().next()).setValue("v"); } }) + "; "
            + tryEdit("set clear", new Runnable() { public void run() { unSet.clear(); } }) + "; "
            + tryEdit("singleton add", new Runnable() { public void run() { Collections.singleton("s").add("t"); } }) + "; "
            + tryEdit("empty list get", new Runnable() { public void run() { Collections.EMPTY_LIST.get(0); } }) + "; "
            + tryEdit("nCopies set", new Runnable() { public void run() { Collections.nCopies(3, "c").set(0, "d"); } }) + "; "
            + tryEdit("asList add", new Runnable() { public void run() { Arrays.asList(new Object[] { "a" }).add("b"); } }));
        base.add("w");
        System.out.println("unmodifiable view follows " + un + " singleton map " + Collections.singletonMap("k", "v")
                           + " nCopies " + Collections.nCopies(3, "ab") + " empty " + Collections.EMPTY_MAP
                           + Collections.EMPTY_SET);
        List sync = Collections.synchronizedList(new LinkedList(base));
        sync.add(0, "first");
        System.out.println("synchronized " + sync + " " + sync.equals(Collections.synchronizedList(new ArrayList(sync))));

        // Collections' algorithms
        List nums = new ArrayList();
        for (int i = 0; i < 12; i++) {
            nums.add(new Integer(i));
        }
        Collections.shuffle(nums, new Random(7));
        System.out.println("shuffled " + nums);
        List linked = new LinkedList(nums);
        Collections.shuffle(linked, new Random(7));
        System.out.println("shuffled linked " + linked);
        Collections.sort(nums);
        Collections.rotate(nums, 3);
        System.out.println("rotated 3 " + nums);
        Collections.rotate(nums, -5);
        System.out.println("rotated -5 " + nums);
        Collections.swap(nums, 0, 11);
        Collections.reverse(nums);
        System.out.println("swapped, reversed " + nums + " max " + Collections.max(nums) + " min "
                           + Collections.min(nums) + " max by reverse " + Collections.max(nums, Collections.reverseOrder()));
        List hay = Arrays.asList(new String[] { "a", "b", "c", "a", "b", "c", "d" });
        List needle = Arrays.asList(new String[] { "b", "c" });
        System.out.println("sub-list " + Collections.indexOfSubList(hay, needle) + " "
                           + Collections.lastIndexOfSubList(hay, needle) + " "
                           + Collections.indexOfSubList(hay, Arrays.asList(new String[] { "d", "a" })) + " "
                           + Collections.indexOfSubList(hay, new ArrayList()));
        List target = new ArrayList(Collections.nCopies(9, "-"));
        Collections.copy(target, hay);
        Collections.replaceAll(target, "a", "A");
        System.out.println("copy " + target + " " + tryEdit("copy short", new Runnable() {
            public void run() {
                Collections.copy(new ArrayList(), Arrays.asList(new String[] { "x" }));
            }
        }));
        Collections.fill(target, "f");
        Vector v = new Vector(hay);
        System.out.println("fill " + target + " list of enumeration " + Collections.list(v.elements())
                           + " enumeration " + Collections.enumeration(hay).nextElement());
        List sorted = new ArrayList(Arrays.asList(words));
        Collections.sort(sorted, BY_LENGTH);
        System.out.println("sorted by length " + sorted + " search " + Collections.binarySearch(sorted, "kiwi", BY_LENGTH)
                           + " " + Collections.binarySearch(sorted, "zz", BY_LENGTH));

        // Arrays
        int[] ia = new int[8];
        Arrays.fill(ia, 2, 6, 9);
        long[] la = { 5, -1, 3, 3, 0 };
        Arrays.sort(la);
        double[] da = { 3.5, -0.0, 0.0, Double.NaN, -2.0 };
        Arrays.sort(da);
        char[] ca = "hello".toCharArray();
        Arrays.sort(ca, 1, 4);
        Object[] oa = { "c", "a", "b" };
        Arrays.sort(oa, Collections.reverseOrder());
        StringBuffer s = new StringBuffer();
        for (int i = 0; i < ia.length; i++) {
            s.append(ia[i]);
        }
        s.append(' ');
        for (int i = 0; i < la.length; i++) {
            s.append(la[i]).append(',');
        }
        s.append(' ');
        for (int i = 0; i < da.length; i++) {
            s.append(da[i]).append(',');
        }
        System.out.println("arrays " + s + " " + new String(ca) + " " + Arrays.asList(oa) + " search "
                           + Arrays.binarySearch(la, 3) / 2 + " " + Arrays.binarySearch(la, 4) + " "
                           + Arrays.binarySearch(da, Double.NaN) + " equals " + Arrays.equals(ia, (int[]) ia.clone())
                           + " " + Arrays.equals(new Object[] { "a", null }, new Object[] { "a", null })
                           + " " + Arrays.equals((int[]) null, new int[0]));
        Collection fixed = Arrays.asList(oa);
        oa[0] = "changed";
        System.out.println("asList writes through " + fixed);
    }
}
