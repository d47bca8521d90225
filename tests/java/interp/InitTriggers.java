//: source 1.5
// Which instructions initialise a class: class literals, casts, instanceof
// and array creation of every depth do not; getstatic, putstatic,
// invokestatic and new do, each once, superclass first; an interface is not
// initialised by its implementing class.
public class InitTriggers {
    static StringBuffer log = new StringBuffer();

    static class Lit { static { log.append("Lit "); } }
    static class Cast { static { log.append("Cast "); } }
    static class Arr { static { log.append("Arr "); } }
    static class Get { static int v = 1; static { log.append("Get "); } }
    static class Put { static int v; static { log.append("Put "); } }
    static class Call { static { log.append("Call "); } static int f() { return 2; } }
    static class Base { static { log.append("Base "); } static int b = 3; }
    static class Derived extends Base { static { log.append("Derived "); } }
    interface Konst { Object K = make("Konst "); }
    static class Impl implements Konst { static { log.append("Impl "); } }
    static Object make(String s) { log.append(s); return s; }

    // Prints what and the initialisers that ran since the last step (no
    // string concatenation: this source level would need StringBuilder).
    static void step(String what) {
        step(what, "");
    }

    static void step(String what, Object detail) {
        System.out.print(what);
        System.out.print(" ");
        System.out.print(detail);
        System.out.print(": [");
        System.out.print(log);
        System.out.println("]");
        log.setLength(0);
    }

    public static void main(String[] args) throws Exception {
        Class c = Lit.class;
        step("class literal", c.getName());
        Object o = null;
        Cast x = (Cast) o;
        boolean b = o instanceof Cast;
        step("cast and instanceof", x);
        step("instanceof", new Boolean(b));
        Object a1 = new Arr[1];
        Object a2 = new Arr[2][2];
        Object a3 = new Arr[1][];
        step("arrays", new Boolean(a1 != a2 && a2 != a3));
        Class f = Class.forName("InitTriggers$Get", false, InitTriggers.class.getClassLoader());
        step("forName without init", f.getName());
        int v = Get.v;
        step("getstatic", new Integer(v));
        Put.v = 5;
        step("putstatic");
        v = Call.f();
        step("invokestatic", new Integer(v));
        v = Derived.b;
        step("inherited static through a subclass", new Integer(v));
        new Derived();
        step("new subclass");
        new Impl();
        step("new implementing class");
        Object k = Konst.K;
        step("interface field", k);
        v = Get.v + Call.f();
        Put.v = 6;
        step("again");
    }
}
