//: own exit codes 128 to 255 read as negative numbers and the IOException messages of programs that cannot run are qor's own
// Child processes: arguments as an argv array (no shell), pipes with large
// outputs on both streams at once, standard input written and closed, exit
// statuses and signals as the VM decodes them (255 reads as -1, a signal as
// 0x80 + its number), destroy, missing and non-executable programs, the
// working directory and the environment.
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

public class ProcessControl {
    // Reads a stream to its end on its own thread.
    static class Drain extends Thread {
        final InputStream in;
        final ByteArrayOutputStream out = new ByteArrayOutputStream();
        IOException failure;

        Drain(InputStream in) {
            this.in = in;
        }

        public void run() {
            byte[] buf = new byte[4096];
            try {
                int n;
                while ((n = in.read(buf)) > 0) {
                    out.write(buf, 0, n);
                }
                in.close();
            } catch (IOException e) {
                failure = e;
            }
        }

        String text() throws InterruptedException {
            join();
            return new String(out.toByteArray());
        }
    }

    // Runs the command, feeding input (null: none), and prints status, stdout and stderr.
    static void run(String label, String[] cmd, String[] env, File dir, byte[] input) throws Exception {
        Process p;
        try {
            p = Runtime.getRuntime().exec(cmd, env, dir);
        } catch (IOException e) {
            System.out.println(label + ": " + e.getClass().getName() + ": " + e.getMessage());
            return;
        }
        Drain out = new Drain(p.getInputStream());
        Drain err = new Drain(p.getErrorStream());
        out.start();
        err.start();
        OutputStream os = p.getOutputStream();
        if (input != null) {
            os.write(input);
        }
        os.close();
        int status = p.waitFor();
        out.join();
        err.join();
        System.out.println(label + ": status " + status + " exitValue " + p.exitValue());
        show("stdout", out.out.toByteArray());
        show("stderr", err.out.toByteArray());
    }

    // Large outputs print as their length and a hash of their bytes.
    static void show(String name, byte[] b) {
        if (b.length <= 200) {
            System.out.println("  " + name + " [" + new String(b) + "]");
            return;
        }
        long h = 0;
        for (int i = 0; i < b.length; i++) {
            h = h * 31 + b[i];
        }
        System.out.println("  " + name + " " + b.length + " bytes, sum " + h);
    }

    static String[] sh(String script) {
        return new String[] { "sh", "-c", script };
    }

    public static void main(String[] args) throws Exception {
        run("echo", new String[] { "echo", "hello", "wide  world" }, null, null, null);
        run("argv", new String[] { "sh", "-c", "for a in \"$@\"; do printf '<%s>' \"$a\"; done", "sh", "a b", "$HOME",
                                   "\"q\"", "`x`", ";|&", "" }, null, null, null);
        run("argv0", sh("case $0 in /*/sh) echo full path;; *) echo $0;; esac"), null, null, null);

        // Large standard input echoed back by cat.
        byte[] big = new byte[200000];
        for (int i = 0; i < big.length; i++) {
            big[i] = (byte) ('a' + i % 26);
        }
        run("cat", new String[] { "cat" }, null, null, big);
        // Both streams full at once: neither may block the other.
        run("both", sh("i=0; while [ $i -lt 4000 ]; do echo out-line-$i; echo err-line-$i >&2; i=$((i+1)); done"),
            null, null, null);
        run("head", sh("head -c 250000 /dev/zero | tr '\\0' x; head -c 200000 /dev/zero | tr '\\0' y >&2"),
            null, null, null);

        int[] codes = { 0, 1, 3, 127, 128, 200, 255 };
        for (int i = 0; i < codes.length; i++) {
            run("exit " + codes[i], sh("exit " + codes[i]), null, null, null);
        }
        run("sigkill", sh("kill -9 $$"), null, null, null);
        run("sigterm", sh("kill -15 $$"), null, null, null);

        // destroy of a sleeping child.
        Process p = Runtime.getRuntime().exec(new String[] { "sleep", "100" });
        long start = System.currentTimeMillis();
        p.destroy();
        System.out.println("destroy: status " + p.waitFor() + " quick " + (System.currentTimeMillis() - start < 20000));
        try {
            p.exitValue();
            System.out.println("exitValue after destroy: ok");
        } catch (IllegalThreadStateException e) {
            System.out.println("exitValue after destroy: " + e);
        }
        Process q = Runtime.getRuntime().exec(new String[] { "sleep", "1" });
        try {
            q.exitValue();
            System.out.println("running exitValue: no exception");
        } catch (IllegalThreadStateException e) {
            System.out.println("running exitValue: " + e.getClass().getName());
        }
        q.destroy();
        q.waitFor();

        // Programs that cannot run.
        run("missing", new String[] { "qor-no-such-program" }, null, null, null);
        run("missing path", new String[] { "/qor/no/such/program" }, null, null, null);
        run("directory", new String[] { "/" }, null, null, null);
        File plain = new File("plain-file");
        OutputStream w = new java.io.FileOutputStream(plain);
        w.write("echo hi\n".getBytes());
        w.close();
        run("not executable", new String[] { "./plain-file" }, null, null, null);
        plain.delete();
        try {
            Runtime.getRuntime().exec(new String[0]);
        } catch (IndexOutOfBoundsException e) {
            System.out.println("empty array: " + e.getClass().getName());
        }
        try {
            Runtime.getRuntime().exec("");
        } catch (IllegalArgumentException e) {
            System.out.println("empty command: " + e.getMessage());
        }
        try {
            Runtime.getRuntime().exec(new String[] { "echo", null });
        } catch (NullPointerException e) {
            System.out.println("null argument: " + e.getClass().getName());
        }

        // Working directory and environment.
        run("dir /", new String[] { "pwd" }, null, new File("/"), null);
        run("dir missing", new String[] { "pwd" }, null, new File("/qor/no/such/dir"), null);
        run("env", new String[] { "/usr/bin/env" }, new String[] { "A=1", "B=x y", "EMPTY=" }, null, null);
        run("empty env", new String[] { "/usr/bin/env" }, new String[0], null, null);
        Process sp = Runtime.getRuntime().exec("echo  split   by   spaces");
        Drain sd = new Drain(sp.getInputStream());
        sd.start();
        sp.getOutputStream().close();
        sp.getErrorStream().close();
        System.out.println("exec(String): " + sp.waitFor() + " [" + sd.text() + "]");

        // Many short processes leave no descriptors and no zombies behind.
        int before = new File("/proc/self/fd").list().length;
        for (int i = 0; i < 200; i++) {
            Process c = Runtime.getRuntime().exec(new String[] { "true" });
            c.getOutputStream().close();
            c.getInputStream().close();
            c.getErrorStream().close();
            if (c.waitFor() != 0) {
                System.out.println("true failed at " + i);
            }
        }
        int after = new File("/proc/self/fd").list().length;
        System.out.println("descriptors leaked: " + (after - before));
        System.out.println("zombies: " + zombies());
    }

    // Children of this process in state Z.
    static int zombies() throws IOException {
        String self = new File("/proc/self").getCanonicalFile().getName();
        String[] pids = new File("/proc").list();
        int count = 0;
        for (int i = 0; i < pids.length; i++) {
            char c = pids[i].charAt(0);
            if (c < '0' || c > '9') {
                continue;
            }
            String stat;
            try {
                java.io.FileInputStream in = new java.io.FileInputStream("/proc/" + pids[i] + "/stat");
                byte[] b = new byte[512];
                int n = in.read(b);
                in.close();
                stat = new String(b, 0, Math.max(n, 0));
            } catch (IOException e) {
                continue;
            }
            int close = stat.lastIndexOf(')');
            if (close < 0) {
                continue;
            }
            java.util.StringTokenizer f = new java.util.StringTokenizer(stat.substring(close + 1));
            String state = f.nextToken();
            String parent = f.nextToken();
            if (parent.equals(self) && state.equals("Z")) {
                count++;
            }
        }
        return count;
    }
}
