//: options -Xverify:none
// Code that several threads execute for the first time at the same moment,
// in classes defined at run time, so that every constant load, field access
// and call is rewritten on its first execution while other threads run it.
// Each round defines fresh copies of the classes in a new loader, and all
// threads call the new Race object's toString together: every thread must
// get the same text.
import interp.racefix.Bytes;

public class LoadedRaces extends ClassLoader {
    static final int THREADS = 6;
    static final int ROUNDS = 24;
    static final String PACKAGE = "interp.racefix.";
    static final Object GATE = new Object();
    static int round = -1;
    static int arrived;

    protected synchronized Class loadClass(String name, boolean resolve) throws ClassNotFoundException {
        if (name.startsWith(PACKAGE) && !name.equals(PACKAGE + "Bytes")) {
            Class c = findLoadedClass(name);
            if (c == null) {
                byte[] b = Bytes.get(name.substring(PACKAGE.length()));
                if (b == null)
                    throw new ClassNotFoundException(name);
                c = defineClass(name, b, 0, b.length);
            }
            if (resolve)
                resolveClass(c);
            return c;
        }
        return super.loadClass(name, resolve);
    }

    public static void main(String[] args) throws Exception {
        final Object[] races = new Object[ROUNDS];
        final String[][] results = new String[ROUNDS][THREADS];
        for (int r = 0; r < ROUNDS; r++)
            races[r] = new LoadedRaces().loadClass(PACKAGE + "Race").newInstance();
        Thread[] ts = new Thread[THREADS];
        for (int t = 0; t < THREADS; t++) {
            final int id = t;
            ts[t] = new Thread() {
                public void run() {
                    try {
                        for (int r = 0; r < ROUNDS; r++) {
                            synchronized (GATE) {
                                arrived++;
                                GATE.notifyAll();
                                while (round < r)
                                    GATE.wait();
                            }
                            results[r][id] = races[r].toString();
                        }
                    } catch (InterruptedException e) {
                        System.out.println("interrupted");
                    }
                }
            };
            ts[t].start();
        }
        for (int r = 0; r < ROUNDS; r++) {
            synchronized (GATE) {
                while (arrived < THREADS * (r + 1))
                    GATE.wait();
                round = r;
                GATE.notifyAll();
            }
        }
        for (int t = 0; t < THREADS; t++)
            ts[t].join();
        int differing = 0;
        for (int r = 0; r < ROUNDS; r++)
            for (int t = 0; t < THREADS; t++)
                if (!results[0][0].equals(results[r][t]))
                    differing++;
        System.out.println("result " + results[0][0] + " differing " + differing);
        Class a = races[0].getClass();
        Class b = races[1].getClass();
        System.out.println("separate classes " + (a != b) + ", loaders " + (a.getClassLoader() != b.getClassLoader())
            + ", defined here " + (a.getClassLoader() instanceof LoadedRaces));
    }
}
