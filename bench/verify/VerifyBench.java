import java.io.BufferedReader;
import java.io.File;
import java.io.FileReader;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

// Loads every class named in a list file from a class directory with a
// fresh loader and links it (reflection on the declared methods links the
// class, which verifies it at -Xverify:all); prints the time and the rate.
// Run on OpenJDK: java -Xverify:all -cp DIR VerifyBench CLASSDIR LIST LABEL
public class VerifyBench {
    public static void main(String[] args) throws Exception {
        File dir = new File(args[0]);
        List<String> names = new ArrayList<String>();
        BufferedReader in = new BufferedReader(new FileReader(args[1]));
        for (String line; (line = in.readLine()) != null;)
            if (line.length() > 0)
                names.add(line.replace('/', '.'));
        in.close();
        URLClassLoader loader = new URLClassLoader(new URL[] {dir.toURI().toURL()}, VerifyBench.class.getClassLoader());
        int failed = 0;
        long start = System.nanoTime();
        for (String n : names) {
            try {
                Class<?> c = Class.forName(n, false, loader);
                c.getDeclaredMethods();
            } catch (Throwable t) {
                failed++;
            }
        }
        double ms = (System.nanoTime() - start) / 1e6;
        System.out.printf("openjdk %s: %d classes in %.1f ms, %.0f classes/s (%d not loadable)%n", args[2],
                          names.size(), ms, names.size() / (ms / 1e3), failed);
    }
}
