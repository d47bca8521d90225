// Static, virtual, special and interface invocation with overriding across
// packages (classes in interp/pa and interp/pb): public, protected,
// package-private and private methods, static hiding, final methods and
// classes, super calls through intermediate classes, interfaces listed in
// different orders, interface methods implemented only by a subclass, Object
// methods called through interface types, and arguments of every width.
import interp.pa.Base;
import interp.pa.Leaf;
import interp.pa.Shape;
import interp.pb.Named;
import interp.pb.Sub;

public class InvokeKinds {
    interface First { int first(); }
    interface Second { int second(); }
    interface Third extends First { int third(); }

    static class OneTwoThree implements First, Second, Third {
        public int first() { return 1; }
        public int second() { return 2; }
        public int third() { return 3; }
    }

    static class ThreeTwo implements Third, Second {
        public int first() { return 10; }
        public int second() { return 20; }
        public int third() { return 30; }
    }

    static class ThreeTwoMore extends ThreeTwo implements First {
        public int second() { return 200 + super.second(); }
    }

    static class OnlySecond implements Second {
        public int second() { return -2; }
        public String toString() { return "OnlySecond"; }
    }

    // Implements Named without implementing label(): the subclass does.
    abstract static class Partial extends Base implements Named {
        public String name() { return "Partial.name"; }
    }

    static class Full extends Partial {
        public String label(int n) { return "Full.label" + n; }
    }

    static final class Sealed extends Sub {
        public String pub() { return "Sealed.pub>" + super.pub(); }
        public String prot() { return "Sealed.prot>" + super.prot(); }
    }

    static class More extends Leaf {
        public String pub() { return "More.pub>" + super.pub(); }
        public String name() { return "More.name>" + super.name(); }
    }

    // The interface method is implemented by a superclass that does not
    // itself implement the interface.
    static class Provider {
        public int second() { return 77; }
        public int first() { return 78; }
    }

    static class Adopter extends Provider implements Third, Second {
        public int third() { return 79; }
    }

    private int secret = 5;

    private int hidden(int x) {
        return secret * x;
    }

    int callHidden(InvokeKinds other) {
        return other.hidden(3) + hidden(1);
    }

    static long mix(int a, long b, double c, float d, char e, short f, byte g, boolean h, long i, int j) {
        return a + b + (long) c + (long) d + e + f + g + (h ? 1000 : 0) + i * 3 + j * 7;
    }

    long mixVirtual(long a, int b, double c, long d) {
        return a * 2 + b + (long) (c * 4) + d + secret;
    }

    public static void main(String[] args) {
        Base[] objs = { new Base(), new Sub(), new Leaf(), new More(), new Sealed(), new Full() };
        for (int i = 0; i < objs.length; i++) {
            Base b = objs[i];
            System.out.println(i + " pub: " + b.pub());
            System.out.println(i + " fromBase: " + b.fromBase());
            System.out.println(i + " pkgOf: " + Base.pkgOf(b));
            System.out.println(i + " fin: " + b.fin());
            Shape s = b;
            System.out.println(i + " Shape.name: " + s.name() + " Shape.toString: " + s.toString());
            if (b instanceof Named) {
                Named n = (Named) b;
                System.out.println(i + " Named.label: " + n.label(i) + " Named.name: " + n.name() + " "
                    + n.toString());
            }
            if (b instanceof Sub)
                System.out.println(i + " fromSub: " + ((Sub) b).fromSub());
            if (b instanceof Leaf)
                System.out.println(i + " fromLeaf: " + ((Leaf) b).fromLeaf());
            System.out.println(i + " args: " + b.args((byte) -1, (short) -300, 'z', 70000, 1L << 40, 1.5f, -2.25,
                true, b.getClass() == Base.class ? "base-object" : null));
        }
        System.out.println("statics: " + Base.stat() + " " + Sub.stat());

        Object[] mixed = { new OneTwoThree(), new ThreeTwo(), new ThreeTwoMore(), new OnlySecond() };
        // One interface call site sees classes that list the interface at
        // different positions.
        for (int round = 0; round < 3; round++) {
            String line = "round " + round + ":";
            for (int i = 0; i < mixed.length; i++) {
                Object o = mixed[i];
                line += " " + ((Second) o).second();
                if (o instanceof First)
                    line += "/" + ((First) o).first();
                if (o instanceof Third)
                    line += "/" + ((Third) o).third();
            }
            System.out.println(line);
        }
        Object[] thirds = { new OneTwoThree(), new ThreeTwo(), new ThreeTwoMore(), new Adopter() };
        for (int i = 0; i < thirds.length; i++) {
            Third t = (Third) thirds[i];
            // first() is declared in the superinterface, reached through Third.
            System.out.println("through Third " + i + ": " + t.first() + " " + t.third() + " "
                + ((Second) thirds[i]).second());
        }
        // label() of an abstract class that inherits it from an interface.
        Partial part = new Full();
        System.out.println("abstract class call: " + part.label(9) + " " + ((Named) part).label(8));
        Second sec = new OnlySecond();
        System.out.println("Object methods through an interface: " + sec.toString() + " " + sec.equals(sec) + " "
            + sec.equals(mixed[0]) + " " + (sec.hashCode() == sec.hashCode()));

        System.out.println("static mix " + mix(1, 2L, 3.75, 4.5f, 'a', (short) -5, (byte) 6, true, Long.MAX_VALUE / 4, -9));
        InvokeKinds x = new InvokeKinds();
        InvokeKinds y = new InvokeKinds();
        y.secret = 11;
        System.out.println("private " + x.callHidden(y) + " " + y.callHidden(x));
        System.out.println("virtual mix " + x.mixVirtual(-7L, 3, 0.5, 1L << 33));

        // Calls on null receivers of every kind of invocation.
        Base nb = null;
        Shape ns = null;
        InvokeKinds ni = null;
        String[] kinds = { "virtual", "interface", "private", "final" };
        for (int k = 0; k < kinds.length; k++) {
            try {
                switch (k) {
                case 0: nb.pub(); break;
                case 1: ns.name(); break;
                case 2: ni.hidden(1); break;
                default: nb.fin(); break;
                }
                System.out.println(kinds[k] + " call on null returned");
            } catch (NullPointerException e) {
                System.out.println(kinds[k] + " call on null: " + e.getClass().getName());
            }
        }
    }
}
