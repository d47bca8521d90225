package hostile;

import java.io.PrintStream;

/*
 * The program of the signal tests (tests/hostile/hostile.py signals): a
 * shutdown hook reports on standard error that it ran.
 *   wait   prints "ready" and sleeps until a signal ends the process
 *   flood  writes lines to standard output until a write fails (the reader
 *          closed the pipe), reports it and returns normally
 */
public class SignalHook {
    public static void main(String[] args) throws InterruptedException {
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.err.println("hook ran");
                System.err.flush();
            }
        });
        if (args.length > 0 && args[0].equals("flood")) {
            PrintStream out = System.out;
            int lines = 0;
            while (!out.checkError() && lines < 10000000) {
                out.println("line " + lines);
                lines++;
            }
            System.err.println("standard output closed: " + out.checkError());
            return;
        }
        System.out.println("ready");
        System.out.flush();
        for (;;) {
            Thread.sleep(1000);
        }
    }
}
