package java.util;

import java.io.Serializable;

public class Collections {
    private Collections() {
    }

    public static void sort(List list) {
        sort(list, null);
    }

    public static void sort(List list, Comparator c) {
        Object[] a = list.toArray();
        Arrays.sort(a, c);
        ListIterator i = list.listIterator();
        for (int j = 0; j < a.length; j++) {
            i.next();
            i.set(a[j]);
        }
    }

    private static int compare(Object a, Object b, Comparator c) {
        if (c == null) {
            return ((Comparable) a).compareTo(b);
        }
        return c.compare(a, b);
    }

    public static int binarySearch(List list, Object key) {
        return binarySearch(list, key, null);
    }

    public static int binarySearch(List list, Object key, Comparator c) {
        int low = 0;
        int high = list.size() - 1;
        boolean random = list instanceof RandomAccess;
        ListIterator it = random ? null : list.listIterator();
        while (low <= high) {
            int mid = (low + high) >>> 1;
            Object midVal = random ? list.get(mid) : get(it, mid);
            int cmp = compare(midVal, key, c);
            if (cmp < 0) {
                low = mid + 1;
            } else if (cmp > 0) {
                high = mid - 1;
            } else {
                return mid;
            }
        }
        return -(low + 1);
    }

    /* Moves the iterator to index and answers the element there. */
    private static Object get(ListIterator i, int index) {
        Object obj = null;
        int pos = i.nextIndex();
        if (pos <= index) {
            do {
                obj = i.next();
            } while (pos++ < index);
        } else {
            do {
                obj = i.previous();
            } while (--pos > index);
        }
        return obj;
    }

    public static void reverse(List list) {
        int size = list.size();
        ListIterator fwd = list.listIterator();
        ListIterator rev = list.listIterator(size);
        for (int i = 0, mid = list.size() >> 1; i < mid; i++) {
            Object tmp = fwd.next();
            fwd.set(rev.previous());
            rev.set(tmp);
        }
    }

    private static Random r;

    public static void shuffle(List list) {
        if (r == null) {
            r = new Random();
        }
        shuffle(list, r);
    }

    public static void shuffle(List list, Random rnd) {
        Object[] arr = list.toArray();
        for (int i = arr.length; i > 1; i--) {
            int j = rnd.nextInt(i);
            Object tmp = arr[i - 1];
            arr[i - 1] = arr[j];
            arr[j] = tmp;
        }
        ListIterator it = list.listIterator();
        for (int i = 0; i < arr.length; i++) {
            it.next();
            it.set(arr[i]);
        }
    }

    public static void swap(List list, int i, int j) {
        list.set(i, list.set(j, list.get(i)));
    }

    public static void fill(List list, Object o) {
        ListIterator itr = list.listIterator();
        while (itr.hasNext()) {
            itr.next();
            itr.set(o);
        }
    }

    public static void copy(List dest, List src) {
        int srcSize = src.size();
        if (srcSize > dest.size()) {
            throw new IndexOutOfBoundsException("Source does not fit in dest");
        }
        ListIterator di = dest.listIterator();
        Iterator si = src.iterator();
        for (int i = 0; i < srcSize; i++) {
            di.next();
            di.set(si.next());
        }
    }

    public static Object min(Collection coll) {
        return min(coll, null);
    }

    public static Object min(Collection coll, Comparator comp) {
        Iterator i = coll.iterator();
        Object candidate = i.next();
        while (i.hasNext()) {
            Object next = i.next();
            if (compare(next, candidate, comp) < 0) {
                candidate = next;
            }
        }
        return candidate;
    }

    public static Object max(Collection coll) {
        return max(coll, null);
    }

    public static Object max(Collection coll, Comparator comp) {
        Iterator i = coll.iterator();
        Object candidate = i.next();
        while (i.hasNext()) {
            Object next = i.next();
            if (compare(next, candidate, comp) > 0) {
                candidate = next;
            }
        }
        return candidate;
    }

    public static void rotate(List list, int distance) {
        int size = list.size();
        if (size == 0) {
            return;
        }
        distance = distance % size;
        if (distance < 0) {
            distance += size;
        }
        if (distance == 0) {
            return;
        }
        Object[] a = list.toArray();
        for (int i = 0; i < size; i++) {
            list.set((i + distance) % size, a[i]);
        }
    }

    public static boolean replaceAll(List list, Object oldVal, Object newVal) {
        boolean result = false;
        ListIterator itr = list.listIterator();
        while (itr.hasNext()) {
            Object e = itr.next();
            if (oldVal == null ? e == null : oldVal.equals(e)) {
                itr.set(newVal);
                result = true;
            }
        }
        return result;
    }

    public static int indexOfSubList(List source, List target) {
        int sourceSize = source.size();
        int targetSize = target.size();
        int maxCandidate = sourceSize - targetSize;
        nextCand:
        for (int candidate = 0; candidate <= maxCandidate; candidate++) {
            for (int i = 0, j = candidate; i < targetSize; i++, j++) {
                if (!eq(target.get(i), source.get(j))) {
                    continue nextCand;
                }
            }
            return candidate;
        }
        return -1;
    }

    public static int lastIndexOfSubList(List source, List target) {
        int sourceSize = source.size();
        int targetSize = target.size();
        int maxCandidate = sourceSize - targetSize;
        nextCand:
        for (int candidate = maxCandidate; candidate >= 0; candidate--) {
            for (int i = 0, j = candidate; i < targetSize; i++, j++) {
                if (!eq(target.get(i), source.get(j))) {
                    continue nextCand;
                }
            }
            return candidate;
        }
        return -1;
    }

    static boolean eq(Object o1, Object o2) {
        return (o1 == null ? o2 == null : o1.equals(o2));
    }

    // ---- Unmodifiable views ----

    public static Collection unmodifiableCollection(Collection c) {
        return new UnmodifiableCollection(c);
    }

    static class UnmodifiableCollection implements Collection, Serializable {
        private static final long serialVersionUID = 1820017752578914078L;

        final Collection c;

        UnmodifiableCollection(Collection c) {
            if (c == null) {
                throw new NullPointerException();
            }
            this.c = c;
        }

        public int size() {
            return c.size();
        }

        public boolean isEmpty() {
            return c.isEmpty();
        }

        public boolean contains(Object o) {
            return c.contains(o);
        }

        public Object[] toArray() {
            return c.toArray();
        }

        public Object[] toArray(Object[] a) {
            return c.toArray(a);
        }

        public String toString() {
            return c.toString();
        }

        public Iterator iterator() {
            return new Iterator() {
                Iterator i = c.iterator();

                public boolean hasNext() {
                    return i.hasNext();
                }

                public Object next() {
                    return i.next();
                }

                public void remove() {
                    throw new UnsupportedOperationException();
                }
            };
        }

        public boolean add(Object o) {
            throw new UnsupportedOperationException();
        }

        public boolean remove(Object o) {
            throw new UnsupportedOperationException();
        }

        public boolean containsAll(Collection coll) {
            return c.containsAll(coll);
        }

        public boolean addAll(Collection coll) {
            throw new UnsupportedOperationException();
        }

        public boolean removeAll(Collection coll) {
            throw new UnsupportedOperationException();
        }

        public boolean retainAll(Collection coll) {
            throw new UnsupportedOperationException();
        }

        public void clear() {
            throw new UnsupportedOperationException();
        }
    }

    public static Set unmodifiableSet(Set s) {
        return new UnmodifiableSet(s);
    }

    static class UnmodifiableSet extends UnmodifiableCollection implements Set, Serializable {
        private static final long serialVersionUID = -9215047833775013803L;

        UnmodifiableSet(Set s) {
            super(s);
        }

        public boolean equals(Object o) {
            return o == this || c.equals(o);
        }

        public int hashCode() {
            return c.hashCode();
        }
    }

    public static SortedSet unmodifiableSortedSet(SortedSet s) {
        return new UnmodifiableSortedSet(s);
    }

    static class UnmodifiableSortedSet extends UnmodifiableSet implements SortedSet {
        private static final long serialVersionUID = -4929149591599911165L;

        private final SortedSet ss;

        UnmodifiableSortedSet(SortedSet s) {
            super(s);
            ss = s;
        }

        public Comparator comparator() {
            return ss.comparator();
        }

        public SortedSet subSet(Object fromElement, Object toElement) {
            return new UnmodifiableSortedSet(ss.subSet(fromElement, toElement));
        }

        public SortedSet headSet(Object toElement) {
            return new UnmodifiableSortedSet(ss.headSet(toElement));
        }

        public SortedSet tailSet(Object fromElement) {
            return new UnmodifiableSortedSet(ss.tailSet(fromElement));
        }

        public Object first() {
            return ss.first();
        }

        public Object last() {
            return ss.last();
        }
    }

    public static List unmodifiableList(List list) {
        return (list instanceof RandomAccess ? new UnmodifiableRandomAccessList(list)
                : new UnmodifiableList(list));
    }

    static class UnmodifiableList extends UnmodifiableCollection implements List {
        private static final long serialVersionUID = -283967356065247728L;

        final List list;

        UnmodifiableList(List list) {
            super(list);
            this.list = list;
        }

        public boolean equals(Object o) {
            return o == this || list.equals(o);
        }

        public int hashCode() {
            return list.hashCode();
        }

        public Object get(int index) {
            return list.get(index);
        }

        public Object set(int index, Object element) {
            throw new UnsupportedOperationException();
        }

        public void add(int index, Object element) {
            throw new UnsupportedOperationException();
        }

        public Object remove(int index) {
            throw new UnsupportedOperationException();
        }

        public int indexOf(Object o) {
            return list.indexOf(o);
        }

        public int lastIndexOf(Object o) {
            return list.lastIndexOf(o);
        }

        public boolean addAll(int index, Collection c) {
            throw new UnsupportedOperationException();
        }

        public ListIterator listIterator() {
            return listIterator(0);
        }

        public ListIterator listIterator(final int index) {
            return new ListIterator() {
                ListIterator i = list.listIterator(index);

                public boolean hasNext() {
                    return i.hasNext();
                }

                public Object next() {
                    return i.next();
                }

                public boolean hasPrevious() {
                    return i.hasPrevious();
                }

                public Object previous() {
                    return i.previous();
                }

                public int nextIndex() {
                    return i.nextIndex();
                }

                public int previousIndex() {
                    return i.previousIndex();
                }

                public void remove() {
                    throw new UnsupportedOperationException();
                }

                public void set(Object o) {
                    throw new UnsupportedOperationException();
                }

                public void add(Object o) {
                    throw new UnsupportedOperationException();
                }
            };
        }

        public List subList(int fromIndex, int toIndex) {
            return new UnmodifiableList(list.subList(fromIndex, toIndex));
        }
    }

    static class UnmodifiableRandomAccessList extends UnmodifiableList implements RandomAccess {
        private static final long serialVersionUID = -2542308836966382001L;

        UnmodifiableRandomAccessList(List list) {
            super(list);
        }

        public List subList(int fromIndex, int toIndex) {
            return new UnmodifiableRandomAccessList(list.subList(fromIndex, toIndex));
        }
    }

    public static Map unmodifiableMap(Map m) {
        return new UnmodifiableMap(m);
    }


    public static SortedMap unmodifiableSortedMap(SortedMap m) {
        return new UnmodifiableSortedMap(m);
    }

    static class UnmodifiableSortedMap extends UnmodifiableMap implements SortedMap {
        private static final long serialVersionUID = -8806743815996713206L;

        private final SortedMap sm;

        UnmodifiableSortedMap(SortedMap m) {
            super(m);
            sm = m;
        }

        public Comparator comparator() {
            return sm.comparator();
        }

        public SortedMap subMap(Object fromKey, Object toKey) {
            return new UnmodifiableSortedMap(sm.subMap(fromKey, toKey));
        }

        public SortedMap headMap(Object toKey) {
            return new UnmodifiableSortedMap(sm.headMap(toKey));
        }

        public SortedMap tailMap(Object fromKey) {
            return new UnmodifiableSortedMap(sm.tailMap(fromKey));
        }

        public Object firstKey() {
            return sm.firstKey();
        }

        public Object lastKey() {
            return sm.lastKey();
        }
    }

    public static SortedMap synchronizedSortedMap(SortedMap m) {
        return new SynchronizedSortedMap(m);
    }

    static class SynchronizedSortedMap extends SynchronizedMap implements SortedMap {
        private static final long serialVersionUID = -8798146769416483793L;

        private final SortedMap sm;

        SynchronizedSortedMap(SortedMap m) {
            super(m);
            sm = m;
        }

        SynchronizedSortedMap(SortedMap m, Object mutex) {
            super(m, mutex);
            sm = m;
        }

        public Comparator comparator() {
            synchronized (mutex) {
                return sm.comparator();
            }
        }

        public SortedMap subMap(Object fromKey, Object toKey) {
            synchronized (mutex) {
                return new SynchronizedSortedMap(sm.subMap(fromKey, toKey), mutex);
            }
        }

        public SortedMap headMap(Object toKey) {
            synchronized (mutex) {
                return new SynchronizedSortedMap(sm.headMap(toKey), mutex);
            }
        }

        public SortedMap tailMap(Object fromKey) {
            synchronized (mutex) {
                return new SynchronizedSortedMap(sm.tailMap(fromKey), mutex);
            }
        }

        public Object firstKey() {
            synchronized (mutex) {
                return sm.firstKey();
            }
        }

        public Object lastKey() {
            synchronized (mutex) {
                return sm.lastKey();
            }
        }
    }

    static class UnmodifiableMap implements Map, Serializable {
        private static final long serialVersionUID = -1034234728574286014L;

        private final Map m;

        UnmodifiableMap(Map m) {
            if (m == null) {
                throw new NullPointerException();
            }
            this.m = m;
        }

        public int size() {
            return m.size();
        }

        public boolean isEmpty() {
            return m.isEmpty();
        }

        public boolean containsKey(Object key) {
            return m.containsKey(key);
        }

        public boolean containsValue(Object val) {
            return m.containsValue(val);
        }

        public Object get(Object key) {
            return m.get(key);
        }

        public Object put(Object key, Object value) {
            throw new UnsupportedOperationException();
        }

        public Object remove(Object key) {
            throw new UnsupportedOperationException();
        }

        public void putAll(Map t) {
            throw new UnsupportedOperationException();
        }

        public void clear() {
            throw new UnsupportedOperationException();
        }

        public Set keySet() {
            return unmodifiableSet(m.keySet());
        }

        public Set entrySet() {
            final Set es = m.entrySet();
            return new UnmodifiableSet(es) {
                private static final long serialVersionUID = -60710486837356618L;

                public Iterator iterator() {
                    final Iterator i = es.iterator();
                    return new Iterator() {
                        public boolean hasNext() {
                            return i.hasNext();
                        }

                        public Object next() {
                            final Map.Entry e = (Map.Entry) i.next();
                            return new Map.Entry() {
                                public Object getKey() {
                                    return e.getKey();
                                }

                                public Object getValue() {
                                    return e.getValue();
                                }

                                public Object setValue(Object value) {
                                    throw new UnsupportedOperationException();
                                }

                                public boolean equals(Object o) {
                                    return e.equals(o);
                                }

                                public int hashCode() {
                                    return e.hashCode();
                                }

                                public String toString() {
                                    return e.toString();
                                }
                            };
                        }

                        public void remove() {
                            throw new UnsupportedOperationException();
                        }
                    };
                }

                /* The entries handed out refuse setValue too. */
                public Object[] toArray() {
                    Object[] a = new Object[es.size()];
                    Iterator it = iterator();
                    for (int i = 0; i < a.length && it.hasNext(); i++) {
                        a[i] = it.next();
                    }
                    return a;
                }

                public Object[] toArray(Object[] a) {
                    Object[] r = toArray();
                    if (a.length < r.length) {
                        a = (Object[]) java.lang.reflect.Array.newInstance(
                                a.getClass().getComponentType(), r.length);
                    }
                    System.arraycopy(r, 0, a, 0, r.length);
                    if (a.length > r.length) {
                        a[r.length] = null;
                    }
                    return a;
                }
            };
        }

        public Collection values() {
            return unmodifiableCollection(m.values());
        }

        public boolean equals(Object o) {
            return o == this || m.equals(o);
        }

        public int hashCode() {
            return m.hashCode();
        }

        public String toString() {
            return m.toString();
        }
    }

    // ---- Synchronized views ----

    public static Collection synchronizedCollection(Collection c) {
        return new SynchronizedCollection(c, null);
    }

    static Collection synchronizedCollection(Collection c, Object mutex) {
        return new SynchronizedCollection(c, mutex);
    }

    static class SynchronizedCollection implements Collection, Serializable {
        private static final long serialVersionUID = 3053995032091335093L;

        final Collection c;
        final Object mutex;

        SynchronizedCollection(Collection c, Object mutex) {
            if (c == null) {
                throw new NullPointerException();
            }
            this.c = c;
            this.mutex = (mutex == null) ? this : mutex;
        }

        public int size() {
            synchronized (mutex) {
                return c.size();
            }
        }

        public boolean isEmpty() {
            synchronized (mutex) {
                return c.isEmpty();
            }
        }

        public boolean contains(Object o) {
            synchronized (mutex) {
                return c.contains(o);
            }
        }

        public Object[] toArray() {
            synchronized (mutex) {
                return c.toArray();
            }
        }

        public Object[] toArray(Object[] a) {
            synchronized (mutex) {
                return c.toArray(a);
            }
        }

        public Iterator iterator() {
            return c.iterator();
        }

        public boolean add(Object o) {
            synchronized (mutex) {
                return c.add(o);
            }
        }

        public boolean remove(Object o) {
            synchronized (mutex) {
                return c.remove(o);
            }
        }

        public boolean containsAll(Collection coll) {
            synchronized (mutex) {
                return c.containsAll(coll);
            }
        }

        public boolean addAll(Collection coll) {
            synchronized (mutex) {
                return c.addAll(coll);
            }
        }

        public boolean removeAll(Collection coll) {
            synchronized (mutex) {
                return c.removeAll(coll);
            }
        }

        public boolean retainAll(Collection coll) {
            synchronized (mutex) {
                return c.retainAll(coll);
            }
        }

        public void clear() {
            synchronized (mutex) {
                c.clear();
            }
        }

        public String toString() {
            synchronized (mutex) {
                return c.toString();
            }
        }
    }

    public static Set synchronizedSet(Set s) {
        return new SynchronizedSet(s, null);
    }

    static Set synchronizedSet(Set s, Object mutex) {
        return new SynchronizedSet(s, mutex);
    }

    static class SynchronizedSet extends SynchronizedCollection implements Set {
        private static final long serialVersionUID = 487447009682186044L;

        SynchronizedSet(Set s, Object mutex) {
            super(s, mutex);
        }

        public boolean equals(Object o) {
            synchronized (mutex) {
                return c.equals(o);
            }
        }

        public int hashCode() {
            synchronized (mutex) {
                return c.hashCode();
            }
        }
    }

    public static SortedSet synchronizedSortedSet(SortedSet s) {
        return new SynchronizedSortedSet(s, null);
    }

    static class SynchronizedSortedSet extends SynchronizedSet implements SortedSet {
        private static final long serialVersionUID = 8695801310862127406L;

        private final SortedSet ss;

        SynchronizedSortedSet(SortedSet s, Object mutex) {
            super(s, mutex);
            ss = s;
        }

        public Comparator comparator() {
            synchronized (mutex) {
                return ss.comparator();
            }
        }

        public SortedSet subSet(Object fromElement, Object toElement) {
            synchronized (mutex) {
                return new SynchronizedSortedSet(ss.subSet(fromElement, toElement), mutex);
            }
        }

        public SortedSet headSet(Object toElement) {
            synchronized (mutex) {
                return new SynchronizedSortedSet(ss.headSet(toElement), mutex);
            }
        }

        public SortedSet tailSet(Object fromElement) {
            synchronized (mutex) {
                return new SynchronizedSortedSet(ss.tailSet(fromElement), mutex);
            }
        }

        public Object first() {
            synchronized (mutex) {
                return ss.first();
            }
        }

        public Object last() {
            synchronized (mutex) {
                return ss.last();
            }
        }
    }

    public static List synchronizedList(List list) {
        return synchronizedList(list, null);
    }

    static List synchronizedList(List list, Object mutex) {
        return (list instanceof RandomAccess ? new SynchronizedRandomAccessList(list, mutex)
                : new SynchronizedList(list, mutex));
    }

    static class SynchronizedList extends SynchronizedCollection implements List {
        private static final long serialVersionUID = -7754090372962971524L;

        final List list;

        SynchronizedList(List list, Object mutex) {
            super(list, mutex);
            this.list = list;
        }

        public boolean equals(Object o) {
            synchronized (mutex) {
                return list.equals(o);
            }
        }

        public int hashCode() {
            synchronized (mutex) {
                return list.hashCode();
            }
        }

        public Object get(int index) {
            synchronized (mutex) {
                return list.get(index);
            }
        }

        public Object set(int index, Object element) {
            synchronized (mutex) {
                return list.set(index, element);
            }
        }

        public void add(int index, Object element) {
            synchronized (mutex) {
                list.add(index, element);
            }
        }

        public Object remove(int index) {
            synchronized (mutex) {
                return list.remove(index);
            }
        }

        public int indexOf(Object o) {
            synchronized (mutex) {
                return list.indexOf(o);
            }
        }

        public int lastIndexOf(Object o) {
            synchronized (mutex) {
                return list.lastIndexOf(o);
            }
        }

        public boolean addAll(int index, Collection c) {
            synchronized (mutex) {
                return list.addAll(index, c);
            }
        }

        public ListIterator listIterator() {
            return list.listIterator();
        }

        public ListIterator listIterator(int index) {
            return list.listIterator(index);
        }

        public List subList(int fromIndex, int toIndex) {
            synchronized (mutex) {
                return new SynchronizedList(list.subList(fromIndex, toIndex), mutex);
            }
        }
    }

    static class SynchronizedRandomAccessList extends SynchronizedList implements RandomAccess {
        private static final long serialVersionUID = 1530674583602358482L;

        SynchronizedRandomAccessList(List list, Object mutex) {
            super(list, mutex);
        }

        public List subList(int fromIndex, int toIndex) {
            synchronized (mutex) {
                return new SynchronizedRandomAccessList(list.subList(fromIndex, toIndex),
                        mutex);
            }
        }
    }

    public static Map synchronizedMap(Map m) {
        return new SynchronizedMap(m);
    }

    static class SynchronizedMap implements Map, Serializable {
        private static final long serialVersionUID = 1978198479659022715L;

        private final Map m;
        final Object mutex;

        SynchronizedMap(Map m) {
            if (m == null) {
                throw new NullPointerException();
            }
            this.m = m;
            mutex = this;
        }

        SynchronizedMap(Map m, Object mutex) {
            this.m = m;
            this.mutex = mutex;
        }

        public int size() {
            synchronized (mutex) {
                return m.size();
            }
        }

        public boolean isEmpty() {
            synchronized (mutex) {
                return m.isEmpty();
            }
        }

        public boolean containsKey(Object key) {
            synchronized (mutex) {
                return m.containsKey(key);
            }
        }

        public boolean containsValue(Object value) {
            synchronized (mutex) {
                return m.containsValue(value);
            }
        }

        public Object get(Object key) {
            synchronized (mutex) {
                return m.get(key);
            }
        }

        public Object put(Object key, Object value) {
            synchronized (mutex) {
                return m.put(key, value);
            }
        }

        public Object remove(Object key) {
            synchronized (mutex) {
                return m.remove(key);
            }
        }

        public void putAll(Map map) {
            synchronized (mutex) {
                m.putAll(map);
            }
        }

        public void clear() {
            synchronized (mutex) {
                m.clear();
            }
        }

        public Set keySet() {
            synchronized (mutex) {
                return new SynchronizedSet(m.keySet(), mutex);
            }
        }

        public Set entrySet() {
            synchronized (mutex) {
                return new SynchronizedSet(m.entrySet(), mutex);
            }
        }

        public Collection values() {
            synchronized (mutex) {
                return new SynchronizedCollection(m.values(), mutex);
            }
        }

        public boolean equals(Object o) {
            synchronized (mutex) {
                return m.equals(o);
            }
        }

        public int hashCode() {
            synchronized (mutex) {
                return m.hashCode();
            }
        }

        public String toString() {
            synchronized (mutex) {
                return m.toString();
            }
        }
    }

    // ---- Constant collections ----

    public static final Set EMPTY_SET = new EmptySet();
    public static final List EMPTY_LIST = new EmptyList();
    public static final Map EMPTY_MAP = new EmptyMap();

    private static class EmptySet extends AbstractSet implements Serializable {
        private static final long serialVersionUID = 1582296315990362920L;

        // The one instance stays the one instance.
        private Object readResolve() {
            return EMPTY_SET;
        }

        public Iterator iterator() {
            return new Iterator() {
                public boolean hasNext() {
                    return false;
                }

                public Object next() {
                    throw new NoSuchElementException();
                }

                public void remove() {
                    throw new UnsupportedOperationException();
                }
            };
        }

        public int size() {
            return 0;
        }

        public boolean contains(Object obj) {
            return false;
        }
    }

    private static class EmptyList extends AbstractList implements RandomAccess, Serializable {
        private static final long serialVersionUID = 8842843931221139166L;

        // The one instance stays the one instance.
        private Object readResolve() {
            return EMPTY_LIST;
        }

        public int size() {
            return 0;
        }

        public boolean contains(Object obj) {
            return false;
        }

        public Object get(int index) {
            throw new IndexOutOfBoundsException("Index: " + index);
        }
    }

    private static class EmptyMap extends AbstractMap implements Serializable {
        private static final long serialVersionUID = 6428348081105594320L;

        // The one instance stays the one instance.
        private Object readResolve() {
            return EMPTY_MAP;
        }

        public int size() {
            return 0;
        }

        public boolean isEmpty() {
            return true;
        }

        public boolean containsKey(Object key) {
            return false;
        }

        public boolean containsValue(Object value) {
            return false;
        }

        public Object get(Object key) {
            return null;
        }

        public Set keySet() {
            return EMPTY_SET;
        }

        public Collection values() {
            return EMPTY_SET;
        }

        public Set entrySet() {
            return EMPTY_SET;
        }

        public boolean equals(Object o) {
            return (o instanceof Map) && ((Map) o).size() == 0;
        }

        public int hashCode() {
            return 0;
        }
    }

    public static Set singleton(Object o) {
        return new SingletonSet(o);
    }

    private static class SingletonSet extends AbstractSet implements Serializable {
        private static final long serialVersionUID = 3193687207550431679L;

        private final Object element;

        SingletonSet(Object o) {
            element = o;
        }

        public Iterator iterator() {
            return new Iterator() {
                private boolean hasNext = true;

                public boolean hasNext() {
                    return hasNext;
                }

                public Object next() {
                    if (hasNext) {
                        hasNext = false;
                        return element;
                    }
                    throw new NoSuchElementException();
                }

                public void remove() {
                    throw new UnsupportedOperationException();
                }
            };
        }

        public int size() {
            return 1;
        }

        public boolean contains(Object o) {
            return eq(o, element);
        }
    }

    public static List singletonList(Object o) {
        return new SingletonList(o);
    }

    private static class SingletonList extends AbstractList implements RandomAccess,
            Serializable {
        private static final long serialVersionUID = 3093736618740652951L;

        private final Object element;

        SingletonList(Object obj) {
            element = obj;
        }

        public int size() {
            return 1;
        }

        public boolean contains(Object obj) {
            return eq(obj, element);
        }

        public Object get(int index) {
            if (index != 0) {
                throw new IndexOutOfBoundsException("Index: " + index + ", Size: 1");
            }
            return element;
        }
    }

    public static Map singletonMap(Object key, Object value) {
        return new SingletonMap(key, value);
    }

    private static class SingletonMap extends AbstractMap implements Serializable {
        private static final long serialVersionUID = -6979724477215052911L;

        private final Object k;
        private final Object v;
        private transient Set entrySet;

        SingletonMap(Object key, Object value) {
            k = key;
            v = value;
        }

        public int size() {
            return 1;
        }

        public boolean isEmpty() {
            return false;
        }

        public boolean containsKey(Object key) {
            return eq(key, k);
        }

        public boolean containsValue(Object value) {
            return eq(value, v);
        }

        public Object get(Object key) {
            return (eq(key, k) ? v : null);
        }

        public Set entrySet() {
            if (entrySet == null) {
                entrySet = singleton(new ImmutableEntry(k, v));
            }
            return entrySet;
        }
    }

    private static class ImmutableEntry extends AbstractMap.SimpleEntry {
        ImmutableEntry(Object key, Object value) {
            super(key, value);
        }

        public Object setValue(Object value) {
            throw new UnsupportedOperationException();
        }
    }

    public static List nCopies(int n, Object o) {
        return new CopiesList(n, o);
    }

    private static class CopiesList extends AbstractList implements RandomAccess, Serializable {
        private static final long serialVersionUID = 2739099268398711800L;

        private final int n;
        private final Object element;

        CopiesList(int n, Object o) {
            if (n < 0) {
                throw new IllegalArgumentException("List length = " + n);
            }
            this.n = n;
            element = o;
        }

        public int size() {
            return n;
        }

        public boolean contains(Object obj) {
            return n != 0 && eq(obj, element);
        }

        public Object get(int index) {
            if (index < 0 || index >= n) {
                throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + n);
            }
            return element;
        }
    }

    public static Comparator reverseOrder() {
        return REVERSE_ORDER;
    }

    private static final Comparator REVERSE_ORDER = new ReverseComparator();

    private static class ReverseComparator implements Comparator, Serializable {
        private static final long serialVersionUID = 7207038068494060240L;

        public int compare(Object o1, Object o2) {
            return ((Comparable) o2).compareTo(o1);
        }
    }

    public static Enumeration enumeration(final Collection c) {
        return new Enumeration() {
            Iterator i = c.iterator();

            public boolean hasMoreElements() {
                return i.hasNext();
            }

            public Object nextElement() {
                return i.next();
            }
        };
    }

    public static ArrayList list(Enumeration e) {
        ArrayList l = new ArrayList();
        while (e.hasMoreElements()) {
            l.add(e.nextElement());
        }
        return l;
    }
}
