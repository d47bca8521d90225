package java.lang;

/*
 * Each thread keeps its values in a small table of its own, keyed by the
 * ThreadLocal object's identity.
 */
public class ThreadLocal {
    public ThreadLocal() {
    }

    protected Object initialValue() {
        return null;
    }

    public Object get() {
        Values v = values(Thread.currentThread(), true);
        int i = v.find(this);
        if (i >= 0) {
            return v.vals[i];
        }
        Object value = initialValue();
        v.put(this, value);
        return value;
    }

    public void set(Object value) {
        values(Thread.currentThread(), true).put(this, value);
    }

    Values values(Thread t, boolean create) {
        Values v = t.threadLocals;
        if (v == null && create) {
            v = new Values();
            t.threadLocals = v;
        }
        return v;
    }

    /* Value of an inheritable thread local in a new child thread. */
    Object childValueOf(Object parentValue) {
        return parentValue;
    }

    static final class Values {
        ThreadLocal[] keys = new ThreadLocal[8];
        Object[] vals = new Object[8];
        int size;

        int find(ThreadLocal key) {
            for (int i = 0; i < size; i++) {
                if (keys[i] == key) {
                    return i;
                }
            }
            return -1;
        }

        void put(ThreadLocal key, Object value) {
            int i = find(key);
            if (i >= 0) {
                vals[i] = value;
                return;
            }
            if (size == keys.length) {
                ThreadLocal[] nk = new ThreadLocal[size * 2];
                Object[] nv = new Object[size * 2];
                System.arraycopy(keys, 0, nk, 0, size);
                System.arraycopy(vals, 0, nv, 0, size);
                keys = nk;
                vals = nv;
            }
            keys[size] = key;
            vals[size] = value;
            size++;
        }

        Values inherit() {
            Values v = new Values();
            for (int i = 0; i < size; i++) {
                v.put(keys[i], keys[i].childValueOf(vals[i]));
            }
            return v;
        }
    }
}
