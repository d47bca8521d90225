package java.lang;

public class InheritableThreadLocal extends ThreadLocal {
    public InheritableThreadLocal() {
    }

    protected Object childValue(Object parentValue) {
        return parentValue;
    }

    Object childValueOf(Object parentValue) {
        return childValue(parentValue);
    }

    Values values(Thread t, boolean create) {
        Values v = t.inheritableThreadLocals;
        if (v == null && create) {
            v = new Values();
            t.inheritableThreadLocals = v;
        }
        return v;
    }
}
