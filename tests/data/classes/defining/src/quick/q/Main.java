package q;

// Run-time resolution and quickening of classes of the class path: every
// site runs twice, once to be resolved and once in its quick form.
public class Main {
    static void p(String s) {
        System.out.println(s);
    }

    static String cat(String a, Object b) {
        return new StringBuffer(a).append(b).toString();
    }

    static void fields() {
        for (int i = 0; i < 2; i++) {
            Wide w = new Wide();
            p(w.sum());
            w.f299 = 7 + i;
            w.f256 = -3;
            p(cat("f299 f256 f255 ", new StringBuffer().append(w.f299).append(' ').append(w.f256).append(' ').append(w.f255)));
            w.l += 1;
            w.d *= 2;
            p(cat("l d ref ", new StringBuffer().append(w.l).append(' ').append(w.d).append(' ').append(w.ref)));
            w.vi = 0x7fffffff;
            w.vl = 0x8000000000000001L;
            w.vd = -0.5;
            w.vr = w;
            p(cat("volatile ", new StringBuffer().append(w.vi).append(' ').append(w.vl).append(' ').append(w.vd)
                  .append(' ').append(w.vr == w)));
            Wide.s0 += 5;
            Wide.sl = Wide.sl * 3 + 0x100000000L;
            Wide.svl = Wide.sl ^ 0xffffffffL;
            p(cat("statics ", new StringBuffer().append(Wide.s0).append(' ').append(Wide.sl).append(' ').append(Wide.svl)));
            WideSub s = new WideSub();
            s.f299 = 41;
            p(s.touch());
            Wide asWide = s;
            p(cat("through the superclass ", new StringBuffer().append(asWide.f0).append(' ').append(asWide.f299)));
        }
    }

    static void volatileThreads() throws InterruptedException {
        final Wide w = new Wide();
        Thread t = new Thread() {
            public void run() {
                for (int i = 1; i <= 1000; i++) {
                    w.vl = ((long) i << 32) | i;
                }
            }
        };
        t.start();
        boolean torn = false;
        for (int i = 0; i < 20000 && !torn; i++) {
            long v = w.vl;
            torn = (int) (v >>> 32) != (int) v;
        }
        t.join();
        p(cat("volatile long torn ", new StringBuffer().append(torn).append(", last ").append(Long.toHexString(w.vl))));
    }

    static void statics() {
        p("before the first access");
        for (int i = 0; i < 2; i++) {
            p(cat("next ", new StringBuffer().append(Statics.next())));
        }
        Statics.big = Statics.big + 0x7fffffffL + 2;
        p(cat("big ", new StringBuffer().append(Statics.big).append(" mark ").append(Statics.MARK != null)));
    }

    static void specials() {
        for (int i = 0; i < 2; i++) {
            p(new Specials.Grand().tag);
            p(new Specials.Parent().tag);
            Specials.Child c = new Specials.Child();
            p(cat("child ", new StringBuffer().append(c.who()).append(' ').append(c.superWho()).append(' ')
                  .append(c.superOnly()).append(' ').append(c.callSecret())));
            Specials.Child g = new Specials.GrandChild();
            p(cat("grandchild ", new StringBuffer().append(g.who()).append(' ').append(g.superWho()).append(' ')
                  .append(g.superOnly()).append(' ').append(g.callSecret()).append(' ').append(g.only())));
            Specials.Parent par = new Specials.Parent();
            p(cat("parent ", new StringBuffer().append(par.secret()).append(' ').append(par.callSecret())));
            Specials.LateTop top = new Specials.LateTop();
            p(cat("late ", new StringBuffer().append(top.m()).append(' ').append(top.superM())));
        }
    }

    static void interfaces() {
        Shapes.Named[] all = {new Shapes.Square(), new Shapes.Cube(), new Shapes.Borrowed(), new Shapes.Whole(),
                              new Shapes.Line(), new Shapes.Cube()};
        for (int round = 0; round < 2; round++) {
            StringBuffer b = new StringBuffer();
            for (int i = 0; i < all.length; i++) {
                b.append(all[i].name());
                if (all[i] instanceof Shapes.Sized) {
                    Shapes.Sized s = (Shapes.Sized) all[i];
                    b.append('=').append(s.size());
                }
                b.append(' ');
            }
            p(b.toString());
            p(cat("through the abstract class ", new StringBuffer().append(Shapes.sizeOf(new Shapes.Whole()))));
        }
        p(cat("constant ", Shapes.Sized.TAG));
        p(cat("constant through a class ", Shapes.Line.TAG));
        try {
            Object o = all[2];
            Shapes.Sized s = (Shapes.Sized) o;
            p(cat("cast passed ", s));
        } catch (ClassCastException e) {
            p("ClassCastException");
        }
    }

    static void constants() throws Exception {
        for (int i = 0; i < 2; i++) {
            String mine = "qor-literal";
            p(cat("same literal in two classes ", new StringBuffer().append(mine == Strings.literal())));
            String built = new StringBuffer("qor-").append("literal").toString();
            p(cat("interned ", new StringBuffer().append(built == mine).append(' ').append(built.intern() == mine)));
            String acc = Strings.accented();
            p(cat("accented length ", new StringBuffer().append(acc.length()).append(' ').append((int) acc.charAt(0))
                  .append(' ').append((int) acc.charAt(acc.length() - 1)).append(' ').append("\u00e9t\u00e9 \u4e2d" == acc)));
            p(cat("empty ", new StringBuffer().append("".length()).append(' ').append("" == Strings.literal().substring(0, 0).intern())));
            p(cat("numbers ", new StringBuffer().append(100000).append(' ').append(-2147483648).append(' ').append(1.5f)
                  .append(' ').append(0x123456789abcdefL).append(' ').append(6.02e23).append(' ').append(Float.MIN_VALUE)));
            Class w = Wide.class;
            p(cat("class constants ", new StringBuffer().append(w.getName()).append(' ').append(w == Strings.wide())
                  .append(' ').append(w == Class.forName("q.Wide")).append(' ').append(w.getClassLoader() == Main.class.getClassLoader())));
            p(cat("array class constants ", new StringBuffer().append(int[].class.getName()).append(' ')
                  .append(String[][].class.getName()).append(' ').append(Wide[].class.getName()).append(' ')
                  .append(Wide[].class.getComponentType() == w)));
            p(cat("built-in class constant ", new StringBuffer().append(String.class == "x".getClass())));
            Class lazy = Lazy.class;
            p(cat("class constant without initialising ", lazy.getName()));
            p(cat("instance ", new Lazy()));
            try {
                Class gone = Gone.class;
                p(cat("resolved ", gone));
            } catch (NoClassDefFoundError e) {
                p("class constant of a missing class: NoClassDefFoundError");
            }
            try {
                p(cat("called ", new StringBuffer().append(Gone.value())));
            } catch (NoClassDefFoundError e) {
                p("static call of a missing class: NoClassDefFoundError");
            }
        }
    }

    static void thrower(int code) {
        if (code > 0) {
            throw new Oops(code);
        }
    }

    static void image() {
        for (int round = 0; round < 2; round++) {
            Item[] items = {new Item(5, "five"), new Item(1, "one"), new Item(3, "three"), new Item(4, "four")};
            java.util.Arrays.sort(items);
            StringBuffer b = new StringBuffer("sorted by the image:");
            for (int i = 0; i < items.length; i++) {
                b.append(' ').append(items[i]);
            }
            p(b.toString());
            java.util.Hashtable t = new java.util.Hashtable();
            for (int i = 0; i < items.length; i++) {
                t.put(items[i], items[i].label);
            }
            p(cat("hashtable ", new StringBuffer().append(t.get(new Item(3, "x"))).append(' ').append(t.size())
                  .append(' ').append(t.containsKey(new Item(2, "two")))));
            Stack s = new Stack();
            for (int i = 0; i < items.length; i++) {
                s.addElement(items[i]);
            }
            s.add(3);
            p(cat("subclass of an image class ", new StringBuffer().append(s).append(' ').append(s.describe())
                  .append(' ').append(s.add(4)).append(' ').append(s.size())));
            try {
                thrower(round + 7);
                p("not thrown");
            } catch (Oops e) {
                p(cat("caught ", new StringBuffer().append(e.getMessage()).append(' ').append(e.code)));
            }
            Object grid = new Wide[2][3];
            Wide[][] g = (Wide[][]) grid;
            g[1][2] = new WideSub();
            p(cat("arrays of loaded classes ", new StringBuffer().append(grid instanceof Object[][]).append(' ')
                  .append(g[1] instanceof Wide[]).append(' ').append(g[1][2] instanceof WideSub).append(' ')
                  .append(g.getClass().getName()).append(' ').append(g[0].length)));
            try {
                Object[] o = g[0];
                o[0] = "not a Wide";
                p("stored");
            } catch (ArrayStoreException e) {
                p("ArrayStoreException");
            }
        }
    }

    public static void main(String[] args) throws Exception {
        fields();
        image();
        volatileThreads();
        statics();
        specials();
        interfaces();
        constants();
    }
}
