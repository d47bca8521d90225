package java.lang;

import java.io.Serializable;
import ost.misc.QOR;

/*
 * value holds count characters in use. After toString the array is shared
 * with the String made from it (shared is true) and is copied before the
 * next change. The append natives take this buffer's monitor themselves;
 * expandCapacity is called only from synchronized methods.
 */
public final class StringBuffer implements Serializable, CharSequence {
    private static final long serialVersionUID = 3388685877147921107L;

    private char[] value;
    private int count;
    private boolean shared;

    public StringBuffer() {
        this(16);
    }

    public StringBuffer(int length) {
        if (length < 0) {
            throw new NegativeArraySizeException();
        }
        value = new char[length];
    }

    public StringBuffer(String str) {
        this(str.length() + 16);
        append(str);
    }

    public synchronized int length() {
        return count;
    }

    public synchronized int capacity() {
        return value.length;
    }

    /*
     * The ...SimpleSync methods are the compiler's unsynchronized twins of
     * synchronized methods: it inlines a twin where the method is called.
     * A twin runs its method's body only while it holds the simple-sync lock
     * word and this object's monitor is free (QOR.simpleLockGrab); the body
     * then neither throws nor calls out, so the word is always given back.
     * Otherwise the twin calls the synchronized method, which is all the
     * interpreter ever does (its simpleLockGrab never succeeds).
     */
    final int lengthSimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            int n = count;
            QOR.simpleLockRelease(this);
            return n;
        }
        return length();
    }

    final int capacitySimpleSync() {
        if (QOR.simpleLockGrab(this)) {
            int n = value.length;
            QOR.simpleLockRelease(this);
            return n;
        }
        return capacity();
    }

    private void copyWhenShared() {
        if (shared) {
            char[] n = new char[value.length];
            System.arraycopy(value, 0, n, 0, count);
            value = n;
            shared = false;
        }
    }

    public synchronized void ensureCapacity(int minimumCapacity) {
        if (minimumCapacity > value.length) {
            expandCapacity(minimumCapacity);
        }
    }

    private native void expandCapacity(int minimumCapacity);

    public synchronized void setLength(int newLength) {
        if (newLength < 0) {
            throw new StringIndexOutOfBoundsException(newLength);
        }
        if (newLength > value.length) {
            expandCapacity(newLength);
        }
        if (count < newLength) {
            copyWhenShared();
            for (; count < newLength; count++) {
                value[count] = '\0';
            }
        } else {
            if (newLength < count) {
                copyWhenShared();
            }
            count = newLength;
        }
    }

    public synchronized char charAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException(index);
        }
        return value[index];
    }

    final char charAtSimpleSync(int index) {
        if (QOR.simpleLockGrab(this)) {
            if (index >= 0 && index < count) {
                char c = value[index];
                QOR.simpleLockRelease(this);
                return c;
            }
            QOR.simpleLockRelease(this);
        }
        return charAt(index);
    }

    public synchronized void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin) {
        if (srcBegin < 0) {
            throw new StringIndexOutOfBoundsException(srcBegin);
        }
        if (srcEnd < 0 || srcEnd > count) {
            throw new StringIndexOutOfBoundsException(srcEnd);
        }
        if (srcBegin > srcEnd) {
            throw new StringIndexOutOfBoundsException("srcBegin > srcEnd");
        }
        System.arraycopy(value, srcBegin, dst, dstBegin, srcEnd - srcBegin);
    }

    public synchronized void setCharAt(int index, char ch) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException(index);
        }
        copyWhenShared();
        value[index] = ch;
    }

    public synchronized StringBuffer append(Object obj) {
        return append(String.valueOf(obj));
    }

    public synchronized StringBuffer append(String str) {
        if (str == null) {
            str = "null";
        }
        int len = str.length();
        int newCount = count + len;
        if (newCount > value.length) {
            expandCapacity(newCount);
        } else {
            copyWhenShared();
        }
        str.getChars(0, len, value, count);
        count = newCount;
        return this;
    }

    public synchronized StringBuffer append(StringBuffer sb) {
        if (sb == null) {
            return append("null");
        }
        if (sb == this) {
            return append(toString());
        }
        synchronized (sb) {
            int len = sb.count;
            int newCount = count + len;
            if (newCount > value.length) {
                expandCapacity(newCount);
            } else {
                copyWhenShared();
            }
            System.arraycopy(sb.value, 0, value, count, len);
            count = newCount;
        }
        return this;
    }

    /*
     * Appends write only behind count, so they may go into an array that
     * a String shares; every change below count copies a shared array first.
     */
    public native StringBuffer append(char[] str);

    public native StringBuffer append(char[] str, int offset, int len);

    public StringBuffer append(boolean b) {
        return append(b ? "true" : "false");
    }

    public synchronized StringBuffer append(char c) {
        int newCount = count + 1;
        if (newCount > value.length) {
            expandCapacity(newCount);
        } else {
            copyWhenShared();
        }
        value[count++] = c;
        return this;
    }

    // Only a character that fits in an unshared array is appended here.
    final StringBuffer appendSimpleSync(char c) {
        if (QOR.simpleLockGrab(this)) {
            if (!shared && count < value.length) {
                value[count++] = c;
                QOR.simpleLockRelease(this);
                return this;
            }
            QOR.simpleLockRelease(this);
        }
        return append(c);
    }

    public StringBuffer append(int i) {
        return append(Integer.toString(i, 10));
    }

    public StringBuffer append(long l) {
        return append(Long.toString(l, 10));
    }

    public StringBuffer append(float f) {
        return append(Float.toString(f));
    }

    public StringBuffer append(double d) {
        return append(Double.toString(d));
    }

    public synchronized StringBuffer delete(int start, int end) {
        if (start < 0) {
            throw new StringIndexOutOfBoundsException(start);
        }
        if (end > count) {
            end = count;
        }
        if (start > end) {
            throw new StringIndexOutOfBoundsException();
        }
        int len = end - start;
        if (len > 0) {
            copyWhenShared();
            System.arraycopy(value, start + len, value, start, count - end);
            count -= len;
        }
        return this;
    }

    public synchronized StringBuffer deleteCharAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException(index);
        }
        copyWhenShared();
        System.arraycopy(value, index + 1, value, index, count - index - 1);
        count--;
        return this;
    }

    public synchronized StringBuffer replace(int start, int end, String str) {
        if (start < 0) {
            throw new StringIndexOutOfBoundsException(start);
        }
        if (end > count) {
            end = count;
        }
        if (start > end) {
            throw new StringIndexOutOfBoundsException();
        }
        int len = str.length();
        int newCount = count + len - (end - start);
        if (newCount > value.length) {
            expandCapacity(newCount);
        } else {
            copyWhenShared();
        }
        System.arraycopy(value, end, value, start + len, count - end);
        str.getChars(0, len, value, start);
        count = newCount;
        return this;
    }

    public synchronized String substring(int start) {
        return substring(start, count);
    }

    public CharSequence subSequence(int start, int end) {
        return substring(start, end);
    }

    public synchronized String substring(int start, int end) {
        if (start < 0) {
            throw new StringIndexOutOfBoundsException(start);
        }
        if (end > count) {
            throw new StringIndexOutOfBoundsException(end);
        }
        if (start > end) {
            throw new StringIndexOutOfBoundsException(end - start);
        }
        return new String(value, start, end - start);
    }

    public synchronized StringBuffer insert(int index, char[] str, int offset, int len) {
        if (index < 0 || index > count) {
            throw new StringIndexOutOfBoundsException(index);
        }
        if (offset < 0 || len < 0 || offset > str.length - len) {
            throw new StringIndexOutOfBoundsException("offset " + offset + ", len " + len
                                                      + ", str.length " + str.length);
        }
        int newCount = count + len;
        if (newCount > value.length) {
            expandCapacity(newCount);
        } else {
            copyWhenShared();
        }
        System.arraycopy(value, index, value, index + len, count - index);
        System.arraycopy(str, offset, value, index, len);
        count = newCount;
        return this;
    }

    public StringBuffer insert(int offset, Object obj) {
        return insert(offset, String.valueOf(obj));
    }

    public synchronized StringBuffer insert(int offset, String str) {
        if (offset < 0 || offset > count) {
            throw new StringIndexOutOfBoundsException(offset);
        }
        if (str == null) {
            str = "null";
        }
        int len = str.length();
        int newCount = count + len;
        if (newCount > value.length) {
            expandCapacity(newCount);
        } else {
            copyWhenShared();
        }
        System.arraycopy(value, offset, value, offset + len, count - offset);
        str.getChars(0, len, value, offset);
        count = newCount;
        return this;
    }

    public StringBuffer insert(int offset, char[] str) {
        return insert(offset, str, 0, str.length);
    }

    public StringBuffer insert(int offset, boolean b) {
        return insert(offset, b ? "true" : "false");
    }

    public synchronized StringBuffer insert(int offset, char c) {
        if (offset < 0 || offset > count) {
            throw new StringIndexOutOfBoundsException(offset);
        }
        int newCount = count + 1;
        if (newCount > value.length) {
            expandCapacity(newCount);
        } else {
            copyWhenShared();
        }
        System.arraycopy(value, offset, value, offset + 1, count - offset);
        value[offset] = c;
        count = newCount;
        return this;
    }

    public StringBuffer insert(int offset, int i) {
        return insert(offset, Integer.toString(i, 10));
    }

    public StringBuffer insert(int offset, long l) {
        return insert(offset, Long.toString(l, 10));
    }

    public StringBuffer insert(int offset, float f) {
        return insert(offset, Float.toString(f));
    }

    public StringBuffer insert(int offset, double d) {
        return insert(offset, Double.toString(d));
    }

    public int indexOf(String str) {
        return indexOf(str, 0);
    }

    public synchronized int indexOf(String str, int fromIndex) {
        return new String(0, count, value).indexOf(str, fromIndex);
    }

    public int lastIndexOf(String str) {
        synchronized (this) {
            return lastIndexOf(str, count);
        }
    }

    public synchronized int lastIndexOf(String str, int fromIndex) {
        return new String(0, count, value).lastIndexOf(str, fromIndex);
    }

    public synchronized StringBuffer reverse() {
        copyWhenShared();
        int n = count - 1;
        for (int j = (n - 1) >> 1; j >= 0; --j) {
            char temp = value[j];
            value[j] = value[n - j];
            value[n - j] = temp;
        }
        return this;
    }

    public synchronized String toString() {
        shared = true;
        return new String(0, count, value);
    }

    // ---- Used by String ----

    void setShared() {
        shared = true;
    }

    char[] getValue() {
        return value;
    }
}
