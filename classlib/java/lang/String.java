package java.lang;

import java.io.Serializable;
import java.io.UnsupportedEncodingException;
import java.util.Comparator;
import java.util.Locale;

import ost.io.ByteToCharConverter;
import ost.io.CharToByteConverter;

/*
 * The characters are value[offset .. offset + count - 1]; value may be
 * shared with other Strings and with a StringBuffer that gave it away.
 * No other reference field and no hash cache: Strings of the built-in
 * image are not traced by the collector and are never written.
 */
public final class String implements Serializable, Comparable, CharSequence {
    private static final long serialVersionUID = -6849794470754667710L;
    private static final java.io.ObjectStreamField[] serialPersistentFields = new java.io.ObjectStreamField[0];

    private final char[] value;
    private final int offset;
    private final int count;

    public static final Comparator CASE_INSENSITIVE_ORDER = new CaseInsensitiveComparator();

    public String() {
        value = new char[0];
        offset = 0;
        count = 0;
    }

    public String(String original) {
        int n = original.count;
        char[] v = original.value;
        if (v.length > n) {
            char[] c = new char[n];
            System.arraycopy(v, original.offset, c, 0, n);
            v = c;
            value = v;
            offset = 0;
        } else {
            value = v;
            offset = original.offset;
        }
        count = n;
    }

    public String(char[] value) {
        int n = value.length;
        char[] c = new char[n];
        System.arraycopy(value, 0, c, 0, n);
        this.value = c;
        this.offset = 0;
        this.count = n;
    }

    public String(char[] value, int offset, int count) {
        checkRange(value.length, offset, count);
        char[] c = new char[count];
        System.arraycopy(value, offset, c, 0, count);
        this.value = c;
        this.offset = 0;
        this.count = count;
    }

    /** @deprecated */
    public String(byte[] ascii, int hibyte, int offset, int count) {
        checkRange(ascii.length, offset, count);
        char[] c = new char[count];
        int h = (hibyte & 0xff) << 8;
        for (int i = 0; i < count; i++) {
            c[i] = (char) (h | (ascii[offset + i] & 0xff));
        }
        this.value = c;
        this.offset = 0;
        this.count = count;
    }

    /** @deprecated */
    public String(byte[] ascii, int hibyte) {
        this(ascii, hibyte, 0, ascii.length);
    }

    public String(byte[] bytes, int offset, int length, String charsetName)
            throws UnsupportedEncodingException {
        this(ByteToCharConverter.getConverter(charsetName), bytes, offset, length);
    }

    public String(byte[] bytes, String charsetName) throws UnsupportedEncodingException {
        this(bytes, 0, bytes.length, charsetName);
    }

    public String(byte[] bytes, int offset, int length) {
        this(ByteToCharConverter.getDefault(), bytes, offset, length);
    }

    public String(byte[] bytes) {
        this(bytes, 0, bytes.length);
    }

    public String(StringBuffer buffer) {
        synchronized (buffer) {
            buffer.setShared();
            this.value = buffer.getValue();
            this.offset = 0;
            this.count = buffer.length();
        }
    }

    private String(ByteToCharConverter btc, byte[] bytes, int offset, int length) {
        checkRange(bytes.length, offset, length);
        char[] c = btc.convertAll(bytes, offset, length);
        this.value = c;
        this.offset = 0;
        this.count = c.length;
    }

    /* Shares the given array; the caller never changes it afterwards. */
    String(int offset, int count, char[] value) {
        this.value = value;
        this.offset = offset;
        this.count = count;
    }

    private static void checkRange(int length, int offset, int count) {
        if (offset < 0) {
            throw new StringIndexOutOfBoundsException(offset);
        }
        if (count < 0) {
            throw new StringIndexOutOfBoundsException(count);
        }
        if (offset > length - count) {
            throw new StringIndexOutOfBoundsException(offset + count);
        }
    }

    public int length() {
        return count;
    }

    public char charAt(int index) {
        if (index < 0 || index >= count) {
            throw new StringIndexOutOfBoundsException(index);
        }
        return value[offset + index];
    }

    public native void getChars(int srcBegin, int srcEnd, char[] dst, int dstBegin);

    /** @deprecated */
    public void getBytes(int srcBegin, int srcEnd, byte[] dst, int dstBegin) {
        if (srcBegin < 0) {
            throw new StringIndexOutOfBoundsException(srcBegin);
        }
        if (srcEnd > count) {
            throw new StringIndexOutOfBoundsException(srcEnd);
        }
        if (srcBegin > srcEnd) {
            throw new StringIndexOutOfBoundsException(srcEnd - srcBegin);
        }
        int n = srcEnd - srcBegin;
        if (dstBegin < 0 || dstBegin > dst.length - n) {
            throw new ArrayIndexOutOfBoundsException(dstBegin < 0 ? dstBegin : dstBegin + n);
        }
        for (int i = 0; i < n; i++) {
            dst[dstBegin + i] = (byte) value[offset + srcBegin + i];
        }
    }

    public byte[] getBytes(String charsetName) throws UnsupportedEncodingException {
        return CharToByteConverter.getConverter(charsetName).convertAll(value, offset, count);
    }

    public byte[] getBytes() {
        return CharToByteConverter.getDefault().convertAll(value, offset, count);
    }

    public native boolean equals(Object anObject);

    public boolean contentEquals(StringBuffer sb) {
        synchronized (sb) {
            int n = sb.length();
            if (n != count) {
                return false;
            }
            char[] v = sb.getValue();
            for (int i = 0; i < n; i++) {
                if (v[i] != value[offset + i]) {
                    return false;
                }
            }
            return true;
        }
    }

    public boolean equalsIgnoreCase(String anotherString) {
        return anotherString != null && anotherString.count == count
            && regionMatches(true, 0, anotherString, 0, count);
    }

    public native int compareTo(String anotherString);

    public int compareTo(Object o) {
        return compareTo((String) o);
    }

    public int compareToIgnoreCase(String str) {
        return CASE_INSENSITIVE_ORDER.compare(this, str);
    }

    public boolean regionMatches(int toffset, String other, int ooffset, int len) {
        return regionMatches(false, toffset, other, ooffset, len);
    }

    public boolean regionMatches(boolean ignoreCase, int toffset, String other,
                                 int ooffset, int len) {
        if (ooffset < 0 || toffset < 0 || toffset > (long) count - len
                || ooffset > (long) other.count - len) {
            return false;
        }
        char[] ta = value;
        int to = offset + toffset;
        char[] pa = other.value;
        int po = other.offset + ooffset;
        while (len-- > 0) {
            char c1 = ta[to++];
            char c2 = pa[po++];
            if (c1 == c2) {
                continue;
            }
            if (ignoreCase) {
                char u1 = Character.toUpperCase(c1);
                char u2 = Character.toUpperCase(c2);
                if (u1 == u2 || Character.toLowerCase(u1) == Character.toLowerCase(u2)) {
                    continue;
                }
            }
            return false;
        }
        return true;
    }

    public boolean startsWith(String prefix, int toffset) {
        int pc = prefix.count;
        if (toffset < 0 || toffset > count - pc) {
            return false;
        }
        char[] pa = prefix.value;
        int po = prefix.offset;
        int to = offset + toffset;
        while (--pc >= 0) {
            if (value[to++] != pa[po++]) {
                return false;
            }
        }
        return true;
    }

    public boolean startsWith(String prefix) {
        return startsWith(prefix, 0);
    }

    public boolean endsWith(String suffix) {
        return startsWith(suffix, count - suffix.count);
    }

    public native int hashCode();

    public native int indexOf(int ch);

    public native int indexOf(int ch, int fromIndex);

    public int lastIndexOf(int ch) {
        return lastIndexOf(ch, count - 1);
    }

    public int lastIndexOf(int ch, int fromIndex) {
        if (fromIndex >= count) {
            fromIndex = count - 1;
        }
        for (int i = fromIndex; i >= 0; i--) {
            if (value[offset + i] == ch) {
                return i;
            }
        }
        return -1;
    }

    public native int indexOf(String str);

    public native int indexOf(String str, int fromIndex);

    public int lastIndexOf(String str) {
        return lastIndexOf(str, count);
    }

    public int lastIndexOf(String str, int fromIndex) {
        int sc = str.count;
        int rightIndex = count - sc;
        if (fromIndex < 0) {
            return -1;
        }
        if (fromIndex > rightIndex) {
            fromIndex = rightIndex;
        }
        if (sc == 0) {
            return fromIndex;
        }
        char[] sv = str.value;
        int so = str.offset;
        for (int i = fromIndex; i >= 0; i--) {
            int j = 0;
            while (j < sc && value[offset + i + j] == sv[so + j]) {
                j++;
            }
            if (j == sc) {
                return i;
            }
        }
        return -1;
    }

    public String substring(int beginIndex) {
        return substring(beginIndex, count);
    }

    public String substring(int beginIndex, int endIndex) {
        if (beginIndex < 0) {
            throw new StringIndexOutOfBoundsException(beginIndex);
        }
        if (endIndex > count) {
            throw new StringIndexOutOfBoundsException(endIndex);
        }
        if (beginIndex > endIndex) {
            throw new StringIndexOutOfBoundsException(endIndex - beginIndex);
        }
        if (beginIndex == 0 && endIndex == count) {
            return this;
        }
        return new String(offset + beginIndex, endIndex - beginIndex, value);
    }

    public CharSequence subSequence(int beginIndex, int endIndex) {
        return substring(beginIndex, endIndex);
    }

    public String concat(String str) {
        int otherLen = str.count;
        if (otherLen == 0) {
            return this;
        }
        char[] buf = new char[count + otherLen];
        System.arraycopy(value, offset, buf, 0, count);
        System.arraycopy(str.value, str.offset, buf, count, otherLen);
        return new String(0, buf.length, buf);
    }

    public String replace(char oldChar, char newChar) {
        if (oldChar == newChar) {
            return this;
        }
        int i = indexOf(oldChar);
        if (i < 0) {
            return this;
        }
        char[] buf = new char[count];
        System.arraycopy(value, offset, buf, 0, count);
        for (; i < count; i++) {
            if (buf[i] == oldChar) {
                buf[i] = newChar;
            }
        }
        return new String(0, count, buf);
    }

    public String toLowerCase(Locale locale) {
        return toLowerCase();
    }

    public String toLowerCase() {
        int i = 0;
        while (i < count && Character.toLowerCase(value[offset + i]) == value[offset + i]) {
            i++;
        }
        if (i == count) {
            return this;
        }
        char[] buf = new char[count];
        System.arraycopy(value, offset, buf, 0, i);
        for (; i < count; i++) {
            buf[i] = Character.toLowerCase(value[offset + i]);
        }
        return new String(0, count, buf);
    }

    public String toUpperCase(Locale locale) {
        return toUpperCase();
    }

    public String toUpperCase() {
        int extra = 0;
        boolean changed = false;
        for (int i = 0; i < count; i++) {
            char c = value[offset + i];
            char[] exp = upperExpansion(c);
            if (exp != null) {
                extra += exp.length - 1;
                changed = true;
            } else if (Character.toUpperCase(c) != c) {
                changed = true;
            }
        }
        if (!changed) {
            return this;
        }
        char[] buf = new char[count + extra];
        int j = 0;
        for (int i = 0; i < count; i++) {
            char c = value[offset + i];
            char[] exp = upperExpansion(c);
            if (exp != null) {
                System.arraycopy(exp, 0, buf, j, exp.length);
                j += exp.length;
            } else {
                buf[j++] = Character.toUpperCase(c);
            }
        }
        return new String(0, buf.length, buf);
    }

    private static final char[] UPPER_SHARP_S = { 'S', 'S' };

    /* The upper case of c when it has more than one character, else null. */
    private static char[] upperExpansion(char c) {
        if (c < 0x100) {
            return (c == '\u00df') ? UPPER_SHARP_S : null;
        }
        int t = Character.getType(c);
        if (t != Character.LOWERCASE_LETTER && t != Character.TITLECASE_LETTER) {
            return null;
        }
        char[] exp = Character.toUpperCaseCharArray(c);
        return (exp != null && exp.length > 1) ? exp : null;
    }

    public String trim() {
        int st = 0;
        int len = count;
        while (st < len && value[offset + st] <= ' ') {
            st++;
        }
        while (st < len && value[offset + len - 1] <= ' ') {
            len--;
        }
        return (st > 0 || len < count) ? substring(st, len) : this;
    }

    public String toString() {
        return this;
    }

    public char[] toCharArray() {
        char[] result = new char[count];
        System.arraycopy(value, offset, result, 0, count);
        return result;
    }

    public static String valueOf(Object obj) {
        return (obj == null) ? "null" : obj.toString();
    }

    public static String valueOf(char[] data) {
        return new String(data);
    }

    public static String valueOf(char[] data, int offset, int count) {
        return new String(data, offset, count);
    }

    public static String copyValueOf(char[] data, int offset, int count) {
        return new String(data, offset, count);
    }

    public static String copyValueOf(char[] data) {
        return new String(data);
    }

    public static String valueOf(boolean b) {
        return b ? "true" : "false";
    }

    public static String valueOf(char c) {
        char[] data = { c };
        return new String(0, 1, data);
    }

    public static String valueOf(int i) {
        return Integer.toString(i, 10);
    }

    public static String valueOf(long l) {
        return Long.toString(l, 10);
    }

    public static String valueOf(float f) {
        return Float.toString(f);
    }

    public static String valueOf(double d) {
        return Double.toString(d);
    }

    public native String intern();

    private static final class CaseInsensitiveComparator implements Comparator, Serializable {
        public int compare(Object o1, Object o2) {
            String s1 = (String) o1;
            String s2 = (String) o2;
            int n1 = s1.count;
            int n2 = s2.count;
            int n = Math.min(n1, n2);
            for (int i = 0; i < n; i++) {
                char c1 = s1.value[s1.offset + i];
                char c2 = s2.value[s2.offset + i];
                if (c1 != c2) {
                    c1 = Character.toUpperCase(c1);
                    c2 = Character.toUpperCase(c2);
                    if (c1 != c2) {
                        c1 = Character.toLowerCase(c1);
                        c2 = Character.toLowerCase(c2);
                        if (c1 != c2) {
                            return c1 - c2;
                        }
                    }
                }
            }
            return n1 - n2;
        }
    }
}
