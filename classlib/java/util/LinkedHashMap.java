package java.util;

public class LinkedHashMap extends HashMap {
    private static final long serialVersionUID = 3801124242820219131L;

    /* Head of the doubly linked list of entries, in iteration order. */
    private transient LinkedEntry header;

    private final boolean accessOrder;

    public LinkedHashMap(int initialCapacity, float loadFactor) {
        super(initialCapacity, loadFactor);
        accessOrder = false;
    }

    public LinkedHashMap(int initialCapacity) {
        super(initialCapacity);
        accessOrder = false;
    }

    public LinkedHashMap() {
        super();
        accessOrder = false;
    }

    public LinkedHashMap(Map m) {
        super(m);
        accessOrder = false;
    }

    public LinkedHashMap(int initialCapacity, float loadFactor, boolean accessOrder) {
        super(initialCapacity, loadFactor);
        this.accessOrder = accessOrder;
    }

    void init() {
        header = new LinkedEntry(-1, null, null, null);
        header.before = header;
        header.after = header;
    }

    public boolean containsValue(Object value) {
        for (LinkedEntry e = header.after; e != header; e = e.after) {
            if (eq(value, e.value)) {
                return true;
            }
        }
        return false;
    }

    public Object get(Object key) {
        LinkedEntry e = (LinkedEntry) getEntry(key);
        if (e == null) {
            return null;
        }
        e.recordAccess(this);
        return e.value;
    }

    public void clear() {
        super.clear();
        header.before = header;
        header.after = header;
    }

    private static class LinkedEntry extends HashMap.Entry {
        LinkedEntry before;
        LinkedEntry after;

        LinkedEntry(int hash, Object key, Object value, HashMap.Entry next) {
            super(hash, key, value, next);
        }

        private void unlink() {
            before.after = after;
            after.before = before;
        }

        private void addBefore(LinkedEntry existing) {
            after = existing;
            before = existing.before;
            before.after = this;
            after.before = this;
        }

        void recordAccess(HashMap m) {
            LinkedHashMap lm = (LinkedHashMap) m;
            if (lm.accessOrder) {
                lm.modCount++;
                unlink();
                addBefore(lm.header);
            }
        }

        void recordRemoval(HashMap m) {
            unlink();
        }
    }

    private abstract class LinkedHashIterator implements Iterator {
        LinkedEntry nextEntry = header.after;
        LinkedEntry lastReturned = null;
        int expectedModCount = modCount;

        public boolean hasNext() {
            return nextEntry != header;
        }

        public void remove() {
            if (lastReturned == null) {
                throw new IllegalStateException();
            }
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            LinkedHashMap.this.remove(lastReturned.key);
            lastReturned = null;
            expectedModCount = modCount;
        }

        LinkedEntry next0() {
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
            if (nextEntry == header) {
                throw new NoSuchElementException();
            }
            LinkedEntry e = lastReturned = nextEntry;
            nextEntry = e.after;
            return e;
        }
    }

    private class KeyIterator extends LinkedHashIterator {
        public Object next() {
            return next0().getKey();
        }
    }

    private class ValueIterator extends LinkedHashIterator {
        public Object next() {
            return next0().value;
        }
    }

    private class EntryIterator extends LinkedHashIterator {
        public Object next() {
            return next0();
        }
    }

    Iterator newKeyIterator() {
        return new KeyIterator();
    }

    Iterator newValueIterator() {
        return new ValueIterator();
    }

    Iterator newEntryIterator() {
        return new EntryIterator();
    }

    void addEntry(int hash, Object key, Object value, int bucketIndex) {
        createEntry(hash, key, value, bucketIndex);
        LinkedEntry eldest = header.after;
        if (removeEldestEntry(eldest)) {
            removeEntryForKey(eldest.key);
        } else if (size >= threshold) {
            resize(2 * table.length);
        }
    }

    void createEntry(int hash, Object key, Object value, int bucketIndex) {
        LinkedEntry e = new LinkedEntry(hash, key, value, table[bucketIndex]);
        table[bucketIndex] = e;
        e.addBefore(header);
        size++;
    }

    protected boolean removeEldestEntry(Map.Entry eldest) {
        return false;
    }
}
