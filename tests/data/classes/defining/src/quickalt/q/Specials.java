package q;

// A later version of Specials.LateMid that overrides m(): LateTop, compiled
// against the first version, must reach it through its super call. Only
// Specials$LateMid is taken from this compilation.
public class Specials {
    public static class LateBase {
        public String m() { return "LateBase.m"; }
    }

    public static class LateMid extends LateBase {
        public String m() { return "LateMid.m"; }
    }
}
