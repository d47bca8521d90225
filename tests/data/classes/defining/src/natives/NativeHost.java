// Natives that the RegNatives test binds with RegisterNatives, called from
// this class's own code so that the invoke sites are resolved at run time.
public class NativeHost {
    private int base;

    public NativeHost(int base) {
        this.base = base;
    }

    public static native int add(int a, int b);
    // A long after an int and a double behind it.
    public static native long mix(int a, long b, double c);
    public static native String echo(String s);
    public native int plusBase(int x);
    public native synchronized boolean holdsOwnLock();
    public native int unbound();

    public int plain() {
        return base * 2;
    }

    public String calls() {
        StringBuffer b = new StringBuffer();
        b.append("add ").append(add(base, 5));
        b.append(", mix ").append(mix(3, 0x100000000L, 2.5));
        b.append(", echo ").append(echo("hi"));
        b.append(", echo null ").append(echo(null) == null);
        b.append(", plusBase ").append(plusBase(7));
        b.append(", holdsOwnLock ").append(holdsOwnLock());
        return b.toString();
    }

    public static int addTwice(int a, int b) {
        return add(a, b) + add(b, a);
    }

    // No library can be loaded: every attempt fails, and the natives stay
    // unbound.
    public static String load(String name) {
        try {
            System.loadLibrary(name);
            return "loaded";
        } catch (UnsatisfiedLinkError e) {
            return e.toString();
        }
    }

    public static String loadFile(String path) {
        try {
            System.load(path);
            return "loaded";
        } catch (UnsatisfiedLinkError e) {
            return e.getClass().getName();
        }
    }

    public int callUnbound() {
        return unbound();
    }
}
