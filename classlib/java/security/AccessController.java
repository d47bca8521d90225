package java.security;

/*
 * The stack walk of getContext stops at a frame of the doPrivileged
 * methods that take a context, whose context argument is local 1; the
 * methods without a context call those directly, so one privileged block
 * is two adjacent frames.
 */
public final class AccessController {
    private AccessController() {
    }

    public static Object doPrivileged(PrivilegedAction action) {
        return doPrivileged(action, null);
    }

    public static Object doPrivileged(PrivilegedAction action, AccessControlContext context) {
        return action.run();
    }

    public static Object doPrivileged(PrivilegedExceptionAction action)
            throws PrivilegedActionException {
        return doPrivileged(action, null);
    }

    public static Object doPrivileged(PrivilegedExceptionAction action,
                                      AccessControlContext context)
            throws PrivilegedActionException {
        try {
            return action.run();
        } catch (RuntimeException e) {
            throw e;
        } catch (Exception e) {
            throw new PrivilegedActionException(e);
        }
    }

    public static AccessControlContext getContext() {
        boolean[] isPrivileged = new boolean[1];
        AccessControlContext[] privilegedContext = new AccessControlContext[1];
        int n = computeContext(isPrivileged, privilegedContext);
        ProtectionDomain[] domains = new ProtectionDomain[n];
        if (n > 0) {
            fillInContext(domains, n);
        }
        AccessControlContext parent = isPrivileged[0] ? privilegedContext[0]
                                                      : getInheritedAccessControlContext();
        DomainCombiner combiner = (parent != null) ? parent.combiner() : null;
        if (combiner != null) {
            // The combiner decides the domains from the stack's and the
            // assigned ones, and stays with the result for nested blocks.
            ProtectionDomain[] combined = combiner.combine(domains, parent.allDomains());
            return new AccessControlContext(combined, combiner);
        }
        return new AccessControlContext(domains, parent);
    }

    public static void checkPermission(Permission perm) throws AccessControlException {
        getContext().checkPermission(perm);
    }

    private static native AccessControlContext getInheritedAccessControlContext();

    private static native int computeContext(boolean[] isPrivileged,
                                             AccessControlContext[] privilegedContext);

    private static native void fillInContext(ProtectionDomain[] domains, int n);
}
