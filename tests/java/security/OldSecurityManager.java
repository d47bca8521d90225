//: own the stack-based SecurityManager members of the 1.4 API (classDepth, inClass, currentClassLoader, the window checks) are gone from OpenJDK 17
// The deprecated stack queries of SecurityManager seen from a subclass that
// is not installed: class depths by name, the in-check flag, the queries
// about non-system class loaders (none here: every frame is trusted code),
// and the window, clipboard and event-queue checks.
public class OldSecurityManager {
    static final class Probe extends SecurityManager {
        int depthOf(String name) {
            return classDepth(name);
        }
        boolean has(String name) {
            return inClass(name);
        }
        String loaders() {
            return classLoaderDepth() + " " + inClassLoader() + " " + currentClassLoader() + " "
                + currentLoadedClass();
        }
        boolean checking() {
            inCheck = true;
            boolean b = getInCheck();
            inCheck = false;
            return b && !getInCheck();
        }
    }

    static Probe probe = new Probe();

    static int viaHelper() {
        return probe.depthOf("OldSecurityManager");
    }

    public static void main(String[] args) {
        String[] names = { "OldSecurityManager$Probe", "OldSecurityManager", "java.lang.SecurityManager",
                           "NoSuchClassAnywhere" };
        for (int i = 0; i < names.length; i++) {
            System.out.println(names[i] + " depth " + probe.depthOf(names[i]) + " in " + probe.has(names[i]));
        }
        System.out.println("one call deeper " + viaHelper());
        System.out.println("in check " + probe.checking());
        System.out.println("loaders " + probe.loaders());
        try {
            probe.checkTopLevelWindow(null);
        } catch (NullPointerException e) {
            System.out.println("window null: NullPointerException");
        }
        // Only code holding AllPermission passes these checks (how much the
        // test's code holds depends on how it is loaded).
        boolean trusted;
        try {
            java.security.AccessController.checkPermission(new java.security.AllPermission());
            trusted = true;
        } catch (SecurityException e) {
            trusted = false;
        }
        System.out.println("window as trusted " + (probe.checkTopLevelWindow(new Object()) == trusted));
        boolean allowed = true;
        try {
            probe.checkSystemClipboardAccess();
        } catch (SecurityException e) {
            allowed = false;
        }
        try {
            probe.checkAwtEventQueueAccess();
        } catch (SecurityException e) {
            allowed = false;
        }
        System.out.println("clipboard and event queue as trusted " + (allowed == trusted));
    }
}
