// A class of package interp.pb extending interp.pa.Base: it overrides the
// public and protected methods, and declares its own pkg() and priv(),
// which override nothing.
package interp.pb;

import interp.pa.Base;

public class Sub extends Base implements Named {
    protected Sub(String tag) {
        super(tag);
    }

    public Sub() {
        super("sub");
    }

    public String pub() { return "Sub.pub>" + super.pub(); }
    protected String prot() { return "Sub.prot>" + super.prot(); }
    String pkg() { return "Sub.pkg"; }
    private String priv() { return "Sub.priv"; }
    public static String stat() { return "Sub.stat"; }
    public String label(int n) { return "Sub.label" + n + "(" + tag + ")"; }

    public String fromSub() {
        return pub() + " " + prot() + " " + pkg() + " " + priv() + " " + stat() + " " + fin();
    }

    public String args(byte b, short s, char c, int i, long l, float f, double d, boolean z, Object o) {
        return "Sub." + super.args(b, s, c, i, l, f, d, z, o);
    }
}
