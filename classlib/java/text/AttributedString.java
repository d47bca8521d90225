package java.text;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Iterator;
import java.util.Map;
import java.util.Set;

/** Text with attributes; each character holds the map of its attributes. */
public class AttributedString {
    private final String text;
    private final Map[] attrs;

    public AttributedString(String text) {
        if (text == null) {
            throw new NullPointerException();
        }
        this.text = text;
        this.attrs = new Map[text.length()];
    }

    public AttributedString(String text, Map attributes) {
        this(text);
        if (text.length() == 0 && !attributes.isEmpty()) {
            throw new IllegalArgumentException("Can't add attribute to 0-length text");
        }
        addAttributes(attributes, 0, text.length());
    }

    public AttributedString(AttributedCharacterIterator text) {
        this(text, text.getBeginIndex(), text.getEndIndex(), null);
    }

    public AttributedString(AttributedCharacterIterator text, int beginIndex, int endIndex) {
        this(text, beginIndex, endIndex, null);
    }

    public AttributedString(AttributedCharacterIterator text, int beginIndex, int endIndex,
            AttributedCharacterIterator.Attribute[] attributes) {
        if (beginIndex < text.getBeginIndex() || endIndex > text.getEndIndex() || beginIndex > endIndex) {
            throw new IllegalArgumentException("Invalid substring range");
        }
        StringBuffer sb = new StringBuffer();
        for (char c = text.setIndex(beginIndex); text.getIndex() < endIndex; c = text.next()) {
            sb.append(c);
        }
        this.text = sb.toString();
        this.attrs = new Map[this.text.length()];
        for (int i = beginIndex; i < endIndex; i++) {
            text.setIndex(i);
            Map m = text.getAttributes();
            for (Iterator it = m.entrySet().iterator(); it.hasNext();) {
                Map.Entry e = (Map.Entry) it.next();
                AttributedCharacterIterator.Attribute a = (AttributedCharacterIterator.Attribute) e.getKey();
                if (attributes == null || contains(attributes, a)) {
                    put(i - beginIndex, a, e.getValue());
                }
            }
        }
    }

    private static boolean contains(AttributedCharacterIterator.Attribute[] list, Object a) {
        for (int i = 0; i < list.length; i++) {
            if (list[i].equals(a)) {
                return true;
            }
        }
        return false;
    }

    private void put(int i, AttributedCharacterIterator.Attribute a, Object v) {
        if (attrs[i] == null) {
            attrs[i] = new HashMap(4);
        }
        attrs[i].put(a, v);
    }

    public void addAttribute(AttributedCharacterIterator.Attribute attribute, Object value) {
        if (attribute == null) {
            throw new NullPointerException();
        }
        if (text.length() == 0) {
            throw new IllegalArgumentException("Can't add attribute to 0-length text");
        }
        addAttribute(attribute, value, 0, text.length());
    }

    public void addAttribute(AttributedCharacterIterator.Attribute attribute, Object value, int beginIndex,
            int endIndex) {
        if (attribute == null) {
            throw new NullPointerException();
        }
        if (beginIndex < 0 || endIndex > text.length() || beginIndex >= endIndex) {
            throw new IllegalArgumentException("Invalid substring range");
        }
        for (int i = beginIndex; i < endIndex; i++) {
            put(i, attribute, value);
        }
    }

    public void addAttributes(Map attributes, int beginIndex, int endIndex) {
        if (attributes == null) {
            throw new NullPointerException();
        }
        if (beginIndex < 0 || endIndex > text.length() || beginIndex > endIndex) {
            throw new IllegalArgumentException("Invalid substring range");
        }
        if (beginIndex == endIndex) {
            if (attributes.isEmpty()) {
                return;
            }
            throw new IllegalArgumentException("Can't add attribute to 0-length text");
        }
        for (Iterator it = attributes.entrySet().iterator(); it.hasNext();) {
            Map.Entry e = (Map.Entry) it.next();
            addAttribute((AttributedCharacterIterator.Attribute) e.getKey(), e.getValue(), beginIndex, endIndex);
        }
    }

    public AttributedCharacterIterator getIterator() {
        return getIterator(null, 0, text.length());
    }

    public AttributedCharacterIterator getIterator(AttributedCharacterIterator.Attribute[] attributes) {
        return getIterator(attributes, 0, text.length());
    }

    public AttributedCharacterIterator getIterator(AttributedCharacterIterator.Attribute[] attributes,
            int beginIndex, int endIndex) {
        if (beginIndex < 0 || endIndex > text.length() || beginIndex > endIndex) {
            throw new IllegalArgumentException("Invalid substring range");
        }
        return new Iter(attributes, beginIndex, endIndex);
    }

    private final class Iter implements AttributedCharacterIterator {
        private final AttributedCharacterIterator.Attribute[] only;
        private final int begin;
        private final int end;
        private int pos;

        Iter(AttributedCharacterIterator.Attribute[] only, int begin, int end) {
            this.only = only;
            this.begin = begin;
            this.end = end;
            this.pos = begin;
        }

        private Map at(int i) {
            Map m = attrs[i];
            if (m == null) {
                return new HashMap(1);
            }
            if (only == null) {
                return m;
            }
            Map r = new HashMap(4);
            for (Iterator it = m.entrySet().iterator(); it.hasNext();) {
                Map.Entry e = (Map.Entry) it.next();
                if (contains(only, e.getKey())) {
                    r.put(e.getKey(), e.getValue());
                }
            }
            return r;
        }

        private boolean same(int i, int j, Set keys) {
            Map a = at(i);
            Map b = at(j);
            if (keys == null) {
                return a.equals(b);
            }
            for (Iterator it = keys.iterator(); it.hasNext();) {
                Object k = it.next();
                Object x = a.get(k);
                Object y = b.get(k);
                if (x == null ? y != null : !x.equals(y)) {
                    return false;
                }
            }
            return true;
        }

        private int start(Set keys) {
            if (pos >= end) {
                return end;
            }
            int i = pos;
            while (i > begin && same(i - 1, pos, keys)) {
                i--;
            }
            return i;
        }

        private int limit(Set keys) {
            if (pos >= end) {
                return end;
            }
            int i = pos + 1;
            while (i < end && same(i, pos, keys)) {
                i++;
            }
            return i;
        }

        private Set one(Attribute a) {
            Set s = new HashSet(2);
            s.add(a);
            return s;
        }

        public int getRunStart() {
            return start(null);
        }

        public int getRunStart(Attribute attribute) {
            return start(one(attribute));
        }

        public int getRunStart(Set attributes) {
            return start(attributes);
        }

        public int getRunLimit() {
            return limit(null);
        }

        public int getRunLimit(Attribute attribute) {
            return limit(one(attribute));
        }

        public int getRunLimit(Set attributes) {
            return limit(attributes);
        }

        public Map getAttributes() {
            return pos < end ? new HashMap(at(pos)) : new HashMap(1);
        }

        public Object getAttribute(Attribute attribute) {
            return pos < end ? at(pos).get(attribute) : null;
        }

        public Set getAllAttributeKeys() {
            Set s = new HashSet();
            for (int i = begin; i < end; i++) {
                s.addAll(at(i).keySet());
            }
            return s;
        }

        public char first() {
            pos = begin;
            return current();
        }

        public char last() {
            pos = end > begin ? end - 1 : end;
            return current();
        }

        public char current() {
            return pos >= begin && pos < end ? text.charAt(pos) : DONE;
        }

        public char next() {
            if (pos < end - 1) {
                pos++;
                return text.charAt(pos);
            }
            pos = end;
            return DONE;
        }

        public char previous() {
            if (pos > begin) {
                pos--;
                return text.charAt(pos);
            }
            return DONE;
        }

        public char setIndex(int p) {
            if (p < begin || p > end) {
                throw new IllegalArgumentException("Invalid index");
            }
            pos = p;
            return current();
        }

        public int getBeginIndex() {
            return begin;
        }

        public int getEndIndex() {
            return end;
        }

        public int getIndex() {
            return pos;
        }

        public Object clone() {
            try {
                return super.clone();
            } catch (CloneNotSupportedException e) {
                throw new InternalError();
            }
        }
    }
}
