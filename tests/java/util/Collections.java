// The collection classes of java.util under edits: hash maps and tables
// through growth and removals (printed in key order, since iteration order
// is not fixed), sorted maps and sets with their views, the lists (array,
// linked, vector, stack) edited at both ends and in the middle, iterators
// that fail fast, and the sorts and searches of Collections and Arrays.
import java.util.ArrayList;
import java.util.Arrays;
import java.util.ConcurrentModificationException;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Hashtable;
import java.util.Iterator;
import java.util.LinkedList;
import java.util.List;
import java.util.ListIterator;
import java.util.Map;
import java.util.NoSuchElementException;
import java.util.Set;
import java.util.SortedMap;
import java.util.Stack;
import java.util.StringTokenizer;
import java.util.BitSet;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.Vector;

public class Collections {
    static String sorted(Map m) {
        return new TreeMap(m).toString();
    }

    static void churn(String name, Map m) {
        for (int i = 0; i < 2000; i++) {
            m.put(new Integer(i * 7 % 1009), "v" + i);
        }
        int sizeAfterPuts = m.size();
        for (int i = 0; i < 1009; i += 3) {
            m.remove(new Integer(i));
        }
        long sum = 0;
        for (Iterator it = m.keySet().iterator(); it.hasNext();) {
            sum += ((Integer) it.next()).intValue();
        }
        Object replaced = m.put(new Integer(1), "one");
        System.out.println(name + ": after puts " + sizeAfterPuts + ", after removals " + m.size()
                           + ", key sum " + sum + ", replaced " + replaced
                           + ", has 3 " + m.containsKey(new Integer(3)) + ", has v1999 " + m.containsValue("v1999"));
        Map small = new TreeMap();
        for (Iterator it = m.entrySet().iterator(); it.hasNext();) {
            Map.Entry e = (Map.Entry) it.next();
            if (((Integer) e.getKey()).intValue() < 12) {
                small.put(e.getKey(), e.getValue());
            }
        }
        System.out.println(name + " below 12: " + small);
        m.clear();
        System.out.println(name + " cleared: " + m.size() + " " + m.isEmpty());
    }

    public static void main(String[] args) {
        churn("HashMap", new HashMap());
        churn("Hashtable", new Hashtable());
        churn("TreeMap", new TreeMap());
        HashMap nulls = new HashMap();
        nulls.put(null, "null key");
        nulls.put("k", null);
        System.out.println("HashMap nulls: " + nulls.get(null) + " " + nulls.containsKey("k") + " " + nulls.get("k"));
        try {
            new Hashtable().put("k", null);
            System.out.println("Hashtable took a null value");
        } catch (NullPointerException e) {
            System.out.println("Hashtable null value: " + e.getClass().getName());
        }

        TreeMap t = new TreeMap();
        String[] words = { "pear", "apple", "fig", "kiwi", "banana", "cherry", "date", "grape" };
        for (int i = 0; i < words.length; i++) {
            t.put(words[i], new Integer(words[i].length()));
        }
        System.out.println("TreeMap: " + t + " first " + t.firstKey() + " last " + t.lastKey());
        SortedMap head = t.headMap("date");
        SortedMap tail = t.tailMap("date");
        SortedMap sub = t.subMap("banana", "kiwi");
        System.out.println("head " + head + " tail " + tail + " sub " + sub);
        sub.remove("fig");
        t.put("coconut", new Integer(7));
        System.out.println("after edits through a view: " + t + " sub " + sub);
        try {
            sub.put("zebra", new Integer(5));
        } catch (IllegalArgumentException e) {
            System.out.println("put outside the view: " + e.getClass().getName());
        }
        TreeSet ts = new TreeSet(Arrays.asList(words));
        ts.add("apple");
        System.out.println("TreeSet: " + ts + " size " + ts.size() + " headSet(d) " + ts.headSet("d")
                           + " first " + ts.first());
        Set hs = new HashSet(Arrays.asList(words));
        hs.retainAll(Arrays.asList(new String[] { "fig", "kiwi", "plum" }));
        System.out.println("HashSet retained: " + new TreeSet(hs));

        List[] lists = { new ArrayList(), new LinkedList(), new Vector() };
        for (int k = 0; k < lists.length; k++) {
            List l = lists[k];
            for (int i = 0; i < 10; i++) {
                l.add(new Integer(i));
            }
            l.add(0, "first");
            l.add(5, "middle");
            l.remove(l.size() - 1);
            l.remove(new Integer(3));
            l.set(1, "set");
            for (ListIterator it = l.listIterator(); it.hasNext();) {
                Object o = it.next();
                if (o instanceof Integer && ((Integer) o).intValue() % 2 == 0) {
                    it.remove();
                } else if ("middle".equals(o)) {
                    it.add("after middle");
                }
            }
            List view = l.subList(1, 4);
            view.clear();
            System.out.println(l.getClass().getName() + ": " + l + " size " + l.size() + " indexOf(7) "
                               + l.indexOf(new Integer(7)) + " contains(set) " + l.contains("set"));
            try {
                for (Iterator it = l.iterator(); it.hasNext();) {
                    if (it.next() instanceof Integer) {
                        l.add("more");
                    }
                }
                System.out.println("  no ConcurrentModificationException");
            } catch (ConcurrentModificationException e) {
                System.out.println("  edit while iterating: " + e.getClass().getName());
            }
            try {
                l.get(100);
            } catch (IndexOutOfBoundsException e) {
                System.out.println("  get(100): IndexOutOfBoundsException");
            }
        }
        LinkedList ll = new LinkedList();
        ll.addFirst("b");
        ll.addFirst("a");
        ll.addLast("c");
        System.out.println("LinkedList ends: " + ll.getFirst() + ll.getLast() + " " + ll.removeFirst()
                           + ll.removeLast() + " " + ll);
        try {
            new LinkedList().getFirst();
        } catch (NoSuchElementException e) {
            System.out.println("empty getFirst: " + e.getClass().getName());
        }
        Stack s = new Stack();
        s.push("x");
        s.push("y");
        System.out.println("Stack: " + s.peek() + " " + s.pop() + " " + s.search("x") + " " + s.empty());

        List nums = new ArrayList();
        for (int i = 0; i < 50; i++) {
            nums.add(new Integer((i * 37 + 11) % 53));
        }
        java.util.Collections.sort(nums);
        System.out.println("sorted: " + nums);
        System.out.println("binarySearch 48: " + java.util.Collections.binarySearch(nums, new Integer(48))
                           + ", 4: " + java.util.Collections.binarySearch(nums, new Integer(4)));
        java.util.Collections.sort(nums, java.util.Collections.reverseOrder());
        System.out.println("reversed: " + nums.subList(0, 10) + " max " + java.util.Collections.max(nums)
                           + " min " + java.util.Collections.min(nums));
        java.util.Collections.reverse(nums);
        System.out.println("reverse again: " + nums.subList(0, 5));
        int[] a = { 9, -3, 5, 0, 5, 12, -8, 7 };
        Arrays.sort(a);
        StringBuffer b = new StringBuffer();
        for (int i = 0; i < a.length; i++) {
            b.append(a[i]).append(' ');
        }
        System.out.println("Arrays.sort: " + b + "search 7: " + Arrays.binarySearch(a, 7) + " search 6: "
                           + Arrays.binarySearch(a, 6));
        String[] sw = (String[]) words.clone();
        Arrays.sort(sw);
        System.out.println("sorted words: " + Arrays.asList(sw) + " equal " + Arrays.equals(sw, words));
        double[] ds = { 2.5, -0.0, 0.0, Double.NaN, -1.0 };
        Arrays.sort(ds);
        System.out.println("sorted doubles: " + ds[0] + " " + ds[1] + " " + ds[2] + " " + ds[3] + " " + ds[4]);
        long[] fill = new long[4];
        Arrays.fill(fill, 7L);
        System.out.println("fill: " + fill[0] + fill[3] + " " + Arrays.equals(fill, new long[] { 7, 7, 7, 7 }));

        StringTokenizer st = new StringTokenizer("a, b,,c ;d", ", ;", false);
        b = new StringBuffer();
        while (st.hasMoreTokens()) {
            b.append('[').append(st.nextToken()).append(']');
        }
        System.out.println("tokens: " + b + " count with delimiters: "
                           + new StringTokenizer("a, b,,c ;d", ", ;", true).countTokens());
        BitSet bits = new BitSet();
        bits.set(1);
        bits.set(64);
        bits.set(130);
        BitSet other = new BitSet();
        other.set(64);
        other.set(3);
        BitSet and = (BitSet) bits.clone();
        and.and(other);
        bits.or(other);
        System.out.println("BitSet: " + bits + " and " + and + " length " + bits.length() + " get(3) " + bits.get(3));
    }
}
