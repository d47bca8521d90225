//: own qor keeps file times in whole seconds
// Modification times are kept in whole seconds: setLastModified drops the
// milliseconds, and lastModified reports seconds times 1000.
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;

public class FileTimes {
    public static void main(String[] args) throws IOException {
        new FileOutputStream("t.txt").close();
        File f = new File("t.txt");
        long[] times = { 1500L, 999L, 1500000000999L, 0L, 2000000000000L };
        for (int i = 0; i < times.length; i++) {
            boolean ok = f.setLastModified(times[i]);
            System.out.println("setLastModified(" + times[i] + "): " + ok + ", lastModified "
                               + f.lastModified());
        }
        try {
            f.setLastModified(-1);
            System.out.println("negative time accepted");
        } catch (IllegalArgumentException e) {
            System.out.println("negative time: IllegalArgumentException");
        }
        System.out.println("missing file: " + new File("none.txt").setLastModified(5000));
        long now = System.currentTimeMillis();
        new FileOutputStream("fresh.txt").close();
        long m = new File("fresh.txt").lastModified();
        System.out.println("a new file's time is now, in whole seconds: " + (m % 1000 == 0) + " "
                           + (Math.abs(m - now) < 60000));
    }
}
