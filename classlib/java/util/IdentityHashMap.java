package java.util;

/* A map that compares keys (and values) by identity instead of equals. */
public class IdentityHashMap extends AbstractMap implements Map, java.io.Serializable,
        Cloneable {
    private static final long serialVersionUID = 8188218128353913216L;

    private static final int DEFAULT_CAPACITY = 32;

    private transient Node[] table;
    private transient int size;
    private transient int modCount;

    private static final class Node implements Map.Entry {
        final Object key;
        Object value;
        final int hash;
        Node next;

        Node(Object key, Object value, int hash, Node next) {
            this.key = key;
            this.value = value;
            this.hash = hash;
            this.next = next;
        }

        public Object getKey() {
            return key;
        }

        public Object getValue() {
            return value;
        }

        public Object setValue(Object value) {
            Object old = this.value;
            this.value = value;
            return old;
        }

        public boolean equals(Object o) {
            if (!(o instanceof Map.Entry)) {
                return false;
            }
            Map.Entry e = (Map.Entry) o;
            return key == e.getKey() && value == e.getValue();
        }

        public int hashCode() {
            return System.identityHashCode(key) ^ System.identityHashCode(value);
        }

        public String toString() {
            return key + "=" + value;
        }
    }

    public IdentityHashMap() {
        this(DEFAULT_CAPACITY);
    }

    public IdentityHashMap(int expectedMaxSize) {
        if (expectedMaxSize < 0) {
            throw new IllegalArgumentException("expectedMaxSize is negative: "
                    + expectedMaxSize);
        }
        int cap = 4;
        while (cap < expectedMaxSize * 4 / 3 + 1 && cap < (1 << 29)) {
            cap <<= 1;
        }
        table = new Node[cap];
    }

    public IdentityHashMap(Map m) {
        this((int) ((1 + m.size()) * 1.1));
        putAll(m);
    }

    private static int hash(Object x) {
        int h = System.identityHashCode(x);
        return h ^ (h >>> 16);
    }

    public int size() {
        return size;
    }

    public boolean isEmpty() {
        return size == 0;
    }

    private Node find(Object key) {
        int h = hash(key);
        for (Node n = table[h & (table.length - 1)]; n != null; n = n.next) {
            if (n.key == key) {
                return n;
            }
        }
        return null;
    }

    public Object get(Object key) {
        Node n = find(key);
        return (n == null) ? null : n.value;
    }

    public boolean containsKey(Object key) {
        return find(key) != null;
    }

    public boolean containsValue(Object value) {
        for (int i = 0; i < table.length; i++) {
            for (Node n = table[i]; n != null; n = n.next) {
                if (n.value == value) {
                    return true;
                }
            }
        }
        return false;
    }

    public Object put(Object key, Object value) {
        Node n = find(key);
        if (n != null) {
            return n.setValue(value);
        }
        modCount++;
        if (size + 1 > table.length * 3 / 4) {
            resize();
        }
        int h = hash(key);
        int i = h & (table.length - 1);
        table[i] = new Node(key, value, h, table[i]);
        size++;
        return null;
    }

    private void resize() {
        Node[] old = table;
        Node[] nt = new Node[old.length * 2];
        for (int i = 0; i < old.length; i++) {
            Node n = old[i];
            while (n != null) {
                Node next = n.next;
                int j = n.hash & (nt.length - 1);
                n.next = nt[j];
                nt[j] = n;
                n = next;
            }
        }
        table = nt;
    }

    public Object remove(Object key) {
        int h = hash(key);
        int i = h & (table.length - 1);
        Node prev = null;
        for (Node n = table[i]; n != null; prev = n, n = n.next) {
            if (n.key == key) {
                if (prev == null) {
                    table[i] = n.next;
                } else {
                    prev.next = n.next;
                }
                size--;
                modCount++;
                return n.value;
            }
        }
        return null;
    }

    public void clear() {
        modCount++;
        for (int i = 0; i < table.length; i++) {
            table[i] = null;
        }
        size = 0;
    }

    public boolean equals(Object o) {
        if (o == this) {
            return true;
        }
        if (o instanceof IdentityHashMap) {
            IdentityHashMap m = (IdentityHashMap) o;
            if (m.size() != size) {
                return false;
            }
            for (int i = 0; i < table.length; i++) {
                for (Node n = table[i]; n != null; n = n.next) {
                    Node other = m.find(n.key);
                    if (other == null || other.value != n.value) {
                        return false;
                    }
                }
            }
            return true;
        }
        return super.equals(o);
    }

    public Object clone() {
        IdentityHashMap m;
        try {
            m = (IdentityHashMap) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
        m.table = new Node[table.length];
        m.size = 0;
        m.modCount = 0;
        m.entrySet = null;
        for (int i = 0; i < table.length; i++) {
            for (Node n = table[i]; n != null; n = n.next) {
                m.put(n.key, n.value);
            }
        }
        return m;
    }

    private transient Set entrySet;

    public Set entrySet() {
        if (entrySet == null) {
            entrySet = new AbstractSet() {
                public Iterator iterator() {
                    return new NodeIterator();
                }

                public int size() {
                    return size;
                }

                public boolean contains(Object o) {
                    if (!(o instanceof Map.Entry)) {
                        return false;
                    }
                    Map.Entry e = (Map.Entry) o;
                    Node n = find(e.getKey());
                    return n != null && n.value == e.getValue();
                }

                public boolean remove(Object o) {
                    if (contains(o)) {
                        IdentityHashMap.this.remove(((Map.Entry) o).getKey());
                        return true;
                    }
                    return false;
                }

                public void clear() {
                    IdentityHashMap.this.clear();
                }
            };
        }
        return entrySet;
    }

    public Set keySet() {
        if (keySet == null) {
            keySet = new AbstractSet() {
                public Iterator iterator() {
                    final Iterator i = new NodeIterator();
                    return new Iterator() {
                        public boolean hasNext() {
                            return i.hasNext();
                        }

                        public Object next() {
                            return ((Node) i.next()).key;
                        }

                        public void remove() {
                            i.remove();
                        }
                    };
                }

                public int size() {
                    return size;
                }

                public boolean contains(Object o) {
                    return containsKey(o);
                }

                public boolean remove(Object o) {
                    int old = size;
                    IdentityHashMap.this.remove(o);
                    return size != old;
                }

                public void clear() {
                    IdentityHashMap.this.clear();
                }
            };
        }
        return keySet;
    }

    private class NodeIterator implements Iterator {
        private int index = 0;
        private Node next;
        private Node last;
        private int expectedModCount = modCount;

        NodeIterator() {
            advance();
        }

        private void advance() {
            while (next == null && index < table.length) {
                next = table[index++];
            }
        }

        public boolean hasNext() {
            return next != null;
        }

        public Object next() {
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            if (next == null) {
                throw new NoSuchElementException();
            }
            last = next;
            next = next.next;
            advance();
            return last;
        }

        public void remove() {
            if (last == null) {
                throw new IllegalStateException();
            }
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            IdentityHashMap.this.remove(last.key);
            expectedModCount = modCount;
            last = null;
        }
    }
}
