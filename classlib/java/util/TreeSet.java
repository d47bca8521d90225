package java.util;

public class TreeSet extends AbstractSet implements SortedSet, Cloneable, java.io.Serializable {
    private static final long serialVersionUID = -2479143000061671589L;

    private transient SortedMap m;

    private static final Object PRESENT = new Object();

    private TreeSet(SortedMap m) {
        this.m = m;
    }

    public TreeSet() {
        this((SortedMap) new TreeMap());
    }

    public TreeSet(Comparator c) {
        this((SortedMap) new TreeMap(c));
    }

    public TreeSet(Collection c) {
        this();
        addAll(c);
    }

    public TreeSet(SortedSet s) {
        this(s.comparator());
        addAll(s);
    }

    public Iterator iterator() {
        return m.keySet().iterator();
    }

    public int size() {
        return m.size();
    }

    public boolean isEmpty() {
        return m.isEmpty();
    }

    public boolean contains(Object o) {
        return m.containsKey(o);
    }

    public boolean add(Object o) {
        return m.put(o, PRESENT) == null;
    }

    public boolean remove(Object o) {
        return m.remove(o) == PRESENT;
    }

    public void clear() {
        m.clear();
    }

    public SortedSet subSet(Object fromElement, Object toElement) {
        return new TreeSet(m.subMap(fromElement, toElement));
    }

    public SortedSet headSet(Object toElement) {
        return new TreeSet(m.headMap(toElement));
    }

    public SortedSet tailSet(Object fromElement) {
        return new TreeSet(m.tailMap(fromElement));
    }

    public Comparator comparator() {
        return m.comparator();
    }

    public Object first() {
        return m.firstKey();
    }

    public Object last() {
        return m.lastKey();
    }

    public Object clone() {
        TreeSet clone = null;
        try {
            clone = (TreeSet) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
        clone.m = new TreeMap(m);
        return clone;
    }

    // Serial form: the comparator, the size and each element in order.
    private void writeObject(java.io.ObjectOutputStream s) throws java.io.IOException {
        s.defaultWriteObject();
        s.writeObject(m.comparator());
        s.writeInt(m.size());
        for (Iterator i = m.keySet().iterator(); i.hasNext();) {
            s.writeObject(i.next());
        }
    }

    private void readObject(java.io.ObjectInputStream s) throws java.io.IOException, ClassNotFoundException {
        s.defaultReadObject();
        Comparator c = (Comparator) s.readObject();
        int n = s.readInt();
        if (n < 0) {
            throw new java.io.InvalidObjectException("Illegal size: " + n);
        }
        TreeMap tm = new TreeMap(c);
        for (int i = 0; i < n; i++) {
            tm.put(s.readObject(), PRESENT);
        }
        m = tm;
    }
}
