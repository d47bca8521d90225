// The exceptions the VM raises itself: null references, array bounds,
// casts, division by zero, array stores, negative sizes; caught by their own
// class and by superclasses, from nested calls; and their stack traces as
// class and method names (line numbers and the frames that start main
// differ between VMs and are not printed).
public class VMExceptions {
    static Object sink;

    static class Holder {
        int value;
        Holder next;
        int get() { return value; }
    }

    static class Made extends RuntimeException {
        Made() {
            super();
            sink = "made";
        }
    }

    static class Maker {
        final Exception made;
        Maker() {
            made = new Exception("in a constructor");
        }
    }

    static void raise(int k) {
        Holder h = null;
        int[] a = new int[2];
        Object o = "string";
        Object[] strings = new String[1];
        int zero = k - k;
        switch (k) {
        case 0: sink = new Integer(h.value); break;
        case 1: h.value = 1; break;
        case 2: h.get(); break;
        case 3: sink = new Integer(a[2]); break;
        case 4: a[-1] = 0; break;
        case 5: sink = (Integer) o; break;
        case 6: sink = (Runnable) o; break;
        case 7: sink = (int[]) (Object) new long[0]; break;
        case 8: sink = new Integer(1 / zero); break;
        case 9: sink = new Long(1L % zero); break;
        case 10: strings[0] = new Integer(1); break;
        case 11: sink = new int[zero - 1]; break;
        case 12: sink = new Object[1][zero - 2]; break;
        case 13: synchronized (h) { sink = "locked"; } break;
        case 14: throw null;
        case 15: sink = new Integer(((Object[]) null).length); break;
        case 16: sink = (Object[]) (Object) new int[1]; break;
        default: sink = "no exception";
        }
    }

    static void level2(int k) {
        raise(k);
    }

    static void level1(int k) {
        level2(k);
    }

    static String trace(Throwable t) {
        StackTraceElement[] st = t.getStackTrace();
        String s = "";
        for (int i = 0; i < st.length; i++) {
            s += " " + st[i].getClassName() + "." + st[i].getMethodName();
            if (st[i].getMethodName().equals("main"))
                break;
        }
        return s;
    }

    static Throwable refill(Throwable t) {
        return t.fillInStackTrace();
    }

    public static void main(String[] args) {
        for (int k = 0; k <= 17; k++) {
            try {
                level1(k);
                System.out.println(k + ": " + sink);
            } catch (RuntimeException e) {
                String kind = e instanceof NullPointerException ? "null"
                    : e instanceof ArrayIndexOutOfBoundsException ? "bounds"
                    : e instanceof IndexOutOfBoundsException ? "index"
                    : e instanceof ClassCastException ? "cast"
                    : e instanceof ArithmeticException ? "arithmetic"
                    : e instanceof ArrayStoreException ? "store"
                    : e instanceof NegativeArraySizeException ? "size" : "other";
                System.out.println(k + ": " + e.getClass().getName() + " (" + kind + ") at" + trace(e));
            }
        }
        // Caught by the exact class, with other handlers before it.
        int[] small = new int[1];
        try {
            try {
                small[1] = 1;
            } catch (ArithmeticException e) {
                System.out.println("wrong handler");
            } catch (ClassCastException e) {
                System.out.println("wrong handler");
            }
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("outer handler: " + e.getClass().getName());
        }
        // Stack traces of exceptions made by the program.
        System.out.println("new in main:" + trace(new Exception()));
        System.out.println("subclass constructor:" + trace(new Made()));
        System.out.println("made in a constructor:" + trace(new Maker().made));
        Exception again = new Exception("again");
        System.out.println("refilled:" + trace(refill(again)));
        Throwable[] chain = { new Error("e"), new RuntimeException("r"), new Throwable("t") };
        for (int i = 0; i < chain.length; i++)
            System.out.println("depth " + chain[i].getClass().getName() + " " + trace(chain[i]).length());
        // getStackTrace gives a copy each time.
        Exception e = new Exception();
        StackTraceElement[] first = e.getStackTrace();
        first[0] = null;
        System.out.println("copy " + (e.getStackTrace()[0] != null));
    }
}
