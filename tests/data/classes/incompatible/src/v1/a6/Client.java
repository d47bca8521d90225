package a6;

// Compiled against the first versions of the classes around it and run
// against the second: every call below meets a changed class.
public class Client implements Runnable {
    static void report(String what, Throwable t) {
        System.out.println(what + ": " + t.getClass().getName());
    }

    public void run() {
        Lib lib = new Lib();
        try { System.out.println("getstatic " + Lib.sf); } catch (Throwable t) { report("getstatic of an instance field", t); }
        try { Lib.sf = 9; System.out.println("putstatic done"); } catch (Throwable t) { report("putstatic of an instance field", t); }
        try { System.out.println("getfield " + lib.f); } catch (Throwable t) { report("getfield of a static field", t); }
        try { lib.f = 9; System.out.println("putfield done"); } catch (Throwable t) { report("putfield of a static field", t); }
        try { lib.fin = 9; System.out.println("putfield final done"); } catch (Throwable t) { report("putfield of a final field", t); }
        try { System.out.println("read final " + lib.fin); } catch (Throwable t) { report("getfield of a final field", t); }
        try { System.out.println("invokestatic " + Lib.sm()); } catch (Throwable t) { report("invokestatic of an instance method", t); }
        try { System.out.println("invokevirtual " + lib.im()); } catch (Throwable t) { report("invokevirtual of a static method", t); }
        try { System.out.println("invokevirtual " + lib.gone()); } catch (Throwable t) { report("invokevirtual of a removed method", t); }
        try { System.out.println("getfield " + lib.goneField); } catch (Throwable t) { report("getfield of a removed field", t); }
        // Twice: the failing instruction stays unquickened and fails again.
        for (int k = 0; k < 2; k++)
            try { System.out.println("invokestatic " + Lib.sm()); } catch (Throwable t) { report("again " + k, t); }
        try {
            Iface i = (Iface) (Object) new Impl();
            System.out.println("cast " + i);
        } catch (Throwable t) {
            report("cast to an interface that became a class", t);
        }
        try {
            Klass k = new Klass();
            System.out.println("new " + k.call());
        } catch (Throwable t) {
            report("new of a class that became an interface", t);
        }
        try {
            Iface2 i = new Impl();
            System.out.println("invokeinterface " + i.call());
        } catch (Throwable t) {
            report("invokeinterface on a class that no longer implements it", t);
        }
        try {
            Iface2 i = new PartialSub();
            System.out.println("invokeinterface " + i.call());
        } catch (Throwable t) {
            report("invokeinterface of an unimplemented method", t);
        }
        try {
            Base b = new Derived();
            System.out.println("invokevirtual " + b.m());
        } catch (Throwable t) {
            report("invokevirtual of an abstract method", t);
        }
        try {
            new Partial() { };
            System.out.println("anonymous subclass made");
        } catch (Throwable t) {
            report("anonymous subclass", t);
        }
        System.out.println("super chain " + new SC().who());
        try { System.out.println(GoneUser.throughGone()); } catch (Throwable t) { report("throw through an unresolvable catch class", t); }
    }
}
