import java.lang.ref.WeakReference;

// Objects reachable only from the operand stack and locals of interpreted
// frames (deep recursion with garbage between calls), only from static
// fields, and only from the hidden local of a synchronized block whose lock
// is held while collections run.
public class GCRoots {
    static Object onlyStatic;
    static int[][] staticMatrix;

    static final class Box {
        final int v;
        final String s;
        Box(int v) {
            this.v = v;
            s = "box" + v;
        }
    }

    static void churn(int n) {
        for (int i = 0; i < n; i++) {
            Object[] o = new Object[8];
            o[0] = new int[20];
        }
    }

    // Every frame holds its own Box in a local and one on the operand stack
    // (the argument of the addition below) while deeper frames allocate.
    static int recurse(int depth) {
        Box local = new Box(depth);
        churn(40);
        if (depth == 0) {
            System.gc();
            return local.v;
        }
        return check(new Box(depth + 1000), recurse(depth - 1)) + local.v - depth;
    }

    static int check(Box b, int rest) {
        return (b.s.equals("box" + b.v) ? 1 : 1000) + rest;
    }

    public static void main(String[] args) {
        System.out.println("stack: " + recurse(200));

        onlyStatic = new Box(77);
        staticMatrix = new int[50][];
        for (int i = 0; i < staticMatrix.length; i++) {
            staticMatrix[i] = new int[i + 1];
            staticMatrix[i][i] = i * i;
        }
        for (int i = 0; i < 5; i++) {
            churn(2000);
            System.gc();
        }
        int ok = 0;
        for (int i = 0; i < staticMatrix.length; i++)
            if (staticMatrix[i].length == i + 1 && staticMatrix[i][i] == i * i)
                ok++;
        System.out.println("statics: " + ((Box) onlyStatic).s + " " + ok);

        Object lock = new Box(5);
        int hash = lock.hashCode();
        WeakReference watch = new WeakReference(lock);
        synchronized (lock) {
            lock = null;
            for (int i = 0; i < 4; i++) {
                churn(2000);
                System.gc();
            }
            Object again = watch.get();
            System.out.println("monitor: alive " + (again != null) + ", held " + Thread.holdsLock(again)
                    + ", same hash " + (again != null && again.hashCode() == hash));
            again = null;
        }
        System.out.println("done");
    }
}
