// Locks, waits and identity hashes on objects that exist before the
// program starts: string literals, Class objects of library classes and of
// the program's own classes, and the program's interned strings.
public class ImageObjects {
    static final String LITERAL = "a literal used as a lock";

    static String lockAndHash(final Object o) throws InterruptedException {
        int h1 = System.identityHashCode(o);
        String s;
        synchronized (o) {
            synchronized (o) {
                s = "held " + Thread.holdsLock(o);
            }
            o.notifyAll();
            o.wait(1);
        }
        final int[] seen = new int[1];
        Thread t = new Thread() {
            public void run() {
                synchronized (o) {
                    seen[0] = System.identityHashCode(o);
                }
            }
        };
        synchronized (o) {
            t.start();
            Thread.sleep(5);
        }
        t.join();
        System.gc();
        int h2 = System.identityHashCode(o);
        return s + ", hash stable " + (h1 == h2 && seen[0] == h1) + ", released " + !Thread.holdsLock(o);
    }

    public static void main(String[] args) throws InterruptedException {
        Object[] objs = { LITERAL, "another literal", String.class, Object.class, Thread.class, ImageObjects.class,
                          int[].class, "interned at run time".intern(), "", Integer.TYPE };
        for (int i = 0; i < objs.length; i++)
            System.out.println(i + ": " + lockAndHash(objs[i]));
        System.out.println("literal still " + LITERAL + " " + LITERAL.hashCode());
    }
}
