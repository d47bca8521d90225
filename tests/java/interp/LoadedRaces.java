//: options -Xverify:none
// Code that several threads execute for the first time at the same moment,
// in a class defined at run time (so every constant load, field access and
// call is rewritten on its first execution while other threads run it): a
// fresh copy of the class is defined for each round, and all threads call
// its toString together. Every thread must get the same text.
import interp.racefix.Bytes;

public class LoadedRaces extends ClassLoader {
    static final int THREADS = 6;
    static final int ROUNDS = 12;
    static final Object GATE = new Object();
    static int round = -1;
    static int arrived;

    Class define() {
        byte[] b = Bytes.ldcRace();
        return defineClass("interp.racefix.LdcRace", b, 0, b.length);
    }

    public static void main(String[] args) throws Exception {
        final Object[] instances = new Object[ROUNDS];
        final String[][] results = new String[ROUNDS][THREADS];
        for (int r = 0; r < ROUNDS; r++)
            instances[r] = new LoadedRaces().define().newInstance();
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
                            results[r][id] = instances[r].toString();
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
        String first = results[0][0];
        int differing = 0;
        for (int r = 0; r < ROUNDS; r++)
            for (int t = 0; t < THREADS; t++)
                if (!first.equals(results[r][t]))
                    differing++;
        System.out.println("length " + first.length() + " differing " + differing);
        System.out.println("start " + first.substring(0, 40));
        System.out.println("end " + first.substring(first.length() - 40));
        System.out.println("separate classes " + (instances[0].getClass() != instances[1].getClass())
            + ", loaders " + (instances[0].getClass().getClassLoader() != instances[1].getClass().getClassLoader()));
    }
}
