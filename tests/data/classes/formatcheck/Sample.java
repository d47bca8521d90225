// Source of the format checker's valid fixtures (tests/unit/formatcheck); regen.sh rebuilds them.
import java.util.Vector;
public class Sample implements Runnable, Cloneable {
    public static final int I = 42; static final long L = 1L << 40; static final double D = 2.5; static final float F = 1.5f;
    static final String S = "text"; static final char C = 'x'; static final boolean Z = true;
    static int[] table = {1, 2, 3};
    private Vector items = new Vector();
    protected transient volatile int counter;
    interface Listener { void changed(Sample s, long when); int LIMIT = 10; }
    static class Node { Node next; double weight; Node(Node n) { next = n; } }
    class Inner { int get() { return counter; } }
    public void run() {
        try { counter += items.size(); synchronized (this) { counter++; } }
        catch (RuntimeException e) { counter = -1; }
        finally { counter ^= 1; }
        Runnable r = new Runnable() { public void run() { counter--; } };
        r.run();
    }
    static long mix(long a, double b, int[][] c, Object o) throws java.io.IOException {
        switch ((int) a) { case 1: return 2; case 100: return 3; default: break; }
        switch ((int) b) { case 1: return 4; case 2: return 5; case 3: return 6; }
        return c.length + (o == null ? 0 : 1);
    }
    static { table[0] = I; }
    native int nat(String s);
    public Object clone() throws CloneNotSupportedException { return super.clone(); }
}
