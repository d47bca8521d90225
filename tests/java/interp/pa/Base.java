// The root of the Invoke test's class chain across two packages: one method
// of every access kind, a static, a final method and calls made from inside
// package interp.pa.
package interp.pa;

public class Base implements Shape {
    protected final String tag;

    protected Base(String tag) {
        this.tag = tag;
    }

    public Base() {
        this("base");
    }

    public String pub() { return "Base.pub"; }
    protected String prot() { return "Base.prot"; }
    String pkg() { return "Base.pkg"; }
    private String priv() { return "Base.priv"; }
    public static String stat() { return "Base.stat"; }
    public final String fin() { return "Base.fin(" + tag + ")"; }
    public String name() { return "Base.name"; }
    public String toString() { return "Base.toString(" + tag + ")"; }

    // Calls made from package interp.pa, so the package-private method is
    // reachable here and only overridable by classes of this package.
    public String fromBase() {
        return pub() + " " + prot() + " " + pkg() + " " + priv() + " " + stat() + " " + fin();
    }

    // Arguments of every width in one call, through a virtual method.
    public String args(byte b, short s, char c, int i, long l, float f, double d, boolean z, Object o) {
        return "Base.args " + b + " " + s + " " + c + " " + i + " " + l + " " + f + " " + d + " " + z + " " + o;
    }

    public static String pkgOf(Base b) {
        return b.pkg();
    }
}
