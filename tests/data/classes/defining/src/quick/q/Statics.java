package q;

// A static initialiser run by the first static access at run time.
public class Statics {
    static int count;
    static final Object MARK = new Object();
    static long big;

    static {
        System.out.println("Statics initialised");
        count = 10;
    }

    public static int next() {
        return ++count;
    }
}
