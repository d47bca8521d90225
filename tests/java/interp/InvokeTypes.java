// Invocation and type checks: super calls that skip an override in between,
// private methods shadowed in subclasses, Object methods through interface
// types, casts and instanceof of arrays and interfaces, array store checks,
// exception handler order, and which instructions initialise a class.
public class InvokeTypes {
    static class A {
        String m() { return "A.m"; }
        private String p() { return "A.p"; }
        String callP() { return p(); }
        public String toString() { return "A.toString"; }
    }
    static class B extends A {
        String m() { return "B.m>" + super.m(); }
        String p() { return "B.p"; }
    }
    static class C extends B {
        String m() { return "C.m>" + super.m(); }
    }
    static class D extends C {
        // No override of m: super.m() from E reaches C.m.
    }
    static class E extends D {
        String m() { return "E.m>" + super.m(); }
        public String toString() { return "E:" + super.toString(); }
    }
    interface Named { String name(); }
    interface Sub extends Named, Runnable { }
    static class N implements Sub {
        public String name() { return "N"; }
        public void run() { System.out.println("N.run"); }
        public int hashCode() { return 42; }
        public boolean equals(Object o) { return o == this; }
        public String toString() { return "N.toString"; }
    }

    static int inits;
    static class Init1 { static int x = 5; static { inits++; System.out.println("Init1 <clinit>"); } static final int K = 7; static void f() { } }
    static class Init2 { static { System.out.println("Init2 <clinit>"); } int v = 3; }
    static class Init3 { static { System.out.println("Init3 <clinit>"); } static void g() { System.out.println("Init3.g"); } }
    static class Init4 { static { System.out.println("Init4 <clinit>"); } static int y; }
    static class Init5Base { static int z = 9; static { System.out.println("Init5Base <clinit>"); } }
    static class Init5 extends Init5Base { static { System.out.println("Init5 <clinit>"); } }

    static void classInit() {
        Init1[] arr = new Init1[3];
        System.out.println("array made " + arr.length + " inits=" + inits);
        Object o = arr;
        System.out.println("instanceof " + (o instanceof Init1[]) + " inits=" + inits);
        System.out.println("constant " + Init1.K + " inits=" + inits);
        System.out.println("getstatic " + Init1.x + " inits=" + inits);
        Init1.f();
        System.out.println("again inits=" + inits);
        System.out.println("new " + new Init2().v);
        Init3.g();
        Init4.y = 4;
        System.out.println("putstatic " + Init4.y);
        System.out.println("inherited static " + Init5.z);
        Init5[][] a2 = new Init5[2][2];
        System.out.println("multi array " + a2.length);
        new Init5();
    }

    static void casts() {
        Object[] objs = {new String[0], new String[0][0], new int[0], new int[0][0], new Object[0], new Runnable[0], new N[0], new N(), "s", new Cloneable[0]};
        String[] names = {"String[]", "String[][]", "int[]", "int[][]", "Object[]", "Runnable[]", "N[]", "N", "String", "Cloneable[]"};
        for (int i = 0; i < objs.length; i++) {
            Object x = objs[i];
            System.out.println(names[i] + ": Object[] " + (x instanceof Object[]) + " Cloneable " + (x instanceof Cloneable)
                               + " Serializable " + (x instanceof java.io.Serializable) + " Cloneable[] " + (x instanceof Cloneable[])
                               + " Runnable[] " + (x instanceof Runnable[]) + " Named[] " + (x instanceof Named[])
                               + " Object[][] " + (x instanceof Object[][]) + " Runnable " + (x instanceof Runnable)
                               + " Serializable[] " + (x instanceof java.io.Serializable[]) + " Comparable " + (x instanceof Comparable));
            try {
                Object[] oa = (Object[]) x;
                System.out.println("  cast Object[] ok " + oa.length);
            } catch (ClassCastException e) {
                System.out.println("  cast Object[] " + e.getClass().getName());
            }
            try {
                Runnable[] ra = (Runnable[]) x;
                System.out.println("  cast Runnable[] ok " + ra.length);
            } catch (ClassCastException e) {
                System.out.println("  cast Runnable[] " + e.getClass().getName());
            }
            try {
                Sub s = (Sub) x;
                System.out.println("  cast Sub ok " + s.name());
            } catch (ClassCastException e) {
                System.out.println("  cast Sub " + e.getClass().getName());
            }
        }
        Object nul = null;
        System.out.println("null casts " + (String) nul + " " + (nul instanceof Object) + " " + (Runnable[]) nul);
    }

    static void stores() {
        Object[] a = new Integer[2];
        try { a[0] = "s"; System.out.println("stored"); } catch (ArrayStoreException e) { System.out.println("Integer[] <- String " + e.getClass().getName()); }
        a[1] = new Integer(1);
        a[0] = null;
        System.out.println("Integer[] <- null ok");
        Object[] r = new Runnable[1];
        try { r[0] = new N(); System.out.println("Runnable[] <- N ok"); } catch (ArrayStoreException e) { System.out.println("bad"); }
        try { r[0] = "x"; System.out.println("stored"); } catch (ArrayStoreException e) { System.out.println("Runnable[] <- String " + e.getClass().getName()); }
        Object[] m = new Object[2][];
        try { m[0] = new int[1]; System.out.println("Object[][] <- int[] ok"); } catch (ArrayStoreException e) { System.out.println("Object[][] <- int[] " + e.getClass().getName()); }
        try { m[1] = new String[1]; System.out.println("Object[][] <- String[] ok"); } catch (ArrayStoreException e) { System.out.println("bad"); }
        Object[] c = new Cloneable[2];
        c[0] = new int[3];
        c[1] = new Object[0][];
        System.out.println("Cloneable[] <- arrays ok");
        Object[] nn = new Named[1];
        try { nn[0] = new Object(); System.out.println("stored"); } catch (ArrayStoreException e) { System.out.println("Named[] <- Object " + e.getClass().getName()); }
        Object[] bounds = new Object[3];
        int[] idx = {-1, 3, Integer.MIN_VALUE, Integer.MAX_VALUE};
        for (int i = 0; i < idx.length; i++) {
            try { bounds[idx[i]] = "x"; } catch (ArrayIndexOutOfBoundsException e) { System.out.println("aastore " + idx[i] + " " + e.getClass().getName()); }
            try { Object v = bounds[idx[i]]; System.out.println(v); } catch (ArrayIndexOutOfBoundsException e) { System.out.println("aaload " + idx[i] + " " + e.getClass().getName()); }
        }
        Integer[] ia = null;
        try { ia[0] = null; } catch (NullPointerException e) { System.out.println("null array store " + e.getClass().getName()); }
        // The index is checked before the stored value's type.
        try { a[5] = "s"; } catch (RuntimeException e) { System.out.println("bad index and type: " + e.getClass().getName()); }
        long[] la = new long[2];
        try { la[2] = 1L; } catch (ArrayIndexOutOfBoundsException e) { System.out.println("lastore " + e.getClass().getName()); }
        la[1] = -5L;
        System.out.println("laload " + la[1] + " " + la[0]);
        try { new int[-1].hashCode(); } catch (NegativeArraySizeException e) { System.out.println("newarray -1 " + e.getClass().getName()); }
        try { Object x = new String[-5]; System.out.println(x); } catch (NegativeArraySizeException e) { System.out.println("anewarray -5 " + e.getClass().getName()); }
        try { Object x = new int[1][-1]; System.out.println(x); } catch (NegativeArraySizeException e) { System.out.println("multi [1][-1] " + e.getClass().getName()); }
        try { Object x = new int[0][-1]; System.out.println(x); } catch (NegativeArraySizeException e) { System.out.println("multi [0][-1] " + e.getClass().getName()); }
        int[][][] z = new int[2][0][5];
        System.out.println("multi [2][0][5] " + z.length + " " + z[1].length + " " + z.getClass().getName() + " " + z[0].getClass().getName());
        long[][] ll = new long[3][];
        System.out.println("multi [3][] " + ll.length + " " + (ll[2] == null));
    }

    static int order(int k) {
        try {
            try {
                if (k == 0) throw new IllegalArgumentException();
                if (k == 1) throw new IllegalStateException();
                if (k == 2) throw new Error();
                if (k == 3) return 3;
                return 4;
            } catch (IllegalArgumentException e) {
                System.out.println("inner IAE");
                throw new UnsupportedOperationException();
            } finally {
                System.out.println("inner finally " + k);
            }
        } catch (RuntimeException e) {
            System.out.println("outer " + e.getClass().getName());
            return -1;
        } catch (Throwable t) {
            System.out.println("outer Throwable " + t.getClass().getName());
            return -2;
        }
    }

    public static void main(String[] args) {
        A[] as = {new A(), new B(), new C(), new D(), new E()};
        for (int i = 0; i < as.length; i++)
            System.out.println(as[i].m() + " " + as[i].callP() + " " + as[i].toString());
        System.out.println(new B().p());
        Named n = new N();
        Sub s = (Sub) n;
        System.out.println(n.name() + " " + n.hashCode() + " " + n.equals(n) + " " + n.toString() + " " + s.name());
        s.run();
        Runnable r = s;
        r.run();
        classInit();
        casts();
        stores();
        for (int k = 0; k < 5; k++)
            System.out.println("order " + k + " = " + order(k));
    }
}
