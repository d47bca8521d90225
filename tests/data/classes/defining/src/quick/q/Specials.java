package q;

// The invokespecial cases: constructors, private methods (also where a
// subclass has a method of the same name), super calls that resolve in the
// superclass, in the grandparent, or in a class that overrides the method
// only in a later version (LateMid), and super calls on a receiver whose own
// class overrides the method again.
public class Specials {
    public static class Grand {
        String tag;
        public Grand() { tag = "grand()"; }
        public Grand(int a, long b, String c) {
            StringBuffer s = new StringBuffer("grand(");
            tag = s.append(a).append(',').append(b).append(',').append(c).append(')').toString();
        }
        public String who() { return "Grand.who"; }
        public String only() { return "Grand.only"; }
        private String secret() { return "Grand.secret"; }
        public String callSecret() { return secret(); }
    }

    public static class Parent extends Grand {
        public Parent() { super(1, 0x200000000L, "p"); }
        public String who() { return "Parent.who"; }
        public String secret() { return "Parent.secret"; }
    }

    public static class Child extends Parent {
        public String who() { return "Child.who"; }
        public String superWho() { return super.who(); }
        public String superOnly() { return super.only(); }
    }

    public static class GrandChild extends Child {
        public String who() { return "GrandChild.who"; }
        public String only() { return "GrandChild.only"; }
    }

    public static class LateBase {
        public String m() { return "LateBase.m"; }
    }

    public static class LateMid extends LateBase {
    }

    public static class LateTop extends LateMid {
        public String m() { return "LateTop.m"; }
        public String superM() { return super.m(); }
    }
}
