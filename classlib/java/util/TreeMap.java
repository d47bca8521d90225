package java.util;

public class TreeMap extends AbstractMap implements SortedMap, Cloneable, java.io.Serializable {
    private static final long serialVersionUID = 919286545866124006L;

    private Comparator comparator = null;

    private transient Entry root = null;
    private transient int size = 0;
    private transient int modCount = 0;

    private static final boolean RED = false;
    private static final boolean BLACK = true;

    public TreeMap() {
    }

    public TreeMap(Comparator c) {
        this.comparator = c;
    }

    public TreeMap(Map m) {
        putAll(m);
    }

    public TreeMap(SortedMap m) {
        comparator = m.comparator();
        putAll(m);
    }

    private int compare(Object k1, Object k2) {
        return (comparator == null) ? ((Comparable) k1).compareTo(k2)
                : comparator.compare(k1, k2);
    }

    public int size() {
        return size;
    }

    public boolean containsKey(Object key) {
        return getEntry(key) != null;
    }

    public boolean containsValue(Object value) {
        for (Entry e = firstEntry(); e != null; e = successor(e)) {
            if (value == null ? e.value == null : value.equals(e.value)) {
                return true;
            }
        }
        return false;
    }

    public Object get(Object key) {
        Entry p = getEntry(key);
        return (p == null) ? null : p.value;
    }

    public Comparator comparator() {
        return comparator;
    }

    public Object firstKey() {
        return key(firstEntry());
    }

    public Object lastKey() {
        return key(lastEntry());
    }

    private static Object key(Entry e) {
        if (e == null) {
            throw new NoSuchElementException();
        }
        return e.key;
    }

    private Entry getEntry(Object key) {
        Entry p = root;
        if (key == null && comparator == null) {
            throw new NullPointerException();
        }
        while (p != null) {
            int cmp = compare(key, p.key);
            if (cmp == 0) {
                return p;
            } else if (cmp < 0) {
                p = p.left;
            } else {
                p = p.right;
            }
        }
        return null;
    }

    /* The entry of the least key >= key, or null. */
    private Entry getCeilEntry(Object key) {
        Entry p = root;
        Entry best = null;
        while (p != null) {
            int cmp = compare(key, p.key);
            if (cmp == 0) {
                return p;
            } else if (cmp < 0) {
                best = p;
                p = p.left;
            } else {
                p = p.right;
            }
        }
        return best;
    }

    /* The entry of the greatest key < key, or null. */
    private Entry getPrecedingEntry(Object key) {
        Entry p = root;
        Entry best = null;
        while (p != null) {
            int cmp = compare(key, p.key);
            if (cmp > 0) {
                best = p;
                p = p.right;
            } else {
                p = p.left;
            }
        }
        return best;
    }

    public Object put(Object key, Object value) {
        Entry t = root;
        if (t == null) {
            if (key == null && comparator == null) {
                throw new NullPointerException();
            }
            compare(key, key);
            root = new Entry(key, value, null);
            size = 1;
            modCount++;
            return null;
        }
        while (true) {
            int cmp = compare(key, t.key);
            if (cmp == 0) {
                return t.setValue(value);
            } else if (cmp < 0) {
                if (t.left != null) {
                    t = t.left;
                } else {
                    size++;
                    modCount++;
                    t.left = new Entry(key, value, t);
                    fixAfterInsertion(t.left);
                    return null;
                }
            } else {
                if (t.right != null) {
                    t = t.right;
                } else {
                    size++;
                    modCount++;
                    t.right = new Entry(key, value, t);
                    fixAfterInsertion(t.right);
                    return null;
                }
            }
        }
    }

    public Object remove(Object key) {
        Entry p = getEntry(key);
        if (p == null) {
            return null;
        }
        Object oldValue = p.value;
        deleteEntry(p);
        return oldValue;
    }

    public void clear() {
        modCount++;
        size = 0;
        root = null;
    }

    public Object clone() {
        TreeMap clone = null;
        try {
            clone = (TreeMap) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
        clone.root = null;
        clone.size = 0;
        clone.modCount = 0;
        clone.entrySet = null;
        for (Entry e = firstEntry(); e != null; e = successor(e)) {
            clone.put(e.key, e.value);
        }
        return clone;
    }

    private transient volatile Set entrySet = null;

    public Set keySet() {
        if (keySet == null) {
            keySet = new AbstractSet() {
                public Iterator iterator() {
                    return new EntryIterator(firstEntry(), false, null, KEYS);
                }

                public int size() {
                    return TreeMap.this.size();
                }

                public boolean contains(Object o) {
                    return containsKey(o);
                }

                public boolean remove(Object o) {
                    int oldSize = size;
                    TreeMap.this.remove(o);
                    return size != oldSize;
                }

                public void clear() {
                    TreeMap.this.clear();
                }
            };
        }
        return keySet;
    }

    public Collection values() {
        if (values == null) {
            values = new AbstractCollection() {
                public Iterator iterator() {
                    return new EntryIterator(firstEntry(), false, null, VALUES);
                }

                public int size() {
                    return TreeMap.this.size();
                }

                public boolean contains(Object o) {
                    return containsValue(o);
                }

                public void clear() {
                    TreeMap.this.clear();
                }
            };
        }
        return values;
    }

    public Set entrySet() {
        if (entrySet == null) {
            entrySet = new EntrySetView(null, null, true, true);
        }
        return entrySet;
    }

    public SortedMap subMap(Object fromKey, Object toKey) {
        return new SubMap(fromKey, toKey);
    }

    public SortedMap headMap(Object toKey) {
        return new SubMap(toKey, true);
    }

    public SortedMap tailMap(Object fromKey) {
        return new SubMap(fromKey, false);
    }

    private static final int KEYS = 0;
    private static final int VALUES = 1;
    private static final int ENTRIES = 2;

    /* The entries of a key range: from fromKey (or the first) to before toKey (or the end). */
    private class EntrySetView extends AbstractSet {
        private final Object fromKey;
        private final Object toKey;
        private final boolean fromStart;
        private final boolean toEnd;

        EntrySetView(Object fromKey, Object toKey, boolean fromStart, boolean toEnd) {
            this.fromKey = fromKey;
            this.toKey = toKey;
            this.fromStart = fromStart;
            this.toEnd = toEnd;
        }

        boolean inRange(Object key) {
            return (fromStart || compare(key, fromKey) >= 0)
                    && (toEnd || compare(key, toKey) < 0);
        }

        Entry first() {
            return fromStart ? firstEntry() : getCeilEntry(fromKey);
        }

        public Iterator iterator() {
            return new EntryIterator(first(), !toEnd, toKey, ENTRIES);
        }

        public int size() {
            if (fromStart && toEnd) {
                return TreeMap.this.size;
            }
            int n = 0;
            for (Entry e = first(); e != null && (toEnd || compare(e.key, toKey) < 0);
                    e = successor(e)) {
                n++;
            }
            return n;
        }

        public boolean contains(Object o) {
            if (!(o instanceof Map.Entry)) {
                return false;
            }
            Map.Entry entry = (Map.Entry) o;
            Object key = entry.getKey();
            if (!inRange(key)) {
                return false;
            }
            Entry p = getEntry(key);
            return p != null && eq(p.value, entry.getValue());
        }

        public boolean remove(Object o) {
            if (!(o instanceof Map.Entry)) {
                return false;
            }
            Map.Entry entry = (Map.Entry) o;
            Object key = entry.getKey();
            if (!inRange(key)) {
                return false;
            }
            Entry p = getEntry(key);
            if (p != null && eq(p.value, entry.getValue())) {
                deleteEntry(p);
                return true;
            }
            return false;
        }

        public void clear() {
            if (fromStart && toEnd) {
                TreeMap.this.clear();
                return;
            }
            super.clear();
        }
    }

    private class SubMap extends AbstractMap implements SortedMap, java.io.Serializable {
        private static final long serialVersionUID = -6520786458950516097L;

        private final boolean fromStart;
        private final boolean toEnd;
        private final Object fromKey;
        private final Object toKey;
        private transient Set entrySetView;

        SubMap(Object fromKey, Object toKey) {
            if (compare(fromKey, toKey) > 0) {
                throw new IllegalArgumentException("fromKey > toKey");
            }
            this.fromKey = fromKey;
            this.toKey = toKey;
            fromStart = false;
            toEnd = false;
        }

        SubMap(Object key, boolean headMap) {
            compare(key, key);
            if (headMap) {
                fromStart = true;
                toEnd = false;
                fromKey = null;
                toKey = key;
            } else {
                fromStart = false;
                toEnd = true;
                fromKey = key;
                toKey = null;
            }
        }

        SubMap(boolean fromStart, Object fromKey, boolean toEnd, Object toKey) {
            this.fromStart = fromStart;
            this.fromKey = fromKey;
            this.toEnd = toEnd;
            this.toKey = toKey;
        }

        private boolean inRange(Object key) {
            return (fromStart || compare(key, fromKey) >= 0)
                    && (toEnd || compare(key, toKey) < 0);
        }

        private boolean inRange2(Object key) {
            return (fromStart || compare(key, fromKey) >= 0)
                    && (toEnd || compare(key, toKey) <= 0);
        }

        public boolean isEmpty() {
            return entrySet().isEmpty();
        }

        public boolean containsKey(Object key) {
            return inRange(key) && TreeMap.this.containsKey(key);
        }

        public Object get(Object key) {
            if (!inRange(key)) {
                return null;
            }
            return TreeMap.this.get(key);
        }

        public Object put(Object key, Object value) {
            if (!inRange(key)) {
                throw new IllegalArgumentException("key out of range");
            }
            return TreeMap.this.put(key, value);
        }

        public Object remove(Object key) {
            if (!inRange(key)) {
                return null;
            }
            return TreeMap.this.remove(key);
        }

        public Comparator comparator() {
            return comparator;
        }

        public Object firstKey() {
            TreeMap.Entry e = fromStart ? firstEntry() : getCeilEntry(fromKey);
            Object first = key(e);
            if (!toEnd && compare(first, toKey) >= 0) {
                throw new NoSuchElementException();
            }
            return first;
        }

        public Object lastKey() {
            TreeMap.Entry e = toEnd ? lastEntry() : getPrecedingEntry(toKey);
            Object last = key(e);
            if (!fromStart && compare(last, fromKey) < 0) {
                throw new NoSuchElementException();
            }
            return last;
        }

        public Set entrySet() {
            if (entrySetView == null) {
                entrySetView = new EntrySetView(fromKey, toKey, fromStart, toEnd);
            }
            return entrySetView;
        }

        public SortedMap subMap(Object fromKey, Object toKey) {
            if (!inRange2(fromKey)) {
                throw new IllegalArgumentException("fromKey out of range");
            }
            if (!inRange2(toKey)) {
                throw new IllegalArgumentException("toKey out of range");
            }
            if (compare(fromKey, toKey) > 0) {
                throw new IllegalArgumentException("fromKey > toKey");
            }
            return new SubMap(false, fromKey, false, toKey);
        }

        public SortedMap headMap(Object toKey) {
            if (!inRange2(toKey)) {
                throw new IllegalArgumentException("toKey out of range");
            }
            return new SubMap(fromStart, fromKey, false, toKey);
        }

        public SortedMap tailMap(Object fromKey) {
            if (!inRange2(fromKey)) {
                throw new IllegalArgumentException("fromKey out of range");
            }
            return new SubMap(false, fromKey, toEnd, toKey);
        }
    }

    private class EntryIterator implements Iterator {
        private int expectedModCount = TreeMap.this.modCount;
        private Entry lastReturned = null;
        private Entry next;
        /* With a bound, iteration stops before the first key >= toKey. */
        private final boolean bounded;
        private final Object toKey;
        private final int type;

        EntryIterator(Entry first, boolean bounded, Object toKey, int type) {
            next = first;
            this.bounded = bounded;
            this.toKey = toKey;
            this.type = type;
        }

        public boolean hasNext() {
            return next != null && (!bounded || compare(next.key, toKey) < 0);
        }

        public Object next() {
            if (!hasNext()) {
                throw new NoSuchElementException();
            }
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            lastReturned = next;
            next = successor(next);
            return type == KEYS ? lastReturned.key
                    : (type == VALUES ? lastReturned.value : lastReturned);
        }

        public void remove() {
            if (lastReturned == null) {
                throw new IllegalStateException();
            }
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            // Deleting a node with two children moves its successor's contents into it.
            if (lastReturned.left != null && lastReturned.right != null) {
                next = lastReturned;
            }
            deleteEntry(lastReturned);
            expectedModCount++;
            lastReturned = null;
        }
    }

    static class Entry implements Map.Entry {
        Object key;
        Object value;
        Entry left = null;
        Entry right = null;
        Entry parent;
        boolean color = BLACK;

        Entry(Object key, Object value, Entry parent) {
            this.key = key;
            this.value = value;
            this.parent = parent;
        }

        public Object getKey() {
            return key;
        }

        public Object getValue() {
            return value;
        }

        public Object setValue(Object value) {
            Object oldValue = this.value;
            this.value = value;
            return oldValue;
        }

        public boolean equals(Object o) {
            if (!(o instanceof Map.Entry)) {
                return false;
            }
            Map.Entry e = (Map.Entry) o;
            return eq(key, e.getKey()) && eq(value, e.getValue());
        }

        public int hashCode() {
            int keyHash = (key == null ? 0 : key.hashCode());
            int valueHash = (value == null ? 0 : value.hashCode());
            return keyHash ^ valueHash;
        }

        public String toString() {
            return key + "=" + value;
        }
    }

    private Entry firstEntry() {
        Entry p = root;
        if (p != null) {
            while (p.left != null) {
                p = p.left;
            }
        }
        return p;
    }

    private Entry lastEntry() {
        Entry p = root;
        if (p != null) {
            while (p.right != null) {
                p = p.right;
            }
        }
        return p;
    }

    private static Entry successor(Entry t) {
        if (t == null) {
            return null;
        } else if (t.right != null) {
            Entry p = t.right;
            while (p.left != null) {
                p = p.left;
            }
            return p;
        } else {
            Entry p = t.parent;
            Entry ch = t;
            while (p != null && ch == p.right) {
                ch = p;
                p = p.parent;
            }
            return p;
        }
    }

    private static boolean colorOf(Entry p) {
        return (p == null ? BLACK : p.color);
    }

    private static Entry parentOf(Entry p) {
        return (p == null ? null : p.parent);
    }

    private static void setColor(Entry p, boolean c) {
        if (p != null) {
            p.color = c;
        }
    }

    private static Entry leftOf(Entry p) {
        return (p == null) ? null : p.left;
    }

    private static Entry rightOf(Entry p) {
        return (p == null) ? null : p.right;
    }

    private void rotateLeft(Entry p) {
        Entry r = p.right;
        p.right = r.left;
        if (r.left != null) {
            r.left.parent = p;
        }
        r.parent = p.parent;
        if (p.parent == null) {
            root = r;
        } else if (p.parent.left == p) {
            p.parent.left = r;
        } else {
            p.parent.right = r;
        }
        r.left = p;
        p.parent = r;
    }

    private void rotateRight(Entry p) {
        Entry l = p.left;
        p.left = l.right;
        if (l.right != null) {
            l.right.parent = p;
        }
        l.parent = p.parent;
        if (p.parent == null) {
            root = l;
        } else if (p.parent.right == p) {
            p.parent.right = l;
        } else {
            p.parent.left = l;
        }
        l.right = p;
        p.parent = l;
    }

    private void fixAfterInsertion(Entry x) {
        x.color = RED;
        while (x != null && x != root && x.parent.color == RED) {
            if (parentOf(x) == leftOf(parentOf(parentOf(x)))) {
                Entry y = rightOf(parentOf(parentOf(x)));
                if (colorOf(y) == RED) {
                    setColor(parentOf(x), BLACK);
                    setColor(y, BLACK);
                    setColor(parentOf(parentOf(x)), RED);
                    x = parentOf(parentOf(x));
                } else {
                    if (x == rightOf(parentOf(x))) {
                        x = parentOf(x);
                        rotateLeft(x);
                    }
                    setColor(parentOf(x), BLACK);
                    setColor(parentOf(parentOf(x)), RED);
                    if (parentOf(parentOf(x)) != null) {
                        rotateRight(parentOf(parentOf(x)));
                    }
                }
            } else {
                Entry y = leftOf(parentOf(parentOf(x)));
                if (colorOf(y) == RED) {
                    setColor(parentOf(x), BLACK);
                    setColor(y, BLACK);
                    setColor(parentOf(parentOf(x)), RED);
                    x = parentOf(parentOf(x));
                } else {
                    if (x == leftOf(parentOf(x))) {
                        x = parentOf(x);
                        rotateRight(x);
                    }
                    setColor(parentOf(x), BLACK);
                    setColor(parentOf(parentOf(x)), RED);
                    if (parentOf(parentOf(x)) != null) {
                        rotateLeft(parentOf(parentOf(x)));
                    }
                }
            }
        }
        root.color = BLACK;
    }

    private void deleteEntry(Entry p) {
        modCount++;
        size--;
        // With two children, p takes its successor's contents and the successor goes.
        if (p.left != null && p.right != null) {
            Entry s = successor(p);
            p.key = s.key;
            p.value = s.value;
            p = s;
        }
        Entry replacement = (p.left != null ? p.left : p.right);
        if (replacement != null) {
            replacement.parent = p.parent;
            if (p.parent == null) {
                root = replacement;
            } else if (p == p.parent.left) {
                p.parent.left = replacement;
            } else {
                p.parent.right = replacement;
            }
            p.left = null;
            p.right = null;
            p.parent = null;
            if (p.color == BLACK) {
                fixAfterDeletion(replacement);
            }
        } else if (p.parent == null) {
            root = null;
        } else {
            if (p.color == BLACK) {
                fixAfterDeletion(p);
            }
            if (p.parent != null) {
                if (p == p.parent.left) {
                    p.parent.left = null;
                } else if (p == p.parent.right) {
                    p.parent.right = null;
                }
                p.parent = null;
            }
        }
    }

    private void fixAfterDeletion(Entry x) {
        while (x != root && colorOf(x) == BLACK) {
            if (x == leftOf(parentOf(x))) {
                Entry sib = rightOf(parentOf(x));
                if (colorOf(sib) == RED) {
                    setColor(sib, BLACK);
                    setColor(parentOf(x), RED);
                    rotateLeft(parentOf(x));
                    sib = rightOf(parentOf(x));
                }
                if (colorOf(leftOf(sib)) == BLACK && colorOf(rightOf(sib)) == BLACK) {
                    setColor(sib, RED);
                    x = parentOf(x);
                } else {
                    if (colorOf(rightOf(sib)) == BLACK) {
                        setColor(leftOf(sib), BLACK);
                        setColor(sib, RED);
                        rotateRight(sib);
                        sib = rightOf(parentOf(x));
                    }
                    setColor(sib, colorOf(parentOf(x)));
                    setColor(parentOf(x), BLACK);
                    setColor(rightOf(sib), BLACK);
                    rotateLeft(parentOf(x));
                    x = root;
                }
            } else {
                Entry sib = leftOf(parentOf(x));
                if (colorOf(sib) == RED) {
                    setColor(sib, BLACK);
                    setColor(parentOf(x), RED);
                    rotateRight(parentOf(x));
                    sib = leftOf(parentOf(x));
                }
                if (colorOf(rightOf(sib)) == BLACK && colorOf(leftOf(sib)) == BLACK) {
                    setColor(sib, RED);
                    x = parentOf(x);
                } else {
                    if (colorOf(leftOf(sib)) == BLACK) {
                        setColor(rightOf(sib), BLACK);
                        setColor(sib, RED);
                        rotateLeft(sib);
                        sib = leftOf(parentOf(x));
                    }
                    setColor(sib, colorOf(parentOf(x)));
                    setColor(parentOf(x), BLACK);
                    setColor(leftOf(sib), BLACK);
                    rotateRight(parentOf(x));
                    x = root;
                }
            }
        }
        setColor(x, BLACK);
    }

    // Serial form: the comparator, then the size and each key and value in order.
    private void writeObject(java.io.ObjectOutputStream s) throws java.io.IOException {
        s.defaultWriteObject();
        s.writeInt(size);
        for (Iterator i = entrySet().iterator(); i.hasNext();) {
            Map.Entry e = (Map.Entry) i.next();
            s.writeObject(e.getKey());
            s.writeObject(e.getValue());
        }
    }

    private void readObject(java.io.ObjectInputStream s) throws java.io.IOException, ClassNotFoundException {
        s.defaultReadObject();
        int n = s.readInt();
        if (n < 0) {
            throw new java.io.InvalidObjectException("Illegal size: " + n);
        }
        root = null;
        size = 0;
        for (int i = 0; i < n; i++) {
            Object key = s.readObject();
            Object value = s.readObject();
            put(key, value);
        }
    }
}
