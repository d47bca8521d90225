package java.util;

public class LinkedList extends AbstractSequentialList implements List, Cloneable,
        java.io.Serializable {
    private static final long serialVersionUID = 876323262645176354L;

    private transient Node header = new Node(null, null, null);
    private transient int size = 0;

    private static class Node {
        Object element;
        Node next;
        Node previous;

        Node(Object element, Node next, Node previous) {
            this.element = element;
            this.next = next;
            this.previous = previous;
        }
    }

    public LinkedList() {
        header.next = header;
        header.previous = header;
    }

    public LinkedList(Collection c) {
        this();
        addAll(c);
    }

    public Object getFirst() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        return header.next.element;
    }

    public Object getLast() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        return header.previous.element;
    }

    public Object removeFirst() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        Object first = header.next.element;
        remove(header.next);
        return first;
    }

    public Object removeLast() {
        if (size == 0) {
            throw new NoSuchElementException();
        }
        Object last = header.previous.element;
        remove(header.previous);
        return last;
    }

    public void addFirst(Object o) {
        addBefore(o, header.next);
    }

    public void addLast(Object o) {
        addBefore(o, header);
    }

    public boolean contains(Object o) {
        return indexOf(o) != -1;
    }

    public int size() {
        return size;
    }

    public boolean add(Object o) {
        addBefore(o, header);
        return true;
    }

    public boolean remove(Object o) {
        for (Node e = header.next; e != header; e = e.next) {
            if (o == null ? e.element == null : o.equals(e.element)) {
                remove(e);
                return true;
            }
        }
        return false;
    }

    public boolean addAll(Collection c) {
        return addAll(size, c);
    }

    public boolean addAll(int index, Collection c) {
        if (index < 0 || index > size) {
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
        }
        Object[] a = c.toArray();
        int numNew = a.length;
        if (numNew == 0) {
            return false;
        }
        modCount++;
        Node successor = (index == size ? header : entry(index));
        Node predecessor = successor.previous;
        for (int i = 0; i < numNew; i++) {
            Node e = new Node(a[i], successor, predecessor);
            predecessor.next = e;
            predecessor = e;
        }
        successor.previous = predecessor;
        size += numNew;
        return true;
    }

    public void clear() {
        modCount++;
        Node e = header.next;
        while (e != header) {
            Node next = e.next;
            e.next = null;
            e.previous = null;
            e.element = null;
            e = next;
        }
        header.next = header;
        header.previous = header;
        size = 0;
    }

    public Object get(int index) {
        return entry(index).element;
    }

    public Object set(int index, Object element) {
        Node e = entry(index);
        Object oldVal = e.element;
        e.element = element;
        return oldVal;
    }

    public void add(int index, Object element) {
        addBefore(element, (index == size ? header : entry(index)));
    }

    public Object remove(int index) {
        Node e = entry(index);
        remove(e);
        return e.element;
    }

    private Node entry(int index) {
        if (index < 0 || index >= size) {
            throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
        }
        Node e = header;
        if (index < (size >> 1)) {
            for (int i = 0; i <= index; i++) {
                e = e.next;
            }
        } else {
            for (int i = size; i > index; i--) {
                e = e.previous;
            }
        }
        return e;
    }

    public int indexOf(Object o) {
        int index = 0;
        for (Node e = header.next; e != header; e = e.next) {
            if (o == null ? e.element == null : o.equals(e.element)) {
                return index;
            }
            index++;
        }
        return -1;
    }

    public int lastIndexOf(Object o) {
        int index = size;
        for (Node e = header.previous; e != header; e = e.previous) {
            index--;
            if (o == null ? e.element == null : o.equals(e.element)) {
                return index;
            }
        }
        return -1;
    }

    public ListIterator listIterator(int index) {
        return new ListItr(index);
    }

    private class ListItr implements ListIterator {
        private Node lastReturned = header;
        private Node next;
        private int nextIndex;
        private int expectedModCount = modCount;

        ListItr(int index) {
            if (index < 0 || index > size) {
                throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + size);
            }
            if (index < (size >> 1)) {
                next = header.next;
                for (nextIndex = 0; nextIndex < index; nextIndex++) {
                    next = next.next;
                }
            } else {
                next = header;
                for (nextIndex = size; nextIndex > index; nextIndex--) {
                    next = next.previous;
                }
            }
        }

        public boolean hasNext() {
            return nextIndex != size;
        }

        public Object next() {
            checkForComodification();
            if (nextIndex == size) {
                throw new NoSuchElementException();
            }
            lastReturned = next;
            next = next.next;
            nextIndex++;
            return lastReturned.element;
        }

        public boolean hasPrevious() {
            return nextIndex != 0;
        }

        public Object previous() {
            if (nextIndex == 0) {
                throw new NoSuchElementException();
            }
            lastReturned = next = next.previous;
            nextIndex--;
            checkForComodification();
            return lastReturned.element;
        }

        public int nextIndex() {
            return nextIndex;
        }

        public int previousIndex() {
            return nextIndex - 1;
        }

        public void remove() {
            checkForComodification();
            if (lastReturned == header) {
                throw new IllegalStateException();
            }
            Node lastNext = lastReturned.next;
            LinkedList.this.remove(lastReturned);
            if (next == lastReturned) {
                next = lastNext;
            } else {
                nextIndex--;
            }
            lastReturned = header;
            expectedModCount++;
        }

        public void set(Object o) {
            if (lastReturned == header) {
                throw new IllegalStateException();
            }
            checkForComodification();
            lastReturned.element = o;
        }

        public void add(Object o) {
            checkForComodification();
            lastReturned = header;
            addBefore(o, next);
            nextIndex++;
            expectedModCount++;
        }

        final void checkForComodification() {
            if (modCount != expectedModCount) {
                throw new ConcurrentModificationException();
            }
        }
    }

    private Node addBefore(Object o, Node e) {
        Node newEntry = new Node(o, e, e.previous);
        newEntry.previous.next = newEntry;
        newEntry.next.previous = newEntry;
        size++;
        modCount++;
        return newEntry;
    }

    private void remove(Node e) {
        if (e == header) {
            throw new NoSuchElementException();
        }
        e.previous.next = e.next;
        e.next.previous = e.previous;
        size--;
        modCount++;
    }

    public Object clone() {
        LinkedList clone = null;
        try {
            clone = (LinkedList) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
        clone.header = new Node(null, null, null);
        clone.header.next = clone.header;
        clone.header.previous = clone.header;
        clone.size = 0;
        clone.modCount = 0;
        for (Node e = header.next; e != header; e = e.next) {
            clone.add(e.element);
        }
        return clone;
    }

    public Object[] toArray() {
        Object[] result = new Object[size];
        int i = 0;
        for (Node e = header.next; e != header; e = e.next) {
            result[i++] = e.element;
        }
        return result;
    }

    public Object[] toArray(Object[] a) {
        if (a.length < size) {
            a = (Object[]) java.lang.reflect.Array.newInstance(
                    a.getClass().getComponentType(), size);
        }
        int i = 0;
        for (Node e = header.next; e != header; e = e.next) {
            a[i++] = e.element;
        }
        if (a.length > size) {
            a[size] = null;
        }
        return a;
    }

    // Serial form: the size, then each element in order.
    private void writeObject(java.io.ObjectOutputStream s) throws java.io.IOException {
        s.defaultWriteObject();
        s.writeInt(size);
        for (Node n = header.next; n != header; n = n.next) {
            s.writeObject(n.element);
        }
    }

    private void readObject(java.io.ObjectInputStream s) throws java.io.IOException, ClassNotFoundException {
        s.defaultReadObject();
        int n = s.readInt();
        if (n < 0) {
            throw new java.io.InvalidObjectException("Illegal size: " + n);
        }
        header = new Node(null, null, null);
        header.next = header;
        header.previous = header;
        size = 0;
        for (int i = 0; i < n; i++) {
            addLast(s.readObject());
        }
    }
}
