package java.security;

/*
 * The protection domains of a stack, plus the context it inherits: the
 * context of a privileged block when the stack has one, else the context
 * of the thread's creator.
 */
public final class AccessControlContext {
    private ProtectionDomain[] context;
    /*
     * The inherited context, or for a context made with a combiner, the
     * combiner: such a context has its domains flattened and inherits
     * nothing, so one slot serves both and contexts stay as small as before.
     */
    private Object parent;

    public AccessControlContext(ProtectionDomain[] context) {
        this.context = compact(context);
    }

    /*
     * A context whose domains are those of acc and whose combiner, when a
     * privileged block runs with it, merges the stack's domains with them.
     */
    public AccessControlContext(AccessControlContext acc, DomainCombiner combiner) {
        if (acc == null) {
            throw new NullPointerException("null AccessControlContext was provided");
        }
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new SecurityPermission("createAccessControlContext"));
        }
        this.context = acc.allDomains();
        this.parent = combiner;
    }

    AccessControlContext(ProtectionDomain[] context, DomainCombiner combiner) {
        this.context = compact(context);
        this.parent = combiner;
    }

    public DomainCombiner getDomainCombiner() {
        SecurityManager sm = System.getSecurityManager();
        if (sm != null) {
            sm.checkPermission(new SecurityPermission("getDomainCombiner"));
        }
        return combiner();
    }

    DomainCombiner combiner() {
        return (parent instanceof DomainCombiner) ? (DomainCombiner) parent : null;
    }

    private AccessControlContext inherited() {
        return (parent instanceof AccessControlContext) ? (AccessControlContext) parent : null;
    }

    /* The domains of this context and of the contexts it inherits. */
    ProtectionDomain[] allDomains() {
        AccessControlContext up0 = inherited();
        if (up0 == null) {
            return (ProtectionDomain[]) context.clone();
        }
        ProtectionDomain[] up = up0.allDomains();
        ProtectionDomain[] all = new ProtectionDomain[context.length + up.length];
        System.arraycopy(context, 0, all, 0, context.length);
        System.arraycopy(up, 0, all, context.length, up.length);
        return compact(all);
    }

    AccessControlContext(ProtectionDomain[] context, AccessControlContext parent) {
        this.context = compact(context);
        this.parent = parent;
    }

    private static ProtectionDomain[] compact(ProtectionDomain[] pds) {
        if (pds == null) {
            return new ProtectionDomain[0];
        }
        ProtectionDomain[] r = new ProtectionDomain[pds.length];
        int n = 0;
        for (int i = 0; i < pds.length; i++) {
            ProtectionDomain pd = pds[i];
            if (pd == null) {
                continue;
            }
            boolean dup = false;
            for (int j = 0; j < n && !dup; j++) {
                dup = r[j] == pd;
            }
            if (!dup) {
                r[n++] = pd;
            }
        }
        ProtectionDomain[] c = new ProtectionDomain[n];
        System.arraycopy(r, 0, c, 0, n);
        return c;
    }

    public void checkPermission(Permission perm) throws AccessControlException {
        if (perm == null) {
            throw new NullPointerException("permission can't be null");
        }
        for (int i = 0; i < context.length; i++) {
            if (!context[i].implies(perm)) {
                throw new AccessControlException("access denied " + perm, perm);
            }
        }
        AccessControlContext up = inherited();
        if (up != null) {
            up.checkPermission(perm);
        }
    }

    public boolean equals(Object obj) {
        if (obj == this) {
            return true;
        }
        if (!(obj instanceof AccessControlContext)) {
            return false;
        }
        AccessControlContext that = (AccessControlContext) obj;
        if (context.length != that.context.length) {
            return false;
        }
        for (int i = 0; i < context.length; i++) {
            boolean found = false;
            for (int j = 0; j < that.context.length && !found; j++) {
                found = context[i].equals(that.context[j]);
            }
            if (!found) {
                return false;
            }
        }
        return (parent == null) ? (that.parent == null) : parent.equals(that.parent);
    }

    public int hashCode() {
        int h = 0;
        for (int i = 0; i < context.length; i++) {
            h ^= context[i].hashCode();
        }
        return h;
    }
}
