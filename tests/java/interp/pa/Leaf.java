// A class of package interp.pa below a class of package interp.pb: its pkg()
// overrides Base.pkg() (same package) but not Sub.pkg().
package interp.pa;

import interp.pb.Sub;

public class Leaf extends Sub {
    public Leaf() {
        super("leaf");
    }

    String pkg() { return "Leaf.pkg"; }
    public String pub() { return "Leaf.pub>" + super.pub(); }
    public String name() { return "Leaf.name>" + super.name(); }

    public String fromLeaf() {
        return pkg() + " " + pub() + " " + prot() + " " + fromSub();
    }
}
