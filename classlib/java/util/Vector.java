package java.util;

import ost.misc.QOR;

public class Vector extends AbstractList implements List, RandomAccess, Cloneable,
        java.io.Serializable {
    private static final long serialVersionUID = -2767605614048989439L;

    protected Object[] elementData;
    protected int elementCount;
    protected int capacityIncrement;

    public Vector(int initialCapacity, int capacityIncrement) {
        super();
        if (initialCapacity < 0) {
            throw new IllegalArgumentException("Illegal Capacity: " + initialCapacity);
        }
        this.elementData = new Object[initialCapacity];
        this.capacityIncrement = capacityIncrement;
    }

    public Vector(int initialCapacity) {
        this(initialCapacity, 0);
    }

    public Vector() {
        this(10);
    }

    public Vector(Collection c) {
        elementCount = c.size();
        elementData = new Object[(int) Math.min((elementCount * 110L) / 100,
                Integer.MAX_VALUE)];
        c.toArray(elementData);
    }

    public synchronized void copyInto(Object[] anArray) {
        System.arraycopy(elementData, 0, anArray, 0, elementCount);
    }

    public synchronized void trimToSize() {
        modCount++;
        int oldCapacity = elementData.length;
        if (elementCount < oldCapacity) {
            Object[] oldData = elementData;
            elementData = new Object[elementCount];
            System.arraycopy(oldData, 0, elementData, 0, elementCount);
        }
    }

    public synchronized void ensureCapacity(int minCapacity) {
        modCount++;
        ensureCapacityHelper(minCapacity);
    }

    private void ensureCapacityHelper(int minCapacity) {
        int oldCapacity = elementData.length;
        if (minCapacity > oldCapacity) {
            Object[] oldData = elementData;
            int newCapacity = (capacityIncrement > 0) ? (oldCapacity + capacityIncrement)
                    : (oldCapacity * 2);
            if (newCapacity < minCapacity) {
                newCapacity = minCapacity;
            }
            elementData = new Object[newCapacity];
            System.arraycopy(oldData, 0, elementData, 0, elementCount);
        }
    }

    public synchronized void setSize(int newSize) {
        modCount++;
        if (newSize > elementCount) {
            ensureCapacityHelper(newSize);
        } else {
            for (int i = newSize; i < elementCount; i++) {
                elementData[i] = null;
            }
        }
        elementCount = newSize;
    }

    public synchronized int capacity() {
        return elementData.length;
    }

    public synchronized int size() {
        return elementCount;
    }

    public synchronized boolean isEmpty() {
        return elementCount == 0;
    }

    /*
     * The ...SimpleSync methods are the compiler's unsynchronized twins of
     * synchronized methods: it inlines a twin where the method is called.
     * A twin runs its method's body only while it holds the simple-sync lock
     * word and the vector's monitor is free (QOR.simpleLockGrab); the body
     * then neither throws nor calls out, so the word is always given back.
     * Otherwise the twin calls the synchronized method, which is all the
     * interpreter ever does (its simpleLockGrab never succeeds). Twins are
     * tiny and have no handlers, jsr or monitors, so that they can always
     * be inlined.
     */

    final int capacitySimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            int n = elementData.length;
            QOR.simpleLockRelease(this);
            return n;
        }
        return capacity();
    }

    final int sizeSimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            int n = elementCount;
            QOR.simpleLockRelease(this);
            return n;
        }
        return size();
    }

    final boolean isEmptySimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            boolean empty = elementCount == 0;
            QOR.simpleLockRelease(this);
            return empty;
        }
        return isEmpty();
    }

    public Enumeration elements() {
        return new Enumeration() {
            int count = 0;

            public boolean hasMoreElements() {
                return count < elementCount;
            }

            public Object nextElement() {
                synchronized (Vector.this) {
                    if (count < elementCount) {
                        return elementData[count++];
                    }
                }
                throw new NoSuchElementException("Vector Enumeration");
            }

            final Object nextElementSimpleSync() {
                Vector v = Vector.this;
                if (QOR.simpleLockGrab(v)) {
                    if (count < v.elementCount) {
                        Object o = v.elementData[count++];
                        QOR.simpleLockRelease(v);
                        return o;
                    }
                    QOR.simpleLockRelease(v);
                }
                return nextElement();
            }
        };
    }

    public boolean contains(Object elem) {
        return indexOf(elem, 0) >= 0;
    }

    public int indexOf(Object elem) {
        return indexOf(elem, 0);
    }

    public synchronized int indexOf(Object elem, int index) {
        if (elem == null) {
            for (int i = index; i < elementCount; i++) {
                if (elementData[i] == null) {
                    return i;
                }
            }
        } else {
            for (int i = index; i < elementCount; i++) {
                if (elem.equals(elementData[i])) {
                    return i;
                }
            }
        }
        return -1;
    }

    public synchronized int lastIndexOf(Object elem) {
        return lastIndexOf(elem, elementCount - 1);
    }

    public synchronized int lastIndexOf(Object elem, int index) {
        if (index >= elementCount) {
            throw new IndexOutOfBoundsException(index + " >= " + elementCount);
        }
        if (elem == null) {
            for (int i = index; i >= 0; i--) {
                if (elementData[i] == null) {
                    return i;
                }
            }
        } else {
            for (int i = index; i >= 0; i--) {
                if (elem.equals(elementData[i])) {
                    return i;
                }
            }
        }
        return -1;
    }

    public synchronized Object elementAt(int index) {
        return get0(index, false);
    }

    final Object elementAtSimpleSync(int index) {
        if (QOR.simpleLockGrab(this)) {
            if (index >= 0 && index < elementCount) {
                Object o = elementData[index];
                QOR.simpleLockRelease(this);
                return o;
            }
            QOR.simpleLockRelease(this);
        }
        return elementAt(index);
    }

    /*
     * The bodies of elementAt (getForm false: only an index at or past the
     * end is refused here, with the index and size in the message) and of
     * get (getForm true: any index outside the elements, with the index as
     * the message). The compiler always inlines it, like set0.
     */
    private Object get0(int index, boolean getForm) {
        if (index >= elementCount) {
            throw getForm ? new ArrayIndexOutOfBoundsException(index)
                    : new ArrayIndexOutOfBoundsException(index + " >= " + elementCount);
        }
        if (getForm && index < 0) {
            throw new ArrayIndexOutOfBoundsException(index);
        }
        return elementData[index];
    }

    // The body of set.
    private Object set0(int index, Object element) {
        if (index >= elementCount || index < 0) {
            throw new ArrayIndexOutOfBoundsException(index);
        }
        Object oldValue = elementData[index];
        elementData[index] = element;
        return oldValue;
    }

    public synchronized Object firstElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[0];
    }

    final Object firstElementSimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            if (elementCount != 0) {
                Object o = elementData[0];
                QOR.simpleLockRelease(this);
                return o;
            }
            QOR.simpleLockRelease(this);
        }
        return firstElement();
    }

    public synchronized Object lastElement() {
        if (elementCount == 0) {
            throw new NoSuchElementException();
        }
        return elementData[elementCount - 1];
    }

    final Object lastElementSimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            if (elementCount != 0) {
                Object o = elementData[elementCount - 1];
                QOR.simpleLockRelease(this);
                return o;
            }
            QOR.simpleLockRelease(this);
        }
        return lastElement();
    }

    public synchronized void setElementAt(Object obj, int index) {
        if (index >= elementCount) {
            throw new ArrayIndexOutOfBoundsException(index + " >= " + elementCount);
        }
        elementData[index] = obj;
    }

    final void setElementAtSimpleSync(Object obj, int index) {
        if (QOR.simpleLockGrab(this)) {
            if (index >= 0 && index < elementCount) {
                elementData[index] = obj;
                QOR.simpleLockRelease(this);
                return;
            }
            QOR.simpleLockRelease(this);
        }
        setElementAt(obj, index);
    }

    public synchronized void removeElementAt(int index) {
        modCount++;
        if (index >= elementCount) {
            throw new ArrayIndexOutOfBoundsException(index + " >= " + elementCount);
        } else if (index < 0) {
            throw new ArrayIndexOutOfBoundsException(index);
        }
        int j = elementCount - index - 1;
        if (j > 0) {
            System.arraycopy(elementData, index + 1, elementData, index, j);
        }
        elementCount--;
        elementData[elementCount] = null;
    }

    public synchronized void insertElementAt(Object obj, int index) {
        modCount++;
        if (index > elementCount) {
            throw new ArrayIndexOutOfBoundsException(index + " > " + elementCount);
        }
        ensureCapacityHelper(elementCount + 1);
        System.arraycopy(elementData, index, elementData, index + 1, elementCount - index);
        elementData[index] = obj;
        elementCount++;
    }

    public synchronized void addElement(Object obj) {
        modCount++;
        ensureCapacityHelper(elementCount + 1);
        elementData[elementCount++] = obj;
    }

    // Only an element that fits in the array is added here.
    final void addElementSimpleSync(Object obj) {
        if (QOR.simpleLockGrab(this)) {
            if (elementCount < elementData.length) {
                modCount++;
                elementData[elementCount++] = obj;
                QOR.simpleLockRelease(this);
                return;
            }
            QOR.simpleLockRelease(this);
        }
        addElement(obj);
    }

    public synchronized boolean removeElement(Object obj) {
        modCount++;
        int i = indexOf(obj);
        if (i >= 0) {
            removeElementAt(i);
            return true;
        }
        return false;
    }

    public synchronized void removeAllElements() {
        modCount++;
        for (int i = 0; i < elementCount; i++) {
            elementData[i] = null;
        }
        elementCount = 0;
    }

    public synchronized Object clone() {
        try {
            Vector v = (Vector) super.clone();
            v.elementData = new Object[elementCount];
            System.arraycopy(elementData, 0, v.elementData, 0, elementCount);
            v.modCount = 0;
            return v;
        } catch (CloneNotSupportedException e) {
            throw new InternalError();
        }
    }

    public synchronized Object[] toArray() {
        Object[] result = new Object[elementCount];
        System.arraycopy(elementData, 0, result, 0, elementCount);
        return result;
    }

    public synchronized Object[] toArray(Object[] a) {
        if (a.length < elementCount) {
            a = (Object[]) java.lang.reflect.Array.newInstance(
                    a.getClass().getComponentType(), elementCount);
        }
        System.arraycopy(elementData, 0, a, 0, elementCount);
        if (a.length > elementCount) {
            a[elementCount] = null;
        }
        return a;
    }

    public synchronized Object get(int index) {
        return get0(index, true);
    }

    final Object getSimpleSync(int index) {
        if (QOR.simpleLockGrab(this)) {
            if (index >= 0 && index < elementCount) {
                Object o = elementData[index];
                QOR.simpleLockRelease(this);
                return o;
            }
            QOR.simpleLockRelease(this);
        }
        return get(index);
    }

    public synchronized Object set(int index, Object element) {
        return set0(index, element);
    }

    final Object setSimpleSync(int index, Object element) {
        if (QOR.simpleLockGrab(this)) {
            if (index >= 0 && index < elementCount) {
                Object oldValue = elementData[index];
                elementData[index] = element;
                QOR.simpleLockRelease(this);
                return oldValue;
            }
            QOR.simpleLockRelease(this);
        }
        return set(index, element);
    }

    public synchronized boolean add(Object o) {
        modCount++;
        ensureCapacityHelper(elementCount + 1);
        elementData[elementCount++] = o;
        return true;
    }

    public boolean remove(Object o) {
        return removeElement(o);
    }

    public void add(int index, Object element) {
        insertElementAt(element, index);
    }

    public synchronized Object remove(int index) {
        modCount++;
        if (index >= elementCount || index < 0) {
            throw new ArrayIndexOutOfBoundsException(index);
        }
        Object oldValue = elementData[index];
        int numMoved = elementCount - index - 1;
        if (numMoved > 0) {
            System.arraycopy(elementData, index + 1, elementData, index, numMoved);
        }
        elementData[--elementCount] = null;
        return oldValue;
    }

    public void clear() {
        removeAllElements();
    }

    public synchronized boolean containsAll(Collection c) {
        return super.containsAll(c);
    }

    public synchronized boolean addAll(Collection c) {
        modCount++;
        Object[] a = c.toArray();
        int numNew = a.length;
        ensureCapacityHelper(elementCount + numNew);
        System.arraycopy(a, 0, elementData, elementCount, numNew);
        elementCount += numNew;
        return numNew != 0;
    }

    public synchronized boolean removeAll(Collection c) {
        return super.removeAll(c);
    }

    public synchronized boolean retainAll(Collection c) {
        return super.retainAll(c);
    }

    public synchronized boolean addAll(int index, Collection c) {
        modCount++;
        if (index < 0 || index > elementCount) {
            throw new ArrayIndexOutOfBoundsException(index);
        }
        Object[] a = c.toArray();
        int numNew = a.length;
        ensureCapacityHelper(elementCount + numNew);
        int numMoved = elementCount - index;
        if (numMoved > 0) {
            System.arraycopy(elementData, index, elementData, index + numNew, numMoved);
        }
        System.arraycopy(a, 0, elementData, index, numNew);
        elementCount += numNew;
        return numNew != 0;
    }

    public synchronized boolean equals(Object o) {
        return super.equals(o);
    }

    public synchronized int hashCode() {
        return super.hashCode();
    }

    public synchronized String toString() {
        return super.toString();
    }

    public synchronized List subList(int fromIndex, int toIndex) {
        return Collections.synchronizedList(super.subList(fromIndex, toIndex), this);
    }

    protected synchronized void removeRange(int fromIndex, int toIndex) {
        modCount++;
        int numMoved = elementCount - toIndex;
        System.arraycopy(elementData, toIndex, elementData, fromIndex, numMoved);
        int newElementCount = elementCount - (toIndex - fromIndex);
        while (elementCount != newElementCount) {
            elementData[--elementCount] = null;
        }
    }

    // Serial form: the three fields, written under the vector's lock.
    private synchronized void writeObject(java.io.ObjectOutputStream s) throws java.io.IOException {
        s.defaultWriteObject();
    }

    private void readObject(java.io.ObjectInputStream s) throws java.io.IOException, ClassNotFoundException {
        s.defaultReadObject();
        if (elementData == null || elementCount < 0 || elementCount > elementData.length) {
            throw new java.io.StreamCorruptedException("Inconsistent vector internals");
        }
    }
}
