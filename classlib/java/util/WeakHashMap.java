package java.util;

import java.lang.ref.ReferenceQueue;
import java.lang.ref.WeakReference;

/* A map whose entries go away once their keys are otherwise unreachable. */
public class WeakHashMap extends AbstractMap implements Map {
    private static final int DEFAULT_INITIAL_CAPACITY = 16;
    private static final float DEFAULT_LOAD_FACTOR = 0.75f;

    /* Stands for the null key, which is held strongly. */
    private static final Object NULL_KEY = new Object();

    private Node[] table;
    private int size;
    private int threshold;
    private final float loadFactor;
    private final ReferenceQueue queue = new ReferenceQueue();
    private volatile int modCount;

    private static class Node extends WeakReference implements Map.Entry {
        Object value;
        final int hash;
        Node next;

        Node(Object key, Object value, ReferenceQueue queue, int hash, Node next) {
            super(key, queue);
            this.value = value;
            this.hash = hash;
            this.next = next;
        }

        public Object getKey() {
            Object k = get();
            return (k == NULL_KEY) ? null : k;
        }

        public Object getValue() {
            return value;
        }

        public Object setValue(Object newValue) {
            Object oldValue = value;
            value = newValue;
            return oldValue;
        }

        public boolean equals(Object o) {
            if (!(o instanceof Map.Entry)) {
                return false;
            }
            Map.Entry e = (Map.Entry) o;
            return eq(getKey(), e.getKey()) && eq(getValue(), e.getValue());
        }

        public int hashCode() {
            Object k = getKey();
            Object v = getValue();
            return ((k == null) ? 0 : k.hashCode()) ^ ((v == null) ? 0 : v.hashCode());
        }

        public String toString() {
            return getKey() + "=" + getValue();
        }
    }

    public WeakHashMap(int initialCapacity, float loadFactor) {
        if (initialCapacity < 0) {
            throw new IllegalArgumentException("Illegal Initial Capacity: " + initialCapacity);
        }
        if (loadFactor <= 0 || loadFactor != loadFactor) {
            throw new IllegalArgumentException("Illegal Load factor: " + loadFactor);
        }
        int capacity = 1;
        while (capacity < initialCapacity && capacity < (1 << 30)) {
            capacity <<= 1;
        }
        table = new Node[capacity];
        this.loadFactor = loadFactor;
        threshold = (int) (capacity * loadFactor);
    }

    public WeakHashMap(int initialCapacity) {
        this(initialCapacity, DEFAULT_LOAD_FACTOR);
    }

    public WeakHashMap() {
        this(DEFAULT_INITIAL_CAPACITY, DEFAULT_LOAD_FACTOR);
    }

    public WeakHashMap(Map t) {
        this(Math.max((int) (t.size() / DEFAULT_LOAD_FACTOR) + 1, 16), DEFAULT_LOAD_FACTOR);
        putAll(t);
    }

    private static Object maskNull(Object key) {
        return (key == null) ? NULL_KEY : key;
    }

    private static int hash(Object x) {
        int h = x.hashCode();
        return h ^ (h >>> 16);
    }

    /* Drops the entries whose keys the collector has cleared. */
    private void expungeStaleEntries() {
        Object r;
        while ((r = queue.poll()) != null) {
            Node e = (Node) r;
            int i = e.hash & (table.length - 1);
            Node prev = null;
            for (Node p = table[i]; p != null; prev = p, p = p.next) {
                if (p == e) {
                    if (prev == null) {
                        table[i] = e.next;
                    } else {
                        prev.next = e.next;
                    }
                    e.next = null;
                    e.value = null;
                    size--;
                    break;
                }
            }
        }
    }

    private Node find(Object key) {
        Object k = maskNull(key);
        int h = hash(k);
        for (Node e = table[h & (table.length - 1)]; e != null; e = e.next) {
            Object ek = e.get();
            if (e.hash == h && (ek == k || (ek != null && k.equals(ek)))) {
                return e;
            }
        }
        return null;
    }

    public int size() {
        if (size == 0) {
            return 0;
        }
        expungeStaleEntries();
        return size;
    }

    public boolean isEmpty() {
        return size() == 0;
    }

    public Object get(Object key) {
        expungeStaleEntries();
        Node e = find(key);
        return (e == null) ? null : e.value;
    }

    public boolean containsKey(Object key) {
        expungeStaleEntries();
        return find(key) != null;
    }

    public Object put(Object key, Object value) {
        expungeStaleEntries();
        Node e = find(key);
        if (e != null) {
            return e.setValue(value);
        }
        Object k = maskNull(key);
        int h = hash(k);
        modCount++;
        int i = h & (table.length - 1);
        table[i] = new Node(k, value, queue, h, table[i]);
        if (++size >= threshold) {
            resize(table.length * 2);
        }
        return null;
    }

    private void resize(int newCapacity) {
        if (table.length >= (1 << 30)) {
            threshold = Integer.MAX_VALUE;
            return;
        }
        Node[] old = table;
        Node[] nt = new Node[newCapacity];
        for (int j = 0; j < old.length; j++) {
            Node e = old[j];
            while (e != null) {
                Node next = e.next;
                if (e.get() == null) {
                    e.next = null;
                    e.value = null;
                    size--;
                } else {
                    int i = e.hash & (newCapacity - 1);
                    e.next = nt[i];
                    nt[i] = e;
                }
                e = next;
            }
        }
        table = nt;
        threshold = (int) (newCapacity * loadFactor);
    }

    public Object remove(Object key) {
        expungeStaleEntries();
        Object k = maskNull(key);
        int h = hash(k);
        int i = h & (table.length - 1);
        Node prev = null;
        for (Node e = table[i]; e != null; prev = e, e = e.next) {
            Object ek = e.get();
            if (e.hash == h && (ek == k || (ek != null && k.equals(ek)))) {
                modCount++;
                if (prev == null) {
                    table[i] = e.next;
                } else {
                    prev.next = e.next;
                }
                size--;
                return e.value;
            }
        }
        return null;
    }

    public void clear() {
        while (queue.poll() != null) {
            // Drop the pending notices: the whole table goes.
        }
        modCount++;
        for (int i = 0; i < table.length; i++) {
            table[i] = null;
        }
        size = 0;
        while (queue.poll() != null) {
            // and those that came in meanwhile.
        }
    }

    private transient Set entrySet;

    public Set entrySet() {
        if (entrySet == null) {
            entrySet = new AbstractSet() {
                public Iterator iterator() {
                    return new NodeIterator();
                }

                public int size() {
                    return WeakHashMap.this.size();
                }

                public boolean contains(Object o) {
                    if (!(o instanceof Map.Entry)) {
                        return false;
                    }
                    Map.Entry e = (Map.Entry) o;
                    Node n = find(e.getKey());
                    return n != null && n.equals(e);
                }

                public boolean remove(Object o) {
                    if (contains(o)) {
                        WeakHashMap.this.remove(((Map.Entry) o).getKey());
                        return true;
                    }
                    return false;
                }

                public void clear() {
                    WeakHashMap.this.clear();
                }
            };
        }
        return entrySet;
    }

    /* Iterates over the live entries, holding each key strongly while it is current. */
    private class NodeIterator implements Iterator {
        private int index = 0;
        private Node next;
        private Object nextKey;
        private Node last;
        private int expectedModCount = modCount;

        public boolean hasNext() {
            Node[] t = table;
            while (nextKey == null) {
                Node e = next;
                while (e == null && index < t.length) {
                    e = t[index++];
                }
                if (e == null) {
                    next = null;
                    return false;
                }
                nextKey = e.get();
                next = (nextKey == null) ? e.next : e;
            }
            return true;
        }

        public Object next() {
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            if (!hasNext()) {
                throw new NoSuchElementException();
            }
            last = next;
            next = next.next;
            nextKey = null;
            return last;
        }

        public void remove() {
            if (last == null) {
                throw new IllegalStateException();
            }
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            WeakHashMap.this.remove(last.getKey());
            expectedModCount = modCount;
            last = null;
        }
    }
}
